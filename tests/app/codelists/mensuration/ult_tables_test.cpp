/*
 * Writes small tab-separated tables into a temporary program folder, loads them with
 * NactiTabulkyULT and checks them through TabulkyULT and IndexDrevinyULT. The loaded tables are
 * program-wide, so a test has to write its files before it loads.
 */
#include "app/codelists/mensuration/ult_tables.h"

#include "platform/core/error.h"
#include "platform/core/paths.h"
#include "tests/support/test_support.h"

#include <gmock/gmock.h>

namespace kib {
namespace {

using testing::ElementsAre;

class UltTables : public testing::Test {
protected:
    UltTables() { SetProgramFolder(folder.Path()); }
    ~UltTables() override { SetProgramFolder({}); }

    test::TempFolder folder;
};

TEST_F(UltTables, AreReadWithTheirGaps)
{
    folder.Write("ObjULT/ULT_Dreviny.txt", "JD\r\n");
    folder.Write("ObjULT/HT_VV.txt", "v\t10\t12\t14\t16\t18\r\nSM\r\nJD_81\t\t\t650\t\t800\r\n");
    folder.Write("ObjULT/HT_SM.txt", "d\t10\r\n8\t5\t6\r\n");
    folder.Write("ObjULT/ht_jd_81.txt",
                 "d\t10\t12\t14\t16\t18\t20\r\n\r\n50\t\t2050\t\t875\t\r\n \r\n54\t\t\t\t\t\t900\r\n");
    NactiTabulkyULT();

    EXPECT_EQ(IndexDrevinyULT("jd_81"), -1);
    ASSERT_EQ(IndexDrevinyULT("JD_81"), 1);
    const TDrevinaULT& fir = TabulkyULT()[1];
    EXPECT_EQ(std::tuple(fir.tmin, fir.tmax), std::tuple(81, 120));
    EXPECT_EQ(std::tuple(fir.dmin, fir.dmax, fir.ddif), std::tuple(50, 54, 4));
    EXPECT_EQ(std::tuple(fir.dr_hmin, fir.dr_hmax, fir.dr_hdif), std::tuple(12, 20, 2));
    const TTloustka& row = fir.Tloustky.at(0);
    // Cells are divided by 100, so 2050 gives 20.5. An empty cell before the first value, at
    // height 10, becomes -1; one after it, at 14 or 18, becomes -2.
    EXPECT_THAT(row.v, ElementsAre(-1, 20.5, -2, 8.75, -2));
    EXPECT_EQ(std::tuple(row.ihmin, row.ihmax, row.hmin, row.hmax), std::tuple(1, 3, 12, 16));
    // The empty column 16 leaves no entry here, so index 1 belongs to height 18.
    EXPECT_THAT(fir.VytV.v, ElementsAre(6.5, 8));
    EXPECT_EQ(std::tuple(fir.VytV.ihmax, fir.VytV.hmin, fir.VytV.hmax), std::tuple(1, 14, 18));
    EXPECT_THAT(TabulkyULT()[0].VytV.v, ElementsAre(0));
    // The cell 6 has no height above it in the header and is dropped.
    EXPECT_THAT(TabulkyULT()[0].Tloustky.at(0).v, ElementsAre(0.05));
}

TEST_F(UltTables, MayBeAbsentButNotIncomplete)
{
    NactiTabulkyULT();
    EXPECT_TRUE(TabulkyULT().empty());
    // The list exists now but the tables that go with it do not, which counts as an incomplete
    // set.
    folder.Write("ObjULT/ULT_Dreviny.txt", "");
    EXPECT_THROW(NactiTabulkyULT(), FileError);
}

} // namespace
} // namespace kib
