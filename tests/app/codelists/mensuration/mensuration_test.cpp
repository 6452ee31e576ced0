/*
 * Checks the forest mensuration functions against known figures: species groups, site names,
 * height curves, volumes, felling percentages and minimum shares. Much of it works by round trip,
 * where one function's result goes into its inverse and must return the start value. Species codes
 * are passed in mixed case and with blanks, because callers may do so. Apart from the loaded MZD
 * table, which its test sets and clears, the functions are called with plain values and need no
 * setup.
 */
#include "app/codelists/mensuration/felling_percentages.h"
#include "app/codelists/mensuration/minimum_shares.h"
#include "app/codelists/mensuration/site_index.h"
#include "app/codelists/mensuration/sites.h"
#include "app/codelists/mensuration/species.h"
#include "app/codelists/mensuration/volumes.h"
#include "platform/core/error.h"
#include "platform/core/scripted_prompt.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace kib {
namespace {

// The groupings are independent of each other: "TS" is a shrub for one, a pine for volumes and a
// fir for the third. A shared group does not mean a shared class either, since "bob" is grouped
// with pine but has class 4 where "bo " has 1.
TEST(Species, AreTranslatedAndGrouped)
{
    EXPECT_EQ(PrevedZkratkuDreviny("dbm"), "DB");
    EXPECT_EQ(SkupinaDrevinyRT("BO "), kPineGroup);
    EXPECT_EQ(SkupinaDrevinyRT("bob"), kPineGroup);
    EXPECT_EQ(TridaDreviny("bob"), 4);
    EXPECT_EQ(TridaDreviny("bo "), 1);
    EXPECT_EQ(SkupinaDrevinyRT("SOU"), kUnknownGroup);
    EXPECT_EQ(SkupinaDrevinyRT("TS"), kShrubGroup);
    EXPECT_EQ(SkupinaDrevinyObjem("TS"), kPineGroup);
    EXPECT_EQ(SkupinaDrevinyCis("TS"), kFirGroup);
    EXPECT_EQ(OdectiKuru(100, "BK"), 87);
    EXPECT_EQ(OdectiKuru(100, "DG"), 91);
    // Adding bark undoes its removal: 100 becomes 87 for BK, and 87 becomes 100 again.
    EXPECT_EQ(PrictiKuru(87, "BK"), 100);
}

TEST(Sites, HaveNamesAndSeries)
{
    EXPECT_EQ(NazevCilovehoHS(CilHSzKodu("1 441")),
              "Živná stanoviště středních poloh, les zvláštního určení");
    EXPECT_EQ(NazevCilovehoHS(11), "");
    // The lookup by forest type and the table below give different series for "5U", so one cannot
    // stand in for the other.
    EXPECT_EQ(RadaDleSLT("5U"), "LUŽNÍ");
    EXPECT_EQ(RadaDleSLT("10K"), "");

    std::map<QString, QString> series;
    for (const radekTabulkaSLT& set : ForestTypeSets())
        series[set.kLT] = set.kEkologickaRada;
    EXPECT_EQ(series.size(), 230u);
    EXPECT_EQ(series["5U"], "EXPONOVANÁ");
    EXPECT_EQ(series["3K9"], "EXPONOVANÁ");
    EXPECT_EQ(series["3V9"], "PODMÁČENÁ");
    EXPECT_EQ(series["9K"], "KYSELÁ");
}

// The site index is the height at age 100, so each curve must pass through its own index there. At
// 60 the height has to lie between half the index and the index, and searching back from it must
// return the index within 0.1.
TEST(SiteIndex, EveryCurveGivesBackItsSiteIndex)
{
    // First and last tabled site index of each group, in the order of the group numbers; the loop
    // walks them in steps of two.
    const std::pair<int, int> ranges[kTabledGroupCount] = {{14, 38}, {12, 34}, {14, 40}, {18, 40}, {12, 34},
                                                           {16, 38}, {18, 34}, {12, 30}, {16, 30}, {16, 30},
                                                           {10, 22}, {10, 24}, {26, 40}};
    for (int group = 0; group < kTabledGroupCount; ++group) {
        for (int siteIndex = ranges[group].first; siteIndex <= ranges[group].second; siteIndex += 2) {
            SCOPED_TRACE(testing::Message() << "group " << group << ", site index " << siteIndex);
            EXPECT_NEAR(VyskaDleSkupiny(group, siteIndex, 100), siteIndex, 1e-9);
            EXPECT_EQ(AbsBonitaDleVyskyAVeku(ZkratkaSkupiny(group), 100, siteIndex).siteIndex, siteIndex);

            const double heightAt60 = VyskaDleSkupiny(group, siteIndex, 60);
            EXPECT_GT(heightAt60, 0.5 * siteIndex);
            EXPECT_LT(heightAt60, siteIndex);
            EXPECT_NEAR(HledejBonitu(group, heightAt60, 60).siteIndex, siteIndex, 0.1);
        }
    }
}

// A result of 0 means that no site index could be given: too young an age, a species without
// curves, or age 0.
TEST(SiteIndex, OutsideTheCurves)
{
    EXPECT_EQ(AbsBonitaDleVyskyAVeku("SM", 7, 2).siteIndex, 0);
    EXPECT_EQ(AbsBonitaDleVyskyAVeku("KOS", 50, 2).siteIndex, 0);
    // An index of 50 is held at 38 for spruce, whereas the search on the next line does follow a
    // height of 45 beyond that.
    EXPECT_NEAR(VyskaDleDreviny("SM", 50, 100), 38, 1e-9);
    EXPECT_NEAR(HledejBonitu(kSpruceGroup, 45, 100).siteIndex, 45, 0.01);
    EXPECT_EQ(HledejBonitu(kSpruceGroup, 5, 0).siteIndex, 0);
}

// Class numbers run against the index: for spruce, index 10 is class 9 and index 36 is class 1.
// Half classes survive the round trip through the absolute index.
TEST(SiteIndex, RelativeClasses)
{
    EXPECT_EQ(RelativniBonita(kSpruceGroup, 10), 9);
    EXPECT_EQ(RelativniBonita(kSpruceGroup, 36), 1);
    EXPECT_EQ(RelativniBonita(kOakGroup, AbsolutniBonita(kOakGroup, 3.5)), 3.5);

    // Species, age, site index and expected class. Neighbouring ages pin the places where the
    // table changes: MD with index 20 is class 6 at 50 but 5 at 51. An index outside the table,
    // such as 9 or 42 for SM at 60, gives 0.
    const std::tuple<const char*, int, int, int> cases[] = {
        {"SM", 60, 18, 7}, {"SM", 61, 16, 8}, {"SM", 81, 18, 8}, {"KOS", 81, 18, 8}, {"MD", 50, 20, 6},
        {"MD", 51, 20, 5}, {"OS", 30, 22, 2}, {"DG", 30, 41, 3}, {"SM", 60, 9, 0},   {"SM", 60, 42, 0}};
    for (const auto& [species, age, siteIndex, siteClass] : cases)
        EXPECT_EQ(RelBonitaDleTabulek(species, age, siteIndex), siteClass)
            << species << age << ' ' << siteIndex;
}

// Age comes first in these calls, then curve type, group and site index. The inverse takes the
// height in the last place and must return the index 26 for each of the four types.
TEST(SiteIndex, AgingCurvesPassThroughItAndInvert)
{
    for (const int group : {kSpruceGroup, kPineGroup, kOakGroup, kBeechGroup}) {
        for (int type = 1; type <= 4; ++type) {
            EXPECT_NEAR(RustovaKrivka(100, type, group, 26), 26, 1e-9);
            EXPECT_NEAR(InverzeRustoveKrivky(50, type, group, RustovaKrivka(50, type, group, 26)), 26, 0.01);
        }
    }
    // A site index these curves cannot serve raises an error instead of returning a number.
    EXPECT_THROW(RustovaKrivka(50, 1, kPineGroup, 44), Error);
    EXPECT_NEAR(VyskaDleVekuABonity(100, 30), 30, 1e-9);
    // The extra 0.2 shows that the answer snaps to a tabled index rather than following the height
    // exactly.
    EXPECT_EQ(BonitaDleVekuAVysky(50, VyskaDleVekuABonity(50, 24) + 0.2), 24);
}

TEST(Volumes, MatchThePublishedEquations)
{
    // For a diameter of 28 cm and a height of 23 m, worked out apart from this program.
    const struct {
        const char* species;
        double equation, tree, referenceTree, stock;
    } cases[] = {
        {"SM", 0.58138884, 0.63971022, 0.64467446, 461.7379},
        {"BO", 0.56359709, 0.62508268, 0.62924596, 388.4437},
        {"MD", 0.49568611, 0.64771086, 0.65161384, 419.0743},
        {"JD", 0.62831835, 0.70258654, 0.70639472, 509.0547},
        {"DB", 0.56277385, 0.70764319, 0.68428567, 345.0340},
        {"BK", 0.64106898, 0.70263051, 0.67164951, 352.8078},
        {"JS", 0.54324726, 0.65109450, 0.60005242, 280.6401},
        {"BR", 0.45730075, 0.55410558, 0.53228876, 295.6406},
        {"OL", 0.58162266, 0.59703733, 0.60075933, 265.7844},
        {"TP", 0.48301954, 0.68420072, 0.65924053, 275.0349},
        {"HB", 0.66571703, 1.28635246, 1.00736645, 362.5538},
        {"AK", 0.50446032, 0.71293713, 0.61745984, 311.0951},
        {"DG", 0.59488002, 0.70258654, 0.70639472, 445.1481},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.species);
        // Mind the argument order: height comes before diameter here, while `ObjemStromuDleRovnic`
        // takes the diameter first.
        const YieldValues values = TabulkoveHodnotyDreviny(expected.species, 23, 28);
        EXPECT_NEAR(ObjemStromuDleRovnic(expected.species, 28, 23), expected.equation, 1e-8);
        EXPECT_NEAR(values.treeVolume, expected.tree, 1e-8);
        EXPECT_NEAR(values.referenceTreeVolume, expected.referenceTree, 1e-8);
        EXPECT_NEAR(values.stock, expected.stock, 1e-4);
        // Stock divided by tree volume is the number of trees, and 0.0615752 is the cross-section
        // in square metres of a 28 cm stem. For SM that is about 721.8 trees and a basal area near
        // 44.44.
        EXPECT_NEAR(VycetniZakladnaZTabulek(expected.species, 23, 28),
                    0.0615752 * expected.stock / expected.tree, 1e-3);
    }
}

