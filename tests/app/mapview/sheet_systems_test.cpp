/*
 * Exercises the map sheet systems of the program: space trees, the SMO sheets built on them, ZM
 * and cadastral sheets, user map spaces and the guide that gathers sheets of several kinds. Each
 * test builds its objects through a common fixture, which registers the classes, points the
 * program folder at the shipped files and offers a temporary folder for lists and models. Points
 * go in as internal coordinates, and names, rectangles or sheet pointers come back to be compared
 * with values worked out by hand. Stored forms are checked by saving a model and loading it again,
 * once in a second process. Tilings and containment are measured with GEOS, so that the geometry
 * under test is not checked by itself.
 */
#include "app/gis/register.h"
#include "app/mapview/register_content.h"
#include "app/mapview/sheets/cadastral_sheets.h"
#include "app/mapview/sheets/guide.h"
#include "app/mapview/sheets/zm_sheets.h"
#include "app/scripttools/register.h"
#include "draw/geometry/wcs_world.h"
#include "geo/space/poly_element.h"
#include "kernel/model_file/loader.h"
#include "kernel/model_file/saver.h"
#include "kernel/model_file/value_stream.h"
#include "platform/core/error.h"
#include "platform/core/paths.h"
#include "script/register.h"
#include "tests/support/new_process.h"
#include "tests/support/script_fixture.h"
#include "tests/support/test_devices.h"
#include "tests/support/test_support.h"

#include <geos_c.h>

#include <gtest/gtest.h>

#include <random>

namespace kib {
namespace {

using namespace test;

// Sets up what the tests share. The program folder is global state: the constructor points it at
// the shipped files, since the shipped sheet list and the cadastral models are read from there,
// and the destructor clears it. A test that redirects the folder in between has to put it back
// itself before it reads shipped files again.
class SheetSystemsTest : public testing::Test, public ScriptFixture {
protected:
    SheetSystemsTest()
    {
        RegisterGis();
        RegisterMapContent();
        RegisterScriptTools();
        SetProgramFolder(ProgramPath());
    }
    ~SheetSystemsTest() override { SetProgramFolder({}); }

    /// A root with the SMO 50 sheets of the list lines, below a header line.
    Owned<TSMO> Root(const QStringList& lines = {"29 52 TEST Zkouska"})
    {
        Owned<TSMO> root = New<TSMO>();
        root->Create_SMO_50_ByScript(List(lines));
        return root;
    }

    QString List(const QStringList& lines, const QString& name = "MAPLSMO.TXT")
    {
        return folder.Write(name, ("Nejsou to oficiální názvy\r\n" + lines.join("\r\n") + "\r\n").toLatin1());
    }

    // Saves the element to the temporary folder and returns what is read back, as a separate
    // object of the same class. The file name is fixed, so a second call within one test
    // overwrites the first file.
    template <class T>
    Owned<T> ThroughFile(T& element)
    {
        SaveModel(element, folder.Path("model.zrn"));
        return OwnedAs<T>(LoadModel(folder.Path("model.zrn")));
    }

