// The parcel list by cadastral areas, into a workbook and as an HTML table, over a small forest map.

#include "app/geomtools/parcels/parcel_list.h"
#include "app/geomtools/register.h"
#include "app/gis/cadastre/cadastral_unit.h"
#include "app/gis/cadastre/parcel.h"
#include "app/gis/cadastre/parcel_group.h"
#include "app/gis/cadastre/parcel_model.h"
#include "app/gis/cadastre/parcel_part.h"
#include "app/gis/forest/forest_model.h"
#include "app/gis/forest/stands.h"
#include "platform/core/code_page.h"
#include "platform/core/safe_file.h"
#include "platform/core/scripted_prompt.h"
#include "platform/workbook/formula_tokens.h"
#include "platform/workbook/workbook_files.h"
#include "tests/support/test_shapes.h"
#include "tests/support/test_world.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kib::test {
namespace {

// The ring is closed by repeating its first corner, so four corners give five points.
// Rectangle(100, 0, 230, 100) is 130 m by 100 m, which is 13,000 m² or 1.3 ha.
Path Rectangle(double x0, double y0, double x1, double y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
}

/// Two stands side by side, compartments 1 and 2, from x 0 to 200; a cadastral area whose parcel 1 lies
/// inside the first, parcel 2 on the second and 30 m (0.3 ha) beyond the map, and parcel 3/1 without parts.
class ParcelList : public testing::Test, public TestWorld {
protected:
    // The order matters: Parcel() puts its part into whatever group points to, so the group must
    // exist before the first parcel. The parcels go to the cadastral area created last, because no
    // call names one.
    ParcelList()
    {
        RegisterGeomTools();
        Stand(1, 0);
        Stand(2, 100);
        forest->UpdateAll();
        // The border lines are a layer of their own, apart from the stands' areas, and must trace
        // the same rings. A test that adds a stand has to rebuild this layer too.
        detailLines = LineLayer({Rectangle(0, 0, 100, 100), Rectangle(100, 0, 200, 100)});

        unit = cadastre->CreateKatastrCislo(600100);
        // The ampersand and angle brackets are there for the HTML test, which expects them
        // escaped, while the workbook test expects them unchanged.
        unit->FNazev = "Horní & <Dolní>";
        group = cadastre->CreateSkupinaParcelCislo(1);
        Parcel(1, 0, Rectangle(0, 0, 100, 100), 1.0);
        Parcel(2, 0, Rectangle(100, 0, 230, 100), 1.3);
        cadastre->CreateParcelaCislo(3, 1, -1);
        parcelLines = LineLayer({Rectangle(0, 0, 100, 100), Rectangle(100, 0, 230, 100)});
    }

    // Each call makes a stand group in the compartment given and hangs one rectangle on it, 100 m
    // high and starting at x. The caller must run forest->UpdateAll() afterwards, as the
    // constructor does after its two stands.
    Tgis_PorostniSkupina* Stand(int compartment, double x, double width = 100, const QString& name = "1")
    {
        Tgis_PorostniSkupina* standGroup = forest->CreateSkupina(1, 1, compartment, "A", "1", name);
        Owned<TPolyLineAreaElement> area = RingArea(Rectangle(x, 0, x + width, 100));
        area->CalculateLabelProps();
        standGroup->AddGeometry(area);
        return standGroup;
    }

    // Creates a parcel with a single part, both carrying the same recorded acreage. The acreage is
    // passed in and not computed from the ring, so a caller must keep the two in step: 1.3 ha for
    // a ring of 13,000 m². The group is read at the time of the call, so a test can assign another
    // one first.
    void Parcel(int number, int subNumber, const Path& ring, double hectares)
    {
        Tgis_Parcela* parcel = cadastre->CreateParcelaCislo(number, subNumber, -1);
        parcel->FVymera = hectares;
        Tgis_ParcelaCast* part = cadastre->CreateParCastDil(1);
        part->FVymera = hectares;
        part->SetSkupinaParcel(group);
        Owned<TPolyLineAreaElement> area = RingArea(ring);
        area->CalculateLabelProps();
        part->SetGeometry(area);
    }