// Runs each species of the table through tiny and zero sizes, where formulas may divide by zero or
// turn negative. NaN fails the range check too, because its comparisons are false.
TEST(Volumes, SmallTreesNeverGiveNonsense)
{
    for (const SpeciesRow& species : SpeciesTable()) {
        for (const double diameter : {0.0, 0.5, 3.0, 6.0, 10.0, 12.0}) {
            for (const double height : {0.0, 1.0, 3.2, 4.0, 4.4, 6.0}) {
                const YieldValues values = TabulkoveHodnotyDreviny(species.code, height, diameter);
                for (const double value :
                     {ObjemStromuDleRovnic(species.code, diameter, height), values.treeVolume, values.stock})
                    ASSERT_TRUE(value >= 0 && value < 200)
                        << qPrintable(species.code) << diameter << ' ' << height;
            }
        }
    }
}

// Heights beyond the table are extended in a straight line: from 45 to 47 m the reference stock of
// SM grows by 38 per metre. A species without a table has a reference stock of 0.
TEST(Volumes, EdgesOfTheYieldTables)
{
    EXPECT_EQ(TabulkoveHodnotyDreviny("SM", 20, 5).referenceStock, 0);
    EXPECT_GT(TabulkoveHodnotyDreviny("SM", 4, 10).referenceStock, 0);
    EXPECT_EQ(TabulkoveHodnotyDreviny("KOS", 20, 20).referenceStock, 0);
    EXPECT_NEAR(TabulkoveHodnotyDreviny("SM", 47, 60).referenceStock,
                TabulkoveHodnotyDreviny("SM", 45, 60).referenceStock + 2 * 38, 1e-9);
    EXPECT_EQ(TabulkoveHodnotyDreviny("BR", 4, 14).stock, TabulkoveHodnotyDreviny("BR", 5, 10).stock);
}