    TempFolder folder;
};

// The arguments follow the order of the rectangle: west, south, east, north. Callers that hand the
// space to a tree call Release, because the tree owns its spaces from then on.
Owned<TSpaceTree> Space(double minX, double minY, double maxX, double maxY)
{
    Owned<TSpaceTree> space = New<TSpaceTree>();
    space->SetByDoubleRect({minX, minY, maxX, maxY});
    return space;
}

// Space trees.

TEST_F(SheetSystemsTest, SpaceTreeFindsSpacesStrictlyInsideAndKeepsItsOrder)
{
    const auto tree = New<TSpaceTree>();
    TSpaceTree* west = Space(0, 0, 10, 10).Release();
    TSpaceTree* east = Space(10, 0, 20, 10).Release();
    TSpaceTree* above = Space(10, 10, 20, 20).Release();
    // East is added before west on purpose: the west space has its centre at X 5, before the first
    // column's MinX of 10, and so must open a column in front. The third space has its centre at X
    // 15, inside the column 10 to 20, and joins it above the east one.
    tree->AddSpace(east);
    tree->AddSpace(west);
    tree->AddSpace(above);
    EXPECT_EQ(tree->GetColumnCount(), 2);
    EXPECT_EQ(tree->GetSpace(0, 0), west);
    EXPECT_EQ(tree->GetSpace(1, 1), above);
    EXPECT_EQ(tree->GetSpace(2, 0), nullptr);
    EXPECT_EQ(tree->GetSpace(1, 2), nullptr);
    EXPECT_EQ(tree->FindSpaceByCoord(5, 5), west);
    EXPECT_EQ(tree->FindSpaceByCoord(15, 15), above);
    // A common edge is in neither space; the tree's outer edge passes the first level alone.
    EXPECT_EQ(tree->FindSpaceByCoord(10, 5), nullptr);
    EXPECT_EQ(tree->FindSpaceByCoord(15, 10), nullptr);
    // The first argument is the depth. At level 0 the tree answers for itself and accepts X 0 on
    // its own outer edge; at level 1 the same point lies on the west edge of a space and is
    // refused.
    EXPECT_EQ(tree->FindLevelSpace(0, 0, 5), tree.Get());
    EXPECT_EQ(tree->FindLevelSpace(1, 0, 5), nullptr);
    EXPECT_EQ(tree->GetDoubleRect(), (TDoubleRect{0, 0, 20, 20}));

    // A centre on a column's edge opens a column; equal MinY keep the order of adding.
    TSpaceTree* straddling = Space(5, 30, 15, 40).Release();
    tree->AddSpace(straddling);
    EXPECT_EQ(tree->GetColumnCount(), 3) << "a centre on a column's edge is in no column";
    // Centre X 15 is strictly inside the column 10 to 20 but on the edge of the straddling column
    // 5 to 15, so the space joins column 1. Its MinY of 0 equals that of the east space, which was
    // there first, so it takes index 1 and pushes the upper space to index 2.
    TSpaceTree* second = Space(10, 0, 20, 10).Release();
    tree->AddSpace(second);
    EXPECT_EQ(tree->GetColumn(1)->GetSpace(1), second);
}

TEST_F(SheetSystemsTest, SpaceTreeColumnEdgeAndEmptySpaces)
{
    const auto tree = New<TSpaceTree>();
    tree->AddSpace(Space(0, 0, 10, 10).Release());
    tree->AddSpace(Space(10, 20, 30, 30).Release());  // centre 20 lies beyond the first column
    tree->AddSpace(Space(-10, 20, 10, 30).Release()); // centre 0: the first column's west edge
    EXPECT_EQ(tree->GetColumnCount(), 3);
    // A new column goes before the first whose MinX lies east of the space's centre.
    EXPECT_EQ(tree->GetColumn(1)->GetSpace(0)->GetMinX(), -10);

    // None of the three spaces has spaces of its own, so all of them count as empty. The columns
    // they leave behind must go as well, or the column count would stay at 3.
    tree->FreeEmptySpaces();
    EXPECT_TRUE(tree->GetNoSpaces());
    EXPECT_EQ(tree->GetColumnCount(), 0);
}

// The columns keep the extents of their spaces for the lookups; they follow removals, and moves once told.
TEST_F(SheetSystemsTest, SpaceTreeLookupsFollowChanges)
{
    const auto tree = New<TSpaceTree>();
    TSpaceTree* low = Space(0, 0, 10, 10).Release();
    TSpaceTree* high = Space(0, 10, 10, 20).Release();
    tree->AddSpace(low);
    tree->AddSpace(high);
    // Freeing a space takes it out of its column without a call on the tree, and the lookups must
    // notice that at once. Otherwise the search at (5, 5) could return a freed object.
    low->Free();
    EXPECT_EQ(tree->FindSpaceByCoord(5, 5), nullptr);
    EXPECT_EQ(tree->FindSpaceByCoord(5, 15), high);
    high->SetByDoubleRect({0, 30, 10, 40});
    // A space that moves does not report it, so the cached extents are stale until UpdateRect.
    // After it, the old place at Y 15 finds nothing, Y 35 finds the space and the tree's rectangle
    // has shrunk to the moved space.
    tree->UpdateRect();
    EXPECT_EQ(tree->FindSpaceByCoord(5, 15), nullptr);
    EXPECT_EQ(tree->FindSpaceByCoord(5, 35), high);
    EXPECT_EQ(tree->GetDoubleRect(), (TDoubleRect{0, 30, 10, 40}));
    tree->GetColumn(0)->AddElement(New<TRectEntity>().Release());
    EXPECT_EQ(tree->FindSpaceByCoord(5, 35), high) << "a stranger in a column is passed over";

    const auto loaded = ThroughFile(*tree);
    EXPECT_NE(loaded->FindSpaceByCoord(5, 35), nullptr);
}

TEST_F(SheetSystemsTest, SpaceTreeWithoutMatrixLoadsWithoutOne)
{
    const auto tree = Space(0, 0, 1, 1);
    const auto loaded = ThroughFile(*tree);
    EXPECT_FALSE(loaded->HasMatrix());
    EXPECT_TRUE(loaded->GetNoSpaces());
    // GetMatrix creates the matrix when there is none, so HasMatrix and GetNoSpaces are asked
    // before it. The count of 1 afterwards is the matrix just made, which lives among the tree's
    // elements.
    EXPECT_NE(loaded->GetMatrix(), nullptr);
    EXPECT_EQ(loaded->Count(), 1);
}

// The stored form names the matrix by its number among the elements read so far.
TEST_F(SheetSystemsTest, SpaceTreeRefusesAMatrixThatIsNoneOrMissing)
{
    const auto tree = New<TSpaceTree>();
    tree->AddSpace(Space(0, 0, 1, 1).Release());
    // Save writes the matrix's ID as its number. With 0 it points at the first entry of the index
    // handed to Load, which lets the test choose what stands in that place.
    tree->GetMatrix()->SetID(0);
    ValueWriter writer;
    tree->Save(writer);
    const QByteArray bytes = writer.TakeBytes();
    // Loads the same bytes against a chosen index of earlier elements. The leading string that
    // Save wrote has to be consumed first, since Load starts after it.
    const auto read = [&](const ElementIndex& index) {
        ValueReader reader(bytes, "strom.zrn");
        reader.ReadString();
        const auto loaded = New<TSpaceTree>();
        loaded->Load(reader, index);
        return loaded->HasMatrix();
    };
    const auto matrix = New<TSpaceMatrix>();
    EXPECT_TRUE(read({matrix.Get()}));
    const auto stranger = New<TSpaceTree>();
    // Number 0 now leads to an element of another class, and in the next line to no element at
    // all. Both must end in an error rather than in a tree that holds a wrong or missing matrix.
    EXPECT_THROW(read({stranger.Get()}), Error);
    EXPECT_THROW(read({}), Error);
}

// The SMO sheets.

TEST_F(SheetSystemsTest, SMONamesOfAPoint)
{
    const auto root = Root();
    // The sheet's north-east corner is (-725000, -1040000), and columns count west, rows south.
    // The point lies 18100 west and 5800 south: 18100 / 2500 gives column 7 and 5800 / 2000 gives
    // row 2, hence 7-2. SMO 10 rounds both down to even numbers, 6-2. The quarter of 12500 by
    // 10000 is the north-west one, number 1. Inside 7-2 the point is 600 west and 1800 south, in
    // the south-east quarter, number 4.
    const double x = -743100, y = -1045800;
    EXPECT_EQ(root->GetName(SmoLevel::SMO_50, x, y), "Zkouska");
    EXPECT_EQ(root->GetName(SmoLevel::SMO_25, x, y), "TEST25-1");
    EXPECT_EQ(root->GetName(SmoLevel::SMO_10, x, y), "TEST 6-2");
    EXPECT_EQ(root->GetName(SmoLevel::SMO_5, x, y), "TEST 7-2");
    EXPECT_EQ(root->GetName(SmoLevel::SMO_2, x, y), "TEST 7-2 / 4");
    EXPECT_EQ(root->GetFullName(SmoLevel::SMO_50, x, y), "Zkouska  ");
    EXPECT_EQ(root->GetFullName(SmoLevel::SMO_25, x, y), "Zkouska  25-1");
    EXPECT_EQ(root->GetFullName(SmoLevel::SMO_5, x, y), "Zkouska    7-2");
    EXPECT_EQ(root->GetFullName(SmoLevel::SMO_2, x, y), "Zkouska    7-2 / 4");
    EXPECT_EQ(
        ScriptFixture::Run(QString("root:TElement = \"%1\"\nroot.GetSMO_5Name(\"-743100\", \"-1045800\")")
                               .arg(root->Handle())),
        "TEST 7-2");

    // These names are parts to be put together, unlike those of GetName: the SMO 25 entry is the
    // bare quarter number and the SMO 2 entry is a suffix with its leading blank and slash.
    TSMO::Names names;
    root->GetSMONamesByCoord(x, y, names);
    EXPECT_EQ(QStringList({names.name50, names.name25, names.name10, names.name5, names.name2}),
              QStringList({"Zkouska", "1", "TEST 6-2", "TEST 7-2", " / 4"}));

    const TSMO_50* sheet = root->GetSMO_50(x, y);
    ASSERT_NE(sheet, nullptr);
    // The list numbers give the corner nearest the origin: 29 * 25000 = 725000 for the east edge
    // and 52 * 20000 = 1040000 for the north edge. The sheet reaches 25000 further west and 20000
    // further south.
    EXPECT_EQ(sheet->GetDoubleRect(), (TDoubleRect{-750000, -1060000, -725000, -1040000}));
}

/// A point and what each level is called there; the empty names belong to no sheet.
struct PointCase {
    const char* what;
    double x;
    double y;
    const char* name5;
    const char* name10;
    const char* name25;
    const char* fullName50;
};

// Distances from the north-east corner are rounded to whole metres before they are divided, with
// halves going to the even number. That explains the odd results at the rims: 24999.6 becomes
// 25000, and 25000 / 2500 is column 10, though the columns of a sheet run from 0 to 9. A point
// exactly on an edge belongs to no sheet, as in the space trees.
TEST_F(SheetSystemsTest, SMOEdgesRoundingAndQuarters)
{
    const auto root = Root({"29 52 TEST Zkouska", "30 52 WEST Zapad"});
    const double east = -725000, north = -1040000;
    const PointCase cases[] = {
        {"edge of two SMO 50 sheets", -750000, -1045000, "", "", "", "Není"},
        {"outer edge", east, -1045000, "", "", "", "Není"},
        {"outside", 0, 0, "", "", "", "Není"},
        {"under half a metre from the west edge", -749999.6, north - 100, "TEST 10-0", "TEST 10-0",
         "TEST25-1", "Zkouska  "},
        {"under half a metre from the south edge", east - 100, -1059999.6, "TEST 0-10", "TEST 0-10",
         "TEST25-4", "Zkouska  "},
        {"2499.5 rounds up", east - 2499.5, north - 1, "TEST 1-0", "TEST 0-0", "TEST25-2", "Zkouska  "},
        {"2498.5 rounds to even", east - 2498.5, north - 1, "TEST 0-0", "TEST 0-0", "TEST25-2", "Zkouska  "},
        {"column 5 row 4", east - 13000, north - 9000, "TEST 5-4", "TEST 4-4", "TEST25-1", "Zkouska  "},
        {"column 4 row 5", east - 11000, north - 11000, "TEST 4-5", "TEST 4-4", "TEST25-4", "Zkouska  "},
        {"column 9 row 9", east - 24000, north - 19000, "TEST 9-9", "TEST 8-8", "TEST25-3", "Zkouska  "},
    };
    for (const PointCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(root->GetName(SmoLevel::SMO_5, c.x, c.y), c.name5);
        EXPECT_EQ(root->GetName(SmoLevel::SMO_10, c.x, c.y), c.name10);
        EXPECT_EQ(root->GetName(SmoLevel::SMO_25, c.x, c.y), c.name25);
        EXPECT_EQ(root->GetFullName(SmoLevel::SMO_50, c.x, c.y), c.fullName50);
        TSMO::Names names;
        root->GetSMONamesByCoord(c.x, c.y, names);
        // For a point outside all sheets the name parts are blanks, not empty strings. The five
        // fields joined together make four blanks.
        if (QString(c.name5).isEmpty()) {
            EXPECT_EQ(names.name50 + names.name10 + names.name5 + names.name2 + names.name25, "    ");
        }
    }
}

TEST_F(SheetSystemsTest, SMODetailAndCopies)
{
    const auto root = Root();
    TSMO_50* sheet = root->Get_SMO_50_ByAbbrev("TEST");
    ASSERT_NE(sheet, nullptr);
    // The search by name ignores case, while the one by abbreviation does not.
    EXPECT_EQ(root->Get_SMO_50_ByName("zkouska"), sheet);
    EXPECT_EQ(root->Get_SMO_50_ByAbbrev("test"), nullptr);

    // SMO 10 sheets are numbered by the even column and row of their north-east SMO 5 sheet, so
    // 3-7 is brought down to 2-6 and the second call finds the same sheet. Its east edge is
    // -725000 - 2 * 2500 = -730000 and its north edge -1040000 - 6 * 2000 = -1052000.
    TSMO_10* sheet10 = sheet->Add_SMO_10_ByCR(3, 7);
    EXPECT_EQ(sheet->Add_SMO_10_ByCR(2, 6), sheet10);
    EXPECT_EQ(sheet10->GetName(), "TEST 2-6");
    EXPECT_EQ(sheet10->GetDoubleRect(), (TDoubleRect{-735000, -1056000, -730000, -1052000}));

    sheet->Make25Detail();
    TSMO_25* first = sheet->Get_SMO_25_ByCR(0, 0);
    // Make25Detail does not look for sheets that exist already: a second call adds four more,
    // giving eight. A lookup by column and row then meets a new sheet before the old one, so
    // pointers taken earlier no longer match what the lookup returns.
    sheet->Make25Detail();
    EXPECT_EQ(sheet->ElementsOf<TSMO_25>().size(), 8u);
    EXPECT_NE(sheet->Get_SMO_25_ByCR(0, 0), first) << "the sheets made last come first";
    EXPECT_EQ(sheet->Get_SMO_25_ByCR(0, 0)->GetName(), "TEST25-2");
    EXPECT_EQ(sheet->Get_SMO_25_ByCR(0, 0)->GetFullName(), "Zkouska  25-2");

    TSMO_5* sheet5 = root->Add_SMO_5_ByAbbrev(7, 2, "TEST");
    ASSERT_NE(sheet5, nullptr);
    EXPECT_EQ(root->GetSMO_5(-743100, -1045800), sheet5);
    EXPECT_EQ(root->GetSMO_10(-743100, -1045800)->GetName(), "TEST 6-2");
    // The sheet itself puts two blanks between the name and the numbers, while the root's
    // GetFullName for the same level puts four. The two texts are not interchangeable in a
    // comparison.
    EXPECT_EQ(sheet5->GetFullName(), "Zkouska  7-2");
    // Columns grow to the west, so the left neighbour of 7-2 is 8-2, and rows grow to the south,
    // so the one above is 7-1. The name is computed from the numbers, whether or not that sheet
    // exists; GetNeighbour needs the sheet itself and gives null without it.
    EXPECT_EQ(sheet5->GetNeighbourName(TMapSpace::Side::Left), "TEST 8-2");
    EXPECT_EQ(sheet5->GetNeighbourName(TMapSpace::Side::Top), "TEST 7-1");
    EXPECT_EQ(sheet5->GetNeighbour(TMapSpace::Side::Right), nullptr) << "no detail there";
    EXPECT_EQ(sheet5->GetPageWidth(), 0.5);

    // The copy holds its own two by two SMO 2 sheets and bears a single blank as its name. The
    // finer sheets keep the name of the original because they are named before that change.
    const Owned<TMapSpace> copy = sheet5->GetSelfCopyWithDetail();
    EXPECT_EQ(copy->GetName(), " ");
    EXPECT_EQ(copy->GetColumnCount(), 2);
    const auto* copied = As<TSMO_5>(copy.Get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->Get_SMO_2_ByCR(1, 1)->GetName(), "TEST 7-2 / 3") << "made before the copy is renamed";
    EXPECT_EQ(sheet5->Add_SMO_2_ByCR(0, 1)->GetName(), "TEST 7-2 / 4");
    EXPECT_EQ(sheet5->Get_SMO_2_ByCR(0, 1)->GetColRowText(), "7-2 / 4");

    const Owned<TMapSpace> copy10 = sheet->GetSelfCopyWithDetail10();
    EXPECT_EQ(copy10->GetName(), " ");
    // Column 9 and row 9 are brought down to 8-8, the last SMO 10 sheet of the ten by ten grid.
    EXPECT_EQ(As<TSMO_50>(copy10.Get())->Get_SMO_10_ByCR(9, 9)->GetName(), "TEST 8-8");
}

TEST_F(SheetSystemsTest, SMODetailForAnEntityKeepsOnlyWhatItOverlaps)
{
    const auto root = Root({"29 52 TEST Zkouska", "30 52 WEST Zapad"});
    const auto area = New<TRectEntity>();
    // The area reaches from 17600 to 18100 west and from 5000 to 5800 south of the corner. Both
    // ends fall in column 7 and row 2, so exactly one SMO 5 sheet may remain, and the neighbouring
    // WEST sheet must get no detail.
    area->SetByDoubleRect({-743100, -1045800, -742600, -1045000});
    root->SetCreate5DetailByEntity(area.Get());
    TSMO_50* sheet = root->Get_SMO_50_ByAbbrev("TEST");
    int count5 = 0;
    // The outer walk visits the SMO 10 sheets, the inner one their SMO 5 sheets. An SMO 10 sheet
    // that misses the area must be gone too, not merely be empty.
    sheet->ForEachSpace([&](TSpaceTree& sheet10) {
        EXPECT_TRUE(static_cast<TRectEntity&>(sheet10).IsOverRegion(-743100, -1045800, -742600, -1045000));
        sheet10.ForEachSpace([&](TSpaceTree&) { ++count5; });
    });
    EXPECT_EQ(count5, 1);
    EXPECT_NE(root->GetSMO_5(-743100, -1045800), nullptr);
    EXPECT_TRUE(root->Get_SMO_50_ByAbbrev("WEST")->GetNoSpaces());
}

TEST_F(SheetSystemsTest, SheetListReadsFixedColumnsAndRefusesABadLine)
{
    const auto root = Root({"  29 52  TEST   Name with  blanks that is longer than thirty", "  30 52  AB"});
    ASSERT_EQ(root->Sheets50().size(), 2u);
    // The name is cut after 30 characters, and the double blank inside it is kept. A reader that
    // split the line at blanks would lose both rules.
    EXPECT_EQ(root->Get_SMO_50_ByAbbrev("TEST")->GetName(), "Name with  blanks that is long");
    EXPECT_EQ(root->Get_SMO_50_ByAbbrev("AB")->GetName(), "") << "the line ends before the name";

    for (const QStringList& lines :
         {QStringList{"29 52 TEST A", "3 52 BAD  B"}, QStringList{"29 52 TEST A", ""}}) {
        const auto failing = New<TSMO>();
        try {
            failing->Create_SMO_50_ByScript(List(lines, "BAD.TXT"));
            ADD_FAILURE() << "no error";
        } catch (const Error& error) {
            EXPECT_TRUE(error.Text().contains("BAD.TXT")) << error.Text().toStdString();
            EXPECT_TRUE(error.Text().contains("řádek 3")) << error.Text().toStdString();
        }
        EXPECT_TRUE(failing->GetNoSpaces()) << "no sheet of a refused list";
    }
    const auto missing = New<TSMO>();
    EXPECT_THROW(missing->Create_SMO_50_ByScript(folder.Path("NONE.TXT")), Error);
}

TEST_F(SheetSystemsTest, ShippedSheetListCoversTheCountry)
{
    const auto root = New<TSMO>();
    // Asking for the sheets is enough here; with automatic creation on, they come from the list in
    // the program folder without an explicit call to read it.
    root->SetAutoCreate50(true);
    EXPECT_EQ(root->Sheets50().size(), 320u);
    EXPECT_EQ(root->GetName(SmoLevel::SMO_50, -743100, -1045800), "SMO 29-52");
    EXPECT_EQ(root->GetName(SmoLevel::SMO_5, -743100, -1045800), "2952 7-2");
    // Prague, Ostrava and the far west.
    for (TDoubleCoord point : {TDoubleCoord{-743000, -1043000}, {-470000, -1102000}, {-880000, -1030000}})
        EXPECT_NE(root->GetSMO_50(point.X, point.Y), nullptr);
}

TEST_F(SheetSystemsTest, SMOSheetsKeepTheirFieldsThroughAFile)
{
    const auto root = Root();
    TSMO_5* sheet5 = root->Add_SMO_5_ByAbbrev(7, 2, "TEST");
    sheet5->FSelected = true;
    sheet5->MakeDetail();
    const auto loaded = ThroughFile(*root);
    TSMO_5* again = loaded->GetSMO_5(-743100, -1045800);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->FSelected);
    EXPECT_EQ(again->FCol, 7);
    EXPECT_EQ(again->GetName(), "TEST 7-2");
    EXPECT_EQ(again->GetColumnCount(), 2);

