/*
 * Keeps points in an SQLite file and in memory at once and checks that both stay equal. The
 * fixture writes the tables, then lets the tool load them, and each test changes points or names
 * through the tool. Changes that the file refuses must leave memory as it was. The last test draws
 * the loaded points at three scales.
 */
#include "app/gis/voq/point_database.h"

#include "app/gis/voq/point_interpret.h"
#include "gis_fixture.h"
#include "platform/dataset/sqlite.h"
#include "tests/support/test_devices.h"
#include "tests/support/test_support.h"

namespace kib::test {
namespace {

class PointDatabase : public GisTest {
protected:
    PointDatabase()
    {
        file.ExecuteScript(R"(BEGIN;
            CREATE TABLE lhc (LHC_NAZ, LHC_KOD, LHP_OD, LHP_DO, LHP_VOQ);
            CREATE TABLE ps (ID, ODD, DIL, POR, PSK);
            CREATE TABLE ps_xy (ps_id, are_id, x REAL, y REAL);
            INSERT INTO lhc VALUES ('Lhota', 123, '2021', '2030', 'v');
            INSERT INTO ps VALUES (10, 5, 'A', 'a', '7'), (11, 5, 'B', '', '2');
            INSERT INTO ps_xy VALUES (10, 1, 20, 20), (10, 2, 50, 50), (10, 4, 80, 20);
            COMMIT)");
        tool->FDBFile = file.Path();
        tool->DoIt();
    }

    std::string Rows()
    {
        const char* sql = "SELECT group_concat(are_id || ':' || x, ' ') FROM ps_xy";
        return file.QueryValue(sql).Text()->toStdString();
    }

    const TempFolder folder;
    // Declared after the folder because its path is needed while this member is built.
    SqliteConnection file{folder.Path("plan.db"), SqliteMode::Create};
    TVOQ_Info* const tool = data->Add<TVOQ_Info>();
};

TEST_F(PointDatabase, AddsMovesAndDeletesPointsInTheFile)
{
    EXPECT_EQ(Read(tool, "Error LHC_KOD LHC_Nazev"), "0|123|Lhota");
    Tgis_PSK_VOQ* list = tool->GetPSKbyID(10);
    tool->AddPSK_point(list, 30.5, 40);
    list->Fpointindex = 0;
    list->SetPointX(-5);
    tool->UpdatePSK_point_at_Pointindex(list);
    list->Fpointindex = 1;
    tool->DeletePSK_point_at_Pointindex(list);
    // The new point took the free are_id 3. Index 0 was are_id 1, now at -5, and index 1 was
    // are_id 2, now deleted.
    EXPECT_EQ(Rows(), "1:-5.0 4:80.0 3:30.5");
    EXPECT_EQ(list->GetPointsCount(), 3);
    EXPECT_EQ(tool->GetPRL()->GetMinX(), -5);

    Tgis_PSK_VOQ* empty = tool->GetPSKbyID(11);
    tool->AddPSK_point(empty, 1, 2);
    // No index is set between the add and the delete, yet the only point goes, and the index of
    // the empty list is -1.
    tool->DeletePSK_point_at_Pointindex(empty);
    EXPECT_EQ(Read(empty, "NoGeometry pointindex"), "True|-1");
    EXPECT_EQ(tool->TryToFindPSinDB(11), empty);
    EXPECT_EQ(tool->GetPSKbyID(12), nullptr);
}

TEST_F(PointDatabase, AChangeThatTheFileRefusesIsNotKeptInMemory)
{
    // Without its table every write of a point fails.
    file.Execute("ALTER TABLE ps_xy RENAME TO gone");
    Tgis_PSK_VOQ* list = tool->GetPSKbyID(10);
    tool->AddPSK_point(list, 1, 1);
    tool->DeletePSK_point_at_Pointindex(list);
    list->SetPointX(-5);
    tool->UpdatePSK_point_at_Pointindex(list);
    EXPECT_EQ(tool->FError, TVOQ_Info::kNotWritten);
    EXPECT_EQ(list->GetPointsCount(), 3);
    // SetPointX had already changed the value in memory, so the refused update has to bring back
    // 20.
    EXPECT_EQ(list->GetPointX(), 20);

    file.Execute("ALTER TABLE gone RENAME TO ps_xy");
    tool->AddPSK_point(list, 1, 1);
    EXPECT_EQ(tool->FError, 0);
}

TEST_F(PointDatabase, NodesAreRenamedAndDeletedWithTheirLists)
{
    // A Ref does not keep the list alive, so it can show below that Delete_DIL destroyed it.
    const Ref<Tgis_PSK_VOQ> list = tool->GetPSKbyID(10);
    tool->GetPSKbyID(11);
    tool->Rename_ODD("5", "6");
    tool->Rename_DIL("6", "A", "C");
    EXPECT_EQ(Read(list, "ODD DIL POR"), "6|C|a");
    tool->Delete_DIL("6", "C");
    EXPECT_TRUE(list.Expired());
    EXPECT_EQ(NamesIn(tool->Get_ps_xy()), "11");
}

TEST_F(PointDatabase, PointsAreDrawnUpToTheSmallestScale)
{
    for (const auto& [scale, radius, color] :
         {std::tuple(10000, 10, clRed), {30000, 5, clRed}, {30001, 5, clWhite}}) {
        const Owned<TestDevice> device = New<TestDevice>();
        device->GetProjection()->SetScale(scale);
        const Owned<Tgis_PSK_VOQInterpret> interpret = New<Tgis_PSK_VOQInterpret>();
        interpret->Reset(device);
        interpret->SetInput(tool);
        interpret->DoIt();
        const TPoint centre = device->GetProjection()->GetPagePoint(20, 20);
        // The pixel is the last one inside the circle: 9 below the centre for radius 10, 4 for
        // radius 5. At 30001 the same pixel stays white.
        EXPECT_EQ(device->At(centre.x(), centre.y() + radius - 1), color) << scale;
    }
}

} // namespace
} // namespace kib::test
