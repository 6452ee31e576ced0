/*
 * Feeds DGN drawings to the import tool and checks the tree of levels and elements that it puts
 * out. Most drawings are written byte by byte with DgnWriter, one comes from ogr2ogr so that
 * ogrinfo can serve as a second opinion. Each test sets the file name, runs DoIt, and then takes
 * the output; FError tells whether the file as a whole failed, while the prompt collects messages
 * and protocol lines about single elements.
 */
#include "app/exchange/cad/arc_angles.h"
#include "app/exchange/cad/dgn_import.h"
#include "app/exchange/cad/temporary_text.h"
#include "cad_fixture.h"
#include "tests/support/break_by_click.h"
#include "tests/support/dgn_writer.h"

#include <numbers>

namespace kib::test {
namespace {

// Keeps the last tool used, so that a test can look at its FError and file name after the output
// has been taken.
class DgnImport : public CadTest {
protected:
    // Writes the bytes to a file and reads them with a new tool, so nothing carries over from an
    // earlier Read. The result is null where the file is refused. With texts false, texts come as
    // TKavonTextElement and not as TtmpText.
    Owned<TRectEntity> Read(const QByteArray& bytes, bool texts = true)
    {
        tool = New<TDGNImport>();
        tool->FFileName = folder.Write("drawing.dgn", bytes);
        tool->FAsTMPText = texts;
        tool->DoIt();
        return OwnedAs<TRectEntity>(tool->TakeOutput());
    }

    static QStringList Names(const TEntity& entity)
    {
        QStringList names;
        for (TElement* child : entity.ElementsView())
            names << child->GetName();
        return names;
    }

    Owned<TDGNImport> tool;
};

TEST_F(DgnImport, ReadsEachKindOfElementIntoItsLevel)
{
    // DgnDrawing fills in where its damaged arc stands. The import names that place in its
    // message, passes over the arc and goes on, so FError stays 0.
    qsizetype damagedAt = 0;
    const Owned<TRectEntity> root = Read(DgnDrawing(&damagedAt));
    ASSERT_TRUE(root);
    EXPECT_EQ(tool->FError, 0);
    EXPECT_EQ(Names(*root), QStringList({"Level 3", "Level 10", "Level 12"}));
    EXPECT_EQ(prompt.Texts(), QStringList{"Chyba importu: ARC_ELM   " + QString::number(damagedAt)});

    auto* line = As<TKavonLineElement>(As<TEntity>(root->Get(0))->Get(0));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->FBarva, 11);
    EXPECT_EQ(line->FDruh, 1);
    EXPECT_EQ(line->FPresnost, 9);
    EXPECT_EQ(LineOf(line)->Coords(), (Path{{1, 2}, {4, 6}}));
    auto* lineString = As<TKavonLineElement>(As<TEntity>(root->Get(0))->Get(1));
    EXPECT_EQ(lineString->FDruh, 5);
    EXPECT_EQ(LineOf(lineString)->Coords(), (Path{{0, 0}, {1, 0.5}, {2, 1}}));

    auto& level10 = *As<TEntity>(root->Get(1));
    auto* arc = As<TKavonLineElement>(level10.Get(0));
    const Path turn = LineOf(arc)->Coords();
    EXPECT_EQ(arc->FPresnost, 5);
    // Steps of 2·arccos(4.99 / 5), about 7.2 degrees.
    EXPECT_EQ(turn.size(), 51u);
    // Steps of 7.25 degrees would need 360 / 7.25 = 49.7 chords, so 50 are used. They have 51
    // vertices, the last on the place of the first.
    EXPECT_NEAR(turn.front().X, 0, 1e-9);
    EXPECT_NEAR(turn.front().Y, 5, 1e-9);
    EXPECT_NEAR(turn.back().X, turn.front().X, 1e-9);
    EXPECT_NEAR(turn.back().Y, turn.front().Y, 1e-9);
    // Vertex 25 of 0 to 50 lies half a turn from the start, so it is opposite (0, 5).
    EXPECT_NEAR(turn[turn.size() / 2].Y, -5, 0.05);