    // The older form writes the column and the row twice from SMO 5 up, once below.
    const auto block = [](const TSMO_2& sheet) {
        ValueWriter writer;
        const_cast<TSMO_2&>(sheet).Save(writer);
        return writer.TakeBytes();
    };
    sheet5->GetMatrix()->SetID(0);
    // Column 7 and row 2 as 32-bit integers with the low byte first. An SMO 5 sheet must end with
    // this pair twice; the SMO 2 sheet of column 1 and row 0 ends with its pair once, and the
    // third check rules out the doubled form there.
    const QByteArray colRow = QByteArray::fromHex("0700000002000000");
    EXPECT_TRUE(block(*sheet5).endsWith(colRow + colRow));
    TSMO_2* sheet2 = sheet5->Get_SMO_2_ByCR(1, 0);
    EXPECT_TRUE(block(*sheet2).endsWith(QByteArray::fromHex("0100000000000000")));
    EXPECT_FALSE(block(*sheet2).endsWith(QByteArray::fromHex("01000000000000000100000000000000")));
    const QByteArray stored = block(*sheet5);
    ValueReader reader(stored, "list.zrn");
    reader.ReadString();
    const auto again5 = New<TSMO_5>();
    // The matrix was given ID 0 before saving, so it has to be the first entry of the index. The
    // position at the end shows that Load takes both pairs; if it left one unread, whatever
    // follows in a file would be read from the wrong place.
    again5->Load(reader, {sheet5->GetMatrix()});
    EXPECT_EQ(again5->FRow, 2);
    EXPECT_EQ(again5->GetName(), "TEST 7-2");
    EXPECT_EQ(reader.Position(), stored.size());
}

TEST_F(SheetSystemsTest, ASystemFileWithAFinerSheetInPlaceOfAnSMO50SheetNamesNoSheetThere)
{
    // As a damaged file of the system gives it: an SMO 10 sheet among the SMO 50 sheets.
    const auto stored = New<TSMO>();
    // The point asked for below is the centre of this sheet, so the search through the spaces does
    // find something. It is of the wrong class, though, and must be treated as no sheet instead of
    // being used as an SMO 50 sheet.
    Owned<TSMO_10> sheet10 = New<TSMO_10>();
    sheet10->SetByDoubleRect({-735000, -1056000, -730000, -1052000});
    sheet10->SetZkratka("TEST");
    stored->AddSpace(sheet10.Release());
    const auto root = ThroughFile(*stored);
    ASSERT_EQ(root->GetNoSpaces(), false);

    const double x = -732500, y = -1054000;
    for (const SmoLevel level : {SmoLevel::SMO_50, SmoLevel::SMO_25, SmoLevel::SMO_10, SmoLevel::SMO_5})
        EXPECT_EQ(root->GetName(level, x, y).toStdString(), "") << int(level);
    EXPECT_EQ(root->GetFullName(SmoLevel::SMO_50, x, y).toStdString(), "Není");
    EXPECT_EQ(root->GetSMO_25(x, y), nullptr);
    TSMO::Names names;
    root->GetSMONamesByCoord(x, y, names);
    EXPECT_EQ(names.name50.toStdString(), " ");
}

// User map spaces and ZM.

TEST_F(SheetSystemsTest, UserAndZMSpaces)
{
    const auto user = New<TUserMapSpace>();
    // Without a properties element the value is dropped and none is created for it.
    // GetPropertiesAnyway is the call that creates one, and a second call returns the same
    // element.
    user->SetPropertyStringByName("Nazev", "x");
    EXPECT_TRUE(user->NoProperties());
    TProperties* properties = user->GetPropertiesAnyway();
    EXPECT_EQ(user->GetPropertiesAnyway(), properties);
    EXPECT_EQ(user->ElementsOf<TProperties>().size(), 1u);
    user->SetScale(2500);
    EXPECT_EQ(user->GetPropertyFloatByName("Scale"), 2500);

    const auto space = New<TZMSpace>();
    space->SetScale(24999.5);
    EXPECT_EQ(space->GetZM()->GetScale(), 25000);
    EXPECT_EQ(space->GetZM()->GetName(), "ZM");
    const auto source = New<TMapsZM>();
    source->SetMapName("12-14-05");
    space->SetZM(source.Get());
    EXPECT_EQ(space->GetZM()->GetMapName(), "12-14-05");
    EXPECT_EQ(space->GetRAngle(), -space->GetAngle());

    const auto ztm = New<TZTM_10>();
    ztm->SetByDoubleRect({0, 0, 5000, 4000});
    ztm->SetName("Z");
    ztm->SetZkratka("7");
    // Numbers run from 1 to 25, and anything outside gives null. A repeated number returns the
    // existing sheet, so callers need not check first.
    EXPECT_EQ(ztm->Add_ZTM_5_ByNo(0), nullptr);
    EXPECT_EQ(ztm->Add_ZTM_5_ByNo(26), nullptr);
    TZTM_5* third = ztm->Add_ZTM_5_ByNo(3);
    EXPECT_EQ(ztm->Add_ZTM_5_ByNo(3), third);
    EXPECT_EQ(third->GetZkratka(), "03");
    EXPECT_EQ(third->GetName(), "Z-7");
    // Number 3 is the south-west quarter of the 5000 by 4000 sheet, half as wide and half as high.
    // Its abbreviation is padded to two digits, and its name joins the name and the abbreviation
    // of the parent.
    EXPECT_EQ(third->GetDoubleRect(), (TDoubleRect{0, 0, 2500, 2000}));
    EXPECT_EQ(ztm->Add_ZTM_5_ByNo(12)->GetZkratka(), "12");
}

TEST_F(SheetSystemsTest, ZMSheetNumbersAndNames)
{
    const auto zm = New<TMapsZM>();
    EXPECT_EQ(zm->GetMap200(), 0);
    EXPECT_NEAR(zm->GetMinX(), -934619.816, 1e-6);
    EXPECT_NEAR(zm->GetMaxX(), -347973.572, 1e-6);
    EXPECT_NEAR(zm->GetMinY(), -1269686.596, 1e-6);
    EXPECT_NEAR(zm->GetMaxY(), -909652.431, 1e-6);

    // 5 is not accepted as a sheet number and leaves the old value of 0. Without a valid first
    // number the next level refuses its number too, so the levels have to be set from the coarsest
    // down.
    zm->SetMap200(5);
    EXPECT_EQ(zm->GetMap200(), 0);
    EXPECT_EQ(zm->GetMapName(), "");
    zm->SetMap100(1);
    EXPECT_EQ(zm->GetMap100(), 0);
    EXPECT_EQ(zm->GetXCorn(5), 0);
    EXPECT_EQ(zm->GetYCorn(0), 0);

    ScriptFixture::Run(QString("zm:TElement = \"%1\"\nzm.MapName = \"12-24-22\"").arg(zm->Handle()));
    EXPECT_EQ(zm->GetScale(), 10000);
    EXPECT_NEAR(zm->GetZMCenterX(), -743106.594, 5e-4);
    EXPECT_NEAR(zm->GetZMCenterY(), -1045756.813, 5e-4);
    EXPECT_EQ(zm->GetMapName(), "12-24-22");

    zm->SetMapName("12-14-05");
    // The name falls apart into 12, then 1 and 4 as single digits, then 05 as two. The scale
    // decides how much of it is given back: 12-1 for 100000, 12-14 for 50000, and 12-143 for
    // 25000, where the digit set by SetMap25 is appended.
    EXPECT_EQ(std::vector<int>({zm->GetMap200(), zm->GetMap100(), zm->GetMap50(), zm->GetMap10()}),
              std::vector<int>({12, 1, 4, 5}));
    zm->SetScale(50000);
    zm->SetMap25(3);
    EXPECT_EQ(zm->GetMapName(), "12-14");
    zm->SetScale(25000);
    EXPECT_EQ(zm->GetMapName(), "12-143");
    zm->SetScale(100000);
    EXPECT_EQ(zm->GetMapName(), "12-1");

    // Part 6 is the westernmost of the second row, 25 the south-east one.
    zm->SetMap10(6);
    const TCorns& c50 = zm->Corners(TMapsZM::L50);
    // Twenty-five parts lie in five rows of five, numbered from the north-west. The north-west
    // corner of part 6 is therefore one fifth of the way down the west edge, from corner 0 to
    // corner 2.
    EXPECT_NEAR(zm->Corners(TMapsZM::L10)[0].X, c50[0].X + (c50[2].X - c50[0].X) / 5, 1e-6);
    zm->SetMap10(25);
    EXPECT_NEAR(zm->Corners(TMapsZM::L10)[3].X, c50[3].X, 1e-6);

    zm->SetMapName("12-x4-05");
    EXPECT_EQ(zm->GetMap200(), 12) << "the fields before the bad one stay";
    EXPECT_EQ(prompt.Texts().join('\n').toStdString(), "Špatné jméno mapy ZM: 12-x4-05");
}

/// A GEOS polygon of four corners in the order north-west, north-east, south-west, south-east.
class GeosQuad {
public:
    // The ring has to follow the outline, so the last two corners are swapped (0, 1, 3, 2) and the
    // first is repeated to close it; in the given order the edges would cross. GEOS takes over the
    // point sequence and then the ring, which leaves the polygon as the one object to destroy.
    // Copying is ruled out, as two owners would destroy it twice.
    GeosQuad(GEOSContextHandle_t context, const TCorns& c) : context_(context)
    {
        const double ring[] = {c[0].X, c[0].Y, c[1].X, c[1].Y, c[3].X,
                               c[3].Y, c[2].X, c[2].Y, c[0].X, c[0].Y};
        GEOSCoordSequence* points = GEOSCoordSeq_copyFromBuffer_r(context, ring, 5, 0, 0);
        polygon_ =
            GEOSGeom_createPolygon_r(context, GEOSGeom_createLinearRing_r(context, points), nullptr, 0);
    }
    ~GeosQuad() { GEOSGeom_destroy_r(context_, polygon_); }
    GeosQuad(const GeosQuad&) = delete;

