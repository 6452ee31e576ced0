/*
 * Draws map elements through a universal interpret and checks the result as pixels, recorded
 * colours, recorded segments or whole pictures. The fixture enters the interprets into a script
 * and fills one layer with four collections; the helpers put elements into these, and Draw sends
 * the layer to a device. Settings and elements stay between drawings, so a test can change one
 * thing and draw again. The larger tests use a common sampler to compare a partial redraw with the
 * whole drawing, and a bitmap with a PDF.
 */
#include "geo/kavon/interprets.h"

#include "draw/device/print_device.h"
#include "draw/interpret/universal_interpret.h"
#include "draw/interpret/view_rect.h"
#include "draw/raster/geo_raster.h"
#include "geo/kavon/elements.h"
#include "geo/kavon/register.h"
#include "geo/space/area_element.h"
#include "geo/space/collections.h"
#include "kernel/global_settings.h"
#include "platform/core/scoped_value.h"
#include "tests/support/test_devices.h"
#include "tests/support/test_shapes.h"
#include "tests/support/test_support.h"
#include "tests/support/test_world.h"

#include <QDir>
#include <QProcess>
#include <QtEndian>

#include <gmock/gmock.h>

#include <set>

namespace kib {
namespace {

using testing::ElementsAre;

// Colour numbers for FBarva; the tests below expect them on the device as clBlack and clRed.
constexpr int kBlack = 13;
constexpr int kRed = 11;

Path Box(double left, double bottom, double right, double top)
{
    return {{left, bottom}, {right, bottom}, {right, top}, {left, top}, {left, bottom}};
}

class KavonInterprets : public testing::Test {
protected:
    KavonInterprets()
    {
        RegisterKavon();
        const auto script = New<TInterpretScript>();
        Enter<TKavonAreaInterpret, TKavonAreaElement, TAreaCollection>(*script);
        Enter<TKavonLineInterpret, TKavonLineElement, TPolyLineCollection>(*script);
        Enter<TKavonPointInterpret, TKavonPointElement, TPointCollection>(*script);
        Enter<TKavonTextInterpret, TKavonTextElement, TTextCollection>(*script);
        universal->SetScript(script);
        universal->SetInput(layer);
    }

    template <class Interpret, class Element, class Collection>
    static void Enter(TInterpretScript& script)
    {
        // One interpret serves both the element class and its collection class, so settings made
        // on it reach every element of that kind.
        const auto interpret = New<Interpret>();
        script.SetNewClassAndInterpret(Element::StaticClass(), interpret);
        script.SetNewClassAndInterpret(Collection::StaticClass(), interpret);
    }

    template <class Element>
    static Element* Put(TRectEntity* collection, const Owned<TGeometry>& shape, int color, int symbol)
    {
        auto* element = collection->Add<Element>();
        element->SetGeometry(shape);
        element->FBarva = color;
        element->FZnacka = symbol;
        collection->Update();
        return element;
    }

    /// An area bounded by a line, as the stand groups of a plan are.
    TAreaElement* Area(const Path& ring, int color, int symbol)
    {
        return GeometryOf<TAreaElement>(Put<TKavonAreaElement>(areas, test::RingArea(ring), color, symbol));
    }

    TKavonLineElement* Line(const Path& path, int color, int symbol)
    {
        return Put<TKavonLineElement>(lines, NewPolyLine(path), color, symbol);
    }

    void Point(TDoubleCoord at, int symbol)
    {
        auto point = New<TPointElement>();
        point->SetXY(at.X, at.Y);
        Put<TKavonPointElement>(points, std::move(point), kBlack, symbol);
    }

    TKavonTextElement* Text(TDoubleCoord at, const QString& wording, int style)
    {
        // Put attaches an empty text first; wording, place and style are set on the element
        // afterwards. The element is returned so that a caller can still turn it through FSmer.
        auto* text = Put<TKavonTextElement>(texts, New<TTextElement>(), kRed, 1);
        text->SetText(wording);
        text->SetStartPoint(at);
        text->FDruh = style;
        text->FAtributy = T30;
        return text;
    }

