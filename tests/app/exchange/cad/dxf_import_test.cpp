#include "app/exchange/cad/dxf_import.h"
#include "cad_fixture.h"
#include "tests/support/break_by_click.h"
#include "tests/support/test_shapes.h"
#include "kernel/global_settings.h"
#include "platform/core/scoped_value.h"
#include "platform/core/text_file.h"

#include <numbers>

namespace kib::test {
namespace {

/// Group pairs, one to a line each, as a drawing has them.
QByteArray Dxf(std::initializer_list<std::pair<int, const char*>> pairs)
{
    QByteArray text;
    for (const auto& [code, value] : pairs)
        text += QByteArray::number(code) + "\r\n" + value + "\r\n";
    return text;
}

class DxfImport : public CadTest {
protected:
    /// Reads the drawing into a fresh layer, and answers its Error.
    int Read(const QByteArray& drawing)
    {
        lines = New<TPolyLineCollection>();
        tool = New<TDxfImport>();
        tool->FFileName = folder.Write("drawing.dxf", drawing);
        tool->FLines = lines.Get();
        tool->DoIt();
        return tool->FError;
    }

    TKavonLineElement& Line(int index) const { return *As<TKavonLineElement>(lines->Get(index)); }
    Path Points(int index) const { return LineOf(lines->Get(index))->Coords(); }

