/*
 * Compares the strokes that a recording device receives with strings such as "0,0>10,0". A chain
 * is wrapped into a small symbol file, read back as a set, drawn along a line and turned into
 * text, while the first two tests check the sideways shift of a line alone. The device keeps its
 * segments between drawings, so a drawing judged alone must start from a cleared list.
 */
#include "draw/symbol/line/line_symbol_set.h"

#include "draw/geometry/rect_entity.h"
#include "draw/geometry/segments.h"
#include "draw/symbol/line/offset_line.h"
#include "draw/symbol/line/paralel.h"
#include "symbol_fixture.h"

namespace kib {
namespace {

using Line = std::vector<TDoubleCoord>;
using testing::ElementsAre;

QString Text(TDoubleCoord point)
{
    // Adding 0.0 turns a negative zero into a plain one: -0.001 rounds to -0, which could
    // otherwise print with a minus sign.
    return QString("%1,%2")
        .arg(std::round(point.X * 100) / 100 + 0.0)
        .arg(std::round(point.Y * 100) / 100 + 0.0);
}

QString Text(const Line& line)
{
    QStringList points;
    for (const TDoubleCoord point : line)
        points << Text(point);
    return points.join(u' ');
}

class LineSymbols : public SymbolFixture {
protected:
    Owned<TLinioveZnacky> SetOf(const QByteArray& content)
    {
        return New<TLinioveZnacky>(folder.Write(QString::number(++files_), content));
    }