    void Draw(TDevice* on)
    {
        // The device stays set after the drawing, so a later message to the interpret, as in the
        // region test, draws on the device last given here.
        universal->SetDevice(on);
        universal->DoIt();
    }

    /// One of everything, within 180 by 120 metres.
    void MakeSampler()
    {
        const int hatches[] = {10023, 10023, 20052, 25042, 26071, 10004, 1000, 1005, 1006, 6};
        for (int i = 0; i < 10; ++i) {
            const double left = 5 + i % 5 * 17.3;
            // Integer division makes two rows of five: i = 7 gives left 39.6 and bottom 27. Each
            // area leans 3 to the right and shares its slanted side with the next one. Rows are 22
            // apart but 20 high, which leaves the strip from y = 25 to 27 that the last region of
            // the redraw test lies in.
            const double bottom = 5 + i / 5 * 22;
            TAreaElement* area = Area(
                {{left, bottom}, {left + 17.3, bottom}, {left + 20.3, bottom + 20}, {left + 3, bottom + 20}},
                2, hatches[i]);
            const auto hole = New<TAreaElement>();
            hole->SetCoords(Box(left + 7, bottom + 7, left + 13, bottom + 13));
            area->AddHole(hole);
        }
        double y = 5;
        for (const int symbol :
             {11000, 11010, 11020, 11050, 12000, 12010, 13000, 13010, 14000, 14010, 14020, 15640, 17350, 4}) {
            Line({{100, y}, {122, y}, {133, y + 9}, {150, y - 1}, {175, y + 3}}, kBlack, symbol)
                ->FExtraZnacka = symbol == 17350 ? 1001 : 0;
            y += 7.5;
        }
        for (int glyph = 1; glyph <= 18; ++glyph)
            Point({2 + glyph * 5.0, 54}, glyph < 18 ? 1000 + glyph : 1022);
        Text({6, 64}, "Příliš žluťoučký kůň", 1)->FSmer = 0.5;
        // Styles 2 to 5 go down the left side from y = 113 to 98, and styles 6 to 8 go up from y =
        // 64 to 74 at x = 55, clear of the row of points at y = 54.
        for (int style = 2; style <= 8; ++style)
            Text({style < 6 ? 6.0 : 55.0, style < 6 ? 123.0 - 5 * style : 34.0 + 5 * style},
                 "Úpěl ďábelské ódy 12a", style);
    }

