/*
 * Checks a layer of picture tiles by writing a text definition and small PNG files to a temporary
 * folder, loading the layer from there and reading pixels back from a test device. Googletest
 * builds the fixture, with its folder and device, anew for each test. A drawing test makes its
 * layer, writes the tiles it needs and only then draws. Blue pixels show that nothing was painted,
 * since Draw fills the device with blue beforehand.
 */
#include "geo/layers/register.h"
#include "geo/layers/tile_interprets.h"
#include "geo/layers/tile_layer.h"
#include "platform/core/text_file.h"
#include "tests/support/test_devices.h"
#include "tests/support/test_support.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

namespace kib {
namespace {

/// Tiles of the device's pixels count: the test device shows one model unit a pixel.
class Tiles : public testing::Test {
protected:
    Tiles() { RegisterDruvel(); }

    /// A layer of 20-unit tiles, 3 by 3 from (40, 40), each tile a 10 × 10 picture.
    Owned<TGis_ZarnoTilesLayer> Layer(const QString& definition) { return LayerOf(definition.toUtf8()); }

    // Takes raw bytes so that a test can choose the encoding. Each call rewrites the same
    // tiles.txt, replacing the definition that an earlier layer of the test was read from.
    Owned<TGis_ZarnoTilesLayer> LayerOf(const QByteArray& definition)
    {
        folder.Write("tiles/tiles.txt", definition);
        Owned<TGis_ZarnoTilesLayer> layer = New<TGis_ZarnoTilesLayer>();
        layer->SetName("L");
        layer->SetMapDir(folder.Path("tiles"));
        // The tests look at FError straight after this call, so the definition has to be read by
        // then, with the folder already set.
        layer->SetReadDefinition(true);
        return layer;
    }

    void Tile(const QString& name, QColor colour, QColor background = Qt::white)
    {
        // The format has an alpha channel, which a transparent background needs.
        QImage picture(10, 10, QImage::Format_ARGB32);
        picture.fill(background);
        // QImage counts rows from the top, so column 0 gets row 9. A pixel covers 20 / 10 = 2
        // units: in tile 0-0 this one spans 40..42 both ways, and the point (41, 41) is device
        // pixel (41, 59).
        for (int i = 0; i < 10; ++i)
            picture.setPixelColor(i, 9 - i, colour); // a diagonal from the lower left
        picture.save(folder.Path("tiles/" + name));
    }

    // The picture stays on the device after the return, so a test can read more pixels with At
    // without drawing again.
    TColor Draw(TGis_ZarnoTilesLayerInterpret& interpret, int x, int y, TGis_ZarnoTilesLayer& layer)
    {
        device->GetHandle()->Fill({0, 0, 100, 100}, clBlue);
        interpret.Reset(device);
        interpret.Process(&layer);
        return device->At(x, y);
    }