// A second argument of 7 yields 0, while 8 still yields 30 even with a first argument as low as 5.
TEST(Volumes, OakCoppiceIsInterpolated)
{
    EXPECT_EQ(HodnotaVymladkuDubu(45, 15), 138);
    EXPECT_EQ(HodnotaVymladkuDubu(5, 8), 30);
    EXPECT_EQ(HodnotaVymladkuDubu(120, 22), 251);
    EXPECT_EQ(HodnotaVymladkuDubu(80, 24), 290);
    EXPECT_EQ(HodnotaVymladkuDubu(50, 7), 0);
}

// The arguments are age, rotation and regeneration period. A period of 25 gives the same 67 as 20,
// and 70 gives 0 even for an old stand. Far below the rotation the answer is 0, far above it 100.
TEST(FellingPercentages, Regeneration)
{
    EXPECT_EQ(ProcentoTOzTabulky(100, 100, 20), 67);
    EXPECT_EQ(ProcentoTOzTabulky(100, 100, 25), 67);
    EXPECT_EQ(ProcentoTOzTabulky(10, 100, 60), 0);
    EXPECT_EQ(ProcentoTOzTabulky(200, 100, 60), 100);
    EXPECT_EQ(ProcentoTOzTabulky(200, 100, 70), 0);
    // Found by fuzzing: the difference overflowed.
    EXPECT_EQ(ProcentoTOzTabulky(44, INT_MIN, 30), ProcentoTOzTabulky(200, 100, 30));
    // Extreme values must act like an ordinary stand far too young or far too old, so they are
    // compared with 10 and 200 against a rotation of 100.
    EXPECT_EQ(ProcentoTOzTabulky(INT_MIN, INT_MAX, 30), ProcentoTOzTabulky(10, 100, 30));
}