    /// The strokes of a symbol with this one chain.
    QString Draw(QByteArray chain, const Line& line, std::optional<TDoubleRect> view = {})
    {
        device->segments.clear();
        // Spaces become line ends, and the two added [END]s close the chain and the symbol. The
        // set is a temporary that lives until this statement ends, long enough for the drawing.
        SetOf("[LINIOVAZNACKA]\nKOD=5\n[RETEZ]\n" + chain.replace(' ', '\n') + "\n[END]\n[END]")
            ->VratZnackuDleKodu(5)
            .ZobrazLinii(*device, clRed, line, view);
        QStringList strokes;
        for (const auto& [from, to] : device->segments)
            strokes << Text(from) + ">" + Text(to);
        return strokes.join(u' ');
    }

private:
    int files_ = 0;
};

TEST(OffsetLine, MitresOrRoundsOuterCorners)
{
    // The doubled point must leave no trace. On the left the corner is an inner one, at (9,1). On
    // the right the mitre reaches (11,-1), or, with the third value given, an arc leads from
    // (10,-1) to (11,0) in steps of 30 degrees. A single point has no direction and yields
    // nothing.
    const Line corner = {{0, 0}, {10, 0}, {10, 0}, {10, 10}};
    EXPECT_EQ(Text(OffsetLine(corner, {1, false})), "0,1 9,1 9,10");
    EXPECT_EQ(Text(OffsetLine(corner, {1, true})), "0,-1 11,-1 11,10");
    EXPECT_EQ(Text(OffsetLine(corner, {1, true, 5})), "0,-1 10,-1 10.5,-0.87 10.87,-0.5 11,0 11,10");
    EXPECT_EQ(Text(OffsetLine({{0, 0}, {10, 0}, {0, 0}}, {1, true})), "0,-1 10,-1 0,1");
    EXPECT_EQ(Text(OffsetLine({{1, 1}}, {1, true})), "");
}

TEST(OffsetLine, IsATool)
{
    const auto line = New<TRectEntity>();
    line->Add<T2DCoordinate>(0, 0);
    line->Add<T2DCoordinate>(10, 0);
    const auto tool = New<TParalel>();
    tool->Setup(1, true, 150);
    tool->SetInput(line);
    tool->DoIt();
    EXPECT_EQ(Text(OwnedAs<TRectEntity>(tool->TakeOutput())->Coords()), "0,-1 10,-1");
}

TEST_F(LineSymbols, LaysDashesAlongALine)
{
    const Line straight = {{0, 0}, {40, 0}};
    const Line corner = {{0, 0}, {20, 0}, {20, 22}};
    const QByteArray dash = "[CLANEK] VELIKOST=10 VZDALENOST=5 ";
    // Dashes of 10 with gaps of 5 start at 0, 15 and 30. On the corner line the dash from 15 to 25
    // bends at 20 and gives two strokes. With LAMATZNACKU=N and KRESLITPOSLEDNI=A it runs straight
    // on, and the next starts 30 along the line, at (20,10). With lamatznacku=0 alone it is
    // dropped and the pattern starts anew at the corner.
    const std::tuple<QByteArray, Line, const char*> cases[] = {
        {dash + "[END]", straight, "0,0>10,0 15,0>25,0 30,0>40,0"},
        {dash + "[END]", corner, "0,0>10,0 15,0>20,0 20,0>20,5 20,10>20,20"},
        {dash + "LAMATZNACKU=N KRESLITPOSLEDNI=A [END]", corner, "0,0>10,0 15,0>25,0 20,10>20,20"},
        {dash + "lamatznacku=0 [end]", corner, "0,0>10,0 20,0>20,10"},
        {dash + "[END]",
         {{0, 0}, {2, 0}, {3, 0}, {11, 0}, {12, 0}, {18, 0}},
         "0,0>2,0 2,0>3,0 3,0>10,0 15,0>18,0"},
        {dash + "KRESLITZBYTEK=F [END]", {{0, 0}, {18, 0}}, "0,0>10,0"},
        {dash + "UHEL=-90 [END]", {{0, 0}, {29, 0}}, "0,0>0,-10 15,0>15,-10"},
        {"VZDALENOST=2 STRANA=P " + dash + "[END]", {{0, 0}, {12, 0}}, "0,-2>10,-2"},
        {"[CLANEK] VZDALENOST=20 [END] [CLANEK] [END] " + dash + "[END]", straight, "20,0>30,0"},
        {"[CLANEK] VELIKOST=2 VZDALENOST=1 [END]", straight, "0,0>40,0"},
        {"HARMONIKA=A " + dash + "[END]", straight, ""},
        {"HARMONIKA=A [CLANEK] VELIKOST=3 UHEL=90 [END] " + dash + "[END] [CLANEK] VELIKOST=4 [END]",
         {{0, 0}, {14, 0}},
         "0,0>0,3 0,0>10,0 14,0>18,0"},
    };
    for (const auto& [chain, line, strokes] : cases)
        EXPECT_EQ(Draw(chain, line), strokes) << chain.constData();
}

TEST_F(LineSymbols, TheViewDoesNotChangeThePatternAndLimitsTheWork)
{
    // The first leg of 30 is two whole periods and 3e8 is a multiple of 15, so a dash starts
    // exactly at x = 0. Drawn in full, the line would need some forty million dashes.
    const QString strokes = Draw("[CLANEK] VELIKOST=10 VZDALENOST=5 [END]",
                                 {{-3e8, -30}, {-3e8, 0}, {3e8, 0}}, TDoubleRect{0, -10, 40, 10});
    EXPECT_TRUE(strokes.contains("0,0>10,0 15,0>25,0 30,0>40,0")) << qPrintable(strokes);
    EXPECT_LT(device->segments.size(), 8u);
}

// Found by fuzzing: such a symbol took many seconds to draw.
TEST_F(LineSymbols, AnAbsurdPenIsNoWiderThanThePageNeeds)
{
    const Line line = {{5, 5}, {60, 10}, {40, 90}};
    const TDoubleRect view{0, 0, 100, 100};
    const QByteArray dashes = "[CLANEK] VELIKOST=3 VZDALENOST=1 [END]";
    EXPECT_EQ(Draw("SILA=2147483647.15 VZDALENOST=2147483647.3 STRANA=L " + dashes, line, view), "");

    // A pen twice the page's diagonal already covers the page.
    for (const QByteArray weight : {"2147483647.15", "99999999999999999999"}) {
        const QString strokes = Draw("SILA=" + weight + ' ' + dashes, line, view);
        EXPECT_TRUE(strokes.startsWith("5,5>7.99,5.27")) << qPrintable(strokes);
        EXPECT_LT(device->segments.size(), 100u);
        // The diagonal of the 100 by 100 view is 141.42, and twice that is 282.84.
        EXPECT_EQ(device->GetPen()->Width, 283);
    }
}

// The arrow is 40 long and 14 to each side at its base, so at the corner, half way along, its
// half-width is 7. Both barbs break on the bisector x + y = 20, at (13,7) and (27,-7), and the tip
// lands 20 up the second leg.
TEST_F(LineSymbols, ACutGlyphMeetsItselfOnTheBisector)
{
    // The arrow's barbs are 7 from the line where the corner cuts them.
    EXPECT_EQ(Draw("[ZVONKAR] SOUBOR=Linie.CHR KOD=6 VELIKOST=40 [END]", {{0, 0}, {20, 0}, {20, 30}}),
              "0,14>13,7 27,-7>0,-14 13,7>20,20 20,20>27,-7");
}

TEST_F(LineSymbols, ChainsAreDrawnLastFirstAndAllEraseInThePageColour)
{
    const auto set = SetOf("[LINIOVAZNACKA]\nKOD=5\n[RETEZ]\nBARVA=8\n[END]\n[RETEZ]\n[END]\n[END]");
    const Line line = {{0, 0}, {9, 0}};
    set->VratZnackuDleKodu(5).ZobrazLinii(*device, clRed, line);
    set->VratZnackuDleKodu(5).ZobrazLinii(*device, clWhite, line);
    EXPECT_THAT(device->colors, ElementsAre(clRed, clBlue, clWhite, clWhite));
}

TEST_F(LineSymbols, WhatTheFileLacksIsReportedOnceAndDrawnAsALine)
{
    const auto set =
        SetOf("[LINIOVAZNACKA]\nKOD=1\n[RETEZ]\n[LINIOVAZNACKA]\nNAZEV=a\nKOD=2\n[RETEZ]\n[END]\n[END]\n"
              "[LINIOVAZNACKA]\nKOD=3\nNAZEV=b\n[RETEZ]\n[END]\n[END]\n[LINIOVAZNACKA]\nKOD=4\n[RETEZ]\n");
    // Symbol 2 starts inside the unclosed chain of symbol 1 and is not found, while symbol 3 after
    // it is. Code 4, cut off by the end of the file, is asked for twice but reported once.
    for (const int code : {3, 2, 4, 4})
        set->VratZnackuDleKodu(code).ZobrazLinii(*device, clRed, Line{{0, 0}, {9, 0}});
    EXPECT_EQ(device->segments.size(), 4u);
    EXPECT_THAT(ProtocolLines(), ElementsAre(testing::_, "LIN symbol 2 Err", "LIN symbol 4 Err"));
}

TEST_F(LineSymbols, TheLibraryHasTheCadastralBoundaries)
{
    const auto set = New<TLinioveZnacky>(SymbolLibraryFile("Linie.txt"));
    EXPECT_EQ(set->VratZnackuDleKodu(17350).Nazev, "Hranice parcely");
    EXPECT_FALSE(set->VratZnackuDleKodu(15640).Znacky.at(0).Znacky.at(1).Definice.empty());
    EXPECT_THAT(ProtocolLines(), ElementsAre());
}

} // namespace
} // namespace kib