    // Updates the cadastre and returns a tool set to list by parcels; tests for the other lists
    // switch FByPAR off or add a flag. The tool gets plain pointers to the fixture's models and
    // line layers as they are now, so a test must finish changing parcels, stands and lines before
    // calling this.
    Owned<TSoupisParcel> Tool()
    {
        cadastre->UpdateAll();
        Owned<TSoupisParcel> tool = New<TSoupisParcel>();
        tool->FByPAR = true;
        tool->FForestModel = forest.Get();
        tool->FParcelModel = cadastre;
        tool->FDETLines = detailLines.Get();
        tool->FPARLines = parcelLines.Get();
        tool->FTolerance = 0.1;
        return tool;
    }

    // Collects the texts shown to the user. A test of a successful run asserts that there are
    // none, so that a refusal shows its wording instead of failing later on a missing file.
    const ScriptedPrompt prompt;
    QTemporaryDir folder;
    Owned<Tgis_ForestModel> forest = New<Tgis_ForestModel>();
    TOwnerEntity* const data = world->GetObjectModel()->AddNamed<TOwnerEntity>("DATA");
    // Initialised from data, so it must stay declared after it. Both are plain pointers into the
    // object model of the test world, a base class and therefore constructed earlier.
    Tgis_ParcelModel* const cadastre = data->AddNamed<Tgis_ParcelModel>("PARCELY");
    Tgis_Katastr* unit = nullptr;
    Tgis_SkupinaParcel* group = nullptr;
    Owned<TPolyLineCollection> detailLines;
    Owned<TPolyLineCollection> parcelLines;
};

// Calls the search beneath the listing directly, without DoIt, once for a parcel wholly on the map
// and then for one that reaches 30 m past its edge.
TEST_F(ParcelList, FindsTheStandsOnAParcelAndWhatLiesBeyondTheMap)
{
    Owned<TSoupisParcel> tool = Tool();
    // DoIt is not run in this test, so the search tree has to be prepared by hand before the first
    // FindForestUnits.
    tool->PrepareQTree();
    Tgis_PorostniSkupina* psk = nullptr;
    // Both start with values that the first parcel must not give, so the checks for false and 0
    // prove that the call writes them.
    bool castP = true;
    double difP = -1;
    Tgis_Parcela* inside = unit->GetParcelaCislo(1, 0, -1);
    Owned<TEntity> stands = tool->FindForestUnits(*inside, psk, nullptr, castP, difP);
    ASSERT_EQ(stands->ElementsCount(), 1);
    EXPECT_EQ(stands->Get(0)->GetPropertyByName("Oddeleni").ToInteger(), 1);
    EXPECT_FALSE(castP);
    EXPECT_EQ(difP, 0);
    ASSERT_NE(psk, nullptr);

    Tgis_Parcela* partly = unit->GetParcelaCislo(2, 0, -1);
    stands = tool->FindForestUnits(*partly, psk, nullptr, castP, difP);
    ASSERT_EQ(stands->ElementsCount(), 1);
    EXPECT_EQ(stands->Get(0)->GetPropertyByName("Oddeleni").ToInteger(), 2);
    EXPECT_TRUE(castP) << "0.3 ha beyond the map is more than the tolerance of 0.1 ha";
    // The uncovered part comes back in square metres, 30 × 100 = 3000, whereas the tolerance is in
    // hectares.
    EXPECT_NEAR(difP, 3000, 1e-6);

    // With 0.5 ha allowed, the same 0.3 ha passes: the parcel counts as whole and the difference
    // is reported as 0, not as 3000.
    tool->FTolerance = 0.5;
    stands = tool->FindForestUnits(*partly, psk, nullptr, castP, difP);
    EXPECT_FALSE(castP);
    EXPECT_EQ(difP, 0);
}

// Checks the layout cell by cell over two areas that are listed and one that is not. Indexes count
// from zero, so row 3 in the calls is the sheet's fourth row.
TEST_F(ParcelList, WorkbookHasTitleHeaderRowsAndSumsPerArea)
{
    // A second area, to show where the next one starts.
    Tgis_Katastr* second = cadastre->CreateKatastrCislo(600200);
    cadastre->CreateSkupinaParcelCislo(1);
    Parcel(7, 0, Rectangle(0, 0, 50, 50), 0.25);
    // An area without groups is left out, title and all.
    cadastre->CreateKatastrCislo(600300);
    cadastre->CreateParcelaCislo(9, 0, -1);
    // Makes 600200 the current area again after 600300 was created. The sheet is still expected to
    // begin with 600100, so the list is not confined to the current area.
    cadastre->SetActualKatastr(second);

    Owned<TSoupisParcel> tool = Tool();
    const QString path = folder.filePath("soupis.xls");
    // Scripts name the file with the separator of their own; the message shows the file as written.
    tool->FWorkbookFileName = folder.path() + "\\soupis.xls";
    // Adds a column behind the fixed ones: its name is the header at index 10 and each parcel's
    // value stands beneath as text.
    tool->FPARDynamicProps = "PARCAST";
    tool->DoIt();
    ASSERT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join("|").toStdString();
    // Reads the result through the published property, by name, as a script would. The path has a
    // forward slash although the file name was given with a backslash.
    EXPECT_EQ(tool->Class().FindPublicProperty(u"Written")->Get(*tool).ToText(), path);

    const std::unique_ptr<Workbook> book = ReadWorkbook(path);
    const Worksheet& sheet = book->Sheet(0);
    EXPECT_EQ(sheet.Name(), "Soupis parcel");
    EXPECT_EQ(sheet.Text(0, 0), "Katastr: 600100 Horní & <Dolní>");
    EXPECT_EQ(sheet.Text(1, 0), "Parcela č.");
    EXPECT_EQ(sheet.Text(1, 6), "Skupina parcel");
    EXPECT_EQ(sheet.Text(1, 10), "PARCAST");
    // Parcels 1 and 2 on rows 4 and 5; 3/1 has no part and no row.
    EXPECT_EQ(sheet.Number(3, 0), 1);
    EXPECT_EQ(sheet.Number(4, 0), 2);
    EXPECT_NEAR(sheet.Number(4, 3), 1.3, 1e-9);
    EXPECT_EQ(sheet.Text(3, 8), "1 A");
    EXPECT_EQ(sheet.Text(4, 8), "2 A");
    EXPECT_EQ(sheet.CellAt(3, 8)->kind, CellKind::Text) << "designations are text cells, not formulas";
    EXPECT_EQ(sheet.Text(3, 10), "1");
    EXPECT_EQ(sheet.Text(5, 1), "SUMA: ");
    // The sums must be live formulas, not just numbers. Each has to hold one reference that spans
    // exactly the parcel rows, index 3 to 4, in its own column.
    for (int column : {2, 3}) {
        const Cell* sum = sheet.CellAt(5, column);
        ASSERT_TRUE(sum && sheet.FormulaOf(*sum));
        QByteArray tokens = sheet.FormulaOf(*sum)->tokens;
        std::vector<formula::Reference> references;
        // Used here only to visit the references: the callback copies each one and changes none,
        // and the tokens are a copy, so the workbook stays as read.
        formula::ChangeReferences(tokens, [&](formula::Reference& r) { references.push_back(r); });
        ASSERT_EQ(references.size(), 1U);
        EXPECT_EQ(references[0].firstRow, 3);
        EXPECT_EQ(references[0].lastRow, 4);
        EXPECT_EQ(references[0].firstColumn, column);
    }
    // The number kept with the formula: 1.0 + 1.3.
    EXPECT_NEAR(sheet.Number(5, 2), 2.3, 1e-9);
    EXPECT_TRUE(book->Formats()[sheet.FormatAt(5, 2)].font.bold);
    // Row 7 stays empty; the next area starts on row 8.
    EXPECT_EQ(sheet.Text(7, 0), "Katastr: 600200 ");
    // The second block repeats the offsets of the first: title at 7, header at 8, first parcel
    // three rows below the title at 10, sum at 11. That makes 12 rows, so one row more would mean
    // that area 600300 had left something.
    EXPECT_EQ(sheet.Number(10, 0), 7);
    EXPECT_EQ(sheet.RowCount(), 12) << "the area without groups adds nothing";
}

// Checks the text of the page piece by piece, then lets a separate parser judge it as a whole.
TEST_F(ParcelList, HtmlTableIsWellFormedAndEscapesModelTexts)
{
    Owned<TSoupisParcel> tool = Tool();
    tool->FHTML = true;
    const QString path = folder.filePath("Soupis.htm");
    tool->FFileName = path;
    tool->DoIt();
    ASSERT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join("|").toStdString();

    // The page declares windows-1250, so its bytes must be decoded that way before accented names
    // can be compared.
    const QString text = FromWindows1250(ReadFile(path));
    EXPECT_TRUE(text.startsWith("<html>\r\n \r\n<head>"));
    EXPECT_TRUE(text.contains("charset=windows-1250"));
    EXPECT_TRUE(text.contains("<td colspan=\"10\"><font size=\"4\"><b> Katastr: 600100 Horní &amp; &lt;Dolní&gt;</b></font></td>"));
    // Number, sub-number and twice the acreage of parcel 2, with a decimal comma where the
    // workbook holds plain numbers.
    EXPECT_TRUE(text.contains("      <td>2</td>\r\n      <td>0</td>\r\n      <td>1,3</td>\r\n      <td>1,3</td>"))
        << text.toStdString();
    // Only tags without attributes match, so the title cell with its colspan is not counted. The
    // total is 1 + 10 + 8 = 19.
    EXPECT_EQ(text.count("<td>"), 1 + 10 + 2 * 4) << "separator, header, and four cells per parcel";
    EXPECT_TRUE(text.endsWith("  </tbody>\r\n</table>\r\n</body>\r\n</html>\r\n"));

    QProcess lint;
    // Needs xmllint on the machine: if it cannot be started, waitForFinished returns false and the
    // test fails.
    lint.start("xmllint", {"--html", "--noout", path});
    ASSERT_TRUE(lint.waitForFinished());
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
}

// Covers three kinds of group in one sheet: group 1 on the map, group 2 wholly off it and group 0
// with a parcel too small to list among the rest.
TEST_F(ParcelList, ByGroupsReducesPartialParcelsAndFlagsGroupsWithoutForest)
{
    // Group 2 lies beyond the map, group 0 holds a sliver.
    Tgis_SkupinaParcel* lost = cadastre->CreateSkupinaParcelCislo(2);
    // Parcel() reads this member, so it is switched before each parcel that is to land in another
    // group.
    group = lost;
    // The map ends at x 200, so no stand lies under this parcel.
    Parcel(5, 0, Rectangle(300, 0, 400, 100), 1.0);
    group = cadastre->CreateSkupinaParcelCislo(0);
    // 1 m by 10 m is 10 m², or 0.001 ha, below the limit of 0,0050 ha named in the heading of the
    // last block.
    Parcel(6, 2, Rectangle(100, 0, 101, 10), 0.001);

    Owned<TSoupisParcel> tool = Tool();
    tool->FBySKP = true;
    tool->FTest = true;
    const QString path = folder.filePath("skupiny.xls");
    tool->FWorkbookFileName = path;
    tool->DoIt();
    ASSERT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join("|").toStdString();

    const std::unique_ptr<Workbook> book = ReadWorkbook(path);
    const Worksheet& sheet = book->Sheet(0);
    const auto bold = [&](int row, int column) { return book->Formats()[sheet.FormatAt(row, column)].font.bold; };
    EXPECT_EQ(sheet.Text(1, 0), "SK.PARC.");
    EXPECT_EQ(sheet.Text(1, 9), "JED.ROZ.LESA");
    // Group 1: parcel 1 whole, parcel 2 with 0.3 ha beyond the map.
    EXPECT_EQ(sheet.Number(3, 0), 1);
    EXPECT_EQ(sheet.Text(3, 1), "");
    EXPECT_NEAR(sheet.Number(3, 4), 1.0, 1e-9);
    EXPECT_EQ(sheet.Text(3, 9), "1 A");
    // The mark of a parcel only partly under the map; the same cell is empty for parcel 1, which
    // is wholly covered.
    EXPECT_EQ(sheet.Text(4, 1), "čp.");
    EXPECT_EQ(sheet.Number(4, 2), 2);
    EXPECT_NEAR(sheet.Number(4, 4), 1.0, 1e-9) << "1.3 ha reduced to the covered 10,000 of 13,000 m²";
    EXPECT_NEAR(sheet.Number(4, 6), 3000, 1e-6);
    EXPECT_EQ(book->Formats()[sheet.FormatAt(4, 6)].numberFormat, "0.0000");
    EXPECT_EQ(sheet.Text(4, 9), "2 A");
    // The group's total, the stand groups' area counting.
    EXPECT_NEAR(sheet.Number(5, 4), 2.0, 1e-9);
    EXPECT_NEAR(sheet.Number(5, 5), 2.0, 1e-9);
    EXPECT_NEAR(sheet.Number(5, 6), 2.0, 1e-9);
    EXPECT_TRUE(bold(5, 6));
    EXPECT_FALSE(bold(5, 5));
    // Group 2: nothing of the map under it.
    EXPECT_EQ(sheet.Text(7, 0), "2 ERROR: buď malá plocha nebo lin kresba!");
    EXPECT_EQ(book->Formats()[sheet.FormatAt(7, 0)].font.color, kRed) << "the error row is red";
    EXPECT_TRUE(bold(7, 0));
    // Parcel 5 has 1.0 ha on record, but none of it is covered, so the reduced acreage is 0.
    EXPECT_EQ(sheet.Number(8, 4), 0);
    EXPECT_EQ(sheet.Text(10, 0), "SOUČET:");
    // Group 2 adds 0, and group 0 is left out: its 0.001 ha would already exceed the allowed
    // deviation of 1e-9.
    EXPECT_NEAR(sheet.Number(10, 4), 2.0, 1e-9);
    EXPECT_EQ(sheet.Text(12, 0), "SOUČET UŽITÝCH PLOCH A VÝMĚR:");
    EXPECT_NEAR(sheet.Number(12, 5), 2.0, 1e-9);
    // Group 0's block follows.
    EXPECT_EQ(sheet.Text(14, 0), "Parcely s výměrou pod 0,0050 ha:");
    // The parcel 6/2 takes two cells, the number and then the sub-number.
    EXPECT_EQ(sheet.Number(15, 2), 6);
    EXPECT_EQ(sheet.Number(15, 3), 2);
    EXPECT_NEAR(sheet.Number(15, 4), 0.001, 1e-9);
    // The lines that gave no area are left in the object model, for the user to look at.
    EXPECT_NE(world->GetObjectModel()->FindElementName("L"), nullptr);
}

// Runs one tool twice into the same file: first for all compartments, then from compartment 2 up
// and with the stand-group column.
TEST_F(ParcelList, ByCompartmentsListsEachParcelUnderItsStand)
{
    Owned<TSoupisParcel> tool = Tool();
    tool->FByPAR = false;
    tool->FMinODD = 1;
    tool->FDynamicProps = "Skupina";
    const QString path = folder.filePath("oddeleni.xls");
    tool->FWorkbookFileName = path;
    tool->DoIt();
    ASSERT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join("|").toStdString();

    const std::unique_ptr<Workbook> book = ReadWorkbook(path);
    const Worksheet& sheet = book->Sheet(0);
    EXPECT_EQ(sheet.Text(0, 0), "ODDĚLENÍ");
    EXPECT_EQ(sheet.Text(0, 3), "") << "no stand-group column without ByPSK";
    EXPECT_EQ(sheet.Text(0, 10), "Cela");
    EXPECT_EQ(sheet.Text(0, 11), "Skupina");
    // One header row and one row for each of parcels 1 and 2; parcel 3/1 has no part that could
    // lie in a stand.
    ASSERT_EQ(sheet.RowCount(), 3);
    // Parcel 1 lies wholly in the stand of compartment 1; parcel 2 only in part in that of compartment 2.
    EXPECT_EQ(sheet.Text(1, 0), "1");
    EXPECT_EQ(sheet.Text(1, 1), "A");
    EXPECT_EQ(sheet.Number(1, 4), 600100);
    EXPECT_EQ(sheet.Number(1, 6), 1);
    EXPECT_NEAR(sheet.Number(1, 9), 1.0, 1e-9);
    EXPECT_EQ(sheet.Number(1, 10), 1);
    EXPECT_EQ(sheet.Text(1, 11), "1");
    EXPECT_EQ(sheet.Text(2, 0), "2");
    EXPECT_EQ(sheet.Number(2, 6), 2);
    // Column 8 holds the whole parcel's acreage and column 9 what lies in this stand: 1.3 ha
    // against 100 m × 100 m = 1.0 ha. Column 10 is therefore 0 here and 1 for parcel 1.
    EXPECT_NEAR(sheet.Number(2, 8), 1.3, 1e-9);
    EXPECT_NEAR(sheet.Number(2, 9), 1.0, 1e-9);
    EXPECT_EQ(sheet.Number(2, 10), 0);

    tool->FMinODD = 2;
    tool->FByPSK = true;
    // The second run must replace the first run's workbook; two rows in place of three show that
    // it did.
    tool->DoIt();
    const std::unique_ptr<Workbook> limited = ReadWorkbook(path);
    ASSERT_EQ(limited->Sheet(0).RowCount(), 2) << "compartment 1 is below MinODD";
    EXPECT_EQ(limited->Sheet(0).Text(0, 3), "SKUPINA");
    EXPECT_EQ(limited->Sheet(0).Text(1, 3), "1");
}

// Each parcel is set up to land on a different sheet: parcel 1 is recorded as 2 but lies wholly
// under forest, and parcel 2 is recorded as 10 but has 0.3 ha on land 512.
TEST_F(ParcelList, LandUseReportsCompareTheCadastreWithTheMap)
{
    // Unforested land 512 covers the 30 m of parcel 2 beyond compartment 2.
    Stand(3, 200, 30, "512")->SetSkupinaParcel(group);
    forest->UpdateAll();
    // The new layer needs the third ring for the added stand, and it must be in place before
    // Tool() takes its pointer.
    detailLines = LineLayer({Rectangle(0, 0, 100, 100), Rectangle(100, 0, 200, 100), Rectangle(200, 0, 230, 100)});
    Tgis_Parcela* first = unit->GetParcelaCislo(1, 0, -1);
    Tgis_Parcela* second = unit->GetParcelaCislo(2, 0, -1);
    first->FKultura = 2;
    second->FKultura = 10;
    second->FPUPFL = true;
    for (Tgis_Parcela* parcel : {first, second})
        parcel->GetFirstParCast()->FParZar = true;

    Owned<TSoupisParcel> tool = Tool();
    tool->FByPAR = false;
    tool->FKultury = true;
    const QString path = folder.filePath("kultury.xls");
    tool->FWorkbookFileName = path;
    tool->DoIt();
    ASSERT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join("|").toStdString();

    const std::unique_ptr<Workbook> book = ReadWorkbook(path);
    // All three sheets are written even when one has nothing to report: the first holds just its
    // title and header.
    ASSERT_EQ(book->SheetCount(), 3);
    EXPECT_EQ(book->Sheet(0).Name(), "Ostatní pozemky");
    EXPECT_EQ(book->Sheet(1).Name(), "Převod do kultury 10");
    EXPECT_EQ(book->Sheet(2).Name(), "Převod z kultury 10");

    const Worksheet& into = book->Sheet(1);
    EXPECT_EQ(into.Text(0, 1), "Převod do kultury 10");
    EXPECT_EQ(into.Text(1, 5), "VÝMĚRA / PLOCHA");
    // Only "VÝMĚRA" is bold.
    const Cell* header = into.CellAt(1, 5);
    ASSERT_TRUE(header && header->runs);
    // Two runs of characters: bold from 0, and plain from 6, right behind the six letters of the
    // first word. The cell's own format must not be bold, or the emphasis would not come from the
    // runs.
    ASSERT_EQ(header->runs->size(), 2u);
    EXPECT_EQ((*header->runs)[0].first, 0);
    EXPECT_TRUE((*header->runs)[0].font.bold);
    EXPECT_EQ((*header->runs)[1].first, 6);
    EXPECT_FALSE((*header->runs)[1].font.bold);
    EXPECT_FALSE(book->Formats()[header->format].font.bold);
    EXPECT_GT(into.ColumnWidth(1).value_or(0), 2) << "the columns are fitted to their contents";
    EXPECT_EQ(book->Formats()[into.FormatAt(1, 0)].rotation, 90);
    EXPECT_EQ(into.Number(2, 2), 1);
    EXPECT_EQ(into.Text(2, 4), "") << "wholly under forest";
    EXPECT_NEAR(into.Number(2, 5), 1.0, 1e-9);
    EXPECT_TRUE(book->Formats()[into.FormatAt(2, 5)].font.bold) << "the recorded acreage";
    EXPECT_EQ(into.Number(2, 6), 2);
    EXPECT_EQ(into.Number(2, 7), 10);
    EXPECT_EQ(into.Text(2, 8), "1 A");
    EXPECT_EQ(into.RowCount(), 3);

    const Worksheet& outOf = book->Sheet(2);
    EXPECT_EQ(outOf.Text(1, 9), "JINÝ POZEMEK");
    EXPECT_EQ(outOf.Number(2, 2), 2);
    // Only a part of parcel 2 changes, hence the mark, and the area is the measured 30 m × 100 m =
    // 0.3 ha. It is not bold, which sets it apart from a recorded acreage.
    EXPECT_EQ(outOf.Text(2, 4), "č.");
    EXPECT_NEAR(outOf.Number(2, 5), 0.3, 1e-9);
    EXPECT_FALSE(book->Formats()[outOf.FormatAt(2, 5)].font.bold);
    EXPECT_EQ(outOf.Number(2, 6), 10);
    EXPECT_EQ(outOf.Number(2, 7), 14) << "no kind of unforested land";
    EXPECT_EQ(outOf.Text(2, 8), "3 A");
    EXPECT_EQ(outOf.Number(2, 9), 512);

    EXPECT_EQ(book->Sheet(0).Text(0, 1), "Nesoulad PUPFL - ostatní pozemky");
    EXPECT_EQ(book->Sheet(0).RowCount(), 2) << "nothing numbered 900 to 1000 lies on the forest land";
}

// Each case spoils one setting of a tool that could otherwise write the HTML table, and expects a
// message and no file.
TEST_F(ParcelList, RefusesWhatItCannotListBeforeWritingAnything)
{
    // The label names the case in a failure, the function spoils the tool, and the message is only
    // the beginning of the text expected.
    struct Case {
        const char* what;
        std::function<void(TSoupisParcel&)> change;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"no parcels", [](TSoupisParcel& t) { t.FParcelModel = nullptr; }, "Model parcel neni definován"},
        {"no detail lines", [](TSoupisParcel& t) { t.FDETLines = nullptr; }, "Vrstva Linií DETailu"},
        {"no parcel lines", [](TSoupisParcel& t) { t.FPARLines = nullptr; }, "Vrstva Linií PARcel"},
        {"HTML by groups", [](TSoupisParcel& t) { t.FBySKP = true; }, "Do HTML lze zapsat jen"},
        {"HTML land use", [](TSoupisParcel& t) { t.FKultury = true; }, "Do HTML lze zapsat jen"},
        {"valid groups without areas", [](TSoupisParcel& t) { t.FAutoValidSKP = true; }, "Vrstva ARE_DET"},
    };
    for (const Case& c : cases) {
        // A fresh tool for each case, so that one case's change does not carry over; the changes
        // touch the tool's pointers and flags, not the fixture's models.
        Owned<TSoupisParcel> tool = Tool();
        tool->FHTML = true;
        tool->FFileName = folder.filePath("refused.htm");
        c.change(*tool);
        tool->DoIt();
        ASSERT_FALSE(prompt.Texts().isEmpty()) << c.what;
        // The prompt gathers the texts of all cases so far, so only the newest belongs to this
        // one.
        EXPECT_TRUE(prompt.Texts().last().startsWith(c.message)) << c.what << ": " << prompt.Texts().last().toStdString();
        EXPECT_FALSE(QFile::exists(tool->FFileName)) << c.what;
    }
}

} // namespace
} // namespace kib::test
