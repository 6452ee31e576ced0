#include "app/editors/rasters/raster_dialog.h"
#include "app/editors/rasters/raster_manipulator.h"
#include "app/editors/rasters/raster_transformer.h"
#include "app/editors/register.h"
#include "draw/geometry/transformation.h"
#include "draw/device/bitmap_device.h"
#include "draw/raster/raster.h"
#include "platform/canvas/bitmap.h"
#include "platform/core/numbers.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/core/run_status.h"
#include "platform/widgets/modal.h"
#include "platform/raster/raster_file.h"
#include "kernel/message_codes.h"
#include "tests/support/test_rasters.h"
#include "tests/support/test_support.h"
#include "tests/support/test_world.h"
#include "tests/support/window_support.h"

#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

#include <QDir>
#include <algorithm>
#include <QProcess>

#include <gtest/gtest.h>

namespace kib {
namespace {

class ScanTools : public testing::Test {
protected:
    ScanTools() { RegisterEditors(); }

    /// A scan of 400 × 300 pixels whose colour tells the pixel: red the column / 2, green the row.
    QString Scan()
    {
        QImage picture(400, 300, QImage::Format_RGB32);
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x)
                picture.setPixel(x, y, qRgb(x / 2, y * 255 / 299, 77));
        const QString path = folder.Path("scan.png");
        picture.save(path);
        return path;
    }

    /// The tool with the scan open and its corners paired with the map at two units a pixel.
    Owned<TRasterTransformer> ScanWithFourPairs()
    {
        Owned<TRasterTransformer> tool = New<TRasterTransformer>();
        EXPECT_TRUE(tool->OpenFile(Scan()));
        tool->SetWaitForCoords(true);
        for (const QPoint corner : {QPoint(0, 0), QPoint(400, 0), QPoint(0, 300), QPoint(400, 300)}) {
            tool->TakeRasterPoint(corner);
            tool->TakeMapPoint({1000.0 + 2 * corner.x(), 5000.0 - 2 * corner.y()});
        }
        return tool;
    }

