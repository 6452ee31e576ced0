#include "app/gis/register.h"
#include "app/mapview/interprets/default_script.h"
#include "app/mapview/layout/desktop.h"
#include "app/mapview/printing/print_dialog.h"
#include "app/mapview/printing/print_pages.h"
#include "app/mapview/printing/printing.h"
#include "app/mapview/register_content.h"
#include "draw/interpret/interpret_script.h"
#include "draw/interpret/universal_interpret.h"
#include "draw/symbol/settings.h"
#include "geo/layers/model_script.h"
#include "geo/layers/register.h"
#include "kernel/global_settings.h"
#include "kernel/message.h"
#include "kernel/system/time_elements.h"
#include "platform/canvas/print_server.h"
#include "platform/canvas/printer.h"
#include "platform/core/error.h"
#include "platform/core/prompt.h"
#include "platform/core/run_status.h"
#include "platform/core/scoped_value.h"
#include "platform/widgets/modal.h"
#include "script/command_line.h"
#include "script/register.h"
#include "tests/support/test_devices.h"
#include "tests/support/test_servers.h"
#include "tests/support/test_support.h"
#include "tests/support/test_world.h"

#include "draw/raster/graphic_file_element.h"
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QPrinter>
#include <QThread>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>
#include <QScopeGuard>
#include <QTimer>

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include <signal.h>
#include <sys/stat.h>

namespace kib {
namespace {

using namespace test;

/// What a poppler tool says of a PDF file.
QString Poppler(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

int PdfPages(const QString& file)
{
    const QString info = Poppler("pdfinfo", {file});
    for (const QString& line : info.split('\n')) {
        if (line.startsWith("Pages:"))
            return line.mid(6).trimmed().toInt();
    }
    return -1;
}

class PrintingTest : public testing::Test, public TestWorld {
protected:
    PrintingTest()
    {
        RegisterScript();
        RegisterGis();
        RegisterDruvel();
        RegisterMapContent();
        const auto creator = New<TUniversalKavonScriptCreator>();
        creator->DoIt();
        interpret->SetScript(As<TInterpretScript>(creator->TakeOutput().Release()));
        interpret->SetDevice(screen);
        envelope->SetName("Obálka");
    }
    ~PrintingTest() override { Printer().Abort(); }

    /// A desktop with a title and a view, in the envelope that the interpret draws.
    TDesktop& LayDesktop(double width, double height)
    {
        auto* desktop = envelope->Add<TDesktop>();
        desktop->SetByDoubleRect({0, 0, width, height});
        auto* title = desktop->Add<TText>();
        title->SetText("Porostni mapa");
        title->SetByDoubleRect({0.02, height - 0.03, 0.02, height - 0.02});
        envelope->ResetAndUpdate();
        interpret->SetInput(envelope);
        return *desktop;
    }

    /// A sheet with a view at 1 : 5 000, centred on (-639000, -1129000), of the layer files in data/.
    TView& LaySheetWithView(const QString& layerItem)
    {
        auto* desktop = envelope->Add<TDesktop>();
        desktop->SetByDoubleRect({0, 0, 0.19, 0.27});
        auto* view = desktop->Add<TView>();
        view->SetName("SMO5");
        view->SetByDoubleRect({0.02, 0.05, 0.17, 0.2});
        view->SetScale(5000);
        view->SetModelCenterX(-639000);
        view->SetModelCenterY(-1129000);
        view->GetModelScript()->AddLayerOrParameter("LAYER", layerItem);
        view->GetModelScript()->FillWildNames(folder.Path("data"));
        view->SetReadModel(true);
        envelope->ResetAndUpdate();
        interpret->SetInput(envelope);
        return *view;
    }

    /// Prints the interpret's input silently into the file.
    void PrintSilentlyInto(const QString& path)
    {
        const auto print = New<TPrint>();
        print->SetInput(interpret);
        print->FFileName = path;
        print->FSilentMode = true;
        print->DoIt();
    }

    /// Prints the interpret's input silently into name.pdf and reads its one sheet back; null unless the
    /// file has exactly one.
    QImage PrintSilentlyAsImage(const QString& name, double dpi)
    {
        PrintSilentlyInto(folder.Path(name + ".pdf"));
        if (PdfPages(folder.Path(name + ".pdf")) != 1 ||
            QProcess::execute("pdftoppm", {"-r", QString::number(dpi), "-png", "-singlefile",
                                           folder.Path(name + ".pdf"), folder.Path(name)}) != 0)
            return {};
        return QImage(folder.Path(name + ".png"));
    }

    /// Prints a sheet with a view of a square and a line across it, and checks that both lie where the
    /// view places them on the paper.
    void PrintAViewAndFindItsLayers()
    {
        // A square of 400 m and a line across it, in a file that the view reads by a wildcard, as a sheet does.
        folder.Write("data/porosty.geojson", R"({"type": "FeatureCollection", "features": [
            {"type": "Feature", "properties": {"PSK": "1a"}, "geometry": {"type": "Polygon", "coordinates":
                [[[-639200, -1129200], [-638800, -1129200], [-638800, -1128800], [-639200, -1128800],
                  [-639200, -1129200]]]}},
            {"type": "Feature", "properties": {"PSK": "cesta"}, "geometry": {"type": "LineString",
                "coordinates": [[-639300, -1129000], [-638700, -1129000]]}}]})");
        ASSERT_TRUE(LaySheetWithView("*.geojson").GetModel());
        constexpr double kDpi = 100;
        const QImage page = PrintSilentlyAsImage("view", kDpi);
        ASSERT_FALSE(page.isNull()) << prompt.Texts().join("\n").toStdString();
        // Dark pixels only, as the view's own frame is silver. The desktop's frame is the ink furthest up and
        // left; where the sheet lies on the paper depends on the settings of the print.
        const auto inkWithin = [&page](const QRect& area) {
            QRect ink;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    if (qGray(page.pixel(x, y)) < 100)
                        ink |= QRect(x, y, 1, 1);
            return ink;
        };
        const QPoint corner = inkWithin(page.rect()).topLeft();
        const double metre = kDpi / 0.0254;
        // The view lies 0.02 to 0.17 m from the desktop's left edge and 0.07 to 0.22 m from its top.
        const auto paper = [&](double fromLeft, double fromTop) {
            return corner + QPoint(qRound(fromLeft * metre), qRound(fromTop * metre));
        };
        const QRect ink = inkWithin(QRect(paper(0.02, 0.07), paper(0.17, 0.22)).adjusted(2, 2, -2, -2));
        ASSERT_FALSE(ink.isEmpty()) << "the view drew nothing of its layers";
        // At 1 : 5 000 the line is 0.12 m of paper long and the square 0.08 m high, both centred on the view.
        EXPECT_NEAR(ink.width() / metre, 0.12, 0.002);
        EXPECT_NEAR(ink.height() / metre, 0.08, 0.002);
        EXPECT_NEAR((ink.center().x() - corner.x()) / metre, 0.095, 0.002);
        EXPECT_NEAR((ink.center().y() - corner.y()) / metre, 0.145, 0.002);
    }

    TempFolder folder;
    Owned<TestDevice> screen = New<TestDevice>(200, 200);
    Owned<TUniversalInterpret> interpret = New<TUniversalInterpret>();
    Owned<TRectEntity> envelope = New<TRectEntity>();
};

TEST_F(PrintingTest, AViewShowsTheLayersThatItsScriptReads)
{
    PrintAViewAndFindItsLayers();
}

TEST_F(PrintingTest, AJobStartsFreeOfWhatTheLastOneLeft)
{
    // The desktop's title lies to the left of the last of its six sheets, and is the last thing drawn there.
    LayDesktop(0.5, 0.4);
    const auto print = New<TPrint>();
    print->SetInput(interpret);
    print->FFileName = folder.Path("before.pdf");
    print->FSilentMode = true;
    print->DoIt();
    ASSERT_EQ(PdfPages(folder.Path("before.pdf")), 6);
    envelope->FreeAll();
    PrintAViewAndFindItsLayers();
}

TEST_F(PrintingTest, AViewWritesTheTextsOfItsLayers)
{
    const ScopedValue<QString> root{RootDirectory, ProgramPath()};
    const ScopedValue<QString> library{PathOfLibraries, ProgramPath("Znacky")};
    folder.Write("data/popisy.geojson", R"({"type": "FeatureCollection", "features": [
        {"type": "Feature", "properties": {"NAZEV": "HHHH"}, "geometry": {"type": "Point",
            "coordinates": [-639000, -1129000]}}]})");
    LaySheetWithView("*.geojson;TEXT=NAZEV");
    constexpr double kDpi = 200;
    const QImage page = PrintSilentlyAsImage("texts", kDpi);
    ASSERT_FALSE(page.isNull());
    QRect ink;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 100)
                ink |= QRect(x, y, 1, 1);
    // The desktop's frame is the outermost ink; the wording starts at the view's centre, 2.5 mm high.
    const double metre = kDpi / 0.0254;
    const QPoint start = ink.topLeft() + QPoint(qRound(0.095 * metre), qRound(0.145 * metre));
    QRect wording;
    for (int y = start.y() - qRound(0.006 * metre); y <= start.y() + 2; ++y)
        for (int x = start.x(); x <= start.x() + qRound(0.03 * metre); ++x)
            if (qGray(page.pixel(x, y)) < 100)
                wording |= QRect(x, y, 1, 1);
    ASSERT_FALSE(wording.isEmpty()) << "the view wrote nothing at its text's point";
    EXPECT_NEAR(wording.height() / metre, 0.0025, 0.0005);
    EXPECT_GT(wording.width(), wording.height());
}