    // Points on the boundary count as covered, which matters because a sheet may be chosen for a
    // point on its edge.
    bool Covers(TDoubleCoord point) const
    {
        GEOSGeometry* geometry = GEOSGeom_createPointFromXY_r(context_, point.X, point.Y);
        const bool covers = GEOSCovers_r(context_, polygon_, geometry) == 1;
        GEOSGeom_destroy_r(context_, geometry);
        return covers;
    }
    const GEOSGeometry* Get() const { return polygon_; }

private:
    GEOSContextHandle_t context_;
    GEOSGeometry* polygon_;
};

TEST_F(SheetSystemsTest, ZMSheetOfAPointContainsItByGEOS)
{
    GEOSContextHandle_t context = GEOS_init_r();
    const auto zm = New<TMapsZM>();
    // The fixed seed repeats the same points in every run. The box is wider than the area with
    // sheets, so some points have no name and are skipped; the count at the end keeps the test
    // from passing on skipped points alone.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> x(-900000, -450000), y(-1220000, -940000);
    int found = 0;
    for (int i = 0; i < 300; ++i) {
        const TDoubleCoord point{x(random), y(random)};
        zm->SetScale(10000);
        const QString name = zm->GetNameByCoords(point.X, point.Y);
        if (name.isEmpty())
            continue;
        ++found;
        EXPECT_EQ(name.size(), 8);
        // GetNameByCoords also selects the sheet it names, so the corners read now, at both
        // levels, belong to that point.
        const GeosQuad sheet(context, zm->Corners(TMapsZM::L10));
        EXPECT_TRUE(sheet.Covers(point)) << name.toStdString();
        const GeosQuad sheet200(context, zm->Corners(TMapsZM::L200));
        EXPECT_TRUE(sheet200.Covers(point));
    }
    EXPECT_GT(found, 200);
    GEOS_finish_r(context);
}

TEST_F(SheetSystemsTest, ZMGridIsDrawnUpToEightMillion)
{
    const auto zm = New<TMapsZM>();
    const auto interpret = New<TInterpretZM>();
    // The limit itself still draws, 4 * 19 = 76 segments, and a scale one higher draws none. Each
    // round takes a new device, so its segments start from zero.
    for (const auto& [scale, drawn] : {std::pair{8000000.0, true}, {8000001.0, false}}) {
        const auto device = New<TestDevice>(200, 200);
        device->GetProjection()->ChangeProjection({-640000, -1090000}, scale, device->GetPage());
        interpret->Reset(device);
        interpret->SetInput(zm.Get());
        interpret->DoIt();
        EXPECT_EQ(device->segments.size(), drawn ? 4u * 19 : 0u) << scale;
    }
}

// Cadastral systems.

TEST_F(SheetSystemsTest, CadastralNames)
{
    const auto square = New<TMap_SK>();
    square->SetName("vs-xii-5-3");
    EXPECT_EQ(std::vector<int>({square->FQuadrant, square->FColumn, square->FRow, square->FSection}),
              std::vector<int>({1, 12, 5, 3}));
    EXPECT_EQ(square->GetFullName(), "VS-XII-5-3");
    // Section 0 means the whole square and is left out of the name. An unknown quadrant and a
    // column below 1 both show as a question mark.
    square->FSection = 0;
    EXPECT_EQ(square->GetFullName(), "VS-XII-5");
    square->SetName("XX-I-1");
    EXPECT_EQ(square->GetQuadrant_Text(), "?");
    square->FColumn = 0;
    EXPECT_EQ(square->GetColumn_Text(), "?");
}

/// A system of squares of the local grid of Gusterberg, laid into internal coordinates by a shift.
class CadastralSystemTest : public SheetSystemsTest {
protected:
    static constexpr double kShiftX = -600000, kShiftY = -1100000;

