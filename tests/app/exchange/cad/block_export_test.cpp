/*
 * Runs the export tools for lines, areas and texts on small layers built in memory and on a
 * made-up plan. Joining and thinning are judged by the layer itself, whole runs by reading the
 * shapefiles in the block, which is a folder, back with ogrinfo. Messages and protocol lines come
 * from the base fixture's prompt. Inputs are public fields set before DoIt; FError, the error list
 * and the layers are read after it.
 */
#include "app/exchange/cad/block_export.h"
#include "app/exchange/cad/block_export_dialog.h"
#include "cad_fixture.h"
#include "draw/symbol/settings.h"
#include "geo/space/area_element.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/core/run_status.h"
#include "platform/core/scoped_value.h"
#include "tests/support/break_by_click.h"
#include "tests/support/made_up_plan.h"
#include "tests/support/test_shapes.h"

#include <QCheckBox>
#include <QLineEdit>

namespace kib::test {
namespace {

// Gives the tests line layers with chosen looks and a path for the block, inside the temporary
// folder of the base class.
class BlockExport : public CadTest {
protected:
    /// A layer of drawing lines with these kinds, accuracies and line symbols.
    Owned<TPolyLineCollection> Lines(const std::vector<Path>& paths,
                                     std::vector<std::array<int, 3>> looks = {})
    {
        Owned<TPolyLineCollection> layer = New<TPolyLineCollection>();
        for (size_t i = 0; i < paths.size(); ++i) {
            auto* line = layer->Add<TKavonLineElement>();
            line->SetGeometry(NewPolyLine(paths[i]).Release());
            // looks may be shorter than paths: lines past its end keep the values that a new
            // element has.
            if (i < looks.size()) {
                line->FDruh = quint16(looks[i][0]);
                line->FPresnost = quint8(looks[i][1]);
                line->FExtraZnacka = quint16(looks[i][2]);
            }
            // The line was added while still empty, so the layer takes in its extent only after
            // the geometry is set.
            layer->UpdateRect(line);
        }
        return layer;
    }

