#include "platform/canvas/printer.h"

#include "platform/canvas/print_server.h"
#include "platform/core/error.h"
#include "platform/core/paths.h"

#include <QDateTime>
#include <QFile>
#include <QPrinterInfo>

namespace kib {
namespace {

constexpr int kDefaultResolution = 600;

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

QString PartialFile(const QString& target)
{
    return target.isEmpty() ? QString() : target + ".part";
}

QString Unavailable(const QString& name)
{
    return QString("Tiskárna \"%1\" není k dispozici").arg(name);
}

QString Refuses(const QString& name)
{
    return QString("Tiskárna \"%1\" nepřijímá tisk").arg(name);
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
        // A queue that went, or a server that stopped, while the job was drawn: libcups then gives no reason
        // of the server's, but whatever the system said last.
        if (!QueueKnown(name))
            throw Error(Unavailable(name));
        throw Error(QString("Tiskárna \"%1\" tisk nepřijala: %2").arg(name, *refusal));
    }
    if (QueueStopped(name))
        throw Error(QString("Tiskárna \"%1\" je zastavena, tisk čeká v její frontě").arg(name));
}

} // namespace

TPrinter::TPrinter() : printer_(QPrinter::HighResolution)
{
    canvas_.SetEnabled(false);
    SetPrinter(GetPrintersPrinter());
}

void TPrinter::BeginDoc()
{
    if (Printing())
        throw Error("Dosud se tiskne");
    delivered_ = false;
    const QString target = ResolvePath(FileName.isEmpty() ? selection_.outputFile : FileName);
    if (target.isEmpty())
        RequirePrinter(selection_.name);
    Configure(printer_, selection_, PartialFile(target));
    printer_.setDocName(Title);
    if (target.isEmpty() && (printer_.outputFormat() != QPrinter::NativeFormat || !printer_.isValid()))
        throw Error(Refuses(selection_.name));
    if (!target.isEmpty() && !QFile(PartialFile(target)).open(QFile::WriteOnly))
        throw Error("Nelze zapsat soubor " + target);
    targetFile_ = target;
    jobPrinter_ = selection_.name;
    // The server's clock counts whole seconds: a job made in this second counts as made since.
    jobStart_ = QDateTime::currentSecsSinceEpoch() - 1;
    // The spooler hears of the job with the first thing drawn, so a job given up before that costs no sheet.
    canvas_.SetEnabled(true);
    pageNumber_ = 1;
}

void TPrinter::NewPage()
{
    if (!canvas_.Handle() || !printer_.newPage())
        throw Error("Nelze začít novou stránku tisku.");
    ++pageNumber_;
}

bool TPrinter::CloseJob()
{
    const bool finished = canvas_.Finish() && printer_.printerState() != QPrinter::Error;
    canvas_.SetEnabled(false);
    pageNumber_ = 0;
    return finished;
}

void TPrinter::EndDoc()
{
    if (!Printing())
        return;
    const bool started = canvas_.Handle() != nullptr;
    if (!CloseJob() || !started) {
        if (!targetFile_.isEmpty())
            QFile::remove(PartialFile(targetFile_));
        throw Error("Tisk se nepodařilo dokončit.");
    }
    if (targetFile_.isEmpty())
        RequireDelivered(jobPrinter_);
    else
        RenameFileChecked(PartialFile(targetFile_), targetFile_);
    delivered_ = true;
}

void TPrinter::Abort()
{
    if (!Printing())
        return;
    const bool started = canvas_.Handle() != nullptr;
    printer_.abort();
    CloseJob();
    if (!targetFile_.isEmpty())
        QFile::remove(PartialFile(targetFile_));
    // Qt's printing hands a job on paper to the print server as it ends, also one given up, once anything was
    // drawn: the server is then told to cancel it, so that no part of it reaches the paper.
    else if (started)
        CancelNewestJob(jobPrinter_, jobStart_);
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
        Configure(printer_, selection_, selection_.outputFile);
}

// Neither printer is ever destroyed: that would happen after the application object is gone.

TPrinter& Printer()
{
    static TPrinter& printer = *new TPrinter;
    return printer;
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