TEST_F(PrintingTest, PagesCoverTheDesktopBottomLeftFirst)
{
    struct Case {
        double width, height, scale, overlap;
        bool multiPage;
        int columns, rows;
    };
    // The sheet is 0.21 by 0.297.
    const Case cases[] = {
        {0.210, 0.297, 1, 0, false, 1, 1},      {0.210, 0.297, 0.5, 0, false, 2, 2},
        {0.21 * 2.0005, 0.2, 1, 0, false, 2, 1}, {0.21 * 2.002, 0.2, 1, 0, false, 3, 1},
        {1, 1, 1, 0, true, 1, 1},               {0.5, 0.4, 1, 0.01, false, 3, 2},
    };
    const Owned<TestDevice> sheet = New<TestDevice>(210, 297);
    for (const Case& c : cases) {
        const Owned<TDesktop> desktop = New<TDesktop>();
        desktop->SetByDoubleRect({0, 0, c.width, c.height});
        const Owned<TPrintPages> pages = New<TPrintPages>();
        pages->SetPrintDevice(sheet);
        pages->FMultiPage = c.multiPage;
        pages->SetOverlap(c.overlap);
        pages->SetScale(c.scale);
        pages->SetDesktop(desktop);
        EXPECT_EQ(pages->FColNo, c.columns) << c.width;
        EXPECT_EQ(pages->FRowNo, c.rows) << c.width;
        ASSERT_EQ(pages->PagesCount(), c.columns * c.rows);
        const TDrawRectangle& first = *pages->GetPrintPage(0);
        EXPECT_NEAR(first.GetMinX(), -c.overlap, 1e-12);
        EXPECT_NEAR(first.GetMinY(), -c.overlap, 1e-12);
        if (c.columns > 1) {
            EXPECT_GT(pages->GetPrintPage(1)->GetMinX(), first.GetMinX()) << "left to right within a row";
        }
    }

    const Owned<TPrintPages> pages = New<TPrintPages>();
    pages->SetPrintDevice(sheet);
    pages->SetScale(-2);
    EXPECT_EQ(pages->GetScale(), 1);
    pages->SetOverlap(0.01);
    pages->SetOverlap(0.21);
    EXPECT_EQ(pages->GetOverlap(), 0.01) << "an overlap of a whole sheet would leave no step";
}

TEST_F(PrintingTest, DynamicPrintAnswersWhatKeptItFromPrinting)
{
    const Owned<TDynamicPrint> print = New<TDynamicPrint>();
    print->SetInput(envelope);
    print->DoIt();
    EXPECT_EQ(print->FError, 1);
    const Owned<TUniversalInterpret> deviceless = New<TUniversalInterpret>();
    print->SetInterpret(deviceless);
    print->DoIt();
    EXPECT_EQ(print->FError, 2);
    print->SetInterpret(interpret);
    print->DoIt();
    EXPECT_EQ(print->FError, 3);
    EXPECT_FALSE(interpret->FTile);

    LayDesktop(0.2, 0.28);
    Printer().FileName = folder.Path("dynamic.pdf");
    print->SetPropertyBooleanByName("BeginDoc", true);
    print->FFitToPage = true;
    print->DoIt();
    EXPECT_EQ(print->FError, 0);
    print->SetPropertyBooleanByName("NewPage", true);
    print->DoIt();
    print->SetPropertyBooleanByName("EndDoc", true);
    Printer().FileName.clear();
    EXPECT_EQ(PdfPages(folder.Path("dynamic.pdf")), 2);
    EXPECT_TRUE(Poppler("pdftotext", {folder.Path("dynamic.pdf"), "-"}).contains("Porostni mapa"));
}

TEST_F(PrintingTest, ADesktopPrintsSilentlyOnAsManySheetsAsItNeeds)
{
    LayDesktop(0.5, 0.4);
    const auto print = New<TPrint>();
    print->SetInput(interpret);
    print->FFileName = folder.Path("desktop.pdf");
    print->FSilentMode = true;
    print->FTitle = "KIB desktop";
    print->DoIt();
    EXPECT_FALSE(Printer().Printing());
    // Qt's A4 sheet for PDF is its printable part, 0.2029 by 0.29: 3 columns of 0.2029 and 2 rows.
    EXPECT_EQ(PdfPages(folder.Path("desktop.pdf")), 6);
    EXPECT_TRUE(Poppler("pdftotext", {folder.Path("desktop.pdf"), "-"}).contains("Porostni mapa"));
    EXPECT_EQ(interpret->GetDevice(), screen.Get());
    EXPECT_FALSE(interpret->FPrinting);
}

TEST_F(PrintingTest, ADesktopWithoutASizeOrOfSheetsWithoutEndIsNotPrinted)
{
    // Sizes that a template from elsewhere may give its sheet.
    const struct {
        double width, height;
        const char* told;
    } cases[] = {
        {0, 0.2, "Problémy s přípravou tisku: Plocha k tisku nemá kladnou šířku a výšku"},
        {-0.3, 0.2, "Problémy s přípravou tisku: Plocha k tisku nemá kladnou šířku a výšku"},
        {1e9, 0.2, "Problémy s přípravou tisku: Plocha by se tiskla na 4 9\\d\\d \\d{3} \\d{3} listů, lze nejvýše 10 000"},
        {30, 30, "Problémy s přípravou tisku: Plocha by se tiskla na 15 \\d{3} listů, lze nejvýše 10 000"},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.width);
        envelope->FreeAll();
        LayDesktop(one.width, one.height);
        const qsizetype before = prompt.Texts().size();
        PrintSilentlyInto(folder.Path("nothing.pdf"));
        EXPECT_FALSE(QFile::exists(folder.Path("nothing.pdf")));
        EXPECT_FALSE(QFile::exists(folder.Path("nothing.pdf.part")));
        const QString told = prompt.Texts().mid(before).join(" | ");
        EXPECT_TRUE(QRegularExpression(QString("^") + one.told + "$").match(told).hasMatch()) << told.toStdString();
        EXPECT_FALSE(Printer().Printing());
    }
    // The sheets that such a desktop would take are never made, and a sound one is printed after it.
    envelope->FreeAll();
    LayDesktop(0.5, 0.4);
    PrintSilentlyInto(folder.Path("after.pdf"));
    EXPECT_EQ(PdfPages(folder.Path("after.pdf")), 6);
}

TEST_F(PrintingTest, APrintIntoAPipeLeavesThePipe)
{
    const QString pipe = folder.Path("pipe.pdf");
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    LayDesktop(0.1, 0.1);
    PrintSilentlyInto(pipe);
    EXPECT_EQ(prompt.Texts(), QStringList{"Problémy s přípravou tisku: Nelze zapsat soubor \"" + pipe +
                                          "\": není to obyčejný soubor (je to roura nebo zařízení)"});
    EXPECT_TRUE(QFileInfo(pipe).exists() && !QFileInfo(pipe).isFile());
    EXPECT_FALSE(QFile::exists(pipe + ".part"));
}

// A picture of a template from elsewhere that cannot be drawn is said, and the rest of the sheet prints; a pipe in its
// place holds nothing up.
TEST_F(PrintingTest, APictureThatCannotBeReadIsSaidAndHoldsNothingUp)
{
    ASSERT_EQ(mkfifo(QFile::encodeName(folder.Path("pipe.png")).constData(), 0600), 0);
    folder.Write("torn.png", "\x89PNG\r\n\x1a\nnonsense");
    QImage good(20, 20, QImage::Format_RGB32);
    good.fill(Qt::black);
    ASSERT_TRUE(good.save(folder.Path("good.png")));
    const struct {
        QString file;
        QStringList said;
    } cases[] = {
        {folder.Path("good.png"), {}},
        {folder.Path("torn.png"), {"Soubor nelze přečíst jako obrázek: " + folder.Path("torn.png")}},
        {folder.Path("pipe.png"), {"Soubor nelze přečíst jako obrázek: " + folder.Path("pipe.png")}},
        {folder.Path("none.png"), {"Soubor nenalezen: " + folder.Path("none.png")}},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.file.toStdString());
        envelope->FreeAll();
        TDesktop& desktop = LayDesktop(0.1, 0.1);
        auto* picture = desktop.Add<TGraphicFileElement>();
        picture->SetFileName(one.file);
        picture->SetByDoubleRect({0.01, 0.01, 0.05, 0.05});
        envelope->ResetAndUpdate();
        const qsizetype before = prompt.ProtocolLines().size();
        const QImage page = PrintSilentlyAsImage("picture", 100);
        ASSERT_FALSE(page.isNull());
        EXPECT_EQ(prompt.ProtocolLines().mid(before), one.said);
        // The black picture of 4 by 4 cm is some 24,000 dark pixels at 100 dpi; the title alone a few hundred.
        qsizetype dark = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                dark += qGray(page.pixel(x, y)) < 100;
        EXPECT_EQ(dark > 10000, one.said.isEmpty()) << dark << " dark pixels";
        EXPECT_GT(dark, 0) << "the title";
    }
}

