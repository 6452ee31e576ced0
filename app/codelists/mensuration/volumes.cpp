/*
 * Computes tree volumes, growing stock and basal area from fitted formulas chosen by species
 * group. Single-tree volume goes by the volume group into EquationVolume. Stand values go by the
 * yield table group: YieldTableVolumes gives two volumes of one tree, a curve gives the reference
 * stock for its height, and the ratio of the volumes scales that stock; basal area is derived from
 * the same values. The inner formulas may yield negative numbers or NaN, which the public
 * functions turn into 0 where it matters. Oak coppice and the power formula stand on their own,
 * and no state is kept.
 */
#include "app/codelists/mensuration/volumes.h"

#include "app/codelists/mensuration/polynomial.h"
#include "app/codelists/mensuration/species.h"
#include "app/codelists/support/number_helpers.h"
#include "platform/core/numbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

// The constants are those of the published equations, to the digit. Where two formulas of one species differ
// in a digit, in their value of pi or in the base of a logarithm, the plans in force were computed that way.

namespace kib {
namespace {

using std::exp;

/// Very small trees lead some equations to a negative base. The result is then no number, and counts as 0.
double Pow(double base, double exponent)
{
    // NaN passes through the rest of a formula, so the equations need no checks of their own and
    // PositiveOrZero can catch it at the end.
    return base < 0 ? std::numeric_limits<double>::quiet_NaN() : Mocnina(base, exponent);
}

double PositiveOrZero(double value)
{
    // The finite test also rejects the infinities that a division by zero produces.
    return std::isfinite(value) && value > 0 ? value : 0;
}

/// A tree's measures with the terms that recur in the equations.
struct Tree {
    // Callers give only d and h, and the other members follow from them. The initialisers and the
    // structured bindings below go by position, so the order of the members must not change.
    double d;
    double h;
    double d1 = d + 1;
    double d2 = d * d;
    double d3 = d2 * d;
    // Diameter is in centimetres and height in metres, hence the 40000: 20 cm and 25 m give 0.0314
    // m² times 25, or 0.785 m³.
    double h2 = h * h;