    /// The outline of the square of that quadrant, column and row, with a vertex on each edge.
    static TPolyLineElement* Outline(TEntity& layer, int quadrant, int column, int row)
    {
        const auto square = New<TMap_SK>();
        TMap_SK& probe = *square;
        probe.FQuadrant = quadrant;
        probe.FColumn = column;
        probe.FRow = row;
        probe.FKlad_Code = 1;
        const double minX = probe.GetMinX_SK() + kShiftX, maxX = probe.GetMaxX_SK() + kShiftX;
        const double minY = probe.GetMinY_SK() + kShiftY, maxY = probe.GetMaxY_SK() + kShiftY;
        // Slightly turned, as the squares are against the internal axes.
        const double t = 3;
        auto* line = layer.Add<TPolyLineElement>();
        line->SetName(probe.GetName());
        // The vertices run north-west, north-east, south-east, south-west and back to the first.
        // Each lies 3 metres along an edge from its corner, so the outline is turned while its
        // bounding rectangle stays exactly that of the square.
        for (TDoubleCoord vertex : {TDoubleCoord{minX + t, maxY},
                                    {maxX, maxY - t},
                                    {maxX - t, minY},
                                    {minX, minY + t},
                                    {minX + t, maxY}})
            line->Add<T2DCoordinate>(vertex);
        return line;
    }
};

TEST_F(CadastralSystemTest, BuiltByTheScriptItFindsSquaresAndTilesThem)
{
    const auto layer = New<TOwnerEntity>();
    // Nine squares of quadrant 1 make a full block of columns 11 to 13 and rows 4 to 6, without
    // gaps, as a lookup by position needs.
    for (int row = 4; row <= 6; ++row)
        for (int column = 11; column <= 13; ++column)
            Outline(*layer, 1, column, row);
    // The lookups by numbers count positions: the quadrants are consecutive.
    Outline(*layer, 2, 1, 30);
    Outline(*layer, 3, 2, 30);
    // The script saves the system in the program folder, as a user's would: here, into a copy of its folders.
    const QString script = "kib/Etc/Klady/Build.ryn";
    folder.Write(script, ReadBytes(ProgramPath(script)));
    ASSERT_TRUE(QDir(folder.Path()).mkpath("kib/Klady"));
    SetProgramFolder(folder.Path());
    ScriptFixture::Run(QString("INCLUDE(\"KIB\\Etc\\Klady\\Build.ryn\")\nlayer:TElement = "
                               "\"%1\"\nBuildKlad(layer, \"Test\", \"1\")")
                           .arg(layer->Handle()));
    SetProgramFolder(ProgramPath());
    // Script errors arrive as prompts, so an empty list shows that the script ran to its end. The
    // check comes before the load, where a failure would only appear as a missing file.
    ASSERT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join('\n').toStdString();
    EXPECT_EQ(QDir(folder.Path("kib/Klady")).entryList(QDir::Files), QStringList{"Test.zrn"});
    const Owned<TMaps_SK> system = OwnedAs<TMaps_SK>(LoadModel(folder.Path("kib/Klady/Test.zrn")));
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->FKlad_Code, 1);
    EXPECT_EQ(system->Get(0)->GetName(), "VS") << "sorted by quadrant";