    auto* text = As<TtmpText>(level10.Get(1));
    ASSERT_TRUE(text);
    // The damaged arc leaves no element, and the three lines of text make one: the level holds
    // just the good arc and this text.
    EXPECT_EQ(level10.Count(), 2);
    EXPECT_EQ(text->FText, "A\r\nB\r\nC");
    EXPECT_EQ(text->GetName(), text->FText);
    EXPECT_EQ(text->FFontCode, 7);
    EXPECT_EQ(text->FFontName, "Arial");
    EXPECT_NEAR(text->GetRefX(), 0.2, 1e-9);
    EXPECT_NEAR(text->GetRefY(), 0.1, 1e-9);
    EXPECT_NEAR(text->GetMaxX(), 1, 1e-9);
    EXPECT_NEAR(text->GetMaxY(), 0.5, 1e-9);
    EXPECT_NEAR(text->FTextHeight, 0.006, 1e-12);

    auto* cell = As<TKavonPointElement>(As<TEntity>(root->Get(2))->Get(0));
    ASSERT_TRUE(cell);
    // The blank that ends the cell's name is kept, so a search by name has to include it.
    EXPECT_EQ(cell->GetName(), "STROM ");
    EXPECT_EQ(cell->FPresnost, 9);
    EXPECT_NEAR(cell->GetGeometry()->GetRefX(), 1, 1e-9);
    EXPECT_NEAR(cell->GetGeometry()->GetRefY(), 2, 1e-9);
}

TEST_F(DgnImport, TextsOfTheOlderFormatTakeTheirFontsAndHeights)
{
    DgnWriter dgn;
    dgn.DesignHeader();
    dgn.Text(1, "Les", false, 20000);
    // A text of height 0 is left out and reported; the checks at the end expect one element and
    // one message.
    dgn.Text(1, "nic", false, 0);
    dgn.Finish();
    const Owned<TRectEntity> root = Read(dgn.Data(), false);
    ASSERT_TRUE(root);
    auto* text = As<TKavonTextElement>(As<TEntity>(root->Get(0))->Get(0));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->GetText(), "Les");
    EXPECT_EQ(text->FFont, 8);
    // 20000 / 1000 = 20, times 6 / 20 gives 6, and divided by 1000 the height is 0.006.
    EXPECT_NEAR(text->FVyska, 20000.0 / 1000 * 6 / 20 / 1000, 1e-12);
    EXPECT_NEAR(text->FKoefSirky, 1, 1e-12);
    EXPECT_NEAR(text->GetStartPoint()->GetX(), 2, 1e-12);
    EXPECT_EQ(text->FRezimTextu, 1);
    EXPECT_EQ(As<TEntity>(root->Get(0))->Count(), 1);
    ASSERT_EQ(prompt.Texts().size(), 1);
    EXPECT_TRUE(prompt.Texts()[0].startsWith("Chyba importu: TEXT_ELM   "));
}

TEST_F(DgnImport, ReportsFilesThatAreCutShortOrForeign)
{
    const QByteArray whole = DgnDrawing();
    // Without its last two bytes the file still holds all its elements, so the levels are given
    // out although FError is 1. A file of 20 bytes gives no output at all.
    Owned<TRectEntity> root = Read(whole.left(whole.size() - 2));
    EXPECT_EQ(tool->FError, 1);
    EXPECT_TRUE(prompt.Texts().last().contains("končí předčasně"));
    ASSERT_TRUE(root);
    EXPECT_EQ(Names(*root), QStringList({"Level 3", "Level 10", "Level 12"}));

    root = Read(whole.left(20));
    EXPECT_EQ(tool->FError, 1);
    EXPECT_TRUE(prompt.Texts().last().contains("příliš krátký"));
    EXPECT_FALSE(root);

    root = Read(QByteArray(2000, 'x'));
    EXPECT_EQ(tool->FError, 1);
    EXPECT_TRUE(prompt.Texts().last().contains("není výkres DGN"));

    // A file that is not there throws, unlike a damaged one, which is reported through FError and
    // the prompt.
    tool->FFileName = folder.Path("none.dgn");
    EXPECT_THROW(tool->DoIt(), std::exception);
}