    test::TestWorld world;
    const test::TempFolder folder;
};

TEST_F(ScanTools, TheRasterViewZoomsByThreeQuartersAndOneAndAHalf)
{
    RasterViewState view;
    view.ShowAll({1000, 800}, {500, 400});
    EXPECT_EQ(view.Scale, 2);
    EXPECT_EQ(std::pair(view.CenterX, view.CenterY), std::pair(500, 400));
    view.ChangeProjection(view.CenterX, view.CenterY, view.Scale * 0.75, {500, 400});
    EXPECT_EQ(view.Scale, 1.5);
    view.ChangeProjection(view.CenterX, view.CenterY, view.Scale * 1.5, {500, 400});
    EXPECT_EQ(view.Scale, 2.25);
    EXPECT_EQ(view.ToScreen(view.ToRaster({100, 60})), QPoint(100, 60));
}

TEST_F(ScanTools, FourPairsFitAndTheResultLiesWhereTheyPutIt)
{
    const auto tool = New<TRasterTransformer>();
    ASSERT_TRUE(tool->OpenFile(Scan()));
    tool->SetWaitForCoords(true);
    EXPECT_EQ(tool->FTransformerStatus.Status, rtsIDPoint);

    // The scan's pixel (x, y) is the map's (1000 + 2x, 5000 - 2y), but for the fourth pair, half a pixel off.
    const std::pair<QPoint, TDoubleCoord> pairs[] = {{{0, 0}, {1000, 5000}},
                                                     {{400, 0}, {1800, 5000}},
                                                     {{0, 300}, {1000, 4400}},
                                                     {{400, 300}, {1801, 4400}}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(tool->CanTransform()) << i;
        tool->TakeRasterPoint(pairs[i].first);
        tool->TakeRasterPoint({7, 7}); // refused: the map point is due
        tool->TakeMapPoint(pairs[i].second);
    }
    EXPECT_TRUE(tool->CanTransform());
    EXPECT_EQ(tool->PointLines(), QStringList({"        1.  dx:+0,250  dy:+0,000", "        2.  dx:-0,250  dy:+0,000",
                                               "        3.  dx:-0,250  dy:+0,000", "        4.  dx:+0,250  dy:+0,000"}));

    // Switching a point off leaves three, too few.
    tool->GetTransformationTable()->GetIDBod(3)->FActive = false;
    tool->GetTransformation()->Initialize();
    EXPECT_FALSE(tool->CanTransform());
    tool->GetTransformationTable()->GetIDBod(3)->FActive = true;
    tool->GetTransformation()->Initialize();

    TTransformation_Afinni2D& key = *tool->GetTransformation();
    double expectedMinX = 1e18, expectedMaxX = -1e18, expectedMinY = 1e18, expectedMaxY = -1e18;
    for (const auto& [x, y] : {std::pair(0.0, 300.0), {400.0, 300.0}, {400.0, 0.0}, {0.0, 0.0}}) {
        double mx = 0, my = 0;
        key.TransformXY(x, y, mx, my);
        expectedMinX = std::min(expectedMinX, mx), expectedMaxX = std::max(expectedMaxX, mx);
        expectedMinY = std::min(expectedMinY, my), expectedMaxY = std::max(expectedMaxY, my);
    }
    const QString result = folder.Path("georeferenced.tif");
    tool->TransformTo(result);
    EXPECT_EQ(tool->FTransformerStatus.Status, rtsWaitForFile);
    EXPECT_TRUE(QDir(folder.Path()).entryList({"WORK_TIF_*"}).isEmpty());

    const RasterFile file(result);
    ASSERT_TRUE(file.Info().georeference);
    const Georeference place = *file.Info().georeference;
    EXPECT_EQ(file.Info().compression, "LZW");
    EXPECT_EQ(file.Info().bandCount, 3);
    EXPECT_NEAR(place.originX, expectedMinX, 1e-6);
    EXPECT_NEAR(place.originY, expectedMaxY, 1e-6);
    EXPECT_NEAR(place.originX + place.stepX * file.Info().size.width(), expectedMaxX, 1e-6);
    EXPECT_NEAR(place.originY + place.stepY * file.Info().size.height(), expectedMinY, 1e-6);
    // The scan's own pixels, nearly where they were.
    const QImage picture = file.ReadImage(QRectF({}, file.Info().size), file.Info().size);
    const QRgb middle = picture.pixel(picture.width() / 2, picture.height() / 2);
    EXPECT_NEAR(qRed(middle), 100, 2);
    EXPECT_NEAR(qGreen(middle), 128, 3);
}

TEST_F(ScanTools, EveryPixelOfATurnedResultIsTheNearestPixelOfTheScan)
{
    // A scan whose every pixel has a colour of its own, 150 × 90: the result is wider than two strips of 64
    // columns and ends within a third.
    QImage scan(150, 90, QImage::Format_RGB32);
    for (int y = 0; y < scan.height(); ++y)
        for (int x = 0; x < scan.width(); ++x)
            scan.setPixel(x, y, qRgb(x, y, (x * 7 + y * 13) % 256));
    const QString path = folder.Path("turned.png");
    ASSERT_TRUE(scan.save(path));

    const auto tool = New<TRasterTransformer>();
    ASSERT_TRUE(tool->OpenFile(path));
    tool->SetWaitForCoords(true);
    // The scan's pixel (x, y) is the map's (1000 + 2x + 0.3y, 5000 - 2y + 0.3x): turned and a little sheared.
    const auto map = [](double x, double y) { return TDoubleCoord{1000 + 2 * x + 0.3 * y, 5000 - 2 * y + 0.3 * x}; };
    for (const QPoint corner : {QPoint(0, 0), QPoint(150, 0), QPoint(0, 90), QPoint(150, 90)}) {
        tool->TakeRasterPoint(corner);
        tool->TakeMapPoint(map(corner.x(), corner.y()));
    }
    ASSERT_TRUE(tool->CanTransform());
    // The key is freed with the writing: its inverse, an affine map, is kept by three of its points.
    TTransformation_Afinni2D& key = *tool->GetTransformation();
    key.Initialize();
    double originX = 0, originY = 0, alongX = 0, alongY = 0, acrossX = 0, acrossY = 0;
    key.InvTransformXY(0, 0, originX, originY);
    key.InvTransformXY(1, 0, alongX, alongY);
    key.InvTransformXY(0, 1, acrossX, acrossY);
    const auto scanPoint = [&](double x, double y) {
        return std::pair(originX + x * (alongX - originX) + y * (acrossX - originX),
                         originY + x * (alongY - originY) + y * (acrossY - originY));
    };

    const QString result = folder.Path("turned.tif");
    tool->TransformTo(result);
    const RasterFile file(result);
    ASSERT_TRUE(file.Info().georeference);
    const Georeference place = *file.Info().georeference;
    const QSize size = file.Info().size;
    ASSERT_GT(size.width(), 2 * 64);
    ASSERT_NE(size.width() % 64, 0);
    const QImage written = file.ReadImage(QRectF({}, size), size);
    int white = 0, wrong = 0;
    QString firstWrong;
    for (int row = 0; row < size.height(); ++row) {
        for (int column = 0; column < size.width(); ++column) {
            // The page that the device fits to this result samples each pixel half a row below its corner.
            const auto [x, y] =
                scanPoint(place.originX + column * place.stepX, place.originY + (row + 0.5) * place.stepY);
            const int sx = int(RoundToEven(x)), sy = int(RoundToEven(y));
            const bool inside = sx >= 0 && sx < scan.width() && sy >= 0 && sy < scan.height();
            white += !inside;
            const QRgb expected = inside ? scan.pixel(sx, sy) : qRgb(255, 255, 255);
            if (qRgb(qRed(written.pixel(column, row)), qGreen(written.pixel(column, row)),
                     qBlue(written.pixel(column, row))) != expected && wrong++ == 0)
                firstWrong = QString("%1, %2").arg(column).arg(row);
        }
    }
    EXPECT_EQ(wrong, 0) << "first at " << firstWrong.toStdString();
    // The turn leaves white corners about the scan.
    EXPECT_GT(white, 0);
}

TEST_F(ScanTools, AResultThatCannotBeWrittenKeepsThePairsForAnotherFile)
{
    const auto tool = ScanWithFourPairs();
    ASSERT_TRUE(tool->CanTransform());

    // A folder that is not there cannot take the result.
    ClearReportedFailure();
    tool->TransformTo(folder.Path("missing/georeferenced.tif"));
    EXPECT_FALSE(FileExists(folder.Path("missing/georeferenced.tif")));
    // One sentence of the file chosen, and why.
    EXPECT_EQ(world.prompt.Texts().value(world.prompt.Texts().size() - 1),
              "Rastr " + folder.Path("missing/georeferenced.tif") + " nelze vytvořit: Soubor nebo složka neexistuje");
    // The user's pairs and scan stay, to be written elsewhere.
    EXPECT_TRUE(tool->FReady);
    EXPECT_EQ(tool->FTransformerStatus.Status, rtsIDPoint);
    EXPECT_EQ(tool->GetTransformationTable()->Count(), 4);
    EXPECT_TRUE(tool->CanTransform());
    // An unattended run ends as failed; its script goes on.
    EXPECT_TRUE(FailureReported());
    EXPECT_FALSE(FailureEndsRun());
    ClearReportedFailure();

    tool->TransformTo(folder.Path("georeferenced.tif"));
    EXPECT_TRUE(RasterFile(folder.Path("georeferenced.tif")).Info().georeference);
    EXPECT_EQ(tool->FTransformerStatus.Status, rtsWaitForFile);
}

TEST_F(ScanTools, AScanThatThePictureReaderRefusesIsToldAndLeavesTheToolWaiting)
{
    // A sound JPEG of 12 bits, as GDAL writes it, which the picture reader does not read.
    const QString scan = folder.Path("sken12.jpg");
    ASSERT_EQ(QProcess::execute("gdal_translate", {"-q", "-of", "JPEG", "-ot", "UInt16", "-scale", "0", "255",
                                                   "0", "4095", Scan(), scan}),
              0);
    const auto tool = New<TRasterTransformer>();
    world.prompt.QueueText(scan);
    tool->SetDoOpen(true);
    ASSERT_FALSE(world.prompt.Texts().isEmpty());
    const QString told = world.prompt.Texts().last();
    // Why, in Czech: not the reader's English.
    EXPECT_EQ(told, "Rastr " + scan + " nelze načíst: Obrázek je poškozen, nebo ho tento program neumí přečíst");
    EXPECT_FALSE(tool->FReady);
}

TEST_F(ScanTools, AWorldFileThatCannotBeWrittenKeepsTheScanThatWasThere)
{
    const auto tool = ScanWithFourPairs();
    // A scan of that name whose world file cannot be replaced, as a folder of that name cannot.
    const QString result = folder.Write("georeferenced.tif", "the scan that was there");
    QDir().mkpath(folder.Path("georeferenced.tfw/inside"));
    tool->TransformTo(result);
    EXPECT_EQ(world.prompt.Texts().value(world.prompt.Texts().size() - 1),
              "Nelze zapsat soubor \"" + folder.Path("georeferenced.tfw") + "\": Je to složka");
    EXPECT_TRUE(test::ReadBytes(result) == "the scan that was there") << "the new scan is in place without its world file";
    EXPECT_EQ(QDir(folder.Path()).entryList({"WORK_TIF_*", "*.kib-new"}, QDir::Files), QStringList());
    EXPECT_TRUE(tool->FReady);
}

TEST_F(ScanTools, WithoutAFittedKeyNothingIsWritten)
{
    const auto tool = New<TRasterTransformer>();
    ASSERT_TRUE(tool->OpenFile(Scan()));
    tool->SetWaitForCoords(true);
    // Four pairs on one line of the scan.
    for (int i = 0; i < 4; ++i) {
        tool->TakeRasterPoint({10 * i, 10 * i});
        tool->TakeMapPoint({100.0 * i, 50.0 * i});
    }
    EXPECT_EQ(tool->GetTransformationTable()->GetActivePointsCount(), 4);
    EXPECT_FALSE(tool->CanTransform());
    tool->TransformTo(folder.Path("nothing.tif"));
    EXPECT_FALSE(FileExists(folder.Path("nothing.tif")));
}

TEST_F(ScanTools, AShiftedScanAlternatesBetweenTwoFilesAndMoves)
{
    const std::pair<const char*, const char*> names[] = {
        {"/d/a.tif", "/d/shcit_a.cit"}, {"/d/shcit_a.cit", "/d/shcit1_a.cit"}, {"/d/shcit1_a.cit", "/d/shcit_a.cit"}};
    for (const auto& [from, to] : names)
        EXPECT_EQ(TRasterManipulator::ShiftedName(from), to);

    QImage picture(8, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString path = test::WriteGeoTiff(folder.Path("a.tif"), picture, {100, 50, 108, 46});
    auto* layer = world.world->GetObjectModel()->AddNamed<TRectEntity>("RAS");
    const auto tool = New<TRasterManipulator>();
    tool->FRasterLayerName = "ObjectModel.RAS";
    // The scans are the project's: each change of them marks it changed, for the main tool; a drop or a shift
    // that changes nothing does not.
    const auto marks = [&] { return std::ranges::count(world.Codes(), int(tm_ModelChanged)); };
    tool->AddRasterFile(path);
    tool->AddRasterFile(path);
    DispatchMessages();
    ASSERT_EQ(layer->Count(), 1);
    EXPECT_TRUE(std::ranges::any_of(world.received, [](const auto& m) { return m.text.endsWith(" just exists in model!"); }));
    EXPECT_EQ(marks(), 1);

    auto* raster = As<TRaster>(layer->Get(0));
    tool->SetInput(raster);
    tool->FX1 = 0, tool->FY1 = 0, tool->FX2 = 30, tool->FY2 = -20; // a non-square move
    tool->DoShift();
    EXPECT_EQ(raster->GetFileName(), folder.Path("shcit_a.cit"));
    EXPECT_TRUE(raster->GetActive());
    EXPECT_EQ(raster->GetDoubleRect(), (TDoubleRect{130, 26, 138, 30}));
    EXPECT_EQ(marks(), 2);

    // A scan that cannot be copied stays at its old file.
    raster->SetFileName(folder.Path("gone.tif"));
    tool->DoShift();
    EXPECT_EQ(raster->GetFileName(), folder.Path("gone.tif"));
    EXPECT_EQ(marks(), 2);

    // A copy that cannot be written whole leaves the file of the shift before it as it was, and no half copy.
    raster->SetFileName(folder.Path("shcit_a.cit"));
    const QByteArray before = test::ReadBytes(folder.Path("shcit_a.cit"));
    tool->DoShift();
    raster->SetFileName(path);
    world.received.clear();
    {
        const test::FullDisk full;
        tool->DoShift();
    }
    DispatchMessages();
    // The protocol and the box name the file that the shift was to write, and why, not the work file
    // beside it.
    const QString told = "Rastr " + folder.Path("shcit_a.cit") + " nelze zapsat: Soubor je pro souborový systém "
                                                                 "příliš velký";
    EXPECT_TRUE(std::ranges::any_of(world.received, [&](const auto& m) { return m.text == told; }))
        << qPrintable(world.received.empty() ? QString() : world.received.back().text);
    EXPECT_EQ(world.prompt.Texts().value(world.prompt.Texts().size() - 1), told);
    EXPECT_EQ(raster->GetFileName(), path);
    EXPECT_TRUE(test::ReadBytes(folder.Path("shcit_a.cit")) == before) << "the earlier shift is written over";
    EXPECT_EQ(QDir(folder.Path()).entryList({"WORK_TIF_*"}, QDir::Files).join(", "), QString());
}

/// Loading replaces the layer's scans, which the project saves: a load that put scans in or took them out marks the
/// project changed, and one that found the layer and the folder without scans leaves it as it was.
TEST_F(ScanTools, LoadingAFolderWithCropKeepsOnlyTheScansInView)
{
    QImage picture(8, 4, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ForceDirectories(folder.Path("scans"));
    test::WriteGeoTiff(folder.Path("scans/in.tif"), picture, {10, 60, 18, 56});
    test::WriteGeoTiff(folder.Path("scans/out.tif"), picture, {5000, 60, 5008, 56});
    folder.Write("scans/notes.txt", "no scan");
    auto* layer = world.world->GetObjectModel()->AddNamed<TRectEntity>("RAS");
    const auto device = New<TBitmapDevice>();
    device->OwnBitmap(std::make_unique<TBitmap>(100, 100));
    device->GetProjection()->SetModelView({0, 0, 100, 100});
    const auto tool = New<TRasterManipulator>();
    tool->SetDevice(device);
    tool->FRasterLayerName = "ObjectModel.RAS";
    tool->FDirectory = folder.Path("scans");
    const auto marks = [&] { return std::ranges::count(world.Codes(), int(tm_ModelChanged)); };
    for (const bool crop : {false, true}) {
        tool->FCrop = crop;
        const auto before = marks();
        tool->ReadRastersForDevice();
        ASSERT_EQ(layer->Count(), crop ? 1 : 2) << crop;
        EXPECT_TRUE(As<TRaster>(layer->Get(0))->GetActive());
        if (!crop) {
            EXPECT_FALSE(As<TRaster>(layer->Get(1))->GetActive());
        }
        EXPECT_EQ(marks(), before + 1) << crop;
    }

    // A folder without scans empties the layer, which is a change; once empty, loading it again is none.
    ForceDirectories(folder.Path("empty"));
    tool->FDirectory = folder.Path("empty");
    for (const int added : {1, 0}) {
        const auto before = marks();
        tool->ReadRastersForDevice();
        EXPECT_EQ(layer->Count(), 0);
        EXPECT_EQ(marks(), before + added) << added;
    }
}

TEST_F(ScanTools, AGammaThatIsNoPositiveNumberBecomesOne)
{
    test::StartOffscreenApplication();
    auto* layer = world.world->GetObjectModel()->AddNamed<TRectEntity>("RAS");
    layer->Add<TRaster>()->FGamma = 2;
    const auto dialog = New<TRasterDialog>();
    dialog->SetOutput(layer);
    for (const char* typed : {"0", "abc", "1,5"}) {
        const ModalOperator user([&](QDialog& form) {
            for (auto* field : form.findChildren<QLineEdit*>()) {
                if (field->text() == FloatToStr(As<TRaster>(layer->Get(0))->FGamma))
                    field->setText(typed);
            }
            test::Press(form, "OK");
        });
        dialog->DoIt();
        EXPECT_EQ(As<TRaster>(layer->Get(0))->FGamma, QString(typed) == "1,5" ? 1.5 : 1) << typed;
    }
}

/// The dialog tells what the file and the open raster say, and that a file is missing, never a size of 0.
TEST_F(ScanTools, TheDialogTellsAScanWhoseFileIsGoneAsMissing)
{
    test::StartOffscreenApplication();
    auto* layer = world.world->GetObjectModel()->AddNamed<TRectEntity>("RAS");
    QImage(20, 10, QImage::Format_RGB32).save(folder.Path("open.bmp"));
    const QString size = QString::number(QFileInfo(folder.Path("open.bmp")).size());
    auto* open = layer->Add<TRaster>();
    open->SetFileName(folder.Path("open.bmp"));
    open->SetActive(true);
    ASSERT_TRUE(open->GetActive());
    ASSERT_TRUE(QFile::remove(folder.Path("open.bmp")));
    auto* closed = layer->Add<TRaster>();
    closed->SetFileName(folder.Path("closed.bmp"));
    closed->SetActive(true);
    QImage(30, 10, QImage::Format_RGB32).save(folder.Path("here.bmp"));
    auto* here = layer->Add<TRaster>();
    here->SetFileName(folder.Path("here.bmp"));
    const struct {
        TRaster* raster;
        QStringList shown;
    } cases[] = {
        {open, {"soubor neexistuje (při otevření " + size + ")", "24 bitový barevný rastr", "20 x 10"}},
        {closed, {"soubor neexistuje", "Neznámý", "Neznámá", ""}},
        {here, {QString::number(QFileInfo(folder.Path("here.bmp")).size()), "Neznámý", ""}},
    };
    for (const auto& [raster, shown] : cases) {
        SCOPED_TRACE(raster->GetFileName().toStdString());
        const auto dialog = New<TRasterDialog>();
        dialog->SetOutput(layer);
        dialog->SetInput(raster);
        QStringList texts;
        const ModalOperator user([&](QDialog& form) {
            for (const QLabel* label : form.findChildren<QLabel*>())
                texts.append(label->text());
            test::Press(form, "Storno");
        });
        dialog->DoIt();
        for (const QString& text : shown)
            EXPECT_TRUE(texts.contains(text)) << text.toStdString() << " in " << texts.join('|').toStdString();
        EXPECT_FALSE(texts.contains("0")) << texts.join('|').toStdString();
        EXPECT_FALSE(texts.contains("0 x 0")) << texts.join('|').toStdString();
    }
}

TEST_F(ScanTools, TheDialogNamesKindsAndCompressions)
{
    EXPECT_EQ(TRasterDialog::TypeText(0), "Binární rastr");
    EXPECT_EQ(TRasterDialog::TypeText(5), "24 bitový barevný rastr");
    EXPECT_EQ(TRasterDialog::TypeText(9), "Neznámý");
    EXPECT_EQ(TRasterDialog::CompressionText(4), "LZW");
    EXPECT_EQ(TRasterDialog::CompressionText(-1), "Neznámá");
}

} // namespace
} // namespace kib
