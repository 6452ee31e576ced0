/*
 * Draws known figures on bitmap, forwarding, tile and print devices and checks the pixels that
 * come out. Most tests place their figures by offsets from kCenter on a bitmap where one pixel is
 * one metre, so expected positions and counts can be worked out by hand. DrawScene gives the
 * devices a common picture: it is drawn turned and clipped, drawn twice in XOR to cancel itself,
 * and drawn in tiles to be matched with the untiled result. The remaining tests check the
 * projection, the vertex buffer and the division into tiles on their own.
 */
#include "draw/device/border_buffer.h"
#include "draw/device/forwarding_device.h"
#include "draw/device/print_device.h"
#include "draw/device/tile_device.h"
#include "draw/geometry/angles.h"
#include "draw/geometry/rect_entity.h"
#include "kernel/models/system_register.h"
#include "kernel/values/list_elements.h"
#include "tests/support/test_support.h"
#include "tests/support/test_world.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace kib {
namespace {

constexpr TDoubleCoord kCenter{-700'000, -1'100'000};

/// Vertices given relative to the centre of the view, and the holes that an area has.
class Figure : public TRectEntity {
public:
    explicit Figure(std::vector<TDoubleCoord> offsets)
    {
        for (const TDoubleCoord offset : offsets)
            Add<T2DCoordinate>(kCenter + offset);
    }
    // HOLES is the one property answered; other names get an empty value.
    Value GetPropertyByName(const QString& name) override
    {
        return name == "HOLES" ? Value(holes.Get()) : Value();
    }

    const Owned<TEntity> holes = New<TEntity>();
};

// Lets callers write the offsets as a braced list. A figure passed on directly with Get() lives
// until the end of that statement, which covers the drawing call.
Owned<Figure> NewFigure(std::vector<TDoubleCoord> offsets)
{
    return New<Figure>(std::move(offsets));
}

/// The same with its vertices kept ready, as an area bounded by lines keeps its ring.
class KeptFigure : public Figure {
public:
    // The base gets a copy, not a move, because the loop still needs the offsets. Both classes add
    // them to kCenter in the same way, so the kept vertices equal the plain ones bit for bit.
    explicit KeptFigure(std::vector<TDoubleCoord> offsets) : Figure(offsets)
    {
        for (const TDoubleCoord offset : offsets)
            kept_.push_back(kCenter + offset);
    }
    // The span points into kept_, so it is valid as long as the figure lives.
    std::span<const TDoubleCoord> KeptCoords() const override { return kept_; }

private:
    std::vector<TDoubleCoord> kept_;
};

/// A white bitmap on which a pixel is a metre.
Owned<TBitmapDevice> NewBitmapDevice(int width, int height)
{
    Owned<TBitmapDevice> device = New<TBitmapDevice>();
    device->OwnBitmap(std::make_unique<TBitmap>(width, height));
    // Resolution and scale are the same number and cancel out, which gives one pixel to a metre.
    // The page is set up before the projection receives it.
    device->GetPage()->SetResolution(4000, 4000);
    device->GetPage()->SetColor(clWhite);
    device->GetProjection()->ChangeProjection(kCenter, 4000, device->GetPage());
    return device;
}

int CountPixels(const QImage& image, TColor color)
{
    // Treats the image as one unbroken run of 32-bit pixels, so other formats must be converted
    // first. Rows of such pixels need no padding in a QImage.
    const auto* pixels = reinterpret_cast<const QRgb*>(image.constBits());
    return static_cast<int>(std::count(pixels, pixels + image.width() * image.height(), ColorToArgb(color)));
}

/// Something of every kind, reaching beyond a page of 1000 pixels.
void DrawScene(TDevice& device)
{
    // The scene sets its own colours, styles and widths before using them, so a second pass draws
    // the same as the first. The caller's pen mode is the exception: each new pen takes it over,
    // since XOR drawing depends on it.
    const auto area = NewFigure({{-800, -300}, {450, -420}, {900, 380}, {-100, 730}, {-380, 150}});
    area->holes->Adopt(NewFigure({{-100, -100}, {100, -100}, {100, 100}, {-100, 100}}));
    area->holes->Adopt(NewFigure({{200, 50}, {700, 200}, {150, 300}}));
    *device.GetPen() = {.Color = clNavy, .Mode = device.GetPen()->Mode};
    *device.GetBrush() = {clLime, TBrushStyle::bsSolid};
    device.PolyPolygon(area);

    *device.GetBrush() = {clMaroon, TBrushStyle::bsBDiagonal};
    device.Polygon(NewFigure({{-450, -470}, {-150, -700}, {-200, 410}}).Get());
    device.Rectangle(kCenter.X + 150, kCenter.Y - 400, kCenter.X + 380, kCenter.Y + 20);

    device.GetPen()->Style = TPenStyle::psDashDot;
    // Starts far outside the page, so the visible dashes depend on how the line is cut.
    device.MoveTo(kCenter.X - 2000, kCenter.Y - 1700);
    device.LineTo(kCenter.X + 470, kCenter.Y + 490);
    *device.GetPen() = {.Color = clRed, .Width = 5, .Mode = device.GetPen()->Mode};
    device.Polyline(NewFigure({{-300, 600}, {-20, -330}, {800, -200}, {300, 450}}).Get());

    *device.GetFont() = {.Height = 70, .Color = clPurple};
    device.SetTextOrientation(30);
    device.TextOut(kCenter.X - 250, kCenter.Y - 20, "Příliš žluťoučký");
}

TEST(Projection, ConvertsBothWays)
{
    const auto device = NewBitmapDevice(800, 600);
    TPageProjection& projection = *device->GetProjection();
    // The view is 800 by 600 metres, so its corner lies 400 to the left and 300 up. Model Y grows
    // upwards and page Y downwards.
    EXPECT_EQ(projection.GetModelPoint(0, 0), (kCenter + TDoubleCoord{-400, 300}));
    // Halves go to the even pixel: 400 + 2.5 = 402.5 gives 402, and 300 + 3.5 = 303.5 gives 304.
    EXPECT_EQ(projection.GetPagePoint(kCenter.X + 2.5, kCenter.Y - 3.5), TPoint(402, 304));
    // Coordinates beyond the range of int stop at its limits; a great Y ends at the minimum
    // because the axis is reversed.
    EXPECT_EQ(projection.GetPagePoint(1e12, 1e12), TPoint(INT_MAX, INT_MIN));

    // The whole view must fit: 400 metres across 800 pixels would allow a larger picture, but 600
    // metres on 600 pixels do not, so the scale stays at 4000.
    projection.SetModelView({0, 0, 400, 600});
    EXPECT_DOUBLE_EQ(projection.GetScale(), 4000);
    device->GetPage()->SetClipRegion({100, 100, 301, 201});
    device->GetPage()->FClipping = device->GetPage()->FCenterToClipRegion = true;
    projection.SetScale(4000);
    // The middle of the view, (200, 300), now falls in the middle of the clip region, (200, 150),
    // and not in that of the page, (400, 300).
    EXPECT_EQ(projection.GetPagePoint(200, 300), TPoint(200, 150));

    // A page without size offers nothing to fit the view to, so the previous scale must survive.
    device->GetPage()->SetRect(0, 0, 0, 0);
    projection.SetModelView({0, 0, 1, 1});
    EXPECT_EQ(projection.GetScale(), 4000);
}

TEST(BitmapDevice, DrawsATurnedAndClippedScene)
{
    const auto device = NewBitmapDevice(1000, 1000);
    device->GetProjection()->SetAngle(kPi / 6);
    device->GetPage()->SetClipRegion({50, 50, 950, 950});
    device->GetPage()->FClipping = true;
    DrawScene(*device);
    const QImage& image = device->GetBitmap()->Image();
    if (const QString path = qEnvironmentVariable("KIB_TEST_PICTURE"); !path.isEmpty())
        image.save(path);

    // Offsets are those of the unturned scene, so the point is turned as the scene was before its
    // pixel is read.
    const auto colorAt = [&](TDoubleCoord offset) {
        const TDoubleCoord turned = device->TransformIn(kCenter + offset);
        return device->GetPixel(turned.X, turned.Y);
    };
    // The square hole reaches 100 metres from the centre: 90 is inside it and shows the page, 110
    // is outside and shows the fill.
    EXPECT_EQ(colorAt({90, -90}), clWhite);
    EXPECT_EQ(colorAt({110, -90}), clLime);
    EXPECT_EQ(colorAt({-20, -330}), clRed);
    EXPECT_GT(CountPixels(image, clPurple), 2000);
    // The margins stop a pixel or two short of the clip region: columns 0 to 48 before its left
    // side at 50, rows 952 to 999 after its bottom at 950.
    for (const QRect margin : {QRect(0, 0, 49, 1000), QRect(0, 952, 1000, 48)})
        EXPECT_EQ(CountPixels(image.copy(margin), clWhite), margin.width() * margin.height());
}

TEST(BitmapDevice, CutFiguresGainNoEdges)
{
    const auto device = NewBitmapDevice(100, 100);
    device->Polyline(NewFigure({{0, 10}, {-80, 10}, {-80, -10}, {0, -10}}).Get());
    // The centre is pixel 50. The first line covers columns 0 to 50, the last one 0 to 49 because
    // its end pixel is not drawn. An edge along the cut would add pixels in column 0.
    EXPECT_EQ(CountPixels(device->GetBitmap()->Image(), clBlack), 51 + 50);
    device->Polygon(NewFigure({{-80, -80}, {80, -80}, {80, 80}, {-80, 80}}).Get());
    // The fill covers the lines drawn before, and the polygon's own outline lies wholly outside
    // the bitmap.
    EXPECT_EQ(CountPixels(device->GetBitmap()->Image(), clBlack), 0);
}

TEST(BitmapDevice, NoFigureIsTooFarOrTooLong)
{
    const auto device = NewBitmapDevice(100, 100);
    // The line rises by one for every four across, so however far its end lies, it must pass
    // through (40, 10).
    device->Polyline(NewFigure({{0, 0}, {4e12, 1e12}}).Get());
    device->MoveTo(kCenter.X - 4e12, kCenter.Y - 1e12);
    device->LineTo(kCenter.X, kCenter.Y);
    EXPECT_EQ(device->GetPixel(kCenter.X + 40, kCenter.Y + 10), clBlack);
    EXPECT_EQ(device->GetPixel(kCenter.X - 40, kCenter.Y - 10), clBlack);

    // The vertices alternate between 28 and 30 to the left of the centre, so the pixel at 29 is
    // black only if the lines between them were drawn.
    std::vector<TDoubleCoord> zigzag(320'000, {-30, 30});
    for (size_t i = 0; i < zigzag.size(); i += 2)
        zigzag[i].X = -28;
    device->Polyline(NewFigure(zigzag).Get());
    EXPECT_EQ(device->GetPixel(kCenter.X - 29, kCenter.Y + 30), clBlack);
}

TEST(BorderBuffer, KeptVerticesGiveThePixelsOfPlainOnes)
{
    const auto device = NewBitmapDevice(100, 100);
    // The page's pixel (0, 0) is 50 metres left of and above the centre.
    const double reach = kPixelReach - 50;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The rings try rounding at halves, neighbours that fall into one pixel, a ring that shrinks
    // to a single pixel, and vertices just inside and just beyond the reach. An offset of reach -
    // 0.5 lands at kPixelReach - 0.5, because the centre is at pixel 50.
    const std::vector<std::vector<TDoubleCoord>> rings = {
        {{0.5, 0.5}, {1.5, -2.5}, {10, 10}, {-7.5, 3.49}, {-2.5, -0.5}},
        {{0, 0}, {0.2, 0.1}, {0.3, -0.3}, {5, 5}, {5.1, 5.2}, {0, 5}, {0.1, 0.1}},
        {{0, 0}, {0.2, 0.1}, {0.3, -0.3}},
        {{0, 0}, {4e12, 1e12}, {0, 30}},
        {{0, 0}, {reach - 0.5, 10}, {0, 30}},
        {{0, 0}, {reach - 1.5, 10}, {-reach + 0.5, -reach + 1.5}},
        {{0, 0}, {reach + 0.25, 10}, {0, 30}},
        {{0, 0}, {reach + 0.75, 10}, {0, 30}},
        // One pixel over one side of the window each: clipped, and so told from those wholly inside.
        {{0, 0}, {51, 10}, {40, 20}},
        {{0, 0}, {-51, 10}, {-40, 20}},
        {{0, 0}, {10, 51}, {20, 40}},
        {{0, 0}, {10, -51}, {20, -40}},
        {{0, 0}, {nan, 3}, {10, 10}, {0, 10}},
        {{0, 0}, {-1e300, 1e300}, {10, 10}},
    };
    for (const std::vector<TDoubleCoord>& ring : rings) {
        const auto plain = NewFigure(ring);
        const auto kept = New<KeptFigure>(ring);
        for (const auto shape : {TBorderBuffer::Shape::Ring, TBorderBuffer::Shape::Line}) {
            // Compared both before and after clipping, since a difference outside the window could
            // vanish once it is cut. The second vertex's X tells which ring failed.
            TBorderBuffer expected(*device, *plain, shape), actual(*device, *kept, shape);
            EXPECT_EQ(actual.Buffer(), expected.Buffer()) << ring[1].X;
            expected.ClipIt({0, 0, 100, 100});
            actual.ClipIt({0, 0, 100, 100});
            EXPECT_EQ(actual.Buffer(), expected.Buffer()) << ring[1].X;
        }
    }
    // With no vertical factor the vertices all fall on one row. This changes the shared
    // projection, so it comes after the rings.
    device->GetProjection()->MultY = 0;
    const std::vector<TDoubleCoord> flat = {{0, 0}, {10, 3}, {20, -3}};
    EXPECT_EQ(TBorderBuffer(*device, *New<KeptFigure>(flat), TBorderBuffer::Shape::Line).Buffer(),
              TBorderBuffer(*device, *NewFigure(flat), TBorderBuffer::Shape::Line).Buffer());
}

TEST(ForwardingDevice, ErasesInXorWhatItDrew)
{
    const auto target = NewBitmapDevice(1000, 1000);
    const auto device = New<TDevice_Device>();
    // Without a target there is no pen to give, so SetDevice has to come before any setting.
    EXPECT_EQ(device->GetPen(), nullptr);
    device->SetDevice(target);
    device->GetPen()->Mode = TPenMode::pmXor;
    DrawScene(*device);
    // Shows that the first pass drew something; otherwise the full white count at the end would
    // prove nothing.
    EXPECT_LT(CountPixels(target->GetBitmap()->Image(), clWhite), 500'000);
    DrawScene(*device);
    EXPECT_EQ(CountPixels(target->GetBitmap()->Image(), clWhite), 1'000'000);
}

TEST(TileGrid, HalvesUntilATileFits)
{
    const auto bands = TileGrid({0, 0, 1000, 5001}, TileGrid::Shape::Bands, 6'000'000).Tiles();
    // Halves are rounded up: 5001 becomes 2501, then 1251. Three full bands reach 3753 and the
    // last takes the remaining 1248 rows.
    EXPECT_EQ(bands.size(), 4u);
    EXPECT_EQ(bands.back(), (TRect{0, 3753, 1000, 5001}));
    EXPECT_EQ(TileGrid({0, 0, 10'922, 10}, TileGrid::Shape::Rectangles, 0).Tiles().size(), 1u);
    // One pixel more than the width above no longer fits. Only the width is halved, 10923 to 5462,
    // and the height stays at 10.
    EXPECT_EQ(TileGrid({0, 0, 10'923, 10}, TileGrid::Shape::Rectangles, 0).TileSize(), QSize(5462, 10));
    // The tiles come out at 10 by 10, and the second lies below the first, so they are numbered
    // down a column.
    EXPECT_EQ(TileGrid({5, 5, 25, 25}, TileGrid::Shape::Rectangles, 600).Tiles()[1], (TRect{5, 15, 15, 25}));
}

// Repeats the whole drawing for each tile, between Reset and Close. GetLastTile is asked before
// the body, so it turns true only when the tiles are used up, and at once if there are none.
void DrawInTiles(TTileDevice& tiles, TDevice* target, const std::function<void(TDevice&)>& draw)
{
    for (tiles.SetDevice(target); !tiles.GetLastTile(); tiles.NextTile()) {
        tiles.Reset();
        draw(tiles);
        tiles.Close();
    }
}

TEST(TileDevice, GivesThePictureOfTheUntiledOne)
{
    test::TestWorld test;
    // A small memory limit, set before the tile devices are made, so that the bitmap below has to
    // be split.
    test.world->GetSysReg()->AddNamed<TStringListElement>("RASTER")->SetIntegerByName("MEMORY_TILE",
                                                                                      2'000'000);
    const auto newTarget = [] {
        auto target = NewBitmapDevice(1301, 1103);
        target->GetProjection()->SetAngle(0.3);
        return target;
    };
    const auto whole = newTarget();
    DrawScene(*whole);

    // The transparent kind is given nothing transparent here, so it must match the plain picture
    // too.
    const Owned<TTileDevice> devices[] = {New<TTileDevice>(), New<TTransparentTileDevice>()};
    for (TTileDevice* tiles : devices) {
        const auto target = newTarget();
        DrawInTiles(*tiles, target, DrawScene);
        // Guards against a match that comes from drawing everything in a single tile.
        EXPECT_GE(tiles->GetTilesCount(), 4);
        const QImage &expected = whole->GetBitmap()->Image(), &actual = target->GetBitmap()->Image();
        int differing = 0;
        for (int y = 0; y < expected.height(); ++y) {
            for (int x = 0; x < expected.width(); ++x)
                differing += expected.pixel(x, y) != actual.pixel(x, y);
        }
        EXPECT_EQ(differing, 0) << tiles->GetTilesCount() << " tiles";
    }
}

TEST(TileDevice, BlendsWithinItsFrame)
{
    const auto target = NewBitmapDevice(20, 20);
    // Changes the page colour but not the bitmap, which stays white. The blend below starts from
    // this colour.
    target->GetPage()->SetColor(RgbColor(200, 77, 0));
    const auto tiles = New<TTransparentTileDevice>();
    const auto frame = NewFigure({{0, 0}, {5, 4}});
    frame->Update();
    tiles->SetFrameElement(frame);
    DrawInTiles(*tiles, target, [](TDevice& device) {
        device.TransparencyBegin(30);
        device.GetBrush()->Color = RgbColor(100, 77, 10);
        device.FillRect(device.GetProjection()->GetModelView());
        device.TransparencyEnd();
    });
    // At 30 the background keeps 30 percent: 0.3 * 200 + 0.7 * 100 = 130, and 0.3 * 0 + 0.7 * 10 =
    // 7. The frame of 5 by 4 metres covers 20 pixels, and the other 380 of the 400 stay white.
    EXPECT_EQ(CountPixels(target->GetBitmap()->Image(), RgbColor(130, 77, 7)), 20);
    EXPECT_EQ(CountPixels(target->GetBitmap()->Image(), clWhite), 380);

    tiles->SetFrameElement(New<TRectEntity>().Get());
    DrawInTiles(*tiles, target, [](TDevice&) { FAIL() << "an empty frame has no tiles"; });
}

TEST(PrintDevice, PrintsToScale)
{
    const test::TempFolder folder;
    Printer().FileName = folder.Path("map.pdf");
    {
        // The device lives in its own block, so it is gone before the finished file is read.
        const auto device = TPrintDevice::CreateTitle("Mapa");
        device->GetProjection()->ChangeProjection(kCenter, 5000, device->GetPage());
        device->FRasterizeLinesByZarno = true;
        device->GetPen()->Color = clRed;
        device->SetPenWidth(50);
        device->MoveTo(kCenter.X - 250, kCenter.Y);
        device->LineTo(kCenter.X + 250, kCenter.Y);
        // Resetting an external print device must not end the job that is already running.
        TPrintDevice::CreateExternalPrint()->Reset();
        EXPECT_TRUE(Printer().Printing());
    }
    // Five pixels to the millimetre.
    ASSERT_EQ(
        QProcess::execute("pdftoppm", {"-r", "127", "-singlefile", Printer().FileName, folder.Path("map")}),
        0);
    // CountPixels needs 32-bit pixels, which a loaded PPM need not have.
    const QImage sheet = QImage(folder.Path("map.ppm")).convertToFormat(QImage::Format_RGB32);
    // At 1:5000 the line of 500 metres is 100 mm long, or 500 pixels, and its width of 50 metres
    // is 10 mm, or 50 pixels. One pixel is allowed for rounding at the edges.
    EXPECT_NEAR(CountPixels(sheet.copy(0, sheet.height() / 2, sheet.width(), 1), clRed), 500, 1);
    EXPECT_NEAR(CountPixels(sheet.copy(sheet.width() / 2, 0, 1, sheet.height()), clRed), 50, 1);
}

} // namespace
} // namespace kib