    test::TestWorld world;
    const ScopedValue<QString> root{RootDirectory, test::ProgramPath()};
    const ScopedValue<QString> library{PathOfLibraries, test::ProgramPath("Znacky")};
    const Owned<test::TestDevice> device = New<test::TestDevice>();
    const Owned<TUniversalInterpret> universal = New<TUniversalInterpret>();
    const Owned<TInterpretLayer> layer = New<TInterpretLayer>();
    // Members are initialised in the order of their declaration, so layer must stand above the
    // collections added to it. The layer keeps the collections; these are plain pointers into it.
    TAreaCollection* areas = layer->Add<TAreaCollection>();
    TPolyLineCollection* lines = layer->Add<TPolyLineCollection>();
    TPointCollection* points = layer->Add<TPointCollection>();
    TTextCollection* texts = layer->Add<TTextCollection>();
};

TEST_F(KavonInterprets, HatchesLineUpAcrossNeighboursAndLeaveHolesEmpty)
{
    const auto hole = New<TAreaElement>();
    hole->SetCoords(Box(30, 20, 50, 30));
    Area(Box(10, 10, 90, 50), kRed, 10023)->AddHole(hole);
    Area(Box(13, 50, 90, 90), kRed, 10023);
    Draw(device);
    // Page rows count down from the top, so row 45 lies in the upper area and row 55 in the lower
    // one. Their left edges, 13 and 10, differ by an odd number, so a hatch of period 2 started at
    // each area's own edge would not match. Red and bare columns must alternate up to column 89,
    // which has to be red itself because its right neighbour is already the edge.
    for (int x = 15; x < 90; ++x) {
        EXPECT_EQ(device->At(x, 45), device->At(x, 55));
        EXPECT_EQ(device->At(x, 45) == clRed, device->At(x + 1, 45) != clRed || x == 89) << x;
    }
    EXPECT_EQ(device->At(40, 75), clWhite);
}

TEST_F(KavonInterprets, TheLayersLookBeatsTheCollectionsAndThatTheElements)
{
    Area(Box(10, 10, 90, 90), kRed, 1);
    Draw(device);
    EXPECT_EQ(device->At(50, 50), clRed);

    areas->FUseColor = true;
    areas->FColor = clAqua;
    Draw(device);
    EXPECT_EQ(device->At(50, 50), clAqua);

    // The collection's aqua stays switched on, so the layer's colour has to win over it. The layer
    // may name either the collection's class or the element's, and both are tried.
    layer->SetInterpretName("TKavonAreaInterpret");
    layer->SetUseColor(true);
    for (const auto& [layerClass, color] :
         {std::pair("TAreaCollection", clOlive), std::pair("TKavonAreaElement", clNavy)}) {
        layer->SetLayClassName(layerClass);
        layer->SetColor(color);
        Draw(device);
        EXPECT_EQ(device->At(50, 50), color);
    }
}

TEST_F(KavonInterprets, DrawsEachElementOnceAndWhatReachesIntoTheView)
{
    TKavonLineElement* line = Line({{10, 10}, {90, 10}}, 0x9C00, 17350);
    Point({-500, 50}, 1015);
    Text({-500, 50}, "HH", 1);
    Draw(device);
    EXPECT_THAT(device->colors, ElementsAre(RgbColor(200, 0, 0)));

    line->FExtraZnacka = 1015;
    Point({-0.5, 50}, 1015);
    // Ends short of the view by more than the margin left for pens.
    Text({-30, 70}, "HH", 5);
    Text({-3, 80}, "HH", 3);
    device->colors.clear();
    Draw(device);
    // Symbol 1015 counts for 2 as the line's extra mark and for 2 as the point just outside the
    // view, the line itself for 1, and the text at -3 for 6. The text at -30 must add nothing.
    EXPECT_EQ(device->colors.size(), 1 + 2 + 2 + 6u);
    EXPECT_EQ(device->colors.back(), clBlack);
}

TEST_F(KavonInterprets, AWordingWithoutLayoutIsWrittenInTheCollectionsColour)
{
    // As a layer file gives its texts: a wording at a point, with no layout of its own.
    const auto wording = New<TTextElement>();
    wording->SetText("HH");
    wording->SetByDoubleRect({20, 30, 20, 30});
    texts->Add<TGeometryElement>()->SetGeometry(wording);
    texts->Update();
    texts->FUseColor = true;
    texts->FColor = clAqua;
    device->GetProjection()->SetVirtualScale(10000);
    Draw(device);
    ASSERT_FALSE(device->segments.empty());
    // The set drops repeats, so the check holds however many strokes the letters have.
    EXPECT_THAT(std::set(device->colors.begin(), device->colors.end()), ElementsAre(clAqua));
    // 2.5 mm on the map at 1 : 10 000, upright from its point.
    const TDoubleRect extent = device->Extent();
    EXPECT_NEAR(extent.Height(), 25, 0.5);
    EXPECT_NEAR(extent.MinY, 30, 0.5);
    EXPECT_GE(extent.MinX, 20);
    EXPECT_LT(extent.MinX, 30);
    // Two letters side by side are wider than they are high only if the text runs level.
    EXPECT_GT(extent.Width(), extent.Height());
    EXPECT_THAT(world.prompt.Texts(), ElementsAre());
}

TEST_F(KavonInterprets, TheMapStillDrawsWithDamagedFiles)
{
    const test::TempFolder folder;
    // From here on the libraries are looked for in a folder that holds only the files written
    // below, four of them with nothing but the opening of a section.
    RootDirectory = PathOfLibraries = folder.Path();
    for (const char* name : {"Sans.LVF", "Simp.LVF", "Body.CHR", "Linie.txt"})
        folder.Write(name, "[LINIOVAZNACKA]");
    folder.Write("Fonty.txt", "1 Body.CHR M 3 0.2");
    Text({20, 20}, "A", 1);
    Point({20, 20}, 1001);
    Area(Box(60, 60, 90, 90), kBlack, 10023);
    Line({{0, 10}, {50, 10}}, kBlack, 15640);
    Draw(device);
    Draw(device);

    EXPECT_EQ(device->At(70, 20), clRed);
    EXPECT_EQ(device->At(20, 90), clBlack);
    // The count covers both drawings together, so messages must not pile up with each file,
    // element or repeated drawing.
    EXPECT_EQ(world.prompt.Texts().size(), 2);
}

/// Symbol 1 of the set keeps its strokes but draws them all at its origin, as a glyph changed in the symbol
/// editor would; the file's time moves on.
void BlankFirstSymbol(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    const char* body = bytes.constData() + 128;
    const int firstCode = static_cast<quint8>(body[4]);
    ASSERT_LE(firstCode, 1);
    // Positions count from the body, which starts 128 bytes into the file. The word at body + 5
    // tells where the strokes start, and a table at body + 16 holds a two-byte offset for each
    // symbol. With a first code of 0, the entry for symbol 1 is at body + 18; the check above
    // keeps this index from going negative.
    qsizetype at = 128 + qFromLittleEndian<quint16>(body + 5) +
                   qFromLittleEndian<quint16>(body + 16 + 2 * (1 - firstCode));
    // Strokes are pairs of bytes, ended by a pair of zeros. Keeping just the top bit of each byte
    // clears the seven low bits that hold the position: 0x85 becomes 0x80.
    for (; at + 1 < bytes.size() && (bytes[at] != 0 || bytes[at + 1] != 0); at += 2) {
        bytes[at] = static_cast<char>(bytes[at] & 0x80);
        bytes[at + 1] = static_cast<char>(bytes[at + 1] & 0x80);
    }
    ASSERT_TRUE(file.seek(0));
    ASSERT_EQ(file.write(bytes), bytes.size());
    // Written out first: a write flushed at closing would give the file the time of now again.
    ASSERT_TRUE(file.flush());
    // Five seconds ahead makes the time differ even from that of a copy written within the same
    // second.
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
}

TEST_F(KavonInterprets, ASymbolChangedInItsSetIsDrawnAsTheSetNowIs)
{
    const test::TempFolder folder;
    // The shipped symbols are copied because the test overwrites one of them.
    for (const QString& name : QDir(test::ProgramPath("Znacky")).entryList(QDir::Files))
        folder.Write(name, test::ReadBytes(test::ProgramPath("Znacky/" + name)));
    PathOfLibraries = folder.Path();
    // The loop mark on a border and a point symbol, both symbol 1 of Body.ZVF.
    Line({{10, 10}, {90, 10}}, kBlack, 4)->FExtraZnacka = 1001;
    Point({50, 50}, 1001);
    Draw(device);
    const auto drawn = device->segments;
    ASSERT_FALSE(drawn.empty());
    device->segments.clear();
    Draw(device);
    // Without this check, a difference after the change could also come from drawings that vary by
    // themselves.
    ASSERT_EQ(device->segments, drawn) << "the same set draws the same";

    BlankFirstSymbol(folder.Path("Body.ZVF"));
    device->segments.clear();
    Draw(device);
    EXPECT_NE(device->segments, drawn);
}

/// After an edit or a dialog the window draws only a rectangle again, over the picture it has. Whatever
/// crosses the rectangle's edge must come out as in a drawing of the whole view, to the pixel, or every edit
/// leaves seams. With KIB_PICTURES set, a region that differs is kept there as a picture of the differences.
TEST_F(KavonInterprets, ARegionDrawnAgainMatchesTheWholeDrawing)
{
    MakeSampler();
    // Wide borders and a dashed line that run through the regions too.
    auto* bordered = As<TKavonAreaInterpret>(
        universal->GetScript()->InterpretForElement(areas->ElementsOf<TKavonAreaElement>().front()));
    ASSERT_TRUE(bordered);
    // This interpret is shared by all areas, so the border set here appears around each of them.
    bordered->FDrawBorder = true;
    bordered->FBorderSymbol = -5;
    bordered->FBorderColor = clBlue;
    Line({{-20, 100}, {60, 118}, {190, 96}}, kBlack, 3);
    // An orthophoto under the map, in coarse pixels of two colours, reaching beyond the view.
    const test::TempFolder photo;
    QImage picture(10, 7, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, (x + y) % 2 ? qRgb(120, 170, 90) : qRgb(200, 190, 150));
    picture.save(photo.Path("orto.png"));
    // A world file gives the pixel size and the centre of the top left pixel, here 20 and
    // (-10,130). Ten by seven pixels thus cover x from -20 to 180 and y from 0 to 140.
    photo.Write("orto.pgw", "20\n0\n0\n-20\n-10\n130\n");
    const auto photoInterpret = New<TGis_GeoRasterInterpret>();
    universal->GetScript()->SetNewClassAndInterpret(TGis_GeoRaster::StaticClass(), photoInterpret);
    const auto raster = New<TGis_GeoRaster>();
    raster->SetFileName(photo.Path("orto.png"));
    ASSERT_EQ(raster->FError, 0);
    // Position 0 puts the photo ahead of the four collections, so that they are drawn over it.
    layer->InsertElement(0, raster);

    struct View {
        const char* name;
        TDoubleRect model;
        double angle;
    };
    const View views[] = {{"whole", {0, 0, 180, 120}, 0},
                          {"zoomed", {30, 10, 120, 70}, 0},
                          {"rotated", {0, 0, 180, 120}, 0.35}};
    // Model rectangles that cut areas, hatches, holes, symbol lines, texts and points, and one that only the
    // wide borders of the areas below and above it reach into.
    const TDoubleRect regions[] = {{11.3, 9.7, 31.9, 27.2},   {40.1, 30.3, 77.7, 48.8},
                                   {101.7, 3.1, 127.4, 41.9}, {120.2, 50.3, 171.9, 110},
                                   {3.3, 55.1, 60.6, 70.2},   {35, 95, 80, 119.5},
                                   {-10, -10, 22.2, 130},     {8, 25.15, 20, 26.85}};
    const QString pictures = qEnvironmentVariable("KIB_PICTURES");
    for (const View& view : views) {
        const auto screen = New<test::TestDevice>(1440, 960);
        screen->GetProjection()->SetModelView(view.model);
        screen->GetProjection()->SetAngle(view.angle);
        Draw(screen);
        // A copy of its own is needed, since the same screen is painted over for each region
        // below.
        const QImage whole = screen->GetBitmap()->Image().copy();

        for (const TDoubleRect& region : regions) {
            // What the region does not cover keeps this colour, which the sampler does not use.
            const QRgb untouched = qRgb(255, 0, 255);
            // The whole page is filled, so paint that lands outside the region shows up as well.
            screen->GetHandle()->Fill(screen->GetPage()->GetRect(), ColorFromArgb(untouched));
            const auto place = New<TRectEntity>();
            place->SetByDoubleRect(region);
            universal->SendMsg(tm_ReViewByElement, universal, place);
            EXPECT_FALSE(screen->GetPage()->FClipping);

            // Where exactly the region's edge falls between pixels is no matter here.
            const QRect covered =
                screen->GetProjection()->GetPageRect(RotatedIntoView(*screen, region)).ToQRect() &
                whole.rect();
            const QRect inner = covered.adjusted(1, 1, -1, -1);
            const QRect outer = covered.adjusted(-1, -1, 1, 1);
            const QImage& again = screen->GetBitmap()->Image();
            QImage differences(whole.size(), QImage::Format_RGB32);
            differences.fill(Qt::white);
            int count = 0;
            for (int y = 0; y < whole.height(); ++y) {
                for (int x = 0; x < whole.width(); ++x) {
                    const QRgb pixel = again.pixel(x, y);
                    // A pixel left untouched is wrong only within the inner rectangle. A painted
                    // one is wrong if it differs from the whole drawing or lies beyond the outer
                    // rectangle. If the region covers columns 100 to 200, column 100 may be either
                    // untouched or as in the whole drawing. A region outside the view, such as the
                    // last one in the zoomed view, has no valid inner rectangle, so its pixels may
                    // all stay untouched.
                    const bool wrong = pixel == untouched ? inner.isValid() && inner.contains(x, y)
                                                          : pixel != whole.pixel(x, y) || !outer.isValid() ||
                                                                !outer.contains(x, y);
                    if (wrong) {
                        differences.setPixel(x, y, qRgb(255, 0, 0));
                        ++count;
                    }
                }
            }
            EXPECT_EQ(count, 0) << view.name << " view, region at " << region.MinX << ", " << region.MinY;
            if (count > 0 && !pictures.isEmpty()) {
                const QString name = QString("%1/region-%2-%3").arg(pictures, view.name).arg(region.MinX);
                differences.save(name + "-differences.png");
                again.save(name + ".png");
                whole.save(name + "-whole.png");
            }
        }
    }
    EXPECT_THAT(world.prompt.Texts(), ElementsAre());
}

/// With KIB_PICTURES set to a folder, both pictures are kept there to be looked at.
TEST_F(KavonInterprets, TheSameDrawingGoesToABitmapAndToPdf)
{
    const test::TempFolder temporary;
    const QString base = qEnvironmentVariable("KIB_PICTURES", temporary.Path()) + "/sampler";
    MakeSampler();
    const auto screen = New<test::TestDevice>(1440, 960);
    screen->GetProjection()->SetModelView({0, 0, 180, 120});
    Draw(screen);
    screen->GetBitmap()->Image().save(base + ".png");
    {
        const ScopedValue file(Printer().FileName, base + ".pdf");
        const auto printer = New<TPrintDevice>();
        // At 1 : 1000 a metre of the model is a millimetre of paper. The sheet hangs from y = 120,
        // the top of the sampler, and extends down and right as far as the paper does.
        const TDoubleRect sheet{0, 120 - printer->GetRealHeight() * 1000, printer->GetRealWidth() * 1000,
                                120};
        printer->GetPage()->SetColor(clWhite);
        printer->GetProjection()->SetModelView(sheet);
        printer->GetProjection()->SetVirtualScale(1000);
        Draw(printer);
    }
    // The printer is gone by now, destroyed at the end of its block. 203.2 dots per inch are 8 per
    // millimetre, or 8 per model metre, the same as 1440 pixels for 180 metres on the screen, so
    // pixel counts can be compared.
    ASSERT_EQ(
        QProcess::execute("pdftoppm", {"-r", "203.2", "-png", "-singlefile", base + ".pdf", base + "-pdf"}),
        0);

    const auto countOf = [](const QImage& image, QRgb color) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                count += image.pixel(x, y) == color;
        }
        return count;
    };
    for (const QRgb color : {qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0)}) {
        const int onScreen = countOf(screen->GetBitmap()->Image(), color);
        // A colour absent from both pictures would pass the comparison below, so the screen must
        // show enough of it. A PDF picture that failed to load has no pixels and counts 0, which
        // is outside the tolerance of 60 percent.
        EXPECT_GT(onScreen, 1000);
        EXPECT_NEAR(countOf(QImage(base + "-pdf.png"), color), onScreen, onScreen * 0.6);
    }
    EXPECT_THAT(world.Codes(), ElementsAre());
    EXPECT_THAT(world.prompt.Texts(), ElementsAre());
}

} // namespace
} // namespace kib