/// Why the print server of ./test.sh cannot be used, or nothing. It is at CUPS_SERVER, and its queue
/// KIB_PDF writes into KIB_TEST_CUPS_OUT.
QString PrintServerMissing()
{
    if (qEnvironmentVariableIsEmpty("KIB_TEST_CUPS_OUT"))
        return "The test print server is not running (KIB_TEST_CUPS_OUT is not set; ./test.sh starts it)";
    if (!Printer().Printers().contains("KIB_PDF"))
        return "The test print server at " + qEnvironmentVariable("CUPS_SERVER") + " has no queue KIB_PDF";
    return {};
}

TEST_F(PrintingTest, ThePrinterQueueGetsAsManySheets)
{
    KIB_NEEDS_SERVER(PrintServerMissing());
    const QString out = qEnvironmentVariable("KIB_TEST_CUPS_OUT");
    const QStringList before = QDir(out).entryList({"*.pdf"}, QDir::Files);
    PrinterSelection queue = GetPrintersPrinter();
    queue.name = "KIB_PDF";
    queue.outputFile.clear();
    Printer().SetPrinter(queue);
    LayDesktop(0.5, 0.4);
    const auto print = New<TPrint>();
    print->SetInput(interpret);
    print->FSilentMode = true;
    print->FTitle = "KIB queue";
    print->DoIt();
    Printer().SetPrinter(GetPrintersPrinter());

    QPrinter measure(QPrinter::HighResolution);
    measure.setPrinterName("KIB_PDF");
    const QRectF sheet = measure.pageLayout().paintRect(QPageLayout::Millimeter);
    const int expected = static_cast<int>(SheetsFor(0.5, sheet.width() / 1000) * SheetsFor(0.4, sheet.height() / 1000));
    QString arrived;
    for (int wait = 0; wait < 300 && arrived.isEmpty(); ++wait) {
        QThread::msleep(100);
        for (const QString& file : QDir(out).entryList({"*.pdf"}, QDir::Files)) {
            if (!before.contains(file) && PdfPages(QDir(out).filePath(file)) > 0)
                arrived = QDir(out).filePath(file);
        }
    }
    ASSERT_FALSE(arrived.isEmpty()) << "nothing arrived in " << out.toStdString();
    // The queue's driver passes the job through PostScript, whose fonts pdftotext cannot read back.
    EXPECT_EQ(PdfPages(arrived), expected);
}

/// A queue of its own on the print server of ./test.sh, which the test may stop and make refuse jobs, and
/// which is gone with the jobs it holds when the test ends.
class OwnQueue {
public:
    explicit OwnQueue(QString name) : name_(std::move(name))
    {
        Admin("lpadmin", {"-p", name_, "-E", "-v", "kibpdf:/", "-P", "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"});
    }
    ~OwnQueue()
    {
        if (!removed_)
            Remove();
    }
    OwnQueue(const OwnQueue&) = delete;
    OwnQueue& operator=(const OwnQueue&) = delete;

    /// One of cupsaccept, cupsreject, cupsenable and cupsdisable, or an option of the queue as name=value.
    void Set(const QString& program) const
    {
        if (program.contains('='))
            Admin("lpadmin", {"-p", name_, "-o", program});
        else
            Admin(program, {name_});
    }
    void Remove()
    {
        Admin("lpadmin", {"-x", name_});
        removed_ = true;
    }

private:
    void Admin(const QString& program, QStringList arguments) const
    {
        arguments.prepend(qEnvironmentVariable("CUPS_SERVER"));
        arguments.prepend("-h");
        QProcess process;
        process.start(program, arguments);
        process.waitForFinished(30000);
        EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": "
                                         << process.readAllStandardError().toStdString();
    }

    QString name_;
    bool removed_ = false;
};

/// Chooses the queue for the jobs on paper.
void ChooseQueue(const QString& queue)
{
    PrinterSelection selection = GetPrintersPrinter();
    selection.name = queue;
    selection.outputFile.clear();
    Printer().SetPrinter(selection);
}

/// Chooses the queue and begins a job on it, with something drawn: the job that Qt's printing hands to the
/// server.
void BeginDrawnJobOn(const QString& queue)
{
    ChooseQueue(queue);
    Printer().BeginDoc();
    Printer().Canvas().TextOut(100, 100, "Porostni mapa");
}

/// The states of the jobs on the queue once there are some and all of them are `so`, or as they are after 20 s.
std::vector<ipp_jstate_t> JobStatesOnceAll(const char* queue, const std::function<bool(ipp_jstate_t)>& so)
{
    std::vector<ipp_jstate_t> states;
    for (int wait = 0; wait < 200; ++wait) {
        cups_job_t* jobs = nullptr;
        const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue, 0, CUPS_WHICHJOBS_ALL);
        states.clear();
        for (int i = 0; i < count; ++i)
            states.push_back(jobs[i].state);
        cupsFreeJobs(count, jobs);
        if (!states.empty() && std::ranges::all_of(states, so))
            break;
        QThread::msleep(100);
    }
    return states;
}

// The print server takes a job only when the job ends: a queue that refuses it then, or one that holds it
// stopped, is told, and the print is not ended as printed.
TEST_F(PrintingTest, AJobThatThePrintServerDoesNotPrintIsTold)
{
    KIB_NEEDS_SERVER(PrintServerMissing());
    const OwnQueue queue("KIB_REFUSING");
    const PrinterSelection chosen = Printer().GetPrinter();
    PrinterSelection selection = GetPrintersPrinter();
    selection.name = "KIB_REFUSING";
    selection.outputFile.clear();
    Printer().SetPrinter(selection);
    const auto restore = qScopeGuard([&] { Printer().SetPrinter(chosen); });

    // Refused after the job began: the job's end says so.
    Printer().BeginDoc();
    Printer().Canvas().TextOut(100, 100, "Porostni mapa");
    queue.Set("cupsreject");
    try {
        Printer().EndDoc();
        ADD_FAILURE() << "a job that the queue refused ended as printed";
    } catch (const Error& error) {
        EXPECT_TRUE(error.Text().startsWith("Tiskárna \"KIB_REFUSING\" tisk nepřijala: ")) << error.Text().toStdString();
    }
    EXPECT_FALSE(Printer().Printing());

    // Refused before: the print does not start.
    LayDesktop(0.2, 0.28);
    const auto printSilently = [&] {
        const qsizetype before = prompt.Texts().size();
        const auto print = New<TPrint>();
        print->SetInput(interpret);
        print->FSilentMode = true;
        print->DoIt();
        EXPECT_FALSE(Printer().Printing());
        EXPECT_EQ(interpret->GetDevice(), screen.Get());
        return prompt.Texts().mid(before).join('|').toStdString();
    };
    EXPECT_EQ(printSilently(), "Problémy s přípravou tisku: Tiskárna \"KIB_REFUSING\" nepřijímá tisk");

    // Stopped: the job waits in the queue, which the planner is told, and the print window closes without
    // telling that the print has ended.
    queue.Set("cupsaccept");
    queue.Set("cupsdisable");
    const std::string stopped = "Problémy s tiskem: Tiskárna \"KIB_REFUSING\" je zastavena, tisk čeká v její frontě";
    EXPECT_EQ(printSilently(), stopped);
    const ModalOperator user([](QDialog& dialog) { dialog.findChild<QPushButton*>("OKBtn")->click(); });
    const qsizetype before = prompt.Texts().size();
    const auto print = New<TPrint>();
    print->SetInput(interpret);
    print->DoIt();
    for (int wait = 0; wait < 50; ++wait) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
    EXPECT_EQ(prompt.Texts().mid(before).join('|').toStdString(), stopped);
}

// A queue that goes, or a server that stops, while the job is drawn is told as not there, as before a print:
// libcups gives then no reason of the server's own.
TEST_F(PrintingTest, AQueueThatGoesDuringTheJobIsToldAsGone)
{
    KIB_NEEDS_SERVER(PrintServerMissing());
    const PrinterSelection chosen = Printer().GetPrinter();
    const auto restore = qScopeGuard([&] { Printer().SetPrinter(chosen); });
    const QByteArray server = qgetenv("CUPS_SERVER");
    const auto restoreServer = qScopeGuard([&] {
        qputenv("CUPS_SERVER", server);
        cupsSetServer(nullptr);
    });
    const std::vector<std::pair<const char*, std::function<void(OwnQueue&)>>> cases = {
        {"the queue removed", [](OwnQueue& queue) { queue.Remove(); }},
        {"the server stopped",
         [](OwnQueue&) {
             qputenv("CUPS_SERVER", "127.0.0.1:1");
             cupsSetServer(nullptr);
         }},
    };
    for (const auto& [what, gone] : cases) {
        SCOPED_TRACE(what);
        OwnQueue queue("KIB_GOING");
        BeginDrawnJobOn("KIB_GOING");
        gone(queue);
        try {
            Printer().EndDoc();
            ADD_FAILURE() << "a job whose queue went ended as printed";
        } catch (const Error& error) {
            EXPECT_EQ(error.Text().toStdString(), "Tiskárna \"KIB_GOING\" není k dispozici");
        }
        EXPECT_FALSE(Printer().Printing());
        EXPECT_FALSE(Printer().Delivered());
        qputenv("CUPS_SERVER", server);
        cupsSetServer(nullptr);
    }
}