    test::TestWorld world;
    const test::TempFolder folder;
    const Owned<test::TestDevice> device = New<test::TestDevice>();
    const QString definition = "# three levels\nPrefix=t_\nExtension=png\n"
                               "Matrix=coarse;40;40;2000;2000;0;0;1;1\n"
                               "Matrix=middle;40;40;800;800;0;0;1;1\n"
                               "Matrix=fine;40;40;20;20;0;0;3;3\n";
};

TEST_F(Tiles, TheLevelIsTheFirstOfAtMost500PixelsElseTheLast)
{
    const auto layer = Layer(definition);
    ASSERT_EQ(layer->FError, 0);
    EXPECT_EQ(layer->GetDoubleRect(), (TDoubleRect{40, 40, 2040, 2040}));
    // At one unit a pixel the tiles are 2000, 800 and 20 pixels wide, so the third level is the
    // first within 500.
    EXPECT_EQ(TGis_ZarnoTilesLayerInterpret::ChooseLevel(*layer, *device->GetProjection())->FMatrix_ID, "fine");
    // Neither 2000 nor 800 is within 500, so the last level is taken although it is too coarse.
    const auto two = Layer("Matrix=a;0;0;2000;2000;0;0;1;1\nMatrix=b;0;0;800;800;0;0;1;1\n");
    EXPECT_EQ(TGis_ZarnoTilesLayerInterpret::ChooseLevel(*two, *device->GetProjection())->FMatrix_ID, "b");
}

TEST_F(Tiles, ADefinitionThatAnEditorSavedWithItsByteOrderMarkReadsAsItsText)
{
    QString text = definition;
    // A wrong decoding would garble the letter outside ASCII, and a carriage return left on the
    // line would show at the end of the prefix.
    text.replace("Prefix=t_", "Prefix=dlaždice_").replace("\n", "\r\n");
    for (const TextEncoding encoding : {TextEncoding::Utf8, TextEncoding::Utf16LE, TextEncoding::Utf16BE}) {
        const auto layer = LayerOf(EncodeText(text, encoding));
        ASSERT_EQ(layer->FError, 0) << int(encoding);
        EXPECT_TRUE(layer->TilePrefix().endsWith("/dlaždice_")) << layer->TilePrefix().toStdString();
        EXPECT_EQ(layer->MatrixCount(), 3) << int(encoding);
        EXPECT_EQ(layer->GetDoubleRect(), (TDoubleRect{40, 40, 2040, 2040})) << int(encoding);
    }
    // Without a mark the description is UTF-8, as before.
    EXPECT_TRUE(Layer(text)->TilePrefix().endsWith("/dlaždice_"));
}

TEST_F(Tiles, ADamagedDefinitionIsTheLayersErrorAndSaysWhere)
{
    // A word in place of a number, a prefix that leads out of the folder and an unknown key; each
    // stands on the first line, which the message has to name.
    for (const char* bad : {"Matrix=fine;40;40;zero;20;0;0;3;3\n", "Prefix=../elsewhere\n", "Colour=red\n"}) {
        const auto layer = Layer(bad);
        EXPECT_EQ(layer->FError, TGis_ZarnoTilesLayer::kBadDefinition) << bad;
        DispatchMessages();
        EXPECT_TRUE(world.received.back().text.startsWith("Dlaždicová vrstva L: chybný řádek 1")) << bad;
        TGis_ZarnoTilesLayerInterpret interpret;
        EXPECT_EQ(Draw(interpret, 50, 50, *layer), clBlue);
    }
    const auto missing = New<TGis_ZarnoTilesLayer>();
    missing->SetMapDir(folder.Path("nowhere"));
    missing->SetReadDefinition(true);
    EXPECT_EQ(missing->FError, TGis_ZarnoTilesLayer::kNoDefinition);
}

TEST_F(Tiles, TilesLieFromTheLowerLeftAndAMissingOneIsAGap)
{
    const auto layer = Layer(definition);
    Tile("t_fine_0-0.png", Qt::black); // 40..60 × 40..60
    Tile("t_fine_2-1.png", Qt::black); // 80..100 × 60..80, partly outside the view
    const auto interpret = New<TGis_ZarnoTilesLayerInterpret>();
    // Device row 100 - y; the diagonal runs from the tile's lower left to its upper right.
    EXPECT_EQ(Draw(*interpret, 41, 59, *layer), clBlack);
    // The lower right corner is off the diagonal; a picture drawn upside down would be black here.
    EXPECT_EQ(device->At(58, 59), clWhite);
    EXPECT_EQ(device->At(70, 50), clBlue); // tile 1-0 is missing
    // Tile 2-1 starts at x = 40 + 2 · 20 = 80 and y = 40 + 1 · 20 = 60. Row 39 is y = 61, in its
    // lower left pixel, and row 21 below is y = 79, in its upper right one.
    EXPECT_EQ(device->At(81, 39), clBlack);
    EXPECT_EQ(device->At(99, 21), clBlack);

    interpret->FUseColor = true;
    interpret->FColor = clRed;
    EXPECT_EQ(Draw(*interpret, 41, 59, *layer), clRed);
    EXPECT_EQ(device->At(58, 59), clWhite);
}

TEST_F(Tiles, ABlendedLayerLetsTheMapShowThroughAtHalfStrength)
{
    const auto layer = Layer(definition);
    Tile("t_fine_0-0.png", Qt::black, Qt::transparent);
    const auto interpret = New<TGis_ZarnoTilesLayerInterpretEx>();
    EXPECT_EQ(Draw(*interpret, 41, 59, *layer), clBlack);
    EXPECT_EQ(device->At(50, 45), clBlue); // transparent stays transparent
    interpret->FBlended = true;
    interpret->FAlpha = 128;
    // Black at 128 of 255 over full blue leaves 255 - 128 = 127 of the blue; the tolerance of 2
    // allows for rounding.
    const TColor blended = Draw(*interpret, 41, 59, *layer);
    EXPECT_NEAR(BlueOf(blended), 127, 2);
    EXPECT_EQ(RedOf(blended), 0);
}

} // namespace
} // namespace kib
