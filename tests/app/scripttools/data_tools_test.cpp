/*
 * Runs script snippets through an interpreter and compares the text they return with the expected
 * text, covering coordinate conversion, line queries, table creation and Paradox conversion, and
 * copying and loading a plan. Script variables outlive the snippet that sets them, so the rows of
 * a table depend on their order. Results that land in files are read back by other means: a
 * dataset, GDAL's ogrinfo or a SQLite connection.
 */
#include "app/exchange/plan/plan_writer.h"
#include "platform/dataset/sqlite.h"
#include "tests/support/paradox_fixtures.h"
#include "tests/support/test_shapes.h"
#include "tests/support/test_unit.h"
#include "tool_fixture.h"

#include <QProcess>

namespace kib::test {
namespace {

TEST(GeometryTools, ConvertCoordinates)
{
    // The third row overwrites c with degrees, about 50.0006 for X. The next two rows rely on
    // that: degrees read as JTSK, like latitude 10 sent to JTSK, give 0 instead of a position.
    ToolFixture().Expect({
        {"c: TElement = WGS84toJTSK(\"50\", \"15\")\n"
         "{c.X < -690000 AND c.X > -715000 AND c.Y < -1050000 AND c.Y > -1070000}",
         "true"},
        {"g: TElement = JTSKtoWGS84(c.X, Y: c.Y)\n{ABS(g.X - 50) + ABS(g.Y - 15) < 0.0001}", "true"},
        {"g.WGS84toGK()\nc.GKtoWGS84(g.X, g.Y)\n{c.X > 50.0005 AND c.X < 50.0007}", "true"},
        {"c.JTSKtoWGS84().X", "0"},
        {"c.WGS84toJTSK(\"10\", \"15\").Y", "0"},
        // A new answer is the script's to free.
        {"c.FREE()\ng.FREE()", ""},
    });
}

TEST(GeometryTools, AskAndTurnLines)
{
    ToolFixture tools;
    const Owned<TPolyLineAreaElement> area = RingArea(Square(0, 0, 10));
    const Path outline = area->Coords();
    tools.interpreter->SetActiveElement(area->Get(0));
    // Numbers use a decimal comma and angles are in radians. The point 0.0005 off the edge counts
    // as a hit even with tolerance 0, while (5, 1) misses at 0.5 and (15, 0) lies 5 past the
    // corner, so both give 0. Swapping the direction takes the angle from 5π/2 to 3π/2, a half
    // turn.
    tools.Expect({{R"(LineAngleAtXY("5", "0,0005", "0"))", "7,85398163397448"},
                  {R"(LineAngleAtXY("5", "1", Tolerance: "0,5"))", "0"},
                  {R"(LineAngleAtXY("15", "0", "1"))", "0"},
                  {R"(IsHitByXY("5", "1", "2"))", "true"},
                  {R"(IsHitByXY("5", "1", "0,5"))", "false"},
                  {"LineSwapDirection()", "1"},
                  {R"(LineAngleAtXY("5", "0", "1"))", "4,71238898038469"}});
    // The swap above must not disturb the ring that the area reports.
    EXPECT_EQ(area->Coords(), outline);
    EXPECT_EQ(tools.Run("a: TElement = GetAreaElement()\na.MaxX", area), "10");
    tools.Run("a.FREE()");

    const auto layer = LineLayer({{{0, 0}, {10, 0}}});
    EXPECT_EQ(tools.Run(R"(GetSimpleGeometryByXY("5", "0", "1").MaxX)", layer->Get(0)), "10");
}

TEST(TableTools, CreateTables)
{
    ToolFixture tools;
    // Mixes both notations, spaces and commas, with a blank line between; the b.dbf rows expect
    // exactly the two fields KOD and DEN.
    tools.folder.Write("def.crt", "KOD N 4\r\n\r\nDEN,D,8\r\n");
    // Decimals below nought would go into the header's byte as 253.
    tools.folder.Write("minus.crt", "PLOCHA,N,5,-3\r\n");
    // The codes tell failures apart: 1 for no fields at all, 2 for a definition file that is
    // absent or has bad decimals, 3 for a field such as "NAZEV,C" without a length. The last row
    // checks that no failed call left a file behind.
    tools.Expect({{R"(CreateTable("@/a.dbf", "nazev,C,40", "PLOCHA, N, 10, 2"))", "0"},
                  {"d: TElement = DBTableDefinitionFromFile(\"@/a.dbf\")\nd.ELEMENT.Name|Field_Size",
                   "NAZEV 40\nPLOCHA 10"},
                  {"d.FREE()", ""},
                  {R"(CreateTable("@/b.dbf", "@/def.crt"))", "0"},
                  {"d = DBTableDefinitionFromFile(\"@/b.dbf\")\nd.ELEMENT.Name", "KOD\nDEN"},
                  {"d.FREE()", ""},
                  {R"(CreateTable("@/c.dbf"))", "1"},
                  {R"(CreateTable("@/c.dbf", CRTFileName: "@/none.crt"))", "2"},
                  {R"(CreateTable("@/c.dbf", "@/minus.crt"))", "2"},
                  {R"(CreateTable("@/c.dbf", "A,C,1", "NAZEV,C"))", "3"},
                  {R"(FileExists("@/c.dbf"))", "false"}});
}

/// The number of records that GDAL finds in a dBase file.
int GdalFeatureCount(const QString& path)
{
    QProcess ogrinfo;
    ogrinfo.start("ogrinfo", {"-al", "-so", path});
    // The wait also fails if ogrinfo cannot be started. The -1 can match no record count, so the
    // caller's comparison fails too.
    if (!ogrinfo.waitForFinished() || ogrinfo.exitCode() != 0) {
        ADD_FAILURE() << ogrinfo.readAllStandardOutput().toStdString();
        return -1;
    }
    const QString report = QString::fromUtf8(ogrinfo.readAllStandardOutput());
    // Takes what follows the label up to the line's end, so "Feature Count: 12" gives 12. Without
    // the label the text is empty and the result is 0.
    return report.section("Feature Count: ", 1).section(u'\n', 0, 0).toInt();
}

/// Converts our fixtures and the tables that other software wrote, which KIB_PARADOX_SAMPLES names.
TEST(TableTools, ConvertForeignParadoxTables)
{
    ToolFixture tools;
    QStringList folders = {tools.folder.Path("ours")};
    ForceDirectories(folders[0]);
    MakeForeignTables(folders[0]);
    const QString samples =
        qEnvironmentVariable("KIB_PARADOX_SAMPLES", SourcePath("../shared/samples/paradox"));
    // Without the samples folder the test still runs, on the fixtures alone.
    if (DirectoryExists(samples))
        folders.append(samples);
    for (const QString& folder : folders) {
        const QString out = tools.folder.Path("out" + QString::number(folders.indexOf(folder)));
        tools.Run(QString(R"(Convert_DB_to_DBF_InDirectory("%1", "%2"))").arg(folder, out));
        EXPECT_EQ(tools.prompt.Texts().join('\n').toStdString(), "");
        for (const QString& file : ListFiles(folder, "*.db")) {
            SCOPED_TRACE(file.toStdString());
            // The added letter follows the case of the extension, A.DB to A.DBF and a.db to a.dbf,
            // which matters where file names are case-sensitive.
            const QString target = JoinPath(out, file + (file.endsWith("DB") ? 'F' : 'f'));
            Dataset source(JoinPath(folder, file)), copy(target);
            source.Open();
            copy.Open();
            // The loop below tests only the source for its end, so it needs equal counts before
            // stepping both tables together.
            ASSERT_EQ(copy.RecordCount(), source.RecordCount());
            EXPECT_EQ(GdalFeatureCount(target), source.RecordCount());
            for (; !source.Eof(); source.Next(), copy.Next()) {
                for (int i = 0; i < source.FieldCount(); ++i) {
                    // Bytes do not survive as text, and a long memo is cut to what a dBase text takes.
                    const FieldDef& def = source.FieldAt(i).Def();
                    const QString text = source.FieldAt(i).AsString();
                    // A length of -1 makes left() return the whole text, so only memos are
                    // shortened: one of 300 characters is compared by its first 254.
                    if (!def.IsBinary()) {
                        ASSERT_EQ(copy.FieldAt(i).AsString().toStdString(),
                                  text.left(def.type == FieldType::Memo ? 254 : -1).toStdString());
                    }
                }
            }
        }
    }
}

// Both bases have a Run, and the one in testing::Test is private, so the using declaration is
// needed for the tests to call the fixture's.
class PlanTools : public testing::Test, public ToolFixture {
protected:
    using ToolFixture::Run;