// Qt's printing hands a job on paper to the server as it ends, also one given up after something was drawn:
// the server must cancel it, so that the half of a print that failed never reaches the paper.
TEST_F(PrintingTest, AJobGivenUpOnAQueueReachesNoPaper)
{
    KIB_NEEDS_SERVER(PrintServerMissing());
    const OwnQueue queue("KIB_GIVEN_UP");
    const PrinterSelection chosen = Printer().GetPrinter();
    const auto restore = qScopeGuard([&] { Printer().SetPrinter(chosen); });
    BeginDrawnJobOn("KIB_GIVEN_UP");
    Printer().Abort();
    EXPECT_FALSE(Printer().Printing());

    // The job's fate, once the server has done with it.
    const auto done = [](ipp_jstate_t state) { return state > IPP_JSTATE_STOPPED; };
    const std::vector<ipp_jstate_t> states = JobStatesOnceAll("KIB_GIVEN_UP", done);
    EXPECT_EQ(states, std::vector<ipp_jstate_t>{IPP_JSTATE_CANCELED})
        << "the job given up ended in the states " << ::testing::PrintToString(states)
        << " (9 printed, 7 cancelled)";
}

// A job given up before anything was drawn on it, as by Storno in the print dialog, has never been begun at the
// print server: the server lists no job for it, not even one cancelled.
TEST_F(PrintingTest, AJobGivenUpBeforeAnythingWasDrawnNeverReachesTheServer)
{
    KIB_NEEDS_SERVER(PrintServerMissing());
    const OwnQueue queue("KIB_UNDRAWN");
    const PrinterSelection chosen = Printer().GetPrinter();
    const auto restore = qScopeGuard([&] { Printer().SetPrinter(chosen); });
    LayDesktop(0.2, 0.28);
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"Abort after BeginDoc",
         [] {
             Printer().BeginDoc();
             Printer().Abort();
         }},
        {"Storno in the print dialog",
         [this] {
             const ModalOperator user([](QDialog& dialog) { dialog.findChild<QPushButton*>("CancelBtn")->click(); });
             const auto print = New<TPrint>();
             print->SetInput(interpret);
             print->DoIt();
         }},
    };
    for (const auto& [what, giveUp] : cases) {
        SCOPED_TRACE(what);
        ChooseQueue("KIB_UNDRAWN");
        giveUp();
        EXPECT_FALSE(Printer().Printing());
        // A job handed over would be listed at once; the server is given a moment all the same.
        QThread::msleep(500);
        cups_job_t* jobs = nullptr;
        const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "KIB_UNDRAWN", 0, CUPS_WHICHJOBS_ALL);
        cupsFreeJobs(count, jobs);
        EXPECT_EQ(count, 0) << "the print server was handed a job that was given up before anything was drawn";
    }
    EXPECT_EQ(prompt.Texts().join('|').toStdString(), "");
}

// Qt's printing hands the job over as its painter ends, before the program has decided whether the job is
// whole: the server holds it until then, however soon it would print it.
TEST_F(PrintingTest, AJobOnPaperWaitsHeldUntilTheProgramLetsItGo)
{
    KIB_NEEDS_SERVER(PrintServerMissing());
    const OwnQueue queue("KIB_HELD");
    const PrinterSelection chosen = Printer().GetPrinter();
    const auto restore = qScopeGuard([&] {
        Printer().Abort();
        Printer().SetPrinter(chosen);
    });
    BeginDrawnJobOn("KIB_HELD");
    ASSERT_TRUE(Printer().Canvas().Finish());
    // Printed, or held: the job is no longer waiting or printing.
    const auto settled = [](ipp_jstate_t state) {
        return state != IPP_JSTATE_PENDING && state != IPP_JSTATE_PROCESSING;
    };
    const std::vector<ipp_jstate_t> states = JobStatesOnceAll("KIB_HELD", settled);
    EXPECT_EQ(states, std::vector<ipp_jstate_t>{IPP_JSTATE_HELD})
        << "the job handed over ended in the states " << ::testing::PrintToString(states) << " (9 printed, 4 held)";
}

// A queue may hold its jobs by a rule of its own ("job-hold-until" among its defaults, such as "night"). The rule
// that counts is the one that the queue has as the job ends: a job on paper is held until then whatever rule the
// queue had as it began, and then waits by the queue's rule, or prints where the queue has none.
TEST_F(PrintingTest, AJobWaitsByTheHoldRuleThatItsQueueHasAsTheJobEnds)
{
    KIB_NEEDS_SERVER(PrintServerMissing());
    const PrinterSelection chosen = Printer().GetPrinter();
    const auto restore = qScopeGuard([&] {
        Printer().Abort();
        Printer().SetPrinter(chosen);
    });
    const auto settled = [](ipp_jstate_t state) {
        return state != IPP_JSTATE_PENDING && state != IPP_JSTATE_PROCESSING;
    };
    // A time of day twelve hours on holds the job now; of the server's named rules, the one whose hours are these
    // lets it print at once. The server counts times of day in UTC.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const std::string later = now.addSecs(12 * 3600).toString("hh:mm").toStdString();
    const std::string atOnce = now.time().hour() >= 6 && now.time().hour() < 18 ? "day-time" : "night";
    struct Case {
        const char* queue;
        std::string before;      ///< the queue's rule as the job begins
        std::string after;       ///< and as it ends
        ipp_jstate_t handedOver; ///< the job's state once handed over, before it ends
        ipp_jstate_t ended;      ///< and once it has ended
        std::string rule;        ///< the rule that the program tells the job to wait by
    };
    const std::vector<Case> cases = {
        {"KIB_RULE_DROPPED", later, "no-hold", IPP_JSTATE_HELD, IPP_JSTATE_COMPLETED, ""},
        {"KIB_RULE_ADDED", "no-hold", later, IPP_JSTATE_HELD, IPP_JSTATE_HELD, later},
        {"KIB_RULE_KEPT", "indefinite", "indefinite", IPP_JSTATE_HELD, IPP_JSTATE_HELD, "indefinite"},
        // The job goes by the queue's rule, not on held until it is released.
        {"KIB_RULE_OF_THE_HOUR", "no-hold", atOnce, IPP_JSTATE_HELD, IPP_JSTATE_COMPLETED, atOnce},
    };
    const auto printed = [](ipp_jstate_t state) { return state > IPP_JSTATE_STOPPED; };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.queue);
        OwnQueue queue(one.queue);
        queue.Set(QString::fromStdString("job-hold-until-default=" + one.before));
        // Handed over, and then given up, which cancels it.
        BeginDrawnJobOn(one.queue);
        queue.Set(QString::fromStdString("job-hold-until-default=" + one.after));
        ASSERT_TRUE(Printer().Canvas().Finish());
        EXPECT_EQ(JobStatesOnceAll(one.queue, settled), std::vector<ipp_jstate_t>{one.handedOver})
            << "the job handed over (9 printed, 4 held)";
        Printer().Abort();
        // Ended.
        queue.Set(QString::fromStdString("job-hold-until-default=" + one.before));
        BeginDrawnJobOn(one.queue);
        queue.Set(QString::fromStdString("job-hold-until-default=" + one.after));
        Printer().EndDoc();
        EXPECT_TRUE(Printer().Delivered());
        EXPECT_EQ(Printer().HandedJobRule().toStdString(), one.rule);
        // A job that prints is given the time that it takes.
        const bool prints = one.ended == IPP_JSTATE_COMPLETED;
        std::vector<ipp_jstate_t> states = JobStatesOnceAll(one.queue, [&](ipp_jstate_t state) {
            return prints ? printed(state) : settled(state);
        });
        std::vector<ipp_jstate_t> expected{one.ended, IPP_JSTATE_CANCELED};
        std::ranges::sort(states);
        std::ranges::sort(expected);
        EXPECT_EQ(states, expected)
            << "the job given up and the one ended (9 printed, 7 cancelled, 4 held)";
    }
}

/// Sends the program's requests to the print server at `address`.
void UseServer(const QByteArray& address)
{
    qputenv("CUPS_SERVER", address);
    cupsSetServer(nullptr);
}

/// A print server of the test's own, which it may stop (SIGSTOP) and whose queues may print through a backend
/// that fails: "kibfail:/" takes the job and says that the printer cannot be reached. While it lives, the
/// program's requests go to it.
class OwnPrintServer {
public:
    OwnPrintServer() : before_(qgetenv("CUPS_SERVER"))
    {
        QProcess start;
        start.start(SourcePath("tests/fixtures/cups/start-print-server"), {folder_.Path("printed")});
        start.waitForFinished(120000);
        const QStringList started = QString::fromUtf8(start.readAllStandardOutput()).split(' ', Qt::SkipEmptyParts);
        if (start.exitCode() != 0 || started.size() != 3) {
            missing_ = "The test's own print server did not start: " + QString::fromUtf8(start.readAllStandardError());
            return;
        }
        address_ = started[0];
        pid_ = started[1].toInt();
        root_ = started[2].trimmed();
        // "kibfail:/" fails, saying that the printer cannot be reached; "kibslow:/" prints after half a minute.
        WriteBackend("kibfail", "echo 'ERROR: the printer cannot be reached' >&2\nexit 1\n");
        WriteBackend("kibslow", "sleep 30\n");
        qputenv("CUPS_SERVER", address_.toUtf8());
        cupsSetServer(nullptr);
    }
    ~OwnPrintServer()
    {
        qputenv("CUPS_SERVER", before_);
        cupsSetServer(nullptr);
        if (!pid_)
            return;
        Resume();
        QProcess::execute(SourcePath("tests/fixtures/cups/stop-print-server"), {QString::number(pid_), root_});
    }
    OwnPrintServer(const OwnPrintServer&) = delete;
    OwnPrintServer& operator=(const OwnPrintServer&) = delete;