TEST_F(DgnImport, AnArcOfAnyRadiusGetsABoundedNumberOfChords)
{
    // The axis in units of resolution, and the fewest vertices that the circle has.
    for (const auto& [axis, fewest] : {std::pair(5e3, 40), std::pair(1e15, 1000), std::pair(1e300, 2)}) {
        DgnWriter dgn;
        dgn.DesignHeader();
        dgn.Begin(DgnWriter::Arc, 10);
        dgn.Long(0);
        // The sweep is a full turn: angles are counted in 1/360000 of a degree, and 129600000
        // still fits a 32-bit number.
        dgn.Long(360 * 360000);
        dgn.Real(axis);
        dgn.Real(axis);
        dgn.Long(0);
        dgn.Real(0);
        dgn.Real(0);
        dgn.End();
        dgn.Finish();
        const Owned<TRectEntity> root = Read(dgn.Data());
        ASSERT_TRUE(root) << axis;
        const auto* circle = LineOf(As<TEntity>(root->Get(0))->Get(0));
        EXPECT_GE(circle->Count(), fewest) << axis;
        // However long the axis, the count must stay under the cap. A line of n chords has n + 1
        // vertices, and the bound leaves room for one more.
        EXPECT_LE(circle->Count(), arc_angles::kMostArcChords + 2) << axis;
    }
}

TEST_F(DgnImport, ReadsTheLevelsAndVerticesThatAnotherProgramReads)
{
    // The features stand in rising order of level. The import sorts its levels while ogrinfo lists
    // the file's order, so only then can the two lists be compared one to one.
    const QString source = folder.Write("in.geojson", R"({"type": "FeatureCollection", "features": [
        {"type": "Feature", "properties": {"Level": 3, "ColorIndex": 3}, "geometry": {"type": "LineString",
            "coordinates": [[100, 200], [150, 210], [160, 260]]}},
        {"type": "Feature", "properties": {"Level": 10, "ColorIndex": 1}, "geometry": {"type": "Polygon",
            "coordinates": [[[0, 0], [40, 0], [40, 30], [0, 30], [0, 0]]]}},
        {"type": "Feature", "properties": {"Level": 10, "ColorIndex": 2}, "geometry": {"type": "LineString",
            "coordinates": [[1, 1], [2, 2]]}}]})");
    const QString drawing = folder.Path("out.dgn");
    RunGdal("ogr2ogr", {"-f", "DGN", "-dsco", "ORIGIN=0,0,0", drawing, source});
    const QString listing = RunGdal("ogrinfo", {"-al", drawing});

    tool = New<TDGNImport>();
    tool->FFileName = drawing;
    tool->DoIt();
    const Owned<TRectEntity> root = OwnedAs<TRectEntity>(tool->TakeOutput());
    ASSERT_TRUE(root);
    EXPECT_EQ(tool->FError, 0);
    QStringList levels;
    std::vector<int> vertices;
    QStringList colours;
    for (TEntity* level : root->ElementsOf<TEntity>()) {
        for (TKavonLineElement* line : level->ElementsOf<TKavonLineElement>()) {
            // Cuts off "Level ", six characters, and leaves the number as ogrinfo prints it.
            levels << level->GetName().mid(6);
            vertices.push_back(LineOf(line)->Count());
            colours << QString::number(line->FBarva);
        }
    }
    EXPECT_EQ(levels, OgrField(listing, "Level"));
    EXPECT_EQ(vertices, OgrVertexCounts(listing));
    // The colours 3, 1 and 2 of the drawing come out as 11, 8 and 2, so the import translates them
    // and does not copy the index.
    EXPECT_EQ(colours, QStringList({"11", "8", "2"}));
    auto* first = As<TKavonLineElement>(As<TEntity>(root->Get(0))->Get(0));
    EXPECT_EQ(LineOf(first)->Coords(), (Path{{100, 200}, {150, 210}, {160, 260}}));
    // What another program writes beside the drawing (its tables and settings) is no element left out.
    for (const QString& line : prompt.ProtocolLines())
        EXPECT_FALSE(line.startsWith("Z výkresu")) << line.toStdString();
}