    // Local X 11.5 miles east and Y 27.5 miles north of the origin: column 12, row 33 - 27 = 6.
    const double M = kCadastralMile;
    TMap_SK* local = system->GetMapByXY_SK(11.5 * M, 27.5 * M);
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->GetName(), "VS-XII-6");
    EXPECT_EQ(system->GetMapByXY_SK(7585.936, 27.5 * M), nullptr) << "column 2 is not in the system";
    // In the south-western quadrant both axes are mirrored: 1.5 miles west falls in column 2, and
    // 3.5 miles south gives row 33 - 3 = 30.
    const TMap_SK* southern = system->GetMapByXY_SK(-1.5 * M, -3.5 * M);
    ASSERT_NE(southern, nullptr);
    EXPECT_EQ(southern->GetName(), "ZJ-II-30");
    system->FSections = true;
    // This lookup takes internal coordinates, hence the shift. 11.1 miles east is column 12, and
    // 28.9 miles north is row 33 - 28 = 5. With FSections on, the lookup also records the section
    // of the point in the square it returns.
    TMap_SK* internal = system->GetMapByXY(11.1 * M + kShiftX, 28.9 * M + kShiftY);
    ASSERT_NE(internal, nullptr);
    EXPECT_EQ(internal->GetName(), "VS-XII-5");
    EXPECT_EQ(internal->FSection, 1) << "north-west corner";
    EXPECT_EQ(system->GetActualMap(), internal);
    EXPECT_EQ(system->GetMapByXY(0, 0), nullptr);
    // A lookup by name changes the square as well: the section in the name is stored in it, so the
    // 1 found by the point turns into 3. A name without a row, with an unknown quadrant or with a
    // row outside the system gives null.
    EXPECT_EQ(system->GetMapByName("vs-xii-5-3"), internal);
    EXPECT_EQ(internal->FSection, 3);
    EXPECT_EQ(system->GetMapByName("VS-XII"), nullptr);
    EXPECT_EQ(system->GetMapByName("AB-XII-5"), nullptr);
    EXPECT_EQ(system->GetMapByName("VS-XII-9"), nullptr);

    // The twenty sections tile the square.
    GEOSContextHandle_t context = GEOS_init_r();
    // The square lists its corners around the outline, while GeosQuad expects south-west before
    // south-east, so the last two change places.
    const auto quad = [](const TMap_SK& s) {
        const auto c = s.Corners();
        return TCorns{c[0], c[1], c[3], c[2]};
    };
    const GeosQuad whole(context, quad(*internal));
    double area = 0, wholeArea = 0;
    GEOSArea_r(context, whole.Get(), &wholeArea);
    std::vector<std::unique_ptr<GeosQuad>> sections;
    EXPECT_EQ(internal->CreateSection(0), nullptr);
    EXPECT_EQ(internal->CreateSection(21), nullptr);
    for (int number = 1; number <= 20; ++number) {
        const Owned<TMap_SK> section = internal->CreateSection(number);
        EXPECT_EQ(section->GetFullName(), "VS-XII-5-" + QString::number(number));
        sections.push_back(std::make_unique<GeosQuad>(context, quad(*section)));
        double part = 0;
        GEOSArea_r(context, sections.back()->Get(), &part);
        area += part;
        // The part of the section outside the square must be nearly nothing. Together with the sum
        // of the areas and the pairwise overlaps below, this proves the tiling: nothing sticks
        // out, nothing is covered twice and nothing is left open. The tolerance of 1e-3 absorbs
        // rounding.
        GEOSGeometry* outside = GEOSDifference_r(context, sections.back()->Get(), whole.Get());
        double outsideArea = 0;
        GEOSArea_r(context, outside, &outsideArea);
        EXPECT_LT(outsideArea, 1e-3) << number;
        GEOSGeom_destroy_r(context, outside);
        // Its centre lies in it, and the square names that section there.
        const auto c = section->Corners();
        const TDoubleCoord centre{(c[0].X + c[2].X) / 2, (c[0].Y + c[2].Y) / 2};
        EXPECT_TRUE(sections.back()->Covers(centre));
        internal->SectionByXY(centre.X, centre.Y);
        EXPECT_EQ(internal->FSection, number);
    }
    for (size_t a = 0; a < sections.size(); ++a)
        for (size_t b = a + 1; b < sections.size(); ++b) {
            GEOSGeometry* overlap = GEOSIntersection_r(context, sections[a]->Get(), sections[b]->Get());
            double shared = 0;
            GEOSArea_r(context, overlap, &shared);
            EXPECT_LT(shared, 1e-3) << a << " " << b;
            GEOSGeom_destroy_r(context, overlap);
        }
    EXPECT_NEAR(area, wholeArea, 1e-3);
    sections.clear();
    GEOS_finish_r(context);

    const auto c = internal->Corners();
    internal->SectionByXY(c[1].X + 1, c[1].Y);
    EXPECT_EQ(internal->FSection, 0) << "east of the east edge";
}