    PlanTools() { FillPlan(plan.Folder(), {7, 8}); }

    const PlanProgramFolder program;
    const EmptyPlan plan{PlanForm::Paradox};
};

TEST_F(PlanTools, APlanIsCopiedToSqliteWholeOrNotAtAll)
{
    const QString copy = QString(R"(VoqToSQLite("%1", "%2"))").arg(plan.Folder(), folder.Path("plan.s3db"));
    // Opens a fresh connection on each call, so it sees the file as it is now and keeps none open
    // while the next copy runs. No row gives an empty string.
    const auto value = [&](const QString& sql) {
        SqliteConnection database(folder.Path("plan.s3db"));
        SqliteStatement rows = database.Prepare(sql);
        return rows.Step() ? rows.Text(0) : QString();
    };
    ASSERT_EQ(Run(copy), "0") << prompt.Texts().join('\n').toStdString();
    const QString groups =
        value("SELECT count(*) FROM ps WHERE PSK NOT LIKE '% %' AND typeof(PSK_P) = 'real'");
    EXPECT_GT(groups.toInt(), 0);
    EXPECT_NE(value("SELECT count(*) FROM sqlite_master WHERE name LIKE 'phs_%'"), "0");

    plan.root.Write("ZDROJ/ZZ.DB", "damaged");
    EXPECT_EQ(Run(copy), "2");
    // This count has no filter, yet must equal the filtered one. It therefore shows both that the
    // failed copy kept the earlier rows and that every row has a PSK without spaces and a real
    // PSK_P.
    EXPECT_EQ(value("SELECT count(*) FROM ps"), groups);
    EXPECT_EQ(Run(R"(VoqToSQLite("none", "none.s3db"))"), "1");
}

TEST_F(PlanTools, AUnitJoinsTheModelOnlyWithItsPlan)
{
    // Starting from false lets the check near the end show that loading a unit turned the flag on.
    const ScopedValue collecting(SbiratMZDHospSoub, false);
    const int before = world->GetObjectModel()->Count();
    Run(QString(R"(CreateLesniCelek("%1"))").arg(folder.Path()));
    EXPECT_TRUE(prompt.Texts().last().endsWith("\" nejsou data LHP"));
    EXPECT_EQ(world->GetObjectModel()->Count(), before);

    Run(QString(R"(CreateLesniCelek("%1", RW: "True"))").arg(plan.Folder()));
    auto* unit = world->GetObjectModel()->FindElementClass<TLesniCelek>();
    ASSERT_TRUE(unit);
    // 7 is the first of the numbers that the fixture's constructor filled the plan with.
    EXPECT_EQ(unit->LHC()->Oddeleni()->GetPropertyIntByName("ODD"), 7);
    EXPECT_TRUE(SbiratMZDHospSoub);
    unit->Free();
}

} // namespace
} // namespace kib::test