TEST_F(DgnImport, TellsTheElementsThatItPassesOver)
{
    // Between two lines: two ellipses, a shared cell and a point string, none of which the import reads, and
    // a colour table and a complex chain's header, which hold nothing to draw themselves.
    DgnWriter dgn;
    dgn.DesignHeader();
    const auto line = [&](int level) {
        dgn.Begin(DgnWriter::Line, level);
        for (const qint32 value : {0, 0, 1000, 1000})
            dgn.Long(value);
        dgn.End();
    };
    const auto element = [&](int type) {
        dgn.Begin(type, 3);
        dgn.Zeros(40);
        dgn.End();
    };
    line(3);
    // Type 15 stands twice and is reported as 2, types 35 and 22 once each. Types 5 and 12 must
    // not be named in the protocol.
    for (const int type : {15, 5, 35, 12, 22, 15})
        element(type);
    line(4);
    dgn.Finish();
    const Owned<TRectEntity> root = Read(dgn.Data());
    ASSERT_TRUE(root);
    EXPECT_EQ(tool->FError, 0);
    EXPECT_EQ(Names(*root), QStringList({"Level 3", "Level 4"}));
    ASSERT_FALSE(prompt.ProtocolLines().isEmpty());
    // Elements passed over are told in the protocol alone: FError stays 0 and the user gets no
    // message.
    EXPECT_EQ(prompt.ProtocolLines().last(), "Z výkresu \"" + tool->FFileName +
                                                 "\" se nenačetly prvky, které import nečte: ELLIPSE_ELM 2, "
                                                 "SHARED_CELL_ELM 1, Neznámý element 22 1");
    EXPECT_TRUE(prompt.Texts().isEmpty());
}

TEST_F(DgnImport, ASecondFileReadByTheSameToolAddsItsLevelsInOrder)
{
    // As a script reads two drawings through one tool: the second file's levels are not among the first's.
    const auto drawing = [](std::initializer_list<int> levels) {
        // Each line ends at X = level, since 1000 units make 1 in the drawing. That shows below
        // which level a line was really put in.
        DgnWriter dgn;
        dgn.DesignHeader();
        for (const int level : levels) {
            dgn.Begin(DgnWriter::Line, level);
            for (const qint32 value : {0, 0, 1000 * level, 1000})
                dgn.Long(value);
            dgn.End();
        }
        dgn.Finish();
        return dgn.Data();
    };
    tool = New<TDGNImport>();
    tool->FFileName = folder.Write("first.dgn", drawing({10, 3}));
    tool->DoIt();
    // The output is not taken between the two runs, so the second file adds to the tree of the
    // first.
    tool->FFileName = folder.Write("second.dgn", drawing({4, 12, 10}));
    tool->DoIt();
    const Owned<TRectEntity> root = OwnedAs<TRectEntity>(tool->TakeOutput());
    ASSERT_TRUE(root);
    EXPECT_EQ(tool->FError, 0);
    EXPECT_EQ(Names(*root), QStringList({"Level 3", "Level 4", "Level 10", "Level 12"}));
    std::vector<std::pair<QString, double>> ends;
    for (TEntity* level : root->ElementsOf<TEntity>())
        for (TKavonLineElement* line : level->ElementsOf<TKavonLineElement>())
            ends.emplace_back(level->GetName(), LineOf(line)->Coords().back().X);
    // Level 10 is in both files and so holds two lines under one name. The order is by number:
    // sorted as text, "Level 10" would come before "Level 3".
    EXPECT_EQ(ends,
              (std::vector<std::pair<QString, double>>{
                  {"Level 3", 3}, {"Level 4", 4}, {"Level 10", 10}, {"Level 10", 10}, {"Level 12", 12}}));
    EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join('\n').toStdString();
}

TEST_F(DgnImport, AReadingThatTheUserBreaksOffGivesNoLevelsAndSaysSo)
{
    tool = New<TDGNImport>();
    tool->FFileName = folder.Write("drawing.dgn", DgnDrawing());
    // The import can be broken off from the start; without this, the click below would prove
    // nothing.
    ASSERT_TRUE(tool->HeedsBreak());
    {
        const BreakByClick click(*tool);
        tool->DoIt();
    }
    // As a refused file, it puts nothing out: a script that stops after it has no levels to free.
    EXPECT_FALSE(tool->GetOutput());
    EXPECT_EQ(tool->FError, 1);
    EXPECT_EQ(prompt.ProtocolLines(),
              QStringList({"Import výkresu " + tool->FFileName + " byl přerušen, nic z něj nebylo načteno."}));
    EXPECT_EQ(prompt.Texts(), QStringList());
}

} // namespace
} // namespace kib::test