TEST_F(SheetSystemsTest, ACadastralSystemFileOfAbsurdNumbersGivesBoundsAndLookupsWithoutOverflow)
{
    // As a damaged file gives them: a column and a row at the ends of the 32-bit range.
    const auto stored = New<TMaps_SK>();
    stored->FKlad_Code = 1;
    // INT_MIN has no positive counterpart in 32 bits, so negating such a column in int overflows.
    // The bounds are expected in floating point: for a western quadrant the west edge is minus the
    // column, 2147483648 miles, and the east edge is one more.
    for (const auto& [quadrant, column, row] : {std::tuple{2, INT_MIN, INT_MAX}, {1, 12, -INT_MAX}}) {
        Owned<TMap_SK> square = New<TMap_SK>();
        std::tie(square->FQuadrant, square->FColumn, square->FRow) = std::tie(quadrant, column, row);
        stored->SetNextMap(square.Release());
    }
    const auto system = ThroughFile(*stored);
    // The levels below the system are the quadrant, the column and the square. Quadrant 2 was
    // added first and stays first, so the first path leads to the square with the extreme numbers.
    const auto* far = As<TMap_SK>(As<TEntity>(As<TEntity>(system->Get(0))->Get(0))->Get(0));
    ASSERT_NE(far, nullptr);
    ASSERT_EQ(far->FColumn, INT_MIN);
    const double M = kCadastralMile;
    EXPECT_DOUBLE_EQ(far->GetMinX_SK(), 2147483648.0 * M);
    EXPECT_DOUBLE_EQ(far->GetMaxX_SK(), 2147483649.0 * M);
    EXPECT_DOUBLE_EQ(far->GetMinY_SK(), (33 - 2147483647.0) * M);

    // The first row of that column is -2147483647, and 12 minus that is 2147483659, beyond the
    // 32-bit range. The distance between rows therefore cannot be taken in int.
    EXPECT_EQ(system->GetMapByQXRS(1, 12, 12, 0), nullptr) << "twelve rows after the first of the column";
    // Converting 1e300 or a NaN to an integer is undefined in C++, so such coordinates have to be
    // turned away before a column or a row is made from them.
    EXPECT_EQ(system->GetMapByXY_SK(1e300, -1e300), nullptr);
    EXPECT_EQ(system->GetMapByXY_SK(std::nan(""), 0), nullptr);
}