    /// Why the server is not there, or nothing.
    const QString& Missing() const { return missing_; }
    const QString& Address() const { return address_; }
    /// The PDF files of the jobs that KIB_PDF has printed.
    QStringList Printed() const { return QDir(folder_.Path("printed")).entryList({"job-*.pdf"}); }

    void AddQueue(const QString& name, const QString& device, const QStringList& options = {}) const
    {
        QStringList arguments{"-h", address_, "-p", name, "-E", "-v", device, "-P",
                              "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"};
        for (const QString& option : options)
            arguments << "-o" << option;
        QProcess admin;
        admin.start("lpadmin", arguments);
        admin.waitForFinished(30000);
        EXPECT_EQ(admin.exitCode(), 0) << admin.readAllStandardError().toStdString();
    }

    /// Has another program of the same user hand the queue a job that the server holds until it is released, and
    /// gives its number.
    int PrintHeldElsewhere(const QString& queue) const
    {
        QFile text(folder_.Path("elsewhere.txt"));
        text.open(QFile::WriteOnly);
        text.write("Jiny program\n");
        text.close();
        QProcess lp;
        lp.start("lp", {"-h", address_, "-d", queue, "-H", "indefinite", text.fileName()});
        lp.waitForFinished(30000);
        // "request id is KIB_SHARED-7 (1 file(s))"
        const QRegularExpressionMatch id =
            QRegularExpression("-(\\d+) \\(").match(QString::fromUtf8(lp.readAllStandardOutput()));
        EXPECT_TRUE(id.hasMatch()) << lp.readAllStandardError().toStdString();
        return id.captured(1).toInt();
    }

    /// It takes connections and says nothing, as a server that hangs.
    void Pause() const { kill(pid_, SIGSTOP); }
    void Resume() const { kill(pid_, SIGCONT); }

private:
    /// A backend `name`:/ of the server's own, which takes each job and then runs the shell lines `work`.
    void WriteBackend(const QString& name, const QString& work) const
    {
        QFile backend(root_ + "/bin/backend/" + name);
        backend.open(QFile::WriteOnly);
        backend.write(QString("#!/bin/sh\n"
                              "[ $# -eq 0 ] && { echo 'file %1:/ \"KIB %1\" \"KIB %1\"'; exit 0; }\n"
                              "cat \"${6:--}\" >/dev/null\n")
                          .arg(name)
                          .toUtf8() +
                      work.toUtf8());
        backend.close();
        // CUPS runs a backend that only its owner may run as that owner.
        backend.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    TempFolder folder_;
    QByteArray before_;
    QString missing_;
    QString address_;
    pid_t pid_ = 0;
    QString root_;
};

// A server that falls silent, or goes, after it took the job and before the job is let go keeps the job held: the
// job is told as not printed, and cancelled once the server answers again, as the next job on paper begins, so that
// it never prints after all. The job given up meanwhile is cancelled too.
TEST_F(PrintingTest, AJobThatCouldNotBeLetGoIsCancelledOnceTheServerAnswersAgain)
{
    const OwnPrintServer server;
    KIB_NEEDS_SERVER(server.Missing());
    const PrinterSelection chosen = Printer().GetPrinter();
    const auto restore = qScopeGuard([&] { Printer().SetPrinter(chosen); });
    const std::vector<std::tuple<const char*, std::function<void()>, std::function<void()>>> cases = {
        {"KIB_SILENT", [&] { server.Pause(); }, [&] { server.Resume(); }},
        {"KIB_GONE", [&] { UseServer("127.0.0.1:1"); }, [&] { UseServer(server.Address().toUtf8()); }},
    };
    for (const auto& [queue, fall, answer] : cases) {
        SCOPED_TRACE(queue);
        server.AddQueue(queue, "kibpdf:/");
        BeginDrawnJobOn(queue);
        // Handed over, before it ends.
        ASSERT_TRUE(Printer().Canvas().Finish());
        fall();
        EXPECT_THROW(Printer().EndDoc(), Error);
        answer();
        EXPECT_FALSE(Printer().Delivered());
        const auto settled = [](ipp_jstate_t state) {
            return state != IPP_JSTATE_PENDING && state != IPP_JSTATE_PROCESSING;
        };
        ASSERT_EQ(JobStatesOnceAll(queue, settled), std::vector<ipp_jstate_t>{IPP_JSTATE_HELD});
        ChooseQueue(queue);
        Printer().BeginDoc();
        Printer().Abort();
        EXPECT_EQ(JobStatesOnceAll(queue, settled), std::vector<ipp_jstate_t>{IPP_JSTATE_CANCELED})
            << "the job told as not printed, once the server answers again (4 held, 7 cancelled)";
    }
    EXPECT_EQ(server.Printed(), QStringList());
}

/// The states of the jobs on the queue by their numbers, once none is waiting or printing, or as they are after 20 s.
std::map<int, ipp_jstate_t> SettledJobs(const char* queue)
{
    std::map<int, ipp_jstate_t> states;
    for (int wait = 0; wait < 200; ++wait) {
        cups_job_t* jobs = nullptr;
        const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue, 0, CUPS_WHICHJOBS_ALL);
        states.clear();
        for (int i = 0; i < count; ++i)
            states[jobs[i].id] = jobs[i].state;
        cupsFreeJobs(count, jobs);
        if (std::ranges::none_of(states, [](const auto& job) {
                return job.second == IPP_JSTATE_PENDING || job.second == IPP_JSTATE_PROCESSING;
            }))
            break;
        QThread::msleep(100);
    }
    return states;
}

// Another program of the same user may hand jobs to the same queue in the same seconds, and have the server hold
// them: the program lets go only the job that it handed over itself, and cancels only its own job that could not
// be let go.
TEST_F(PrintingTest, AnotherProgramsHeldJobsAreNeitherLetGoNorCancelled)
{
    const OwnPrintServer server;
    KIB_NEEDS_SERVER(server.Missing());
    const PrinterSelection chosen = Printer().GetPrinter();
    const auto restore = qScopeGuard([&] { Printer().SetPrinter(chosen); });
    server.AddQueue("KIB_SHARED", "kibpdf:/");
    // The other program's job comes after this one was handed over, and before it is let go.
    BeginDrawnJobOn("KIB_SHARED");
    ASSERT_TRUE(Printer().Canvas().Finish());
    const int ended = SettledJobs("KIB_SHARED").rbegin()->first;
    const int heldBeforeTheEnd = server.PrintHeldElsewhere("KIB_SHARED");
    Printer().EndDoc();
    EXPECT_EQ(Printer().HandedJob(), ended) << "the job let go";
    // A job that could not be let go, its server gone; the other program's job came in the same seconds.
    BeginDrawnJobOn("KIB_SHARED");
    ASSERT_TRUE(Printer().Canvas().Finish());
    const int left = SettledJobs("KIB_SHARED").rbegin()->first;
    const int heldBesideTheLeftover = server.PrintHeldElsewhere("KIB_SHARED");
    UseServer("127.0.0.1:1");
    EXPECT_THROW(Printer().EndDoc(), Error);
    UseServer(server.Address().toUtf8());
    ChooseQueue("KIB_SHARED");
    Printer().BeginDoc();
    Printer().Abort();
    const std::map<int, ipp_jstate_t> expected = {{ended, IPP_JSTATE_COMPLETED},
                                                  {heldBeforeTheEnd, IPP_JSTATE_HELD},
                                                  {left, IPP_JSTATE_CANCELED},
                                                  {heldBesideTheLeftover, IPP_JSTATE_HELD}};
    EXPECT_EQ(SettledJobs("KIB_SHARED"), expected)
        << "jobs " << ended << " and " << left << " of the program's, the others held by another program (9 printed, "
        << "7 cancelled, 4 held)";
}

/// A stand-in for the print server that hangs at the first request to let a job go (tests/fixtures/cups/
/// hang-at-release): while it lives, the program's requests go to it.
class HangingAtRelease {
public:
    /// `mode` "answered": the server lets the job go, and its answer is kept back; "lost": the request never
    /// reaches it.
    HangingAtRelease(const QString& server, const QString& mode, int seconds) : before_(qgetenv("CUPS_SERVER"))
    {
        process_.start(SourcePath("tests/fixtures/cups/hang-at-release"), {server, mode, QString::number(seconds)});
        process_.waitForReadyRead(10000);
        address_ = QString::fromUtf8(process_.readLine()).trimmed();
        UseServer(address_.toUtf8());
    }
    ~HangingAtRelease()
    {
        UseServer(before_);
        process_.kill();
        process_.waitForFinished(5000);
    }
    HangingAtRelease(const HangingAtRelease&) = delete;
    HangingAtRelease& operator=(const HangingAtRelease&) = delete;

