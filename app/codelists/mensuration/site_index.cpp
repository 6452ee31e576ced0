/*
 * Converts between height, age and site index by three separate height models, and between site
 * index and site class by formula or by table. The group curves and the aging curves share
 * Maturity and are scaled so that the height at age 100 equals the site index; the third model
 * needs no group. The way back from a height to a site index is a search, either over even values
 * or by halving steps. All tables are constants and nothing is kept between calls.
 */
#include "app/codelists/mensuration/site_index.h"

#include "app/codelists/mensuration/polynomial.h"
#include "app/codelists/mensuration/species.h"
#include "app/codelists/support/number_helpers.h"
#include "platform/core/error.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kib {
namespace {

constexpr int kReferenceAge = 100;

/// The height curves of a group; their three parameters are functions of the site index.
struct SiteCurves {
    // Both bounds are inclusive and even. The search over even indexes starts at `lowest` and adds
    // 2, so an odd bound here would make it return odd indexes.
    int lowest;
    int highest;
    // VyskaDleSkupiny divides by the height at age 100, so this factor cancels there and matters
    // only for the zero check and rounding.
    Quintic asymptote;
    Quintic rate;
    Quintic shape;
};

// clang-format off
constexpr SiteCurves kSiteCurves[kTabledGroupCount] = {
    {14, 38, // SM
     {-2.304044e-08, -3.298132e-05, 0.003637155, -0.1307877, 3.066846, -11.53434},
     {6.613055e-10, -5.04623e-08, 5.442134e-07, 7.075253e-05, -0.004124547, 0.09686884},
     {4.50891e-08, -8.505454e-06, 0.0005286943, -0.01380787, 0.1783321, -0.7748832}},
    {12, 34, // BO
     {3.597726e-07, -3.465371e-05, 0.0009011718, 0.004157837, 0.708835, 2.343035},
     {1.709353e-10, 2.189214e-08, -4.206355e-06, 0.0002643379, -0.008044235, 0.1229302},
     {6.542925e-08, -9.074047e-06, 0.0003986828, -0.006726368, 0.07088921, -0.2266258}},
    {14, 40, // MD
     {-1.128282e-06, 9.045884e-05, -0.0008155441, -0.08990404, 3.727922, -21.76176},
     {3.835147e-09, -3.269676e-07, 3.905486e-06, 0.0003640033, -0.01376823, 0.17877},
     {-7.17727e-08, 4.11511e-06, 6.257978e-05, -0.007330625, 0.17212, -1.100393}},
    {18, 40, // JD
     {1.65329e-06, -0.0001751517, 0.004138547, 0.1272093, -5.167828, 65.64729},
     {-5.453397e-09, 5.283113e-07, -7.946327e-06, -0.0006273699, 0.02302569, -0.183186},
     {3.306081e-08, -2.417973e-06, -0.0001271082, 0.01495002, -0.3886583, 3.410419}},
    {12, 34, // DB
     {1.981522e-07, -2.487129e-05, 0.0009822339, -0.01136986, 1.090875, -0.4426131},
     {1.954306e-09, -2.150352e-07, 7.156478e-06, 2.68002e-05, -0.006085214, 0.1165194},
     {9.64654e-08, -1.128614e-05, 0.00043738, -0.006500127, 0.06349622, -0.1840514}},
    {16, 38, // BK
     {-1.928343e-06, 0.0001657751, -0.003880168, -0.01169429, 2.648134, -16.19054},
     {8.048343e-09, -8.539291e-07, 2.844903e-05, -7.853354e-05, -0.01367818, 0.2303669},
     {-4.031396e-08, 9.4399e-07, 7.461541e-05, -0.001929691, 0.03163752, -0.2354654}},
    {18, 34, // JS
     {1.529042e-07, -2.072385e-05, 0.001972328, -0.1113898, 3.849772, -23.63632},
     {-9.292794e-11, 1.148909e-08, -5.470603e-06, 0.0005014346, -0.01568612, 0.1914133},
     {-7.10563e-09, 6.020485e-07, -0.0001184371, 0.008499026, -0.1784131, 1.385298}},
    {12, 30, // BR
     {-1.713646e-07, -1.398458e-05, 0.002274657, -0.08481061, 2.277359, -6.636608},
     {4.734185e-09, -2.223046e-08, -2.537221e-05, 0.001208234, -0.02237025, 0.2030692},
     {-2.233866e-08, -1.432984e-05, 0.001323294, -0.04000124, 0.5353965, -2.529534}},
    {16, 30, // OL
     {4.425651e-06, -0.0005205919, 0.02282283, -0.4588501, 5.211632, -13.14337},
     {-3.55683e-08, 4.265322e-06, -0.0001915342, 0.003999899, -0.03977616, 0.1984716},
     {7.839453e-07, -9.684457e-05, 0.004293596, -0.08111473, 0.6212718, -0.9455016}},
    {16, 30, // TP
     {1.700879e-07, 1.544198e-05, -0.002461942, 0.09293992, -0.3532861, 7.373779},
     {-5.324919e-09, 7.530764e-08, 2.424123e-05, -0.00111876, 0.01611847, -0.02408234},
     {2.493816e-07, -2.162628e-05, 0.0003529915, 0.01320233, -0.3892919, 2.844032}},
    {10, 22, // HB
     {-3.835152e-06, 0.0004787659, -0.01920268, 0.3378964, -1.630517, 7.4384},
     {-1.060861e-07, 7.642516e-06, -0.0002432427, 0.00445843, -0.04713587, 0.2603153},
     {6.509116e-07, -3.873089e-05, 0.001079253, -0.01871586, 0.2257518, -0.8974645}},
    {10, 24, // AK
     {4.511268e-07, 8.903867e-06, -0.001975259, 0.05940642, 0.3438057, 2.466352},
     {-1.357591e-07, 6.039274e-06, -8.044033e-06, -0.002858265, 0.0400159, -0.07390255},
     {1.778483e-06, -9.704786e-05, 0.001141687, 0.01882119, -0.4074228, 2.023912}},
    {26, 40, // DG
     {1.867225e-06, -2.719922e-05, -0.005458192, 0.08409866, 6.19782, -100.5137},
     {-1.073444e-08, 8.448094e-07, -1.015984e-05, -0.0005982188, 0.01458878, -0.02500446},
     {5.509293e-08, -9.113789e-07, -0.0001551623, 0.002336417, 0.1824447, -3.516636}},
};

/// By row of SiteClassRow and by site index 10, 12 ... 40.
constexpr int kSiteClasses[25][16] = {
    {9, 9, 9, 7, 7, 6, 5, 4, 3, 3, 2, 1, 1, 1, 1, 1},
    {9, 9, 9, 8, 7, 6, 5, 5, 4, 3, 2, 1, 1, 1, 1, 1},
    {9, 9, 9, 8, 8, 7, 6, 5, 4, 3, 2, 1, 1, 1, 1, 1},
    {9, 9, 8, 7, 6, 5, 4, 3, 2, 1, 1, 1, 1, 1, 1, 1},
    {9, 9, 8, 7, 7, 6, 5, 3, 2, 1, 1, 1, 1, 1, 1, 1},
    {9, 9, 8, 8, 7, 6, 5, 4, 3, 1, 1, 1, 1, 1, 1, 1},
    {9, 9, 9, 8, 7, 5, 4, 3, 2, 1, 1, 1, 1, 1, 1, 1},
    {9, 9, 9, 9, 8, 6, 5, 4, 3, 2, 1, 1, 1, 1, 1, 1},
    {9, 9, 8, 7, 6, 6, 5, 4, 2, 1, 1, 1, 1, 1, 1, 1},
    {9, 9, 8, 7, 6, 5, 4, 3, 2, 1, 1, 1, 1, 1, 1, 1},
    {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 4, 3},
    {9, 9, 9, 8, 7, 6, 5, 4, 3, 2, 1, 1, 1, 1, 1, 1},
    {9, 9, 9, 8, 7, 6, 6, 5, 4, 3, 2, 1, 1, 1, 1, 1},
    {9, 8, 7, 7, 6, 5, 4, 3, 2, 1, 1, 1, 1, 1, 1, 1},
    {9, 9, 8, 7, 6, 5, 5, 4, 2, 1, 1, 1, 1, 1, 1, 1},
    {9, 9, 8, 7, 7, 6, 5, 4, 2, 1, 1, 1, 1, 1, 1, 1},
    {3, 3, 3, 3, 3, 3, 3, 3, 2, 2, 1, 1, 1, 1, 1, 1},
    {5, 5, 5, 5, 5, 5, 4, 3, 2, 2, 1, 1, 1, 1, 1, 1},
    {3, 3, 3, 3, 3, 3, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    {3, 3, 3, 3, 3, 3, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    {9, 9, 9, 8, 7, 7, 6, 5, 4, 3, 2, 1, 1, 1, 1, 1},
    {9, 8, 8, 7, 6, 6, 5, 4, 3, 3, 2, 1, 1, 1, 1, 1},
    {9, 9, 9, 9, 9, 9, 9, 9, 8, 7, 6, 5, 4, 3, 2, 1},
    {9, 9, 8, 7, 6, 4, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    {9, 9, 8, 6, 5, 3, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1},
};
// clang-format on

/// By group: the site index that relative class 0 would have. One class is two metres.
constexpr int kSiteClassOrigin[kTabledGroupCount] = {36, 32, 34, 38, 32, 36, 34, 30, 30, 32, 24, 26, 40};

/// The row of kSiteClasses, counted from 1.
int SiteClassRow(int group, int age)
{
    // An age limit left out takes this value, which no age exceeds, so the group keeps to a single
    // row.
    constexpr int kAny = std::numeric_limits<int>::max();
    struct Rows {
        int first;
        int youngUpTo = kAny;
        int middleUpTo = kAny;
    };
    // Entries stand in order of group number. The rows of a group follow one another from `first`,
    // one more for each age limit given: {1, 60, 80} owns rows 1 to 3, and the next block starts
    // at 4.
    constexpr Rows kRows[] = {{1, 60, 80}, {4, 60, 80}, {9, 50}, {7, 50},  {14, 60, 80}, {12, 80}, {17},
                              {19},        {18},        {23},    {24, 50}, {21, 50},     {11},     {20}};
    const Rows& rows = kRows[group <= kAspenGroup ? group : kSpruceGroup];
    // Each limit passed adds one, and the limit itself still counts as younger: with {1, 60, 80},
    // age 60 gives row 1, ages 61 and 80 row 2, and age 81 row 3.
    return rows.first + (age > rows.youngUpTo) + (age > rows.middleUpTo);
}

struct Linear {
    double slope;
    double offset;

    constexpr double operator()(double x) const { return slope * x + offset; }
};

// The types differ in what depends on the site index: nothing in type 1, the asymptote in type 2,
// asymptote and shape in type 3. No rate is stored, as CurveThrough works it out.
struct AgingCoefficients {
    int group;
    struct {
        double asymptote;
        double shape;
    } type1;
    struct {
        Linear asymptote;
        double shape;
    } type2;
    // The shape line serves type 4 as well, so a change to it alters both types.
    struct {
        Linear asymptote;
        Linear shape;
    } type3;
};

// Rows are found by group number, so their order is free. The flat inner lists fill a Linear
// first: {1.00607, 13.2426, 0.782496} is slope, offset and shape, and at site index 30 the
// asymptote is 1.00607 * 30 + 13.2426, about 43.42.
constexpr AgingCoefficients kAging[] = {
    {kSpruceGroup,
     {46.1221, 0.670385},
     {1.00607, 13.2426, 0.782496},
     {1.16735, 4.69937, 0.00518823, 0.527199}},
    {kPineGroup, {43.47, 0.751328}, {1.16, 18.5, 0.9}, {0.916981, 13.5814, 0.0158335, 0.143628}},
    {kOakGroup, {54.4084, 0.990771}, {1.6, 17.0, 0.9}, {0.997249, 14.9862, 0.00467562, 0.39595}},
    {kBeechGroup, {71.2237, 0.677029}, {1.6, 23.0, 0.75}, {0.883101, 21.5162, 0.00921755, 0.175762}},
};

struct AgingCurve {
    double asymptote;
    double rate;
    double shape;
};

/// The share of its asymptote that a height curve has reached at an age.
double Maturity(double rate, double shape, double age)
{
    // CurveThrough undoes these two steps in reverse order, so the two formulas must be changed
    // together.
    return Mocnina(1 - std::exp(-rate * age), 1 / shape);
}

// Solves for the rate at which the curve passes through the site index at kReferenceAge. For site
// index 30, asymptote 46.1221 and shape 0.670385, `reached` is about 0.7495 and the rate
// -ln(0.2505) / 100, about 0.0138.
AgingCurve CurveThrough(double siteIndex, double asymptote, double shape)
{
    const double reached = Mocnina(siteIndex / asymptote, shape);
    // A site index at or above the asymptote has no such rate, as the logarithm below would get
    // zero or a negative number.
    if (reached >= 1)
        throw FloatingPointError();
    return {asymptote, -std::log(1 - reached) / kReferenceAge, shape};
}

AgingCurve AgingCurveOf(int type, int group, double siteIndex)
{
    const auto row = std::ranges::find(kAging, group, &AgingCoefficients::group);
    if (row == std::end(kAging) || type < 1 || type > 4)
        throw Error(QString("Růstová křivka typu %1 není pro skupinu dřevin %2 dána.").arg(type).arg(group));

    if (type == 1)
        return CurveThrough(siteIndex, row->type1.asymptote, row->type1.shape);
    if (type == 2)
        return CurveThrough(siteIndex, row->type2.asymptote(siteIndex), row->type2.shape);
    const double shape = row->type3.shape(siteIndex);
    if (type == 3)
        return CurveThrough(siteIndex, row->type3.asymptote(siteIndex), shape);
    // Type 4 turns the solution round: the rate is fixed and the asymptote is chosen to give the
    // site index at age 100. With no fixed ceiling, the exception of CurveThrough does not arise
    // here.
    constexpr double kFixedRate = 0.018;
    return {siteIndex / Maturity(kFixedRate, shape, kReferenceAge), kFixedRate, shape};
}

/// Of the even site indexes in the range, the lowest that improves most on `best`.
template <class Curve>
TabledSiteIndex NearestEvenSiteIndex(int lowest, int highest, double height, TabledSiteIndex best,
                                     Curve curve)
{
    for (int siteIndex = lowest; siteIndex <= highest; siteIndex += 2) {
        const double difference = std::abs(curve(siteIndex) - height);
        // Strictly less, so at equal distance the lower index stays. The difference passed in with
        // `best` is a threshold: when no curve comes nearer than that, `best` is returned
        // untouched.
        if (difference < best.difference)
            best = {siteIndex, difference};
    }
    return best;
}

} // namespace

double VyskaDleSkupiny(int group, double siteIndex, double age)
{
    if (!IsTabledGroup(group))
        return 0;
    const SiteCurves& curves = kSiteCurves[group];
    // With a range of 14 to 38, an index of 45 is computed as 38, so the polynomials are not
    // evaluated outside their range.
    const double s = std::clamp<double>(siteIndex, curves.lowest, curves.highest);
    const double asymptote = curves.asymptote(s);
    const double rate = curves.rate(s);
    const double shape = curves.shape(s);
    const double referenceHeight = asymptote * Maturity(rate, shape, kReferenceAge);
    if (std::abs(referenceHeight) < 1e-20)
        return 0;
    // At age 100 both Maturity values are equal and the height is s itself.
    return Maturity(rate, shape, age) * s * asymptote / referenceHeight;
}

double VyskaDleDreviny(const QString& species, double siteIndex, double age)
{
    return VyskaDleSkupiny(SkupinaDrevinyRT(species), siteIndex, age);
}

TabledSiteIndex AbsBonitaDleVyskyAVeku(const QString& species, int age, int height)
{
    const int group = SkupinaDrevinyRT(species);
    if (!IsTabledGroup(group) || age < 8)
        return {};
    return NearestEvenSiteIndex(kSiteCurves[group].lowest, kSiteCurves[group].highest, height, {},
                                [&](int siteIndex) { return VyskaDleSkupiny(group, siteIndex, age); });
}

// Bisection that relies on height rising with the site index. In a range of 14 to 38 it starts at
// 26, goes to 38 or 14, then moves by 6, 3 and so on; the twelfth step is 12 / 2048, about 0.006.
FittedSiteIndex HledejBonitu(int group, double height, double age)
{
    if (!IsTabledGroup(group))
        return {};
    const double lowest = kSiteCurves[group].lowest;
    const double highest = kSiteCurves[group].highest;
    double siteIndex = (lowest + highest) / 2;
    double step = (highest - lowest) / 2;
    double curveHeight = 0;
    for (int turn = 0; turn < 12; ++turn, step /= 2) {
        curveHeight = VyskaDleSkupiny(group, siteIndex, age);
        siteIndex = std::clamp(height > curveHeight ? siteIndex + step : siteIndex - step, lowest, highest);
    }
    // curveHeight belongs to the index tried before the last small move, not to the one returned.
    const double difference = height - curveHeight;
    if (std::abs(difference) <= 0.1)
        return {siteIndex, difference};
    // Taken when the last curve misses by more than 0.1. At age 100 and a range of 14 to 38, a
    // height of 42 ends at index 38 with a difference of 4 and gives 42 * 38 / 38 = 42. A curve
    // height of 0 cannot be divided by and gives index 0.
    return {curveHeight > 0 ? height * siteIndex / curveHeight : 0, difference};
}

double RelativniBonita(int group, double siteIndex)
{
    // With an origin of 36, index 30 is class (36 - 30) / 2 = 3, while index 40 would be -2 and is
    // raised to 1.
    return IsTabledGroup(group) ? std::clamp((kSiteClassOrigin[group] - siteIndex) / 2, 1.0, 9.0) : 0;
}

double AbsolutniBonita(int group, double siteClass)
{
    // Undoes the formula of RelativniBonita but not its limits: at origin 36, class 3 returns 30,
    // but index 40, held at class 1, comes back as 34.
    return IsTabledGroup(group) ? kSiteClassOrigin[group] - 2 * siteClass : 0;
}

int RelBonitaDleTabulek(const QString& species, int age, int siteIndex)
{
    if (siteIndex < 10 || siteIndex > 41)
        return 0;
    // Integer division puts an odd index in the column of the even one below, so 41 still falls in
    // the last column. In row 2, index 23 reads column 6 and gives class 5.
    return kSiteClasses[SiteClassRow(SkupinaDrevinyCis(species), age) - 1][(siteIndex - 10) / 2];
}

double RustovaKrivka(int age, int type, int group, double siteIndex)
{
    // Answered before type and group are looked at, so age 0 does not throw for an unknown curve.
    if (age == 0)
        return 0;
    const AgingCurve curve = AgingCurveOf(type, group, siteIndex);
    return curve.asymptote * Maturity(curve.rate, curve.shape, age);
}

// Steps of 12, 6, 3 and so on from 30 add up to less than 24, so the result lies between 6 and 54.
// Each trial goes through CurveThrough for types 1 to 3, whose exception passes to the caller if
// the search climbs to the asymptote.
double InverzeRustoveKrivky(int age, int type, int group, double height)
{
    constexpr double kTolerance = 0.001;
    double siteIndex = 30;
    for (double step = 12;; step /= 2) {
        const double excess = RustovaKrivka(age, type, group, siteIndex) - height;
        // The step limit ends the loop even when no index meets the height: after 14 halvings the
        // step is 12 / 16384, below the tolerance.
        if (std::abs(excess) <= kTolerance || step <= kTolerance)
            return siteIndex;
        siteIndex += excess > 0 ? -step : step;
    }
}

double VyskaDleVekuABonity(int age, int siteIndex)
{
    constexpr double k = 1.21322695218141 - 1;
    constexpr double b = 1.17560680218945;
    constexpr double m = 142.606860434086;
    if (age <= 0)
        return 0;
    // At age 100 the two terms cancel and the exponent is 1, which makes the height equal to the
    // site index. A younger age enlarges the first term and so the exponent, which lowers the
    // height, as siteIndex / m is below 1 for the usual indexes.
    const double exponent = std::exp(b / (k * MocninaExt(age, k)) - b / (k * MocninaExt(kReferenceAge, k)));
    return m * MocninaExt(siteIndex / m, exponent);
}

int BonitaDleVekuAVysky(int age, double height)
{
    const auto curve = [&](int siteIndex) { return VyskaDleVekuABonity(age, siteIndex); };
    // The start value makes 0 the answer when no curve comes within 500 of the height.
    return NearestEvenSiteIndex(16, 44, height, {0, 500}, curve).siteIndex;
}

} // namespace kib
