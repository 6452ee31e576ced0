/*
 * Draws texts and point symbols with stroke fonts on a device that records segments, and compares
 * the segments, extents and pen with computed values. The font reads its settings from the shared
 * text object, so a test changes a field of text and the next Draw uses it. Other tests swap the
 * font, style or symbol list files for damaged ones and check what is still drawn and how often
 * the user is told.
 */
#include "draw/symbol/font/bgi_font.h"

#include "draw/geometry/angles.h"
#include "draw/symbol/point/point_symbols.h"
#include "geo/space/geometry.h"
#include "platform/core/error.h"
#include "symbol_fixture.h"

namespace kib {
namespace {

using testing::ElementsAre;

class Fonts : public SymbolFixture {
protected:
    // A height of 21 with a width factor of 1 makes one font unit equal one model unit, so glyph
    // sizes can be used directly in expected values.
    Fonts()
    {
        font->SetDevice(device);
        font->SetTextInfo(text);
        text->FCodePage = cpLatin2;
        text->FAtributy = T30 | txtZmena;
        text->FRezimTextu = kModelUnits;
        text->FVyska = 21;
        text->FKoefSirky = 1;
    }

    // Returns the segments by value, so a result stays valid when the next call clears the
    // device's list.
    auto Draw(const QString& sentence)
    {
        device->segments.clear();
        text->FVeta = sentence;
        font->ZobrazText();
        return device->segments;
    }