    const QString& Address() const { return address_; }

private:
    QByteArray before_;
    QProcess process_;
    QString address_;
};

// A server that hangs as it is asked to let the job go may have let it go or not, and the program cannot know
// which while it does not answer: the job is told as one that may have printed, never as one that did not, and is
// cancelled as the next job begins only where the server still holds it.
TEST_F(PrintingTest, AJobWhoseLettingGoIsNotAnsweredIsToldAsOneThatMayHavePrinted)
{
    const OwnPrintServer server;
    KIB_NEEDS_SERVER(server.Missing());
    const PrinterSelection chosen = Printer().GetPrinter();
    const auto restore = qScopeGuard([&] { Printer().SetPrinter(chosen); });
    constexpr int kHang = 16;
    for (const auto& [mode, fate] : {std::pair{"answered", IPP_JSTATE_COMPLETED}, {"lost", IPP_JSTATE_CANCELED}}) {
        SCOPED_TRACE(mode);
        const QString queue = QString("KIB_HANGING_%1").arg(mode).toUpper();
        server.AddQueue(queue, "kibpdf:/");
        const HangingAtRelease standIn(server.Address(), mode, kHang);
        BeginDrawnJobOn(queue);
        QElapsedTimer clock;
        clock.start();
        QString told;
        try {
            Printer().EndDoc();
        } catch (const Error& error) {
            told = error.Text();
        }
        EXPECT_EQ(told.toStdString(), QString("Tiskový server %1 neodpověděl, zda tisk na tiskárně \"%2\" uvolnil; "
                                              "tisk mohl proběhnout, jinak se zruší před dalším tiskem")
                                          .arg(standIn.Address(), queue)
                                          .toStdString());
        EXPECT_FALSE(Printer().Delivered());
        // The next job begins once the server answers again.
        QThread::msleep(std::max<qint64>(0, kHang * 1000 - clock.elapsed() + 500));
        ChooseQueue(queue);
        Printer().BeginDoc();
        Printer().Abort();
        const std::map<int, ipp_jstate_t> states = SettledJobs(queue.toUtf8().constData());
        ASSERT_EQ(states.size(), 1u);
        EXPECT_EQ(states.begin()->second, fate) << "9 printed, 7 cancelled, 4 held";
    }
}

// What the server does with a job that it took is told once it is known: a backend that fails, whether the server
// then aborts the job, stops the queue with the job in it or holds the job to try again, and a queue that holds
// its jobs. The print dialog's window of the print's progress stays until then, and tells the print's end only of
// a job that the server has printed; a job that does not print is told as nothing more than that.
TEST_F(PrintingTest, AJobThatTheServerTookAndDidNotPrintIsTold)
{
    const OwnPrintServer server;
    KIB_NEEDS_SERVER(server.Missing());
    const PrinterSelection chosen = Printer().GetPrinter();
    const auto restore = qScopeGuard([&] { Printer().SetPrinter(chosen); });
    LayDesktop(0.2, 0.28);
    struct Case {
        const char* queue;
        const char* device;
        QStringList options;
        const char* told;
    };
    const std::vector<Case> cases = {
        {"KIB_PDF", nullptr, {}, "Ukončen tisk na \"KIB_PDF\""},
        // The print server takes a queue's name with Czech letters, but none with spaces.
        {"KIB_Tiskárna", "kibpdf:/", {}, "Ukončen tisk na \"KIB_Tiskárna\""},
        {"KIB_BROKEN", "kibfail:/", {"printer-error-policy=abort-job"},
         "Problémy s tiskem: Tisk na tiskárně \"KIB_BROKEN\" se nezdařil: the printer cannot be reached"},
        {"KIB_STOPPING", "kibfail:/", {"printer-error-policy=stop-printer"},
         "Problémy s tiskem: Tiskárna \"KIB_STOPPING\" je zastavena, tisk čeká v její frontě"},
        {"KIB_RETRYING", "kibfail:/", {"printer-error-policy=retry-job"},
         "Problémy s tiskem: Tiskárna \"KIB_RETRYING\" pozdržela tisk ve své frontě: the printer cannot be reached"},
        // A queue that holds its jobs by a rule of its own: the job waits where the queue wants it.
        {"KIB_HOLDING", "kibpdf:/", {"job-hold-until-default=indefinite"},
         "Tisk čeká ve frontě tiskárny \"KIB_HOLDING\" podle jejího pravidla \"indefinite\""},
        {"KIB_NIGHTLY", "kibpdf:/", {"job-hold-until-default=night"},
         "Tisk čeká ve frontě tiskárny \"KIB_NIGHTLY\" podle jejího pravidla \"night\""},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.queue);
        if (one.device)
            server.AddQueue(one.queue, one.device, one.options);
        ChooseQueue(one.queue);
        const qsizetype before = prompt.Texts().size();
        const qsizetype printed = server.Printed().size();
        QPointer<QDialog> progress;
        const ModalOperator user([&progress](QDialog& dialog) {
            progress = &dialog;
            dialog.findChild<QPushButton*>("OKBtn")->click();
        });
        const auto print = New<TPrint>();
        print->SetInput(interpret);
        print->DoIt();
        EXPECT_TRUE(Printer().Delivered()) << prompt.Texts().mid(before).join('|').toStdString();
        // The job's fate comes in a few seconds; a job that prints is given as long.
        bool printedWhenTold = false;
        for (int wait = 0; wait < 150 && prompt.Texts().size() == before; ++wait) {
            QApplication::processEvents();
            QThread::msleep(100);
            printedWhenTold = server.Printed().size() > printed;
        }
        // A box that comes later still would come within this.
        for (int wait = 0; wait < 30; ++wait) {
            QApplication::processEvents();
            QThread::msleep(100);
        }
        const QStringList said = prompt.Texts().mid(before);
        ASSERT_EQ(said.size(), 1) << said.join('|').toStdString();
        EXPECT_TRUE(said[0].endsWith(one.told) || said[0].contains(QString(one.told) + "\r\rTrvání: "))
            << said[0].toStdString();
        if (QString(one.told).startsWith("Ukončen")) {
            EXPECT_TRUE(printedWhenTold) << "the print's end was told before the job printed";
        }
        EXPECT_FALSE(progress) << "the window of the print's progress stays after the job's end";
    }
}

// A job still in the queue when its following ends is told as such, not as printed nor as failed.
TEST_F(PrintingTest, AJobStillInTheQueueWhenItsFollowingEndsIsToldAsThat)
{
    const OwnPrintServer server;
    KIB_NEEDS_SERVER(server.Missing());
    const PrinterSelection chosen = Printer().GetPrinter();
    const auto restore = qScopeGuard([&] { Printer().SetPrinter(chosen); });
    server.AddQueue("KIB_SLOW", "kibslow:/");
    BeginDrawnJobOn("KIB_SLOW");
    Printer().EndDoc();
    ASSERT_NE(Printer().HandedJob(), 0);
    std::optional<JobEnd> ended;
    FollowJob("KIB_SLOW", Printer().HandedJob(), [&ended](const JobEnd& end) { ended = end; },
              std::chrono::seconds(3));
    for (int wait = 0; wait < 100 && !ended; ++wait) {
        QApplication::processEvents();
        QThread::msleep(100);
    }
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->outcome, JobEnd::StillGoing);
    EXPECT_EQ(ended->told.toStdString(),
              "Tisk na tiskárně \"KIB_SLOW\" je po 3 s dosud ve frontě tiskárny; jeho konec program dále nesleduje");
    // Waiting for the end tells the same.
    const JobEnd awaited = AwaitJob("KIB_SLOW", Printer().HandedJob(), std::chrono::seconds(2));
    EXPECT_EQ(awaited.outcome, JobEnd::StillGoing);
    // A server that falls silent while the job is followed leaves its end unknown: not printed.
    server.Pause();
    const JobEnd unknown = AwaitJob("KIB_SLOW", Printer().HandedJob(), std::chrono::seconds(2));
    server.Resume();
    EXPECT_EQ(unknown.outcome, JobEnd::Failed);
    EXPECT_EQ(unknown.told, QString("Tiskový server %1 neodpovídá").arg(server.Address()));
}