TEST_F(SheetSystemsTest, ShippedCadastralSystemsAreEmptyWithTheirCodes)
{
    for (const auto& [file, code] : {std::pair{"KIB/Klady/Gusterberg.zrn", 1}, {"KIB/Klady/Stepan.zrn", 2}}) {
        const Owned<TMaps_SK> system = OwnedAs<TMaps_SK>(LoadModel(ProgramPath(file)));
        ASSERT_NE(system, nullptr) << file;
        EXPECT_EQ(system->FKlad_Code, code);
        EXPECT_TRUE(system->NoElements());
        EXPECT_EQ(system->GetMapByName("VS-XII-5"), nullptr);
    }
}

// The guide.

TEST_F(SheetSystemsTest, GuidePagesAndOrder)
{
    const auto guide = New<TGuide>();
    EXPECT_EQ(guide->GetName(), "Průvodce ");
    guide->Create_SMO_50_ByScript(List({"29 52 AB   Zkouska", "30 52 CD   Vedle"}));
    // The abbreviation keeps its padding to four characters here, so the search needs the two
    // blanks. They also appear in the file name, which is the abbreviation followed by column and
    // row without a separator: AB, two blanks, 3 and 12.
    auto* page50 = As<TGuidePage_50>(guide->Get_SMO_50_ByAbbrev("AB  "));
    ASSERT_NE(page50, nullptr);
    page50->MakeDetail();
    auto* page5 = As<TGuidePage_5>(page50->Add_SMO_5_ByCR(3, 12));
    ASSERT_NE(page5, nullptr);
    EXPECT_EQ(page5->GetFileName(), "AB  312");
    page5->FSelected = true;
    page5->MakeDetail();
    EXPECT_TRUE(Is<TGuidePage_2>(page5->Get_SMO_2_ByCR(0, 0)));
    page50->Add_SMO_5_ByCR(4, 4);
    EXPECT_TRUE(Is<TGuidePage_25>(page50->Get_SMO_25_ByCR(0, 0)));

    // Unselected sheets without detail go, and so do the parents left empty by that. Sheet 4-4 and
    // its SMO 10 sheet vanish, as does the whole CD sheet, while the selected page 3-12 keeps its
    // chain up to the SMO 50 sheet.
    guide->FreeEmptySpacesAll(true);
    EXPECT_EQ(guide->Sheets50().size(), 1u);
    int sheets10 = 0;
    page50->ForEachSpace([&](TSpaceTree& sheet10) {
        ++sheets10;
        int sheets5 = 0;
        sheet10.ForEachSpace([&](TSpaceTree& sheet5) {
            ++sheets5;
            EXPECT_EQ(&sheet5, page5);
        });
        EXPECT_EQ(sheets5, 1);
    });
    EXPECT_EQ(sheets10, 1);
    EXPECT_EQ(page50->ElementsOf<TSMO_25>().size(), 4u) << "SMO 25 sheets are not in the space trees";

    TVectors* vectors = guide->GetVectors();
    EXPECT_EQ(vectors->GetName(), "Vektorová kresba průvodce");
    EXPECT_EQ(guide->GetUserMapSpaces()->GetName(), "Uživatelské mapové prostory");
    EXPECT_LT(guide->IndexOf(guide->GetZMSpace()), guide->IndexOf(guide->GetZM()));
    EXPECT_LT(guide->IndexOf(guide->GetZM()), guide->IndexOf(vectors));
    // Asking for the vectors restores the order of the parts, even after someone has exchanged
    // them. The position of these elements may therefore change during what looks like a plain
    // read.
    guide->ExchangeElements(guide->GetZM(), vectors);
    guide->GetVectors();
    EXPECT_LT(guide->IndexOf(guide->GetZM()), guide->IndexOf(vectors)) << "moved in front again";

    auto* user = guide->GetUserMapSpaces()->Add<TUserMapSpace>();
    user->SetByDoubleRect({0, 0, 10, 10});
    auto* later = New<TUserMapSpace>().Release();
    later->SetByDoubleRect({5, 5, 20, 20});
    guide->AddUserMapSpace(later);
    // Both user spaces contain the point (7, 7), and the one added later wins. At (2, 2) only the
    // first contains the point, so the search goes on past the later one.
    EXPECT_EQ(guide->GetUserMapSpace(7, 7), later);
    EXPECT_EQ(guide->GetUserMapSpace(2, 2), user);
    EXPECT_EQ(guide->GetUserMapSpace(30, 30), nullptr);
}

// Written in one process, read in another, so that nothing but the file carries the guide.
TEST_F(SheetSystemsTest, GuideKeepsItsSheetsThroughAFileInANewProcess)
{
    // The test runs twice. The first process is handed no file: it writes the guide, starts this
    // same test in a new process and returns with that result. The second process receives the
    // path and goes straight to the checks below.
    const QString handed = FileOfFirstProcess();
    if (handed.isEmpty()) {
        const auto guide = New<TGuide>();
        guide->Create_SMO_50_ByScript(List({"29 52 TEST Zkouska", "30 52 WEST Zapad"}));
        guide->GetVectors();
        guide->GetZM()->SetMapName("12-24-22");
        // This sheet has no detail, so the selection alone has to keep it through the clean-up
        // that follows. Sheet 1-1 is not selected and is dropped before the file is written.
        guide->Add_SMO_5_ByAbbrev(7, 2, "TEST")->FSelected = true;
        guide->Add_SMO_5_ByAbbrev(1, 1, "TEST");
        guide->FreeEmptySpacesAll(true);
        SaveModel(*guide, folder.Path("guide.zrn"));
        EXPECT_TRUE(PassesInNewProcess(folder.Path("guide.zrn")));
        return;
    }
    const Owned<TGuide> guide = OwnedAs<TGuide>(LoadModel(handed));
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->Sheets50().size(), 1u);
    TSMO_5* sheet = guide->GetSMO_5(-743100, -1045800);
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(Is<TGuidePage_5>(sheet));
    EXPECT_TRUE(sheet->FSelected);
    EXPECT_EQ(guide->GetSMO_5(-725500, -1041500), nullptr);
    EXPECT_EQ(guide->GetSMO_10(-743100, -1045800)->GetName(), "TEST 6-2");
    EXPECT_EQ(guide->GetZM()->GetMapName(), "12-24-22");
    // The elements are sought by class and name, because GetVectors puts the parts in order when
    // called and would hide a wrong order in the file. The first check also rules out a missing
    // map space, whose index would be negative.
    const int space = guide->IndexOf(guide->FindElementClass<TZMSpace>());
    const int zm = guide->IndexOf(guide->FindElementName("ZM"));
    const int vectors = guide->IndexOf(guide->FindElementClass<TVectors>());
    EXPECT_GE(space, 0);
    EXPECT_LT(space, zm);
    EXPECT_LT(zm, vectors);
}

} // namespace
} // namespace kib