    QString block = folder.Path("BLOK");
};

TEST_F(BlockExport, JoinsLinesThatMayBecomeOne)
{
    // The three numbers of a look are kind, accuracy and symbol; lines is the count expected after
    // Join.
    struct Case {
        std::vector<std::array<int, 3>> looks;
        bool ignoreAccuracy;
        size_t lines;
    };
    const std::vector<Path> paths = {{{0, 0}, {10, 0}}, {{10, 0}, {20, 5}}};
    // The two lines meet at (10, 0), so the looks decide. Accuracies 2 and 3 keep them apart
    // unless accuracy is ignored; symbols 4 and 5, or kinds 1 and 2, keep them apart too.
    for (const Case& row : {Case{{{1, 2, 0}, {1, 2, 0}}, false, 1}, Case{{{1, 2, 0}, {1, 3, 0}}, false, 2},
                            Case{{{1, 2, 0}, {1, 3, 0}}, true, 1}, Case{{{1, 2, 4}, {1, 2, 5}}, false, 2},
                            Case{{{1, 2, 0}, {2, 2, 0}}, false, 2}}) {
        const Owned<TPolyLineCollection> layer = Lines(paths, row.looks);
        const Owned<TExportLHCLines> tool = New<TExportLHCLines>();
        tool->FLinesEntity = layer.Get();
        tool->FJoin_IgnorePresnost = row.ignoreAccuracy;
        tool->Join();
        ASSERT_EQ(size_t(layer->Count()), row.lines);
        if (row.lines == 1) {
            EXPECT_EQ(PathsOf(*layer)[0], (Path{{0, 0}, {10, 0}, {20, 5}}));
        }
    }
    // Lines that meet nowhere leave nothing to join.
    const Owned<TPolyLineCollection> apart = Lines({{{0, 0}, {1, 0}}, {{5, 5}, {6, 5}}});
    const Owned<TExportLHCLines> tool = New<TExportLHCLines>();
    tool->FLinesEntity = apart.Get();
    tool->Join();
    EXPECT_EQ(prompt.Texts().last(), "Spojení linií se z nějakého důvodu nepodařilo, asi bude pršet");
}

TEST_F(BlockExport, JoinsAChainInAnyOrderAndDirectionButNotAtAFork)
{
    // A chain from 0 to 40 of lines in both directions, listed out of order, and a fork at 40; a chain that
    // meets at the two zeros, -0 and 0.
    const std::vector<Path> paths = {{{20, 5}, {30, 0}},  {{0, 0}, {5, 1}, {10, 0}}, {{40, 0}, {30, 0}},
                                     {{20, 5}, {10, 0}},  {{40, 0}, {50, 5}},        {{40, 0}, {50, -5}},
                                     {{5, 15}, {-0.0, 10}}, {{0, 10}, {5, 5}}};
    const Owned<TPolyLineCollection> layer = Lines(paths);
    // Noted in the order of paths before joining takes some elements away; later it serves only to
    // find an element's old place.
    const TSuperList elements = layer->Elements();
    const Owned<TExportLHCLines> tool = New<TExportLHCLines>();
    tool->FLinesEntity = layer.Get();
    tool->Join();

    std::vector<Path> joined = PathsOf(*layer);
    // A joined line may run either way, so each is turned to start at its smaller X. The chain
    // between (5, 15) and (5, 5) has equal X, so Y decides and it starts at (5, 5).
    for (Path& path : joined) {
        if (path.front().X > path.back().X || (path.front().X == path.back().X && path.front().Y > path.back().Y))
            std::ranges::reverse(path);
    }
    // Three lines meet at (40, 0), so nothing is joined there and both branches stay single. -0.0
    // and 0.0 compare equal but differ in their bits: a match by bits would leave the last chain
    // in two.
    EXPECT_EQ(joined, (std::vector<Path>{{{0, 0}, {5, 1}, {10, 0}, {20, 5}, {30, 0}, {40, 0}},
                                         {{40, 0}, {50, 5}},
                                         {{40, 0}, {50, -5}},
                                         {{5, 5}, {0, 10}, {5, 15}}}));
    // Each joined line is the element of the line that the joining kept.
    std::vector<qsizetype> kept;
    for (TElement* element : layer->ElementsView())
        kept.push_back(elements.indexOf(element));
    EXPECT_EQ(kept, (std::vector<qsizetype>{3, 4, 5, 6}));
}

TEST_F(BlockExport, ThinsStraightRunsAndKeepsBends)
{
    Path straight;
    for (int i = 0; i < 10; ++i)
        straight.push_back({double(i), 0});
    // These hold the tolerance from both sides: points on a straight line must go, and a bend that
    // leaves its chord by only 0.002 must stay.
    const Owned<TPolyLineCollection> layer = Lines({straight, {{0, 0}, {5, 0.002}, {10, 0}}});
    const Owned<TExportLHCLines> tool = New<TExportLHCLines>();
    tool->FLinesEntity = layer.Get();
    tool->Generalize();
    EXPECT_EQ(PathsOf(*layer)[0], (Path{{0, 0}, {9, 0}}));
    EXPECT_EQ(PathsOf(*layer)[1].size(), 3u);
}

TEST_F(BlockExport, RebuildsTheAreasAndListsThoseThatDiffer)
{
    const Owned<TAreaCollection> areas = New<TAreaCollection>();
    // The source square is 10 by 10, so 100 in size, while the lines below enclose 10 by 10.5.
    // That mismatch is what the export has to list.
    auto* group = AddShape(*areas, *RingArea(Square(0, 0, 10)).Release());
    group->SetGroup(7);
    group->GetPropertiesAnyway()->SetPropertyStringByName("PSK", "1a1");
    // The two lines share both (10, 10.5) and (0, 0), so together they close one ring; their equal
    // looks let them be joined.
    const Owned<TPolyLineCollection> lines =
        Lines({{{0, 0}, {10, 0}, {10, 10.5}}, {{10, 10.5}, {0, 10.5}, {0, 0}}}, {{{1, 9, 0}, {1, 9, 0}}});
    const Owned<TExportLHCLinesAndAreas> tool = New<TExportLHCLinesAndAreas>();
    tool->FBlockName = block;
    tool->FAreasEntity = areas.Get();
    tool->FLinesEntity = lines.Get();
    tool->FCreateLinesCopy = true;
    tool->FJoinLines = true;
    tool->FDBFromSource = true;
    tool->FAreaInHa = true;
    tool->FRoundArea = 4;
    tool->DoIt();

    // A difference in size is reported but does not stop the export: the shapefiles read below are
    // still written.
    EXPECT_EQ(tool->FError, 1);
    ASSERT_EQ(tool->GetErrors()->Count(), 1);
    EXPECT_EQ(tool->GetErrors()->Get(0)->GetName(), "Area");
    // The copy was joined; the layer keeps both lines.
    EXPECT_EQ(lines->Count(), 2);
    const QString listing = RunGdal("ogrinfo", {"-al", JoinPath(block, "PLOCHY.shp")});
    EXPECT_EQ(OgrField(listing, "Druh"), QStringList{"7"});
    EXPECT_EQ(OgrField(listing, "PSK"), QStringList{"1a1"});
    // The size is that of the rebuilt area: 10 x 10.5 = 105, divided by 10000 for hectares, gives
    // 0.0105, which four decimals hold in full.
    EXPECT_EQ(OgrField(listing, "Vymera"), QStringList{"0.0105"});
    const QString lineListing = RunGdal("ogrinfo", {"-al", JoinPath(block, "LINIE.shp")});
    EXPECT_EQ(OgrField(lineListing, "ID"), QStringList{"1"});
    EXPECT_EQ(OgrField(lineListing, "OdUzlu"), OgrField(lineListing, "DoUzlu"));
}

TEST_F(BlockExport, WritesTheStandGroupsWithTheirTextsAndInformation)
{
    const Owned<TOwnerEntity> data = New<TOwnerEntity>();
    ImportMadeUpPlan(*data, 1);
    auto& layers = *As<TEntity>(data->FindElementName("Layers"));
    const Owned<TExportLHCLinesAndAreas> tool = New<TExportLHCLinesAndAreas>();
    tool->FBlockName = block;
    tool->FAreasEntity = As<TEntity>(layers.FindElementName("ARE_DET"));
    tool->FLinesEntity = As<TEntity>(layers.FindElementName("LIN_DET"));
    tool->FCreateLinesCopy = tool->FJoinLines = tool->FGeneralizeLines = true;
    tool->DoIt();
    // Each area that the borders enclose, with a protocol line for each whose size its source does not have.
    EXPECT_EQ(OgrField(RunGdal("ogrinfo", {"-al", JoinPath(block, "PLOCHY.shp")}), "ID").size(),
              size_t(tool->GetNewAreasString()->Count()));
    EXPECT_EQ(tool->FError, tool->GetErrors()->NoElements() ? 0 : 1);
    EXPECT_EQ(prompt.ProtocolLines().filter("Plocha u ").size(), tool->GetErrors()->Count());

    const Owned<TTextCollection> texts = New<TTextCollection>();
    // A line among the texts gets no row in the table, yet it uses up a number: the IDs expected
    // below start at 2.
    texts->Add<TKavonLineElement>();
    auto* text = texts->Add<TKavonTextElement>();
    auto* wording = New<TTextElement>().Release();
    wording->SetText("Lesy");
    text->SetGeometry(wording);
    text->SetStartPoint(TDoubleCoord{5, 6});
    // A text longer than a dBase field holds is cut to the field, and the protocol says so.
    const QString longText = QString("Řeka ").repeated(60);
    // Sixty times the five characters of the word and its space make 300, against the 254 that are
    // expected back.
    auto* longOne = texts->Add<TKavonTextElement>();
    auto* longWording = New<TTextElement>().Release();
    longWording->SetText(longText);
    longOne->SetGeometry(longWording);
    longOne->SetStartPoint(TDoubleCoord{7, 8});
    // So is a name whose letters Windows-1250 lacks, which the table holds without their accents or as '?'.
    auto* foreign = texts->Add<TKavonTextElement>();
    auto* foreignWording = New<TTextElement>().Release();
    foreignWording->SetText("Øresund ŋ");
    foreign->SetGeometry(foreignWording);
    foreign->SetStartPoint(TDoubleCoord{9, 10});
    // Holds for the rest of the test. The code page decides both which letters the table can take
    // and the CODEPAGE line in INFO.TXT.
    const ScopedValue windows(DefaultCodePage, cpWindows);
    const Owned<TExportLHCTexts> writer = New<TExportLHCTexts>();
    writer->FBlockName = block;
    writer->SetInput(texts.Get());
    writer->DoIt();
    EXPECT_EQ(ReadBytes(JoinPath(block, "INFO.TXT")), "SOURADNYSYSTEM=JTSK\r\nCODEPAGE=1250\r\n");
    const QString listing = RunGdal("ogrinfo", {"-al", JoinPath(block, "TEXTY.shp")});
    EXPECT_EQ(OgrField(listing, "ID"), (QStringList{"2", "3", "4"}));
    EXPECT_EQ(OgrField(listing, "Text"), (QStringList{"Lesy", longText.left(254).trimmed(), "?resund ?"}));
    // Rows are counted among the written texts, unlike the IDs: this text has ID 4 but stands in
    // row 3, and the long one has ID 3 and row 2.
    EXPECT_EQ(prompt.ProtocolLines().filter("TEXTY.dbf, poli Text, řádku 3 má znaky, které kódová stránka tabulky "
                                            "nemá, a byl zapsán jako \"?resund ?\"").size(),
              1)
        << prompt.ProtocolLines().join('\n').toStdString();
    EXPECT_EQ(prompt.ProtocolLines().filter("TEXTY.dbf, poli Text, řádku 2 je delší, než pole dovolí").size(), 1)
        << prompt.ProtocolLines().join("\n").toStdString();
    EXPECT_EQ(BlockCodePage(""), "1250");
    {
        const ScopedValue kamenicky(DefaultCodePage, cpKamenickych);
        EXPECT_EQ(BlockCodePage(""), "HOGOFOGO");
    }

    // A block that is a file is refused. An unattended run ends as failed; its script goes on.
    writer->FBlockName = folder.Write("soubor", "x");
    // The failure flag outlives a run, so it is cleared first: what is found after DoIt then comes
    // from this run alone.
    ClearReportedFailure();
    writer->DoIt();
    EXPECT_EQ(prompt.Texts().last(),
              "Blok \"" + writer->FBlockName + "\" není složka, ale soubor; nic se nezapsalo.");
    EXPECT_TRUE(FailureReported());
    EXPECT_FALSE(FailureEndsRun());
    ClearReportedFailure();

    // The block "0", as a cancelled dialog leaves it, writes nothing.
    const QString none = folder.Path("0");
    writer->FBlockName = "0";
    writer->DoIt();
    EXPECT_FALSE(QFile::exists(JoinPath(none, "INFO.TXT")));
    EXPECT_FALSE(FailureReported());
}

/// A break given while the layers are prepared leaves the block that stood; the writer, once it runs, is not
/// offered one.
TEST_F(BlockExport, ABreakWhileTheLayersArePreparedLeavesTheBlockAsItWas)
{
    const Owned<TOwnerEntity> data = New<TOwnerEntity>();
    ImportMadeUpPlan(*data, 1);
    auto& layers = *As<TEntity>(data->FindElementName("Layers"));
    // Makes two tools with the same settings: one writes the block, the other is broken off. Both
    // point into the layers of data, which is declared first and so destroyed last.
    const auto tool = [&] {
        Owned<TExportLHCLinesAndAreas> made = New<TExportLHCLinesAndAreas>();
        made->FBlockName = block;
        made->FAreasEntity = As<TEntity>(layers.FindElementName("ARE_DET"));
        made->FLinesEntity = As<TEntity>(layers.FindElementName("LIN_DET"));
        made->FCreateLinesCopy = made->FJoinLines = made->FGeneralizeLines = true;
        return made;
    };
    tool()->DoIt();
    const QStringList files = QDir(block).entryList(QDir::Files, QDir::Name);
    ASSERT_TRUE(files.contains("PLOCHY.shp"));
    std::vector<QByteArray> before;
    for (const QString& file : files)
        before.push_back(ReadBytes(JoinPath(block, file)));

    const Owned<TExportLHCLinesAndAreas> broken = tool();
    EXPECT_FALSE(broken->HeedsBreak()) << "only while it prepares";
    {
        const BreakByClick click(*broken);
        broken->DoIt();
    }
    EXPECT_EQ(broken->FError, 1);
    EXPECT_FALSE(broken->HeedsBreak());
    EXPECT_EQ(QDir(block).entryList(QDir::Files, QDir::Name), files);
    // The same names would also be found if the files had been written afresh, so their contents
    // are compared byte by byte.
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(ReadBytes(JoinPath(block, files[qsizetype(i)])), before[i]) << files[qsizetype(i)].toStdString();
    EXPECT_EQ(prompt.ProtocolLines().last(), "Export do bloku " + block + " byl přerušen, blok zůstal, jak byl.");
}

/// In an imported plan each group has a ring of its own, so that the border of a glade runs twice: round the
/// glade and round the hole of the group about it. The glade still goes out once.
TEST_F(BlockExport, AnImportedPlanGoesOutWithEachAreaOnceAndTheMergesListed)
{
    const Owned<TOwnerEntity> data = New<TOwnerEntity>();
    const QJsonObject totals = ImportMadeUpPlan(*data, 1);
    // Without a glade no border would run twice, and the checks on merging would pass without
    // testing anything.
    ASSERT_GT(totals["glades"].toInt(), 0);
    auto& layers = *As<TEntity>(data->FindElementName("Layers"));
    auto* groups = As<TEntity>(layers.FindElementName("ARE_DET"));
    // A group may have several parts, and each part is expected as a row of its own, so parts are
    // counted and not groups.
    int areas = 0;
    double ground = 0;
    for (TElement* group : groups->ElementsView()) {
        auto* shape = GeometryOf<TAreaElement>(group);
        areas += int(shape->Parts().size());
        ground += shape->GetArea();
    }
    auto* lines = As<TEntity>(layers.FindElementName("LIN_DET"));
    const int drawn = lines->Count();
    const Owned<TExportLHCLinesAndAreas> tool = New<TExportLHCLinesAndAreas>();
    tool->FBlockName = block;
    tool->FAreasEntity = groups;
    tool->FLinesEntity = lines;
    tool->FCreateLinesCopy = tool->FJoinLines = tool->FGeneralizeLines = true;
    tool->DoIt();

    const QString plochy = JoinPath(block, "PLOCHY.shp");
    // OgrField finds a column by its name, so each query must call its result value.
    const auto sql = [&](const QString& query) {
        return OgrField(RunGdal("ogrinfo", {"-q", "-dialect", "SQLite", "-sql", query, plochy}), "value");
    };
    EXPECT_EQ(sql("SELECT COUNT(*) AS value FROM PLOCHY"), QStringList{QString::number(areas)});
    // a.ID < b.ID takes each pair once and never a row with itself; a glade written twice would
    // raise the count above 0.
    EXPECT_EQ(sql("SELECT COUNT(*) AS value FROM PLOCHY a JOIN PLOCHY b ON a.ID < b.ID AND "
                  "ST_Equals(a.geometry, b.geometry)"),
              QStringList{"0"});
    // If no row comes back, value(0) reads as 0 and fails the check instead of crashing. A glade
    // written twice would push the sum above ground.
    EXPECT_NEAR(sql("SELECT SUM(ST_Area(geometry)) AS value FROM PLOCHY").value(0).toDouble(), ground, 0.5);
    EXPECT_EQ(prompt.ProtocolLines().filter("je v bloku jen jednou").size(), totals["glades"].toInt())
        << prompt.ProtocolLines().join('\n').toStdString();
    EXPECT_EQ(prompt.ProtocolLines()
                  .filter("Dvojitých linií sloučeno: " + QString::number(totals["glades"].toInt()))
                  .size(),
              1);
    // The lines are written once as well, and the layer keeps its own.
    EXPECT_EQ(OgrField(RunGdal("ogrinfo", {"-al", JoinPath(block, "LINIE.shp")}), "ID").size(),
              size_t(tool->FLinesEntity->Count()));
    EXPECT_EQ(lines->Count(), drawn);
}

TEST_F(BlockExport, DialogPlacesTheBlockInItsFolderWithTheFoldersSeparator)
{
    // The separator follows the folder as given: a slash or backslash at its end is used and not
    // doubled, and a path written with backslashes gets one more.
    const struct {
        QString directory;
        QString block;
    } cases[] = {
        {folder.Path("exporty"), folder.Path("exporty") + "/BLOK"},
        {folder.Path("exporty") + "/", folder.Path("exporty") + "/BLOK"},
        {folder.Path("exporty") + "\\", folder.Path("exporty") + "\\BLOK"},
        {R"(C:\Data\exporty)", R"(C:\Data\exporty\BLOK)"},
    };
    for (const auto& [directory, block] : cases) {
        const Owned<TExportLHCDialog> dialog = New<TExportLHCDialog>();
        dialog->FDirectory = directory;
        dialog->FBlockName = "BLOK";
        dialog->FDontShowForm = true;
        dialog->DoIt();
        EXPECT_EQ(dialog->FBlockName, block);
    }
    const Owned<TExportLHCDialog> dialog = New<TExportLHCDialog>();
    dialog->FBlockName = "BLOK";
    // This dialog was not told to skip its form and has no folder, and the test presses no OK: the
    // name given before does not survive DoIt.
    dialog->DoIt();
    EXPECT_EQ(dialog->FBlockName, "");
    // Properties are set by name and as strings, so "True" has to arrive as a ticked box on the
    // form.
    dialog->SetPropertyStringByName("Backup", "True");
    dialog->SetPropertyStringByName("BackupName", "_old");
    EXPECT_TRUE(dialog->Form()->c_Backup->isChecked());
    EXPECT_EQ(dialog->GetPropertyStringByName("BackupName"), "_old");
}

} // namespace
} // namespace kib::test