    /// The volume of a cylinder as thick and as tall; times a form factor it gives the tree's.
    double Cylinder(double pi) const { return pi * d2 / 40000 * h; }
};

// The result is raw: small trees can give a negative value or NaN, and ObjemStromuDleRovnic cleans
// it.
double EquationVolume(int group, const Tree& tree)
{
    const auto& [d, h, d1, d2, d3, h2] = tree;
    // Decimal logarithm. YieldTableVolumes uses the natural one for alder and poplar, so the two
    // functions cannot share these terms.
    const auto lg = DekadickyLogaritmus;
    const double cylinder = tree.Cylinder(3.1415926535897932);
    switch (group) {
    case kSpruceGroup:
        // The second term is a deduction whose power of the diameter is negative, so it weighs
        // most on thin trees. Pine, larch and fir are built the same way.
        return 0.000031989 * Pow(d1, 1.8465) * Pow(h, 1.1474) -
               0.00829054252 * Pow(d1, -1.02037409) * Pow(h, 0.896100664);
    case kPineGroup: {
        const double e = 2.115334 - 0.012722 * lg(d1);
        return 0.000022575 * Pow(d1, e) * Pow(h, 0.979596) -
               0.064263613848 * Pow(d1, -2.12448503) * Pow(h, 1.37259082);
    }
    case kLarchGroup:
        return (0.000030907 * Pow(d, 1.73649) + 8.524e-6) * Pow(h, 1.244054) -
               0.01234247 * Pow(h, 1.209406) * Pow(d1, -1.590811);
    case kFirGroup:
        return 0.000034922 * Pow(d1, 1.8665) * Pow(h, 1.122) -
               0.0267458917 * Pow(d1, -1.30154794) * Pow(h, 0.739959292);
    case kOakGroup:
        // The bracket is a form factor, a polynomial in height and in reciprocals of height and
        // diameter, applied to the cylinder. Beech and locust follow the same scheme.
        return cylinder *
               (2.1553367 / h + 0.452724601 + 9.10487721 / h2 - 12.0542387 / d + 0.180590883 * h / d -
                0.00401143165 * h2 / d - 6.82529655 / d2 + 9.43795573 * h / d2 - 0.0244460966 * h2 / d2 +
                33.6921784 / d3 - 9.09993782 * h / d3 - 2.15772652 * h2 / d3);
    case kBeechGroup:
        return cylinder *
               (0.542013151 - 3.11830069 / d + 44.3274566 / d2 - 235.972716 / d3 - 0.00107177084 * h -
                0.0000186003884 * h * d + 8.80627782e-7 * h * d2 - 5.99567437e-9 * h * d3);
    case kAshGroup: {
        const double core = (d - 1) * (d - 1) * (h - 2);
        return 3.54843329e-5 * core - 0.0002 + 8.64984059e-8 * core * (h - 2) -
               6.67500906e-8 * core * (d - 1);
    }
    case kBirchGroup: {
        // Keeps the base h - 4.5 below clearly above zero.
        if (h < 4.51)
            return 0;
        const double v =
            (31152.28 * exp(-23.18602 * Pow(d + 5.5, -0.1425706)) - 0.00115) * Pow(h - 4.5, 1.08471);
        // Takes off a share that shrinks as the tree grows: about 31 percent for v near 0, about
        // 17 percent for v = 0.9.
        return v * (1 - 0.1725996107 * exp(0.00505467839 * Pow(v + 0.1, -2.057607473)));
    }
    case kAlderGroup: {
        const double e = 2.25569529 - 0.064301769 * lg(d1);
        const double v = 0.0000298786491 * Pow(d1, e) * Pow(h, 0.771934004 + 0.063258505 * lg(h));
        // A tree with v under 0.011 gives a negative base here and so ends up with no volume.
        // Poplar does the same below 0.01.
        return (1 - 0.11613 / (Pow(d1, 0.0324) * Pow(h, 0.0696))) * 1.00849912 * Pow(v - 0.011, 0.992841601);
    }
    case kPoplarGroup: {
        const double e = 1.8703 - 0.0068 * lg(d1);
        const double v = 0.000023284 * Pow(d1, e) * Pow(h, 1.1769 + 0.0346 * lg(h));
        return (1 - 0.67628 * Pow(d1, 0.0024) / Pow(h, 0.4331)) * 1.066333 * Pow(v - 0.01, 1.027266);
    }
    case kHornbeamGroup: {
        // Keeps h - 3 positive, so the height alone cannot turn v negative before it is raised to
        // a power.
        if (h < 3.1)
            return 0;
        const double v = (1948936330 * exp(-34.44491653925206 * Pow(d + 6, -0.09480205)) - 0.0025) * (h - 3);
        // The exponent is negative, so the share taken off is larger for small trees; at v = 1 it
        // is 6.4 percent.
        return (1 - 0.0643257636 * Pow(v, -0.0863612668)) * v;
    }
    case kLocustGroup:
        return Pow(1 - exp(-0.0718083194663755 * d), 0.181285086338607) * 0.818032686833711 * cylinder *
               (0.90059752481353 - 9.11461319023597 / h + 22.785416455305 / h2 + 60.2518940238899 / d -
                4.8850163290717 * h / d + 0.0876827379294966 * h2 / d - 1128.84760349393 / d2 +
                97.3463021858105 * h / d2 - 1.88221931193961 * h2 / d2 + 5975.44628277277 / d3 -
                555.292126717648 * h / d3 + 11.0987842199602 * h2 / d3);
    case kDouglasFirGroup:
        // This is the fir formula of YieldTableVolumes times 0.8467, not the fir case above, whose
        // constants differ.
        return 0.8467 * (0.0000448581 * Pow(d1, 1.8401) * Pow(h, 1.10613) -
                         0.0299553985 * Pow(d1, -1.30154794) * Pow(h, 0.739959292));
    // Reached by species without a volume group, dead standing trees among them.
    default:
        return 0;
    }
}

// Only the ratio of the two scales the stock: the reference volume belongs to the stock curve, the
// merchantable one is what is wanted.
struct TreeVolumes {
    double reference = 0;
    double merchantable = 0;
};

TreeVolumes YieldTableVolumes(int group, const Tree& tree)
{
    const auto& [d, h, d1, d2, d3, h2] = tree;
    // Pi has fewer digits here than in EquationVolume; using one constant for both would alter
    // results.
    const double cylinder = tree.Cylinder(3.1415926);
    switch (group) {
    case kSpruceGroup: {
        const double v = 0.0000401384 * Pow(d1, 1.821816) * Pow(h, 1.132062);
        // The merchantable volume is the reference volume less a term that fades with growing
        // diameter. It can go below zero for thin trees, which the caller turns into 0.
        return {v, v - 0.00928540767 * Pow(d1, -1.02037409) * Pow(h, 0.896100664)};
    }
    case kPineGroup: {
        const double e = 2.0752378 - 0.0124923 * DekadickyLogaritmus(d1);
        const double v = 0.00003034274 * Pow(d1, e) * Pow(h, 0.9610277);
        return {v, v - 0.071975247126 * Pow(d1, -2.12448503) * Pow(h, 1.37259082)};
    }
    case kLarchGroup: {
        const double v = (0.00005219852 * Pow(d, 1.734207) + 0.000297247) * Pow(h, 1.159614);
        return {v, v - 0.01667506 * Pow(h, 1.083725) * Pow(d1, -1.440381)};
    }
    case kFirGroup:
    // Douglas fir has no formulas of its own here and shares those of fir, though it has its own
    // stock curve.
    case kDouglasFirGroup: {
        const double v = 0.0000448581 * Pow(d1, 1.8401) * Pow(h, 1.10613);
        return {v, v - 0.0299553985 * Pow(d1, -1.30154794) * Pow(h, 0.739959)};
    }
    case kOakGroup:
        return {cylinder *
                    (0.74623908 / d2 + 0.431461468 / d + 0.462072828 - 0.906163094 / d3 + 0.000995857017 * h -
                     6.72924823e-6 * h * d - 9.81844892e-7 * h * d2 + 7.7539933e-9 * h * d3),
                cylinder *
                    (5.98292446 / h + 0.446734203 - 2.08602528 / h2 - 14.9126481 / d + 0.0869829035 * h / d +
                     0.00105976318 * h2 / d - 26.8673666 / d2 + 16.7799101 * h / d2 - 0.221473958 * h2 / d2 +
                     223.051911 / d3 - 53.892038 * h / d3 - 1.01188892 * h2 / d3)};
    case kBeechGroup:
        return {cylinder * (0.676631311 - 0.0142524815 * d + 0.000291806808 * d2 - 2.11296852e-6 * d3 -
                            0.00312671449 * h + 0.000266625592 * h * d - 5.91398197e-6 * h * d2 +
                            4.18813634e-8 * h * d3),
                cylinder *
                    (0.564707688 - 2.32565273 / d + 39.259493 / d2 - 233.762065 / d3 - 0.00141540405 * h -
                     1.82856747e-6 * h * d + 6.20653033e-7 * h * d2 - 4.76942633e-9 * h * d3)};
    case kAshGroup: {
        const double whole = (d + 0.8) * (d + 0.8) * h;
        const double v = 3.09165768e-5 * whole + 2.3670006e-7 * whole * h - 1.70369517e-7 * whole * (d + 0.8);
        const double core = (d - 1) * (d - 1) * (h - 2);
        // The reference volume is a divisor later on, so it is held above zero.
        return {v > 0 ? v : 0.00001, 4.54715242e-5 * core - 0.0002 - 3.93837738e-8 * core * (h - 2) -
                                         7.78230466e-8 * core * (d - 1)};
    }
    case kBirchGroup:
        // Below 4.5 m the second volume is NaN. TabulkoveHodnotyDreviny swaps in another tree for
        // low, thick birches for that reason.
        return {(64.34456 * exp(-20.41107 * Pow(d + 8, -0.2318491)) - 0.00023) * Pow(h, 1.315372),
                (31152.38 * exp(-23.18602 * Pow(d + 5.5, -0.1425706)) - 0.00115) * Pow(h - 4.5, 1.08471)};
    case kAlderGroup: {
        // Natural logarithm, with the constants that the alder equation above combines with the
        // decimal one.
        const double e = 2.25569529 - 0.064301769 * std::log(d1);
        const double v = 0.000029878649 * Pow(d1, e) * Pow(h, 0.771934004 + 0.063258505 * std::log(h));
        return {v, 1.00849912 * Pow(v - 0.011, 0.9928)};
    }
    case kPoplarGroup: {
        const double e = 1.8703 - 0.0068 * std::log(d1);
        const double v = 0.000023284 * Pow(d1, e) * Pow(h, 1.1769 + 0.0346 * std::log(h));
        return {v, 1.066333 * Pow(v - 0.01, 1.027266)};
    }
    case kHornbeamGroup:
    case kLocustGroup: {
        // Hornbeam is read from the locust formulas as a tree one third thicker: 15 cm counts as
        // 20.
        const double scaled = group == kHornbeamGroup ? 4 * d / 3 : d;
        return {(0.691360261 * exp(-39.27437900407673 * Pow(scaled + 12, -0.62254676)) - 0.0002) *
                    Pow(h, 1.229),
                (1948936330 * exp(-34.44491653925206 * Pow(scaled + 6, -0.09480205)) - 0.0025) * (h - 3)};
    }
    // Not reached from TabulkoveHodnotyDreviny, which admits only tabled groups, and each of those
    // has a case.
    default:
        return {};
    }
}

/// The reference stock by height. Above `topHeight` the fit no longer holds and a straight line goes on.
struct StockCurve {
    Quintic fit;
    // A curve without a limit keeps this huge value, so the height is never cut and the straight
    // part adds 0.
    double topHeight = std::numeric_limits<double>::max();
    double perMetreAbove = 0;