// Species, stocking, age, sparing flag, site letter, site index, share in percent and result.
// Sparing a species with a small share lowers its percentage: SM at 20 years with a share of 20
// gives 15 instead of 47. Low stocking, as in the row with 6, gives 0.
TEST(FellingPercentages, Thinning)
{
    const struct {
        const char* species;
        int stocking, age;
        bool spare;
        char site;
        int siteIndex, share, expected;
    } cases[] = {
        {"sm", 12, 10, false, 'K', 28, 100, 47}, {"SM", 10, 35, false, 'K', 28, 100, 20},
        {"SM", 10, 30, false, 'B', 22, 100, 14}, {"SM", 10, 30, false, 'B', 0, 100, 24},
        {"SM", 6, 30, false, 'B', 28, 100, 0},   {"BK", 10, 150, false, 'B', 28, 100, 9},
        {"SM", 10, 20, true, 'B', 28, 20, 15},   {"SM", 10, 20, false, 'B', 28, 20, 47},
        {"DB", 10, 40, true, 'B', 28, 20, 8},    {"BR", 10, 30, false, 'B', 28, 20, 42},
        {"KOS", 10, 30, true, 'B', 28, 20, 99},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SpoctiProcentoTV(c.species, c.stocking, c.age, c.spare, c.site, c.siteIndex, 100 - c.share,
                                   c.share),
                  c.expected)
            << c.species << ' ' << c.age;
    }

    const ScriptedPrompt prompt;
    EXPECT_EQ(IndexDreviny("SOU"), 82);
    EXPECT_EQ(IndexDreviny(" SM"), 83);
    EXPECT_EQ(SkupinaDreviny("S"), kUnknownGroup);
    // Of the three calls, one reports a message; the leading blank in " SM" is accepted.
    EXPECT_EQ(prompt.Texts(), QStringList{"Chybné zadání dřeviny"});
}

// Each case names the table row expected to win. "1L5" has a row of its own, while "1l 2" has none
// and falls back to that of "1L". The zone decides between rows of one type: "5K1e" gets row 54 in
// zone 5 and 55 in zone 6.
TEST(MinimumShares, TheMostSpecificRuleApplies)
{
    const std::tuple<const char*, int, int> cases[] = {{"1L5", 0, 10},  {"1L", 0, 8},    {"1l 2", 0, 8},
                                                       {"5K1e", 5, 54}, {"5K1e", 6, 55}, {"5K1", 5, 61},
                                                       {"9R", 9, 119},  {"9R", 8, 115}};
    for (const auto& [type, zone, row] : cases) {
        EXPECT_EQ(MZDDleHSaLT(type, "SM", zone).LT, RadekTabulkyMZD(row).LT) << type;
        EXPECT_EQ(MZDDleHSaLT(type, "SM", zone).Dr, RadekTabulkyMZD(row).Dr) << type;
    }
    // A share of -1 marks that no rule was found.
    EXPECT_EQ(MZDDleHSaLT("9X9", "SM", 0).p, -1);
    EXPECT_TRUE(JeDrevinaMZD("bk ", "5K1", "SM", 5));
    EXPECT_FALSE(JeDrevinaMZD("SM", "5K1", "SM", 5));
}

// While a loaded table is set, the built-in rules are out of use, so a type it does not cover in a
// zone gets 0 instead of the built-in answer.
TEST(MinimumShares, APlansOwnRulesReplaceTheBuiltInOnes)
{
    EXPECT_EQ(CilHSdleLT("5K1", 5), 53);
    SetLoadedMzdTable({{1, "5K,", "SM,BO", 10, ",BK,", 0}, {2, "5K,", "", 20, ",JD,", 5}});
    // For the main species BO the first row wins with 10, although the second one names zone 5.
    EXPECT_EQ(MZDDleHSaLT("5K1", "BO", 5).p, 10);
    EXPECT_EQ(CilHSdleLT("5K1", 5), 2);
    // The second row is limited to zone 5, and the first applies to the main species SM and BO,
    // which this call does not give.
    EXPECT_EQ(CilHSdleLT("5K1", 4), 0);
    // An empty table brings the built-in rules back, also for the tests that follow.
    SetLoadedMzdTable({});
    EXPECT_EQ(CilHSdleLT("5K1", 5), 53);
}

} // namespace
} // namespace kib