    Owned<TPolyLineCollection> lines;
    Owned<TDxfImport> tool;
};

const QByteArray kDrawing = Dxf({{0, "SECTION"},
                                 {2, "BLOCKS"},
                                 {0, "BLOCK"},
                                 {2, "Znak"},
                                 {10, "0"},
                                 {20, "0"},
                                 {0, "LINE"},
                                 {10, "0"},
                                 {20, "0"},
                                 {11, "1"},
                                 {21, "0"},
                                 // A block that inserts itself copies nothing.
                                 {0, "INSERT"},
                                 {2, "Znak"},
                                 {10, "5"},
                                 {20, "5"},
                                 {0, "ENDBLK"},
                                 {0, "BLOCK"},
                                 {2, "Posunuty"},
                                 {10, "10"},
                                 {20, "0"},
                                 {0, "LINE"},
                                 {10, "11"},
                                 {20, "0"},
                                 {11, "12"},
                                 {21, "0"},
                                 {0, "ENDBLK"},
                                 {0, "ENDSEC"},
                                 {0, "SECTION"},
                                 {2, "ENTITIES"},
                                 {0, "CIRCLE"},
                                 {5, "1A"},
                                 {10, "100"},
                                 {20, "200"},
                                 {40, "10"},
                                 {0, "lwpolyline"},
                                 {8, "Cesty"},
                                 {70, "1"},
                                 {10, "0"},
                                 {20, "0"},
                                 {10, "10"},
                                 {20, "0"},
                                 {10, "10"},
                                 {20, "10"},
                                 {0, "LWPOLYLINE"},
                                 {8, "Cesty"},
                                 {70, "0"},
                                 {10, "0"},
                                 {20, "0"},
                                 {10, "10"},
                                 {20, "0"},
                                 {10, "10"},
                                 {20, "10"},
                                 {0, "INSERT"},
                                 {2, "ZNAK"},
                                 {10, "50"},
                                 {20, "60"},
                                 {41, "2"},
                                 {42, "2"},
                                 {50, "90"},
                                 {0, "INSERT"},
                                 {2, "Posunuty"},
                                 {0, "INSERT"},
                                 {2, "Chybi"},
                                 {10, "1"},
                                 {20, "1"},
                                 {0, "ARC"},
                                 {10, "0"},
                                 {20, "0"},
                                 {40, "1"},
                                 {50, "350"},
                                 {51, "10"},
                                 // A negative radius may not hang the reading (nor a huge one, below).
                                 {0, "CIRCLE"},
                                 {5, "2B"},
                                 {10, "0"},
                                 {20, "0"},
                                 {40, "-5"},
                                 {0, "CIRCLE"},
                                 {5, "4D"},
                                 {10, "0"},
                                 {20, "0"},
                                 {40, "0"},
                                 {0, "TEXT"},
                                 {1, "nic"},
                                 {0, "ENDSEC"},
                                 {0, "EOF"}});

TEST_F(DxfImport, DrawsCurvesPolylinesAndInsertionsByTheirKinds)
{
    ASSERT_EQ(Read(kDrawing), 0);
    ASSERT_EQ(lines->Count(), 6);

    // A circle of radius 10: chords within 0.005, closed.
    EXPECT_EQ(Points(0).size(), 101u);
    EXPECT_EQ(Line(0).FDruh, 3);
    EXPECT_EQ(Line(0).FBarva, 8);
    EXPECT_NEAR(Points(0).front().X, Points(0).back().X, 1e-9);
    EXPECT_NEAR(Points(0).front().Y, Points(0).back().Y, 1e-9);
    for (const TDoubleCoord& point : Points(0))
        EXPECT_NEAR(std::hypot(point.X - 100, point.Y - 200), 10, 1e-9);

    // Polylines carry their layer's name; a closed one repeats its first vertex.
    EXPECT_EQ(Points(1).size(), 4u);
    EXPECT_EQ(Points(2).size(), 3u);
    EXPECT_EQ(Line(1).GetName(), "Cesty");
    EXPECT_EQ(std::pair(int(Line(1).FDruh), int(Line(1).FBarva)), std::pair(1, 11));

    // Rotated by 90 degrees and doubled, the block's (1, 0) lands 2 above the insertion point.
    ASSERT_EQ(Points(3).size(), 2u);
    EXPECT_NEAR(Points(3)[0].X, 50, 1e-9);
    EXPECT_NEAR(Points(3)[0].Y, 60, 1e-9);
    EXPECT_NEAR(Points(3)[1].X, 50, 1e-9);
    EXPECT_NEAR(Points(3)[1].Y, 62, 1e-9);
    EXPECT_EQ(std::pair(int(Line(3).FDruh), int(Line(3).FBarva)), std::pair(5, 11));
    // The base point is subtracted.
    EXPECT_NEAR(Points(4)[0].X, 1, 1e-9);
    EXPECT_NEAR(Points(4)[1].X, 2, 1e-9);

    // An arc from 350 to 10 degrees runs through 0, in steps of at most 9 degrees.
    const Path arc = Points(5);
    EXPECT_EQ(std::pair(int(Line(5).FDruh), int(Line(5).FBarva)), std::pair(2, 9));
    EXPECT_NEAR(std::atan2(arc.front().Y, arc.front().X), -10 * std::numbers::pi / 180, 1e-9);
    EXPECT_NEAR(std::atan2(arc.back().Y, arc.back().X), 10 * std::numbers::pi / 180, 1e-9);
    EXPECT_EQ(arc.size(), 4u);

    const QStringList kinds = [&] {
        QStringList names;
        for (TElement* kind : tool->GetEntities()->ElementsView())
            names << kind->GetName();
        return names;
    }();
    EXPECT_EQ(kinds, QStringList({"LINE", "INSERT", "ENDBLK", "CIRCLE", "LWPOLYLINE", "ARC", "TEXT"}));
}

TEST_F(DxfImport, AnArcFromAnyAngleLiesWithinOneTurn)
{
    // -2^31 degrees is 232 degrees past a whole number of turns: the arc runs on to 300 degrees in short
    // chords, rather than through millions of turns.
    ASSERT_EQ(Read(Dxf({{0, "SECTION"},
                        {2, "ENTITIES"},
                        {0, "ARC"},
                        {10, "0"},
                        {20, "0"},
                        {40, "5"},
                        {50, "-2147483648"},
                        {51, "300"},
                        {0, "ENDSEC"},
                        {0, "EOF"}})),
              0);
    ASSERT_EQ(lines->Count(), 1);
    const Path arc = Points(0);
    const auto degrees = [](const TDoubleCoord& point) {
        return std::atan2(point.Y, point.X) * 180 / std::numbers::pi + 360;
    };
    EXPECT_NEAR(degrees(arc.front()), 232, 1e-6);
    EXPECT_NEAR(degrees(arc.back()), 300, 1e-6);
    EXPECT_LT(arc.size(), 100u);
}

TEST_F(DxfImport, ReportsMissingFilesAndKeepsWhatAShortFileHad)
{
    lines = New<TPolyLineCollection>();
    tool = New<TDxfImport>();
    tool->FFileName = folder.Path("none.dxf");
    tool->FLines = lines.Get();
    tool->DoIt();
    EXPECT_EQ(prompt.Texts().last(), "Soubor \"" + folder.Path("none.dxf") + "\" neexistuje");

    tool->FFileName = folder.Write("x.dxf", "0\r\nSECTION\r\n");
    tool->FLines = nullptr;
    tool->DoIt();
    EXPECT_EQ(prompt.Texts().last(), "LINES není definováno!");

    EXPECT_EQ(Read(kDrawing.left(kDrawing.indexOf("LWPOLYLINE"))), 1);
    EXPECT_EQ(lines->Count(), 2);
    EXPECT_TRUE(prompt.Texts().last().contains("končí předčasně"));

    EXPECT_EQ(Read("<html>nothing to draw</html>\r\n"), 1);
    EXPECT_EQ(lines->Count(), 0);
    EXPECT_TRUE(prompt.Texts().last().contains("není výkres DXF"));
}

/// Blocks L0 to L7, L0 one line and each further one ten insertions of the one before, and an insertion of
/// the last in the drawing: 2 KB that ask for ten million lines.
QByteArray BlockBomb()
{
    QByteArray text = Dxf({{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {2, "L0"}, {0, "LINE"}, {10, "0"},
                           {20, "0"}, {11, "1"}, {21, "1"}, {0, "ENDBLK"}});
    for (int level = 1; level <= 7; ++level) {
        const QByteArray name = "L" + QByteArray::number(level);
        const QByteArray inner = "L" + QByteArray::number(level - 1);
        text += Dxf({{0, "BLOCK"}, {2, name.constData()}});
        for (int copy = 0; copy < 10; ++copy)
            text += Dxf({{0, "INSERT"}, {2, inner.constData()}});
        text += Dxf({{0, "ENDBLK"}});
    }
    return text + Dxf({{0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}, {0, "INSERT"}, {2, "L7"}, {0, "ENDSEC"},
                       {0, "EOF"}});
}

TEST_F(DxfImport, ADrawingWhoseBlocksExpandBeyondTheLimitsIsRefusedWhole)
{
    const QByteArray bomb = BlockBomb();
    ASSERT_LT(bomb.size(), 2048);
    // What the layer held before stays, and nothing of the drawing is added. With a limit of 10,000 lines,
    // the tenth insertion of L3 into L4 brings the lines made by insertions to 11,110.
    lines = New<TPolyLineCollection>();
    AddShape(*lines, *NewPolyLine(Path{{0, 0}, {1, 1}}));
    tool = New<TDxfImport>();
    tool->FFileName = folder.Write("bomb.dxf", bomb);
    tool->FLines = lines.Get();
    {
        const ScopedValue fewLines(DxfMaxInsertedLines, 10'000);
        tool->DoIt();
    }
    EXPECT_EQ(tool->FError, 1);
    EXPECT_EQ(lines->Count(), 1);
    EXPECT_EQ(prompt.Texts().last(),
              "Výkres \"" + tool->FFileName + "\" nebyl načten: vložení bloku \"L3\" by vytvořilo víc než "
              "10 000 čar nebo 10 000 000 bodů (bloky vložené do bloků). Meze dávají nastavení "
              "DxfMaxInsertedLines a DxfMaxInsertedPoints.");

    // The points count as well: a polyline of 31 points, inserted four times.
    QByteArray many = Dxf({{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {2, "Plot"}, {0, "LWPOLYLINE"}});
    for (int point = 0; point <= 30; ++point)
        many += Dxf({{10, "1"}, {20, "2"}});
    many += Dxf({{0, "ENDBLK"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}});
    for (int copy = 0; copy < 4; ++copy)
        many += Dxf({{0, "INSERT"}, {2, "Plot"}});
    many += Dxf({{0, "ENDSEC"}, {0, "EOF"}});
    {
        const ScopedValue fewPoints(DxfMaxInsertedPoints, 124);
        EXPECT_EQ(Read(many), 0);
        EXPECT_EQ(lines->Count(), 4);
    }
    const ScopedValue fewerPoints(DxfMaxInsertedPoints, 123);
    EXPECT_EQ(Read(many), 1);
    EXPECT_EQ(lines->Count(), 0);
    EXPECT_THAT(prompt.Texts().last().toStdString(), testing::HasSubstr("vložení bloku \"Plot\""));
}

// Lines may end with or without a carriage return and carry blanks around them; names are in the Windows code
// page, and a number may have a sign, a decimal comma or an exponent.
TEST_F(DxfImport, ReadsValuesHoweverTheirLinesAreLaidOut)
{
    const QByteArray drawing = "0\nSECTION\n  2\r\nENTITIES\n\t0 \nlwPolyline\r\n  8\r\nLesn\xED" " cesta \xE8.1\n"
                               " 10\n+5\n20 \n 1,5\r\n 10\n\xA0" "2.5E1\xA0\n 20\n-.5\n010\n-0\n 20\n1234567.890\n"
                               "  0\nENDSEC\n  0\nEOF";
    ASSERT_EQ(Read(drawing), 0);
    ASSERT_EQ(lines->Count(), 1);
    EXPECT_EQ(Line(0).GetName(), u"Lesní cesta č.1");
    EXPECT_EQ(Points(0), (Path{{5, 1.5}, {25, -0.5}, {-0.0, 1234567.89}}));
    EXPECT_TRUE(std::signbit(Points(0)[2].X));
}

TEST_F(DxfImport, ADrawingThatAnEditorSavedWithItsByteOrderMarkReadsAsItsText)
{
    // Saved by Notepad as "UTF-8" or "Unicode": the mark is no part of the first group code.
    const QString drawing =
        QString::fromUtf8("  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nLWPOLYLINE\r\n"
                          "  8\r\nLesní cesta č.1\r\n 10\r\n5\r\n 20\r\n1.5\r\n 10\r\n25\r\n"
                          " 20\r\n-0.5\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n");
    for (const TextEncoding encoding : {TextEncoding::Utf8, TextEncoding::Utf16LE, TextEncoding::Utf16BE}) {
        ASSERT_EQ(Read(EncodeText(drawing, encoding)), 0)
            << int(encoding) << prompt.Texts().join('|').toStdString();
        ASSERT_EQ(lines->Count(), 1) << int(encoding);
        EXPECT_EQ(Line(0).GetName(), u"Lesní cesta č.1") << int(encoding);
        EXPECT_EQ(Points(0), (Path{{5, 1.5}, {25, -0.5}})) << int(encoding);
    }
}

TEST_F(DxfImport, ReadsWhatAnotherProgramWrites)
{
    const QString source = folder.Write("in.geojson", R"({"type": "FeatureCollection", "features": [
        {"type": "Feature", "properties": {}, "geometry": {"type": "LineString",
            "coordinates": [[-700000, -1100000], [-700010, -1100005], [-700020, -1100030]]}},
        {"type": "Feature", "properties": {}, "geometry": {"type": "LineString",
            "coordinates": [[0, 0], [40, 0], [40, 30], [0, 30], [0, 0]]}}]})");
    const QString drawing = folder.Path("out.dxf");
    RunGdal("ogr2ogr", {"-f", "DXF", drawing, source});
    std::vector<int> expected = OgrVertexCounts(RunGdal("ogrinfo", {"-al", drawing}));

    lines = New<TPolyLineCollection>();
    tool = New<TDxfImport>();
    tool->FFileName = drawing;
    tool->FLines = lines.Get();
    tool->DoIt();
    EXPECT_EQ(tool->FError, 0);
    std::vector<int> read;
    for (int i = 0; i < lines->Count(); ++i)
        read.push_back(int(Points(i).size()));
    EXPECT_EQ(read, expected);
    EXPECT_NEAR(Points(0)[2].X, -700020, 1e-6);
    EXPECT_NEAR(Points(0)[2].Y, -1100030, 1e-6);
}

TEST_F(DxfImport, ADrawingWithAVertexThatIsNoPlaceIsRefusedWhole)
{
    // 1E300, as a program elsewhere writes where it means no coordinate: the layer would reach over what no
    // view shows. A circle of that radius is cut into a bounded number of chords first, with no hang. What
    // the layer held before stays.
    const struct {
        std::vector<std::pair<int, const char*>> entity;
        QString told;
    } cases[] = {
        {{{0, "LINE"}, {10, "0"}, {20, "0"}, {11, "1e300"}, {21, "5"}}, "1e+300, 5"},
        {{{0, "LWPOLYLINE"}, {10, "0"}, {20, "0"}, {10, "-1E+200"}, {20, "5"}}, "-1e+200, 5"},
        {{{0, "CIRCLE"}, {10, "0"}, {20, "0"}, {40, "1e300"}}, "1e+300, 0"},
    };
    for (const auto& [entity, told] : cases) {
        lines = New<TPolyLineCollection>();
        AddShape(*lines, *NewPolyLine(Path{{0, 0}, {1, 1}}));
        tool = New<TDxfImport>();
        QByteArray drawing = Dxf({{0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"}, {10, "0"}, {20, "0"}, {11, "1"},
                                  {21, "1"}});
        for (const auto& [code, value] : entity)
            drawing += Dxf({{code, value}});
        tool->FFileName = folder.Write("far.dxf", drawing + Dxf({{0, "ENDSEC"}, {0, "EOF"}}));
        tool->FLines = lines.Get();
        tool->DoIt();
        EXPECT_EQ(tool->FError, 1) << told.toStdString();
        EXPECT_EQ(lines->Count(), 1) << told.toStdString();
        EXPECT_EQ(prompt.Texts().last(),
                  "Výkres \"" + tool->FFileName + "\" nebyl načten: souřadnice " + told + " nejsou místem na mapě.");
    }
}

TEST_F(DxfImport, TellsWhatTheDrawingHoldsThatMakesNoLine)
{
    // Among lines: texts, a point and a hatch, which the import does not read; a block of a line and a text
    // inserted twice, which brings its text twice; an insertion of a block that the drawing lacks; and an
    // insertion with its attributes, closed by SEQEND.
    const QByteArray drawing =
        Dxf({{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"},  {2, "Znak"},    {10, "0"},       {20, "0"},
             {0, "LINE"},    {10, "0"},     {20, "0"},     {11, "1"},      {21, "0"},       {0, "TEXT"},
             {1, "A"},       {0, "ENDBLK"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"},
             {10, "0"},      {20, "0"},     {11, "5"},     {21, "5"},      {0, "TEXT"},     {1, "Popis"},
             {0, "POINT"},   {10, "1"},     {20, "1"},     {0, "HATCH"},   {0, "INSERT"},   {2, "Znak"},
             {0, "INSERT"},  {2, "ZNAK"},   {66, "1"},     {0, "ATTRIB"},  {1, "X"},        {0, "SEQEND"},
             {0, "text"},    {1, "Druhy"},  {0, "INSERT"}, {2, "Chybi"},   {0, "ENDSEC"},   {0, "EOF"}});
    ASSERT_EQ(Read(drawing), 0);
    EXPECT_EQ(lines->Count(), 3);
    const QString named = "Z výkresu \"" + tool->FFileName + "\" se ";
    EXPECT_EQ(prompt.ProtocolLines().mid(prompt.ProtocolLines().size() - 2),
              QStringList({named + "nenačetly entity, které import nečte: TEXT 4, POINT 1, HATCH 1, ATTRIB 1",
                           named + "nenačetla vložení bloků, které výkres nemá: Chybi 1"}));
    EXPECT_TRUE(prompt.Texts().isEmpty());

    // A drawing of what the import reads tells nothing of the kind.
    const qsizetype before = prompt.ProtocolLines().size();
    ASSERT_EQ(Read(Dxf({{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"},    {2, "Znak"},    {0, "LINE"},
                        {11, "1"},      {0, "ENDBLK"}, {0, "ENDSEC"},   {0, "SECTION"}, {2, "ENTITIES"},
                        {0, "INSERT"},  {2, "Znak"},   {0, "POLYLINE"}, {0, "VERTEX"},  {10, "1"},
                        {0, "VERTEX"},  {10, "2"},     {0, "SEQEND"},   {0, "ENDSEC"},  {0, "EOF"}})),
              0);
    EXPECT_EQ(lines->Count(), 2);
    for (const QString& line : prompt.ProtocolLines().mid(before))
        EXPECT_FALSE(line.startsWith("Z výkresu")) << line.toStdString();
}

/// The click comes at the start of the reading and is heeded at its first report, a fiftieth of the file on.
TEST_F(DxfImport, AReadingThatTheUserBreaksOffAddsNothingAndSaysSo)
{
    QByteArray drawing = Dxf({{0, "SECTION"}, {2, "ENTITIES"}});
    for (int i = 0; i < 5000; ++i)
        drawing += Dxf({{0, "LINE"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}});
    drawing += Dxf({{0, "ENDSEC"}, {0, "EOF"}});
    lines = New<TPolyLineCollection>();
    lines->Add<TKavonLineElement>();
    tool = New<TDxfImport>();
    tool->FFileName = folder.Write("big.dxf", drawing);
    tool->FLines = lines.Get();
    ASSERT_TRUE(tool->HeedsBreak());
    const Owned<TElement> giver = New<TElement>();
    int heard = 0;
    {
        const BreakByClick click(*tool);
        TTool::WhenBreakHeard(*giver, {Ref<TTool>(tool.Get())}, [&heard] { ++heard; });
        tool->DoIt();
    }
    EXPECT_EQ(heard, 1) << "whoever gave the break is told of the stop";
    EXPECT_EQ(tool->FError, 1);
    EXPECT_EQ(lines->Count(), 1) << "the layer holds what it held";
    EXPECT_EQ(prompt.ProtocolLines().last(),
              "Import výkresu " + tool->FFileName + " byl přerušen, nic z něj nebylo načteno.");
    EXPECT_EQ(prompt.Texts(), QStringList()) << "no message box after a break that the user gave";

    // The next run is not broken.
    tool->DoIt();
    EXPECT_EQ(tool->FError, 0);
    EXPECT_EQ(lines->Count(), 5001);
}

} // namespace
} // namespace kib::test