    double operator()(double height) const
    {
        // For spruce at 47 m this is the fit at 45 m plus 2 times 38.
        return fit(std::min(height, topHeight)) + perMetreAbove * std::max(height - topHeight, 0.0);
    }
};

// clang-format off
constexpr StockCurve kStockCurves[kTabledGroupCount] = {
    {{-3.337858e-6, 0.0002611765, -0.007342272, 0.4725315, 11.43678, -9.9649}, 45, 38}, // SM
    {{-6.23041e-6, 0.0006255685, -0.02900866, 0.9274968, 5.29123, -3.323526}, 40, 23}, // BO
    {{-8.223272e-6, 0.000770277, -0.03002448, 0.8720092, 7.304262, -5.010821}}, // MD
    {{-7.245857e-6, 0.001006349, -0.05159644, 1.436948, 6.483743, -4.664736}}, // JD
    {{4.280925e-6, -0.0007935021, 0.04154725, -0.5505593, 14.23112, -13.42907}, 40, 23}, // DB
    {{-1.764446e-5, 0.001914963, -0.07104336, 1.314453, 3.622401, 0.6558711}, 40, 32}, // BK
    {{-9.034502e-6, 0.0008566892, -0.03115062, 0.6900244, 4.16648, -4.790424}}, // JS
    {{-7.095541e-7, 0.0002476178, -0.01391729, 0.5784896, 3.660323, -1.603128}}, // BR
    {{3.148896e-5, -0.002171724, 0.03740009, 0.3607632, 1.149221, 0.1822508}}, // OL
    {{-7.142145e-6, 0.0003077536, 0.004553574, 0.2697607, 1.128143, 0.7945997}}, // TP
    {{-1.669336e-5, 0.001945142, -0.06856329, 1.239956, 1.17912, -1.810632}}, // HB
    {{-9.559409e-6, 0.0005978408, -0.009466462, 0.3806145, 3.173368, 4.506102}}, // AK
    {{-6.289606e-7, -0.00005065974, 0.004575053, 0.1702549, 13.8955, 0.4598147}}, // DG
};

/// By height 8, 10 ... 22 and age 20, 30 ... 80.
constexpr int kCoppiceStock[8][7] = {
    { 30,  42,  53,  60,  60,  60,  60},
    { 52,  63,  75,  80,  85,  86,  86},
    { 88,  91,  94,  98, 103, 105, 106},
    {121, 122, 122, 122, 123, 124, 124},
    {170, 165, 156, 152, 151, 151, 150},
    {200, 196, 193, 187, 182, 180, 178},
    {226, 226, 225, 223, 220, 216, 212},
    {261, 261, 261, 261, 261, 259, 251},
};
// clang-format on

int Interpolate(int from, int to, int steps, int step)
{
    // From 30 to 42 in 10 steps, step 5 gives 30 + 6 = 36. The rounding applies to the difference,
    // not to the sum.
    return from + RoundToEven(double(to - from) * step / steps);
}

// Row 0 is height 8, and each further row is 2 m more. The age must lie between 20 and 80, which
// HodnotaVymladkuDubu ensures.
int CoppiceStockInRow(int row, int age)
{
    const int* cell = &kCoppiceStock[row][(age - 20) / 10];
    // Full tens are read directly. This also keeps age 80, the last column, from reaching for a
    // cell beyond its row.
    return age % 10 == 0 ? cell[0] : Interpolate(cell[0], cell[1], 10, age % 10);
}

} // namespace

double ObjemStromuDleRovnic(const QString& species, double diameter, double height)
{
    // A zero diameter divides by zero in some equations; the NaN that results comes out as 0.
    return PositiveOrZero(EquationVolume(SkupinaDrevinyObjem(species), {diameter, height}));
}

YieldValues TabulkoveHodnotyDreviny(const QString& species, double height, double diameter)
{
    const int group = SkupinaDrevinyRT(species);
    // Two ways in: at least 6 cm and 6 m, or at least 10 cm and 4 m. A tree of 12 cm and 4 m is
    // inside, one of 8 cm and 5 m is not.
    const bool inTables = (diameter >= 6 && height >= 6) || (diameter >= 10 && height >= 4);
    if (!inTables || !IsTabledGroup(group))
        return {};

    // A birch of 12 cm and 4.2 m would have no merchantable volume, as its formula needs more than
    // 4.5 m. It is computed as a tree of 10 cm and 5 m instead, and the stock curve uses that
    // height too.
    const bool stuntedBirch = group == kBirchGroup && RoundToEven(height) <= 4 && RoundToEven(diameter) >= 12;
    const Tree tree = stuntedBirch ? Tree{10, 5} : Tree{diameter, height};
    const TreeVolumes volumes = YieldTableVolumes(group, tree);
    // The curves are stored in the order of SpeciesGroup, one for each tabled group; the check
    // above keeps the index in bounds.
    const double referenceStock = kStockCurves[group](tree.h);
    // With a reference stock of 400 and volumes of 0.45 and 0.5, the stock is 360. A ratio that is
    // negative or no number gives 0.
    const double stock = PositiveOrZero(referenceStock * volumes.merchantable / volumes.reference);
    return {PositiveOrZero(volumes.merchantable), volumes.reference, referenceStock,
            group == kSpruceGroup && stock < 5 ? 0 : stock};
}

double VycetniZakladnaZTabulek(const QString& species, double height, double diameter)
{
    const YieldValues values = TabulkoveHodnotyDreviny(species, height, diameter);
    if (values.treeVolume <= 0.0001)
        return 0;
    // The reference stock divided by the reference tree's volume is the number of trees: 400 / 0.5
    // = 800. Times the cross-section of a 20 cm tree, 0.0314 m², that makes 25.1 m².
    return diameter * diameter / 40000 * (values.referenceStock / values.referenceTreeVolume) * 3.14159;
}

// Gives exactly what VycetniZakladnaZTabulek gives; a change there shows up under both names.
double VycetniZakladnaZTabulekPoNovu(const QString& species, double height, double diameter)
{
    return VycetniZakladnaZTabulek(species, height, diameter);
}

double MocninnyVzorecSkupiny(int group, double diameter, double height)
{
    // Stock as a product of powers, with height weighing far more than diameter: for spruce, twice
    // the height gives about 2.37 times the stock, twice the diameter only 1.16 times.
    const auto stock = [&](double factor, double heightPower, double diameterPower) {
        return factor * Mocnina(height, heightPower) * Mocnina(diameter, diameterPower);
    };
    switch (group) {
    case kSpruceGroup:
        return stock(5.17464693438672, 1.24365090273776, 0.208504276623029);
    case kPineGroup:
        return stock(4.19697279248371, 1.12443992970618, 0.312403500848222);
    case kOakGroup:
        return stock(2.42066724394305, 1.12038398857206, 0.467253237464997);
    case kBeechGroup:
        return stock(6.11513726868364, 1.01320159560722, 0.335589662502662);
    // Takes a group number, not a species. Groups other than these four have no formula and give
    // 0.
    default:
        return 0;
    }
}

int HodnotaVymladkuDubu(int age, int height)
{
    if (height < 8)
        return 0;
    // Ages outside the table take its first or last column, which keeps the column index between 0
    // and 6.
    age = std::clamp(age, 20, 80);
    // From 22 m on the last two rows are extended in a straight line, half their difference for
    // each metre. At age 40 and 24 m: 261 + (261 - 225) / 2 * 2 = 297.
    if (height >= 22) {
        const int top = CoppiceStockInRow(7, age);
        return top + RoundToEven((top - CoppiceStockInRow(6, age)) / 2.0 * (height - 22));
    }
    // Heights from 8 to 21 give rows 0 to 6, so row + 1 still exists. The rows start at an even
    // height, so the remainder by 2 is the metres above the row.
    const int row = (height - 8) / 2;
    // By age first, then by height. At age 45 and 13 m the rows for 12 and 14 m give 96 and 122,
    // and halfway between them is 109.
    return Interpolate(CoppiceStockInRow(row, age), CoppiceStockInRow(row + 1, age), 2, height % 2);
}

int GenKlasNaCislo(const QString& geneticClass)
{
    static const QStringList classes = {"S", "A", "B", "C", "D"};
    const int index = int(classes.indexOf(geneticClass));
    // S is 1 and D is 5. Anything else, a small letter or an empty string included, gives 6.
    return index < 0 ? 6 : index + 1;
}

} // namespace kib