// A script's own job ends once the print server has printed it: EndDoc leaves Error 0 with the job on paper,
// and 6 for a job that the server took and did not print; without a job, 3.
TEST_F(PrintingTest, AScriptsJobTellsByItsErrorWhetherItPrinted)
{
    const OwnPrintServer server;
    KIB_NEEDS_SERVER(server.Missing());
    const PrinterSelection chosen = Printer().GetPrinter();
    const auto restore = qScopeGuard([&] { Printer().SetPrinter(chosen); });
    LayDesktop(0.2, 0.28);
    server.AddQueue("KIB_BROKEN", "kibfail:/", {"printer-error-policy=abort-job"});
    for (const auto& [queue, error] : {std::pair{"KIB_PDF", 0}, {"KIB_BROKEN", 6}}) {
        SCOPED_TRACE(queue);
        ChooseQueue(queue);
        const qsizetype printed = server.Printed().size();
        const Owned<TDynamicPrint> dynamic = New<TDynamicPrint>();
        dynamic->SetPropertyBooleanByName("BeginDoc", true);
        ASSERT_EQ(dynamic->FError, 0);
        dynamic->SetInterpret(interpret);
        dynamic->DoIt();
        ASSERT_EQ(dynamic->FError, 0);
        dynamic->SetPropertyBooleanByName("EndDoc", true);
        EXPECT_EQ(dynamic->FError, error);
        EXPECT_EQ(server.Printed().size(), printed + (error ? 0 : 1));
        EXPECT_FALSE(Printer().Printing());
        // Without a job, neither the job's end nor a new sheet is told as done.
        dynamic->SetPropertyBooleanByName("EndDoc", true);
        EXPECT_EQ(dynamic->FError, 3);
        dynamic->FError = 0;
        dynamic->SetPropertyBooleanByName("NewPage", true);
        EXPECT_EQ(dynamic->FError, 3);
    }
    EXPECT_EQ(prompt.Texts().join('|').toStdString(), "");
}

// A script's own job on a queue that prints only after half a minute, broken off while EndDoc waits for its
// end, as Esc in the map breaks every script: the wait ends there, the protocol says what it left, and the
// script stops.
TEST_F(PrintingTest, AScriptsWaitForTheEndOfItsJobEndsAtTheUsersBreak)
{
    const OwnPrintServer server;
    KIB_NEEDS_SERVER(server.Missing());
    const PrinterSelection chosen = Printer().GetPrinter();
    const auto restore = qScopeGuard([&] { Printer().SetPrinter(chosen); });
    LayDesktop(0.2, 0.28);
    server.AddQueue("KIB_SLOW", "kibslow:/");
    ChooseQueue("KIB_SLOW");
    const Owned<TDynamicPrint> dynamic = New<TDynamicPrint>();
    dynamic->SetPropertyBooleanByName("BeginDoc", true);
    dynamic->SetInterpret(interpret);
    dynamic->DoIt();
    ASSERT_EQ(dynamic->FError, 0);
    const Owned<TCommandLine> script = New<TCommandLine>(world.Get());
    script->SetActiveElement(dynamic);
    script->SetLines({"EndDoc = 'True'", "after: STRING = 'DÁL'", "after"});
    QTimer::singleShot(1000, [] { TCommandLine::BreakAll(); });
    script->DoIt();
    ASSERT_NE(Printer().HandedJob(), 0);
    EXPECT_EQ(FateOfJob("KIB_SLOW", Printer().HandedJob()).outcome, JobFate::Going)
        << "the wait went on after the break until the job printed";
    EXPECT_FALSE(script->GetResultLines().contains("DÁL")) << "the script went on after the break";
    EXPECT_EQ(
        prompt.ProtocolLines().filter("KIB_SLOW").join('|'),
        "Čekání na konec tisku na tiskárně \"KIB_SLOW\" bylo přerušeno; tisk zůstal ve frontě tiskárny.");
}

// A server that answered as the job began and falls silent before the job is handed over holds the program no
// longer than its answer may take, where libcups would wait for it for minutes: the job that ends is told as
// failed, and one given up ends all the same.
TEST_F(PrintingTest, AServerThatFallsSilentDuringTheJobHoldsTheProgramNoLonger)
{
    const OwnPrintServer server;
    KIB_NEEDS_SERVER(server.Missing());
    const PrinterSelection chosen = Printer().GetPrinter();
    const auto restore = qScopeGuard([&] { Printer().SetPrinter(chosen); });
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"ended", [] { Printer().EndDoc(); }},
        {"given up", [] { Printer().Abort(); }},
    };
    for (const auto& [what, end] : cases) {
        SCOPED_TRACE(what);
        ASSERT_FALSE(PrintServerSilence());
        BeginDrawnJobOn("KIB_PDF");
        server.Pause();
        QElapsedTimer clock;
        clock.start();
        QString told;
        try {
            end();
        } catch (const Error& error) {
            told = error.Text();
        }
        const qint64 seconds = clock.elapsed() / 1000;
        server.Resume();
        // One wait of 5 s for the server's answer, and not one for each of the requests that follow.
        EXPECT_LT(seconds, 12) << "the job " << what << " waited " << seconds << " s for a silent server";
        EXPECT_FALSE(Printer().Printing());
        EXPECT_FALSE(Printer().Delivered());
        if (std::string(what) == "ended") {
            EXPECT_EQ(told, QString("Tiskový server %1 neodpovídá").arg(server.Address()));
        }
    }
}

// "Storno" in the progress window while the print runs gives the print up, and so does its drawing broken off, as
// Esc in the viewer breaks it: nothing of it is written or told as printed, and the window goes.
TEST_F(PrintingTest, APrintGivenUpWhileItRunsLeavesNothing)
{
    LayDesktop(0.5, 0.4);
    // The drawing lets messages run at every element: what the planner does comes during the first sheet.
    interpret->GetTimer()->FInterval = 0;
    const std::vector<std::pair<const char*, std::function<void(QDialog&)>>> cases = {
        {"Storno", [](QDialog& dialog) { dialog.findChild<QPushButton*>("CancelBtn")->click(); }},
        {"broken off", [this](QDialog&) { interpret->SetBreak(true); }},
    };
    for (const auto& [what, giveUp] : cases) {
        SCOPED_TRACE(what);
        QPointer<QDialog> progress;
        const ModalOperator user([&progress, &giveUp](QDialog& dialog) {
            progress = &dialog;
            QTimer::singleShot(0, &dialog, [&dialog, &giveUp] { giveUp(dialog); });
            dialog.findChild<QPushButton*>("OKBtn")->click();
        });
        const QString file = folder.Path(QString(what) + ".pdf");
        const auto print = New<TPrint>();
        print->SetInput(interpret);
        print->FFileName = file;
        print->DoIt();
        for (int wait = 0; wait < 50; ++wait) {
            QApplication::processEvents();
            QThread::msleep(20);
        }
        EXPECT_FALSE(progress) << "the progress window lives on after the print was given up";
        EXPECT_FALSE(Printer().Printing());
        EXPECT_FALSE(Printer().Delivered());
        EXPECT_FALSE(QFile::exists(file)) << "the print given up was written";
        EXPECT_EQ(prompt.Texts().join('|').toStdString(), "");
        EXPECT_EQ(interpret->GetDevice(), screen.Get());
    }
}

TEST_F(PrintingTest, AMultiPageDesktopPrintsTheChosenPages)
{
    auto* desktop = envelope->Add<TMultiPageDesktop>();
    for (int i = 0; i < 3; ++i) {
        auto* page = desktop->Add<TDesktop>();
        page->SetByDoubleRect({i * 0.2, 0, i * 0.2 + 0.2, 0.28});
        auto* number = page->Add<TText>();
        number->SetName("N");
        number->SetByDoubleRect({i * 0.2 + 0.05, 0.1, i * 0.2 + 0.05, 0.11});
    }
    desktop->FNumberTextName = "N";
    desktop->FillNumbers();
    interpret->SetInput(envelope);

    for (const auto& [selection, sheets] : {std::pair{"1,3", 2}, {"1", 1}, {"x,2", 1}}) {
        const ModalOperator user([&](QDialog& dialog) {
            dialog.findChild<QRadioButton*>("r_Pages")->setChecked(true);
            dialog.findChild<QLineEdit*>("ed_Pages")->setText(selection);
            dialog.findChild<QPushButton*>("OKBtn")->click();
        });
        const auto print = New<TPrint>();
        print->SetInput(interpret);
        print->FFileName = folder.Path("pages.pdf");
        print->DoIt();
        EXPECT_EQ(PdfPages(folder.Path("pages.pdf")), sheets) << selection;
    }
    const QString text = Poppler("pdftotext", {folder.Path("pages.pdf"), "-"});
    EXPECT_TRUE(text.contains("2")) << text.toStdString();
}

TEST_F(PrintingTest, APrintThatFailsMidwayIsGivenUpAndSaid)
{
    auto* desktop = envelope->Add<TMultiPageDesktop>();
    for (int i = 0; i < 2; ++i)
        desktop->Add<TDesktop>()->SetByDoubleRect({i * 0.2, 0, i * 0.2 + 0.2, 0.28});
    interpret->SetInput(envelope);
    // The job has started when the dialog shows; its folder goes before the first sheet is drawn.
    folder.Write("gone/keep", "");
    const ModalOperator user([this](QDialog& dialog) {
        QDir(folder.Path("gone")).removeRecursively();
        dialog.findChild<QPushButton*>("OKBtn")->click();
    });
    const auto print = New<TPrint>();
    print->SetInput(interpret);
    print->FFileName = folder.Path("gone/pages.pdf");
    ClearReportedFailure();
    print->DoIt();
    ASSERT_FALSE(prompt.Texts().isEmpty());
    EXPECT_TRUE(prompt.Texts().last().startsWith("Problémy s tiskem: ")) << prompt.Texts().last().toStdString();
    // An unattended run ends as failed; its script goes on.
    EXPECT_TRUE(FailureReported());
    EXPECT_FALSE(FailureEndsRun());
    ClearReportedFailure();
    EXPECT_FALSE(Printer().Printing());
    EXPECT_EQ(interpret->GetDevice(), screen.Get());
}

