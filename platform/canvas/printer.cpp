#include "platform/canvas/printer.h"

#include "platform/canvas/print_server.h"
#include "platform/core/error.h"
#include "platform/core/paths.h"
#include "platform/core/pump.h"
#include "platform/core/safe_file.h"

#include <cups/ipp.h>

#include <algorithm>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPrintEngine>
#include <QPrinterInfo>
#include <QScopeGuard>
#include <QUuid>
#include <QThread>
#include <QTimer>

namespace kib {
namespace {

constexpr int kDefaultResolution = 600;
/// How often a job that the print server took is asked after.
constexpr int kFollowMilliseconds = 1000;

PrinterSelection SelectionOf(const QPrinter& printer)
{
    return {printer.printerName(), printer.outputFileName(), printer.pageLayout(), printer.resolution(),
            printer.copyCount(),   printer.colorMode(),      printer.duplex()};
}

/// `file` is empty for a job on paper.
void Configure(QPrinter& printer, const PrinterSelection& selection, const QString& file)
{
    printer.setOutputFileName(file);
    if (!file.isEmpty())
        printer.setOutputFormat(QPrinter::PdfFormat);
    else
        printer.setPrinterName(selection.name);
    printer.setPageLayout(selection.layout);
    printer.setResolution(selection.resolution);
    printer.setCopyCount(selection.copies);
    printer.setColorMode(selection.colorMode);
    printer.setDuplex(selection.duplex);
}

/// The CUPS options that Qt's CUPS print engine sends with the job, as names and values one after the other.
constexpr auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

/// Gives the job on paper handed over next, also one whose painter has begun, the CUPS option `name`.
void SetJobOption(QPrinter& printer, const QString& name, const QString& value)
{
    QPrintEngine& engine = *printer.printEngine();
    QStringList options = engine.property(kCupsOptions).toStringList();
    const qsizetype at = options.indexOf(name);
    if (at >= 0 && at % 2 == 0 && at + 1 < options.size())
        options[at + 1] = value;
    else
        options << name << value;
    engine.setProperty(kCupsOptions, options);
}

/// The name under which earlier versions of the program drew a print into a file, which a print that was ended left.
QString FixedPartialFile(const QString& target)
{
    return target + ".part";
}

/// Whether the PDF file was written to its end. Qt's writer tells no write that failed, as on a full disk: the
/// file then breaks off before its trailer.
bool WrittenWhole(const QString& pdf)
{
    QFile file(pdf);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 kTail = 64;
    file.seek(std::max<qint64>(0, file.size() - kTail));
    return file.readAll().trimmed().endsWith("%%EOF");
}

QString Unavailable(const QString& name)
{
    return QString("Tiskárna \"%1\" není k dispozici").arg(name);
}

QString Refuses(const QString& name)
{
    return QString("Tiskárna \"%1\" nepřijímá tisk").arg(name);
}

QString Stopped(const QString& name)
{
    return QString("Tiskárna \"%1\" je zastavena, tisk čeká v její frontě").arg(name);
}

/// Why a job that the print server took did not print.
QString JobTrouble(const QString& name, const JobFate& fate)
{
    const QString why = fate.message.isEmpty() ? QString() : ": " + fate.message;
    switch (fate.state) {
    case IPP_JSTATE_HELD:
        return QString("Tiskárna \"%1\" pozdržela tisk ve své frontě").arg(name) + why;
    case IPP_JSTATE_CANCELED:
        return QString("Tisk na tiskárně \"%1\" byl zrušen").arg(name) + why;
    case IPP_JSTATE_ABORTED:
        return QString("Tisk na tiskárně \"%1\" se nezdařil").arg(name) + why;
    default:
        return Stopped(name);
    }
}

/// A job on paper needs a printer that the print server knows and that takes jobs.
void RequirePrinter(const QString& name)
{
    if (name.isEmpty())
        throw Error("Není vybrána žádná tiskárna");
    if (QPrinterInfo::printerInfo(name).isNull())
        throw Error(Unavailable(name));
    if (QueueRefusal(name))
        throw Error(Refuses(name));
}

/// The print server has the job that has just ended on the printer, which may still wait in its queue.
void RequireDelivered(const QString& name)
{
    if (const std::optional<QString> refusal = LastJobRefusal()) {
        // A server that fell silent while the job was handed over.
        if (std::optional<QString> silence = SilenceSeen(); silence || (silence = PrintServerSilence()))
            throw Error(*silence);
        // A queue that went, or a server that stopped, while the job was drawn: libcups then gives no reason
        // of the server's, but whatever the system said last.
        if (!QueueKnown(name))
            throw Error(Unavailable(name));
        throw Error(QString("Tiskárna \"%1\" tisk nepřijala: %2").arg(name, *refusal));
    }
}

/// What the planner is told of a job whose letting go, or its holding by its queue's rule, the server did not answer.
QString MayHavePrinted(const QString& name)
{
    return QString("Tiskový server %1 neodpověděl, zda tisk na tiskárně \"%2\" uvolnil; tisk mohl proběhnout, jinak "
                   "se zruší před dalším tiskem")
        .arg(PrintServerName(), name);
}

/// Lets the job of the mark that the print server took and holds print, now that it ended well, or has it wait by
/// the rule that its queue has now, if any; returns its number. A job that cannot be let go is cancelled, so that
/// it does not wait in the queue for ever.
int Release(const QString& name, const QString& mark, QString& rule)
{
    const MarkedJob found = FindMarkedJob(name, mark);
    if (!found.id) {
        if (const std::optional<QString> silence = PrintServerSilence())
            throw Error(*silence);
        throw Error(QString("Tiskový server nesděluje, který tisk na tiskárně \"%1\" má uvolnit; tisk neproběhl")
                        .arg(name));
    }
    // The queue's rule may have changed since the job began.
    const std::optional<QString> queueRule = QueueHoldRule(name);
    if (!queueRule)
        throw Error(PrintServerSilence().value_or(Unavailable(name)));
    rule = *queueRule;
    // A job that waits until it is released waits so already.
    if (rule == "indefinite")
        return found.id;
    const JobAnswer answer = rule.isEmpty() ? ReleaseJob(found.id) : HoldJobBy(found.id, rule);
    if (answer.outcome == JobAnswer::Unanswered)
        throw Error(MayHavePrinted(name));
    if (answer.outcome == JobAnswer::Refused) {
        CancelMarkedJob(name, mark);
        throw Error(QString("Tiskárna \"%1\" tisk neuvolnila: %2").arg(name, answer.why));
    }
    return found.id;
}

} // namespace

TPrinter::TPrinter() : printer_(std::in_place, QPrinter::HighResolution)
{
    canvas_.SetEnabled(false);
    SetPrinter(GetPrintersPrinter());
}

void TPrinter::BeginDoc()
{
    if (Printing())
        throw Error("Dosud se tiskne");
    delivered_ = false;
    handedJob_ = 0;
    handedJobRule_.clear();
    const QString target = ResolvePath(FileName.isEmpty() ? selection_.outputFile : FileName);
    if (target.isEmpty()) {
        BoundServerWaits();
        RequirePrinter(selection_.name);
        CancelLeftover();
    }
    // A file that may not be replaced is said before anything is printed. The print is drawn into a new file beside
    // it of its own, so that two prints into one file, of this program or of others, never meet in one file.
    if (!target.isEmpty()) {
        RequireReplaceable(target);
        RemoveLeftUnderFixedName(FixedPartialFile(target));
        aside_.emplace(target);
    }
    auto dropAside = qScopeGuard([&] { aside_.reset(); });
    Configure(*printer_, selection_, aside_ ? aside_->Path() : QString());
    // Held until it is released, also where the queue holds jobs by a rule of its own: the job given up, or whose
    // painter fails as it ends, never reaches the paper, whether or not the server is told to cancel it before it
    // would print. The queue's rule is given to the job once it has ended well.
    if (target.isEmpty()) {
        jobMark_ = QUuid::createUuid().toString(QUuid::WithoutBraces);
        SetJobOption(*printer_, "job-hold-until", "indefinite");
        SetJobOption(*printer_, kJobMark, jobMark_);
    }
    printer_->setDocName(Title);
    if (target.isEmpty() && (printer_->outputFormat() != QPrinter::NativeFormat || !printer_->isValid()))
        throw Error(Refuses(selection_.name));
    dropAside.dismiss();
    targetFile_ = target;
    jobPrinter_ = selection_.name;
    jobServer_ = PrintServerName();
    // The spooler hears of the job with the first thing drawn, so a job given up before that costs no sheet.
    canvas_.SetEnabled(true);
    changesAtBegin_ = canvas_.Changes();
    pageNumber_ = 1;
}

void TPrinter::NewPage()
{
    if (!canvas_.Handle() || !printer_->newPage())
        throw Error("Nelze začít novou stránku tisku.");
    ++pageNumber_;
}

bool TPrinter::CloseJob()
{
    const bool finished = canvas_.Finish() && printer_->printerState() != QPrinter::Error;
    canvas_.SetEnabled(false);
    pageNumber_ = 0;
    return finished;
}

void TPrinter::EndDoc()
{
    if (!Printing())
        return;
    // A job ended with nothing drawn still prints its one sheet, as empty.
    const bool started = Drawn() || canvas_.Handle() != nullptr;
    // Qt's printing hands the job over here, on the default connection of this thread.
    if (targetFile_.isEmpty())
        BoundServerWaits();
    if (!CloseJob() || !started) {
        if (!targetFile_.isEmpty())
            aside_.reset();
        // What the server may have taken of a job on paper is not whole.
        else if (started) {
            CancelJob();
        }
        throw Error("Tisk se nepodařilo dokončit.");
    }
    if (!targetFile_.isEmpty() && !WrittenWhole(aside_->Path())) {
        aside_.reset();
        // Qt's PDF writer writes nothing more once a write of it has failed: the next print gets a new one.
        BoundServerWaits();
        printer_.emplace(QPrinter::HighResolution);
        Configure(*printer_, selection_, selection_.outputFile);
        throw Error("Nelze zapsat soubor " + targetFile_);
    }
    if (targetFile_.isEmpty()) {
        int job = 0;
        QString rule;
        try {
            RequireDelivered(jobPrinter_);
            job = Release(jobPrinter_, jobMark_, rule);
        } catch (...) {
            // A server that fell silent, or went, after it took the job holds it still, unreleased: it must not
            // print once the server answers again.
            LeaveJob();
            throw;
        }
        // A stopped queue keeps the job, which prints once the queue is started again.
        if (QueueStopped(jobPrinter_))
            throw Error(Stopped(jobPrinter_));
        handedJob_ = job;
        handedJobRule_ = rule;
    } else {
        // One that cannot be moved into place goes with its hold.
        const auto drop = qScopeGuard([&] { aside_.reset(); });
        aside_->PutInPlace();
    }
    delivered_ = true;
}

void TPrinter::Abort()
{
    if (!Printing())
        return;
    // Asking for the painter would begin it, and with it the job at the print server.
    const bool started = Drawn();
    if (targetFile_.isEmpty())
        BoundServerWaits();
    printer_->abort();
    CloseJob();
    if (!targetFile_.isEmpty())
        aside_.reset();
    // Qt's printing hands a job on paper to the print server as it ends, also one given up, once anything was
    // drawn: the server holds it, and is told to cancel it.
    else if (started) {
        CancelJob();
    }
}

void TPrinter::CancelJob()
{
    // A server that has just fallen silent is not asked to cancel, which it would not answer: the next job on
    // paper does it once it answers again.
    if (!SilenceSeen())
        CancelMarkedJob(jobPrinter_, jobMark_);
    LeaveJob();
}

void TPrinter::LeaveJob()
{
    leftovers_.push_back({jobServer_, jobPrinter_, jobMark_});
}

void TPrinter::CancelLeftover()
{
    // Another server may have been asked meanwhile: its leftovers wait until it is asked again.
    std::erase_if(leftovers_, [](const Leftover& left) {
        return left.server == PrintServerName() && CancelMarkedJobStillHeld(left.printer, left.mark);
    });
}

QStringList TPrinter::Printers() const
{
    return QPrinterInfo::availablePrinterNames();
}

bool TPrinter::NoPrinter() const
{
    return selection_.outputFile.isEmpty() && selection_.name.isEmpty();
}

int TPrinter::GetPrinterIndex() const
{
    return static_cast<int>(Printers().indexOf(selection_.name));
}

void TPrinter::SetPrinterIndex(int index)
{
    PrinterSelection selection = selection_;
    selection.name = Printers().value(index, QPrinterInfo::defaultPrinterName());
    selection.outputFile.clear();
    SetPrinter(selection);
}

TPrinterOrientation TPrinter::Orientation() const
{
    return selection_.layout.orientation() == QPageLayout::Landscape ? TPrinterOrientation::poLandscape
                                                                     : TPrinterOrientation::poPortrait;
}

void TPrinter::SetPrinter(const PrinterSelection& selection)
{
    selection_ = selection;
    canvas_.Font.PixelsPerInch = selection.resolution;
    if (!Printing())
        Configure(*printer_, selection_, selection_.outputFile);
}

namespace {

/// How many times a job is asked after within `span`.
int FollowTimes(std::chrono::seconds span)
{
    return std::max(1, static_cast<int>(std::chrono::milliseconds(span).count() / kFollowMilliseconds));
}

/// The job's end by what the server says of it the `asked`-th time, from 1, or nothing while it goes on and may
/// still be asked after.
std::optional<JobEnd> EndOf(const QString& printer, const JobFate& fate, int asked, int times)
{
    switch (fate.outcome) {
    case JobFate::Printed:
        return JobEnd{JobEnd::Printed, {}};
    case JobFate::Failed:
        return JobEnd{JobEnd::Failed, JobTrouble(printer, fate)};
    case JobFate::Unknown:
        // Nothing of the job is known, and so nothing of it may be told as printed.
        return JobEnd{JobEnd::Failed, PrintServerSilence().value_or(
                                          QString("Tiskový server nesděluje, jak dopadl tisk na tiskárně \"%1\"")
                                              .arg(printer))};
    case JobFate::Going:
        break;
    }
    if (asked < times)
        return std::nullopt;
    return JobEnd{
        JobEnd::StillGoing,
        QString("Tisk na tiskárně \"%1\" je po %2 s dosud ve frontě tiskárny; jeho konec program dále "
                "nesleduje")
            .arg(printer, QString::number(times * kFollowMilliseconds / 1000))};
}

} // namespace

void FollowJob(const QString& printer, int job, std::function<void(const JobEnd&)> ended, std::chrono::seconds span)
{
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(kFollowMilliseconds);
    const int times = FollowTimes(span);
    QObject::connect(timer, &QTimer::timeout, timer, [=, asked = 0]() mutable {
        const std::optional<JobEnd> end = EndOf(printer, FateOfJob(printer, job), ++asked, times);
        if (!end)
            return;
        // Before telling: a box lets the timer run.
        timer->stop();
        timer->deleteLater();
        ended(*end);
    });
    timer->start();
}

JobEnd AwaitJob(const QString& printer, int job, std::chrono::seconds span, const std::function<bool()>& stop)
{
    const int times = FollowTimes(span);
    for (int asked = 1;; ++asked) {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < kFollowMilliseconds) {
            ProcessMessages();
            if (stop && stop())
                return JobEnd{
                    JobEnd::StillGoing,
                    QString("Čekání na konec tisku na tiskárně \"%1\" bylo přerušeno; tisk zůstal ve "
                            "frontě tiskárny.")
                        .arg(printer)};
            QThread::msleep(20);
        }
        if (const std::optional<JobEnd> end = EndOf(printer, FateOfJob(printer, job), asked, times))
            return *end;
    }
}

// Neither printer is ever destroyed: that would happen after the application object is gone.

namespace {
TPrinter* madePrinter = nullptr;
}

TPrinter& Printer()
{
    static TPrinter& printer = *(madePrinter = new TPrinter);
    return printer;
}

bool PrintJobRuns()
{
    return madePrinter && madePrinter->Printing();
}

QPrinter& SetupDialogPrinter()
{
    static QPrinter& printer = []() -> QPrinter& {
        auto* created = new QPrinter(QPrinter::HighResolution);
        created->setResolution(kDefaultResolution);
        return *created;
    }();
    return printer;
}

PrinterSelection GetPrintersPrinter()
{
    return SelectionOf(SetupDialogPrinter());
}

void SetPrinterByPrinters()
{
    Printer().SetPrinter(GetPrintersPrinter());
}

} // namespace kib