    const Owned<TBGIText> text = New<TBGIText>();
    const Owned<TBGIFont> font = New<TBGIFont>();
};

TEST_F(Fonts, EveryFontHasEveryCzechLetterWithItsAccent)
{
    const QString letters = "áčďéěíňóřšťúůýžÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ";
    // The loop counter is the text's own field, so each pass switches the font.
    for (text->FFont = 1; text->FFont <= 10; ++text->FFont) {
        for (const QChar letter : letters) {
            text->FCodePage = cpLatin2;
            const auto strokes = Draw(letter);
            EXPECT_FALSE(strokes.empty());
            // The decomposition of ř starts with plain r. Equal strokes would mean that the accent
            // is missing.
            EXPECT_NE(strokes, Draw(letter.decomposition().front())) << qPrintable(letter);
            text->FCodePage = cpKamenickych;
            EXPECT_EQ(strokes, Draw(letter)) << qPrintable(letter);
        }
    }
    EXPECT_THAT(world.prompt.Texts(), ElementsAre());
}

TEST_F(Fonts, TheModeDecidesTheHeight)
{
    device->GetProjection()->SetVirtualScale(10000);
    text->FVyska = 2.5;
    // 2.5 mm at a scale of 1:10000 are 25 m. Without attributes in model units, the height
    // multiplies the 21 units of the font: 2.5 × 21 = 52.5.
    const std::tuple<TTextAtrib, int, double> cases[] = {{T30 | txtZmena, kMapMillimetres, 25},
                                                         {T30 | txtZmena, kModelUnits, 2.5},
                                                         {T30 | txtZmena, kTypographicPoints, 0.94},
                                                         {{}, kModelUnits, 2.5 * 21},
                                                         {{}, kMapMillimetres, 0.94}};
    for (const auto& [attributes, mode, height] : cases) {
        text->FAtributy = attributes;
        text->FRezimTextu = mode;
        Draw("H");
        EXPECT_NEAR(device->Extent().Height(), height, 1e-9);
        EXPECT_NEAR(font->VyskaTextuVMetrech(), height, 1e-9);
    }
}

// Turned by a right angle, the text runs up the Y axis and its upper side points to smaller X. The
// width factor of 0.5 halves the glyphs to 11, but not the spacing of 3.
TEST_F(Fonts, ATurnedTextIsMeasuredAsItIsDrawnAndUnderlined)
{
    text->SetStartPoint({50, 10});
    text->FSmer = kPi / 2;
    text->FRozestupy = 3;
    text->FKoefSirky = 0.5;
    text->FAtributy |= Podtrzeni;
    const auto strokes = Draw("HH");

    // An H is 22 wide, with its stems at 4 and 18.
    EXPECT_NEAR(strokes[4].first.Y, 10 + 11 + 3 + 9, 1e-9);
    // The underline lies a fifth of the height below the baseline, which is to the right here.
    EXPECT_NEAR(strokes.back().first.X, 50 + 21 / 5.0, 1e-9);
    // The line ends with the second letter, without spacing after it: 10 + 11 + 3 + 11 = 35.
    EXPECT_NEAR(strokes.back().second.Y, 35, 1e-9);
    font->CalculateOpsanyObdelnik();
    // The height of 21 extends to the left of the baseline: 50 - 21 = 29.
    EXPECT_NEAR(text->GetRegion().MinX, 29, 1e-9);
    EXPECT_NEAR(text->GetRegion().MaxY, 35, 1e-9);
}

TEST_F(Fonts, PassesOverUnknownCharactersAndTakesLongTexts)
{
    // The literal is split because \x01B would be read as the single character 0x1B. Equal
    // segments show that the unknown character takes up no width either.
    EXPECT_EQ(Draw("A\x01"
                   "B"),
              Draw("AB"));
    // An H has three strokes, so 300 letters give 900 when nothing is cut off.
    EXPECT_EQ(Draw(QString(300, u'H')).size(), 900u);
}

TEST_F(Fonts, AMissingOrDamagedFontIsReportedOnce)
{
    const QByteArray whole = test::ReadBytes(test::ProgramPath("Simp.LVF"));
    RootDirectory = folder.Path();
    folder.Write("Simp.LVF", whole.left(whole.size() / 2));
    folder.Write("Bold.LVF", whole.left(140));
    // The half of the file that is left still holds A but not ř, so a damaged font draws what it
    // can.
    EXPECT_FALSE(Draw("A").empty());
    EXPECT_TRUE(Draw("ř").empty());
    text->FFont = 1;
    EXPECT_TRUE(Draw("A").empty());
    EXPECT_EQ(font->SirkaTextu("A"), 0);
    ASSERT_EQ(world.prompt.Texts().size(), 1);
    EXPECT_TRUE(world.prompt.Texts()[0].startsWith("Chyba v načtení vektorového fontu "));

    // The flag keeps further font errors quiet; clearing it lets the next one be told.
    font->FChybaFontu = false;
    EXPECT_FALSE(font->NovyFont(2, cpLatin2));
    EXPECT_TRUE(world.prompt.Texts().last().startsWith("Nelze otevřít soubor vektorového fontu: "));
}

TEST_F(Fonts, StylesApplyByKindAndABadLineEndsTheirReading)
{
    PathOfLibraries = folder.Path();
    folder.Write(
        "Styly.txt",
        "VYSKA=9\n[STYL]\nDRUH=1\n[styl]\ndruh=7\nREZIM=m\nVYSKA=4,5\nSIRKA=1\nBARVA=11\nSILAPERA=3\n[END]\n"
        "[STYL]\nDRUH=7\nVYSKA=1\n[END]\n[STYL]\nDRUH=x\n[END]\n[STYL]\nDRUH=9\n[END]\n");
    text->FAtributy = T30;
    // The style with DRUH=7 replaces the fixture's height of 21. Its section and key may be in
    // lower case and its number has a decimal comma; the later style of the same kind, with
    // VYSKA=1, does not override it.
    text->FDruh = 7;
    Draw("H");
    EXPECT_NEAR(device->Extent().Height(), 4.5, 1e-9);
    EXPECT_EQ(text->FBarva, 11);
    EXPECT_EQ(device->GetPen()->Width, 3);
    EXPECT_EQ(font->GetTextStyles()->Count(), 2);
    EXPECT_EQ(ProtocolLines().size(), 1);
    // Read directly, the same file throws, while the font above turned the error into one protocol
    // line and kept the styles read before it.
    EXPECT_THROW(New<TTextStyles>()->SetFileName(folder.Path("Styly.txt")), Error);
}

TEST_F(Fonts, APointSymbolIsAGlyphOfTheListedFont)
{
    const auto symbols = New<TKavoNSymbols>(
        folder.Write("Fonty.txt", "\n0 Body.CHR M 1 1\n3 Body.CHR M 0 1\n12 Body.CHR d 80 2\n"));
    symbols->SetDevice(device);
    // Code 3017 means glyph 17 of the font listed as 3. Its size in the list is 0, so nothing is
    // drawn.
    symbols->PaintSymbol(50, 50, 0, clRed, 3017);
    EXPECT_TRUE(device->segments.empty());

    // The arrow runs from -20 to 20 in a font 40 high.
    const auto point = New<TPointElement>();
    point->SetXY(50, 50);
    point->SetAngle(kPi / 2);
    symbols->InterpretSymbol(*point, 12017);
    // Size 80 doubles a font 40 high, so the arrow's tip is at 50 + 2 × 20 = 90.
    EXPECT_NEAR(device->segments.front().second.Y, 90, 1e-3);
    EXPECT_EQ(device->GetPen()->Width, 2);
    // The box takes the full height of 80, turned to the left: 50 - 80 = -30.
    EXPECT_NEAR(symbols->OpsanyObdelnik(*point, 12017).MinX, -30, 1e-3);
}

TEST_F(Fonts, AFontNameWithANulIsNoFontOfTheList)
{
    // The NUL is appended as a character because a literal would end there. If the name were cut
    // at it, Body.CHR would be found and the glyph drawn at size 80.
    const auto symbols = New<TKavoNSymbols>(folder.Write("Fonty.txt", QByteArray("5 Body.CHR") + '\0' + "x M 80 2\n"));
    symbols->SetDevice(device);
    symbols->PaintSymbol(50, 50, 0, clRed, 5017);
    EXPECT_TRUE(device->segments.empty());
    EXPECT_EQ(world.prompt.Texts(), QStringList());
}

} // namespace
} // namespace kib