TEST_F(PrintingTest, APrintThatCannotStartIsSaidAndNotEndedAsPrinted)
{
    LayDesktop(0.2, 0.28);
    const PrinterSelection chosen = Printer().GetPrinter();
    struct Case {
        QString printer, file, said;
    };
    const Case cases[] = {
        {"", "", "Není vybrána žádná tiskárna"},
        {"KIB_NO_SUCH_PRINTER", "", "Tiskárna \"KIB_NO_SUCH_PRINTER\" není k dispozici"},
        {"", folder.Path("missing/desktop.pdf"),
         "Nelze zapsat soubor \"" + folder.Path("missing/desktop.pdf") + "\": Soubor nebo složka neexistuje"},
    };
    for (const Case& c : cases) {
        PrinterSelection selection = chosen;
        selection.name = c.printer;
        selection.outputFile.clear();
        Printer().SetPrinter(selection);
        const qsizetype before = prompt.Texts().size();
        const auto print = New<TPrint>();
        print->SetInput(interpret);
        print->FFileName = c.file;
        print->FSilentMode = true;
        ClearReportedFailure();
        print->DoIt();
        EXPECT_EQ(prompt.Texts().mid(before), QStringList{"Problémy s přípravou tisku: " + c.said}) << c.printer.toStdString();
        EXPECT_TRUE(FailureReported()) << c.printer.toStdString();
        EXPECT_FALSE(FailureEndsRun()) << c.printer.toStdString();
        ClearReportedFailure();
        EXPECT_FALSE(Printer().Printing());
        EXPECT_EQ(interpret->GetDevice(), screen.Get());
        EXPECT_FALSE(interpret->FPrinting);

        // A script's job that cannot start is no job: it prints nothing and says so by its code.
        Printer().FileName = c.file;
        const Owned<TDynamicPrint> dynamic = New<TDynamicPrint>();
        dynamic->SetPropertyBooleanByName("BeginDoc", true);
        EXPECT_EQ(dynamic->FError, 3);
        dynamic->SetInterpret(interpret);
        dynamic->DoIt();
        EXPECT_EQ(dynamic->FError, 3);
        Printer().FileName.clear();
    }
    Printer().SetPrinter(chosen);
}

// A planner without a printer prints into a PDF file that they name, through the print dialog as on paper;
// cancelling the file's question prints nothing and says nothing.
TEST_F(PrintingTest, WithoutAPrinterThePrintGoesToAPdfFileThatTheUserNames)
{
    LayDesktop(0.2, 0.28);
    const PrinterSelection chosen = Printer().GetPrinter();
    PrinterSelection none = chosen;
    none.name.clear();
    none.outputFile.clear();
    Printer().SetPrinter(none);
    ASSERT_TRUE(Printer().NoPrinter());
    for (const bool named : {true, false}) {
        const QString file = folder.Path("mapa.pdf");
        if (named)
            prompt.QueueText(file);
        QString caption;
        const ModalOperator user([&](QDialog& dialog) {
            caption = dialog.windowTitle();
            dialog.findChild<QPushButton*>("OKBtn")->click();
        });
        const qsizetype before = prompt.Texts().size();
        const auto print = New<TPrint>();
        print->SetInput(interpret);
        print->FTitle = "KIB Zobrazovač";
        print->DoIt();
        // The dialog stays as the window of the print's progress; "Storno" closes it and says where it went.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && window->windowTitle() == "Tisk: mapa.pdf")
                window->findChild<QPushButton*>("CancelBtn")->click();
        }
        const QStringList said = prompt.Texts().mid(before);
        ASSERT_EQ(said.size(), named ? 2 : 1) << said.join('|').toStdString();
        EXPECT_EQ(said[0], "Tisk do souboru PDF");
        if (named) {
            EXPECT_TRUE(said[1].contains("Ukončen tisk na \"" + file + "\"")) << said[1].toStdString();
        }
        EXPECT_EQ(caption, named ? "Příprava tisku: mapa.pdf" : "") << named;
        EXPECT_EQ(PdfPages(file), named ? 1 : -1) << named;
        EXPECT_FALSE(Printer().Printing());
        EXPECT_EQ(interpret->GetDevice(), screen.Get());
        QFile::remove(file);
    }
    Printer().SetPrinter(chosen);
}

// A printer that was chosen and whose print server has gone is told as gone: the print goes into no PDF file
// in its place, which is only for a planner who has chosen no printer.
TEST_F(PrintingTest, AChosenPrinterWhoseServerIsGoneIsToldAsGone)
{
    LayDesktop(0.2, 0.28);
    const QByteArray server = qgetenv("CUPS_SERVER");
    const auto restoreServer = qScopeGuard([&] {
        qputenv("CUPS_SERVER", server);
        cupsSetServer(nullptr);
    });
    qputenv("CUPS_SERVER", "127.0.0.1:1");
    cupsSetServer(nullptr);
    ASSERT_TRUE(Printer().Printers().isEmpty());
    const PrinterSelection chosen = Printer().GetPrinter();
    const auto restore = qScopeGuard([&] { Printer().SetPrinter(chosen); });
    PrinterSelection gone = chosen;
    gone.name = "KIB_GONE";
    gone.outputFile.clear();
    Printer().SetPrinter(gone);

    const qsizetype before = prompt.Texts().size();
    const auto print = New<TPrint>();
    print->SetInput(interpret);
    print->DoIt();
    EXPECT_EQ(prompt.Texts().mid(before).join('|').toStdString(),
              "Problémy s přípravou tisku: Tiskárna \"KIB_GONE\" není k dispozici");
    EXPECT_FALSE(Printer().Printing());
}

// A print server that takes connections and never answers, as one that hangs or is stopped, would hold every
// request of Qt's print support without end: the print is refused at once, a PDF file too, and a script's job
// does not open.
TEST_F(PrintingTest, APrintServerThatDoesNotAnswerIsToldAndNotWaitedFor)
{
    LayDesktop(0.2, 0.28);
    // The printer object is made while the server answers: making it asks for the printers.
    ASSERT_FALSE(Printer().Printing());
    QTcpServer mute;
    ASSERT_TRUE(mute.listen(QHostAddress::LocalHost));
    const QByteArray server = qgetenv("CUPS_SERVER");
    const auto restoreServer = qScopeGuard([&] {
        qputenv("CUPS_SERVER", server);
        cupsSetServer(nullptr);
    });
    const QString address = QString("127.0.0.1:%1").arg(mute.serverPort());
    qputenv("CUPS_SERVER", address.toUtf8());
    cupsSetServer(nullptr);

    const qsizetype before = prompt.Texts().size();
    const auto print = New<TPrint>();
    print->SetInput(interpret);
    print->FFileName = folder.Path("mute.pdf");
    print->FSilentMode = true;
    print->DoIt();
    const QString told = QString("Problémy s přípravou tisku: Tiskový server %1 neodpovídá").arg(address);
    EXPECT_EQ(prompt.Texts().mid(before).join('|').toStdString(), told.toStdString());
    EXPECT_FALSE(Printer().Printing());
    EXPECT_FALSE(QFile::exists(folder.Path("mute.pdf")));

    const Owned<TDynamicPrint> dynamic = New<TDynamicPrint>();
    dynamic->SetInterpret(interpret);
    dynamic->SetPropertyBooleanByName("BeginDoc", true);
    EXPECT_EQ(dynamic->FError, 3);
    EXPECT_FALSE(Printer().Printing());
}

TEST_F(PrintingTest, TheDialogFitsTheDesktopToOneSheet)
{
    TDesktop& desktop = LayDesktop(0.36, 0.54);
    const Owned<TestDevice> sheet = New<TestDevice>(200, 280);
    const auto dialog = New<TPrintDialogTool>();
    dialog->SetPrintDevice(sheet);
    dialog->SetInput(&desktop);
    TPrnDlg& form = *dialog->Form();
    form.ed_Overlap->setText("5");
    TZarnoMessage message;
    bool handled = false;
    dialog->on_tm_PrintOverlapChanged(message, handled);
    EXPECT_EQ(dialog->GetPrintPages()->GetOverlap(), 0.005);
    form.b_FitToPage->setChecked(true);
    dialog->on_tm_FitToPage(message, handled);
    EXPECT_DOUBLE_EQ(dialog->GetScale(), 2);
    EXPECT_EQ(form.ed_Scale->text(), "2.00");
    form.ed_Scale->setText("1,5");
    dialog->on_tm_PrintScaleChanged(message, handled);
    EXPECT_DOUBLE_EQ(dialog->GetScale(), 1.5);
    EXPECT_FALSE(form.b_FitToPage->isChecked());

    // Leaving an edit with what is no number changes nothing.
    form.ed_Scale->setText("abc");
    Q_EMIT form.ed_Scale->editingFinished();
    form.ed_Overlap->setText("2.5");
    Q_EMIT form.ed_Overlap->editingFinished();
    DispatchMessages();
    EXPECT_DOUBLE_EQ(dialog->GetScale(), 1.5);
    EXPECT_EQ(dialog->GetPrintPages()->GetOverlap(), 0.005);
}

} // namespace
} // namespace kib

