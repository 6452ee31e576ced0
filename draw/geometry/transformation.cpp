/*
 * Fits plane affine and projective transformations to pairs of points known in two coordinate
 * systems, then applies them to single coordinates. A derived Initialize calls Fit, which gathers
 * and centres the active points through the base Initialize, builds two equations per point and
 * solves them forwards, then backwards. The transform methods combine a key with the two centres,
 * so a key means nothing without the centres of the same fit. Changed points do not affect the
 * keys until Initialize runs again, and EvaluateDifferences measures with the keys it finds.
 */
#include "draw/geometry/transformation.h"

#include "kernel/class_registry.h"
#include "kernel/reflection/publisher.h"

#include <cmath>

namespace kib {
namespace {

/// A pivot this much smaller than the largest element of the normal matrix counts as zero: points on one
/// line give round-off there, not an exact 0, and would otherwise pass with a wild key.
constexpr long double kSingularRatio = 1e-12L;

using Rows = std::vector<std::vector<long double>>;
using Observations = std::vector<long double>;

// Adds one row for the target x and one for the target y. Source (2, 3) with target (10, 20) gives
// 2 3 1 0 0 0 = 10 and 0 0 0 2 3 1 = 20. The column order must match the indices that Affine
// reads.
void AffineEquations(const TTransformation::TTrBod& source, const TTransformation::TTrBod& target, Rows& rows,
                     Observations& observations)
{
    rows.push_back({source.x, source.y, 1, 0, 0, 0});
    observations.push_back(target.x);
    rows.push_back({0, 0, 0, source.x, source.y, 1});
    observations.push_back(target.y);
}

// The quotient (a0·x + a1·y + a2) / (a6·x + a7·y + 1) is not linear in the unknowns, so the
// equation is multiplied by its denominator. Source (2, 3) with target x 10 gives 2 3 1 0 0 0 -20
// -30 = 10. What is minimised is thus the residual times the denominator, not the distance in the
// target system.
void CollinearEquations(const TTransformation::TTrBod& source, const TTransformation::TTrBod& target,
                        Rows& rows, Observations& observations)
{
    const long double x = source.x, y = source.y;
    rows.push_back({x, y, 1, 0, 0, 0, -x * target.x, -y * target.x});
    observations.push_back(target.x);
    rows.push_back({0, 0, 0, x, y, 1, -x * target.y, -y * target.y});
    observations.push_back(target.y);
}

/// Inverts the matrix in place by Gauss-Jordan elimination with complete pivoting.
bool InvertInPlace(std::vector<std::vector<long double>>& matrix)
{
    const int n = static_cast<int>(matrix.size());
    long double largest = 0;
    for (const auto& row : matrix) {
        for (const long double value : row)
            largest = std::max(largest, std::fabs(value));
    }
    if (largest == 0)
        return false;

    std::vector<int> pivotRow(n), pivotColumn(n);
    std::vector<bool> reduced(n, false);
    for (int step = 0; step < n; ++step) {
        int row = -1, column = -1;
        long double pivot = 0;
        for (int j = 0; j < n; ++j) {
            if (reduced[j])
                continue;
            for (int k = 0; k < n; ++k) {
                if (!reduced[k] && std::fabs(matrix[j][k]) > pivot) {
                    pivot = std::fabs(matrix[j][k]);
                    row = j;
                    column = k;
                }
            }
        }
        // The limit scales with the matrix: with a largest element of 1e6, a pivot of 1e-6 or less
        // is refused. The matrix is then left half reduced, so the caller must discard it.
        if (row < 0 || pivot <= kSingularRatio * largest)
            return false;
        reduced[column] = true;
        // Brings the pivot onto the diagonal. The pair is remembered below because each such swap
        // leaves two columns of the result exchanged.
        if (row != column)
            std::swap(matrix[row], matrix[column]);
        pivotRow[step] = row;
        pivotColumn[step] = column;

        auto& current = matrix[column];
        const long double inverse = 1 / current[column];
        // The pivot's column is finished with, so its cells take over a column of the inverse: a
        // pivot of 4 is replaced by 1 and then scaled to 0.25.
        current[column] = 1;
        for (long double& value : current)
            value *= inverse;
        for (int j = 0; j < n; ++j) {
            if (j == column)
                continue;
            const long double factor = matrix[j][column];
            matrix[j][column] = 0;
            for (int k = 0; k < n; ++k)
                matrix[j][k] -= current[k] * factor;
        }
    }
    // Undoes the row swaps as column swaps, last one first. For rows (0, 2) and (4, 0) the pivot 4
    // swaps the rows, the reduction gives (0.25, 0) and (0, 0.5), and swapping the columns gives
    // the inverse (0, 0.25) and (0.5, 0).
    for (int step = n - 1; step >= 0; --step) {
        if (pivotRow[step] == pivotColumn[step])
            continue;
        for (auto& row : matrix)
            std::swap(row[pivotRow[step]], row[pivotColumn[step]]);
    }
    return true;
}

} // namespace

KIB_PUBLISH(TIDBod, "e_Transformation")
{
    p.Field("cX", &Self::FcX);
    p.Field("cY", &Self::FcY);
    p.Field("cZ", &Self::FcZ);
    p.Field("zX", &Self::FzX);
    p.Field("zY", &Self::FzY);
    p.Field("zZ", &Self::FzZ);
    p.Field("OdchX", &Self::FOdchX);
    p.Field("OdchY", &Self::FOdchY);
    p.Field("OdchZ", &Self::FOdchZ);
    p.Field("Cislo", &Self::FCislo);
    p.Field("Vaha", &Self::FVaha);
    p.Field("Comment", &Self::FComment);
    p.Field("Active", &Self::FActive);
}

KIB_PUBLISH(TTransformationTable, "e_Transformation")
{
    p.Field("TransformationName", &Self::FTransformationName);
    p.Computed("ActivePointsCount", &Self::GetActivePointsCount);
    p.Field("mX", &Self::FmX);
    p.Field("mY", &Self::FmY);
    p.Field("mZ", &Self::FmZ);
    p.Field("mP", &Self::FmP);
    p.Method("GetIDBod", &Self::GetIDBod, {"Index"});
}

int TTransformationTable::GetActivePointsCount() const
{
    int count = 0;
    for (const TIDBod* point : Points())
        count += point->FActive;
    return count;
}

TIDBod* TTransformationTable::GetIDBod(int index) const
{
    return index >= 0 && index < Count() ? As<TIDBod>(Get(index)) : nullptr;
}

KIB_PUBLISH(TTransformation, "t_Transformation")
{
    p.Field("X", &Self::FX).NotStored();
    p.Field("Y", &Self::FY).NotStored();
    p.Field("Z", &Self::FZ).NotStored();
    p.Field("Tr_X", &Self::FTr_X).NotStored();
    p.Field("Tr_Y", &Self::FTr_Y).NotStored();
    p.Field("Tr_Z", &Self::FTr_Z).NotStored();
    p.Field("TransformationName", &Self::FTransformationName);
    p.Field("TransformationTableName", &Self::FTransformationTableName);
    p.Property("TransformationTable", &Self::GetTransformationTable, &Self::SetTransformationTable);
    p.Field("Invert", &Self::FInvert).NotStored();
    p.Field("Dimense", &Self::FDimense);
    // Writing this property runs the evaluation; the value written is ignored.
    p.Command("EvalDiff", [](Self& self, bool) { self.EvaluateDifferences(); });
    p.Field("PocetIdentBodu", &Self::FPocetIdentBodu).Public();
    p.Field("DostatecnyPocetDvojic", &Self::FDostatecnyPocetDvojic).Public();
    p.Field("NelzeVypocistKlic", &Self::FNelzeVypocistKlic).Public();
    p.Computed("KlicVypocten", &Self::GetKlicVypocten).Public();
    p.Method("Initialize", &Self::Initialize);
}

void TTransformation::SetTransformationTable(TTransformationTable* table)
{
    if (table != FTransformationTable)
        ExchangeFieldElement(FTransformationTable, table);
    FPocetIdentBodu = 0;
    // A model file brings the points after the table itself; its reader fits again once they are there.
    if (FTransformationTable && !IsRestoringProperties()) {
        // Counts all points for now; Initialize replaces this with the number of active ones. If
        // Fit stops for too few points, the full count stays.
        FPocetIdentBodu = FTransformationTable->Count();
        Initialize();
    }
}

void TTransformation::Loaded()
{
    Inherited::Loaded();
    if (FTransformationTable) {
        FPocetIdentBodu = FTransformationTable->Count();
        Initialize();
    }
}

// Gathers the input of a fit and computes no key itself. FSta, FNov and FVaha are filled in step,
// so one index means the same point in all three.
void TTransformation::Initialize()
{
    FError = kFitted;
    if (!FTransformationTable) {
        FError = kNoTable;
        return;
    }
    FNelzeVypocistKlic = false;
    FSta.clear();
    FNov.clear();
    FVaha.clear();
    for (const TIDBod* point : FTransformationTable->Points()) {
        if (!point->FActive)
            continue;
        FVaha.push_back(point->FVaha);
        FSta.push_back({point->FzX, point->FzY, FDimense == 3 ? point->FzZ : 0});
        FNov.push_back({point->FcX, point->FcY, point->FcZ});
    }
    FPocetIdentBodu = static_cast<int>(FSta.size());

    // Takes the mean off each point and keeps it in centre: x of 10, 20 and 60 give centre 30 and
    // -20, -10, 30. Large raw coordinates would cost digits in the products of the normal matrix.
    // The mean ignores the weights, and with no points the centre stays 0.
    const auto reduce = [](std::vector<TTrBod>& points, TTrBod& centre) {
        centre = {};
        if (points.empty())
            return;
        for (const TTrBod& point : points) {
            centre.x += point.x;
            centre.y += point.y;
            centre.z += point.z;
        }
        const auto count = static_cast<long double>(points.size());
        centre = {centre.x / count, centre.y / count, centre.z / count};
        for (TTrBod& point : points)
            point = {point.x - centre.x, point.y - centre.y, point.z - centre.z};
    };
    reduce(FSta, FZdrojStred);
    reduce(FNov, FCilStred);
}

// Sums the weighted normal equations over the rows and multiplies their inverse by the right side.
// The three inputs must be equally long. On false the key keeps its former content.
bool TTransformation::SolveLeastSquares(int unknowns, const Rows& rows, const Observations& observations,
                                        const std::vector<long double>& weights, TKlic& key)
{
    if (unknowns > static_cast<int>(key.size()))
        return false;
    std::vector<std::vector<long double>> normal(unknowns, std::vector<long double>(unknowns, 0));
    std::vector<long double> right(unknowns, 0);
    for (size_t e = 0; e < rows.size(); ++e) {
        const auto& a = rows[e];
        const long double w = weights[e];
        for (int j = 0; j < unknowns; ++j) {
            right[j] += w * a[j] * observations[e];
            for (int k = 0; k < unknowns; ++k)
                normal[j][k] += w * a[j] * a[k];
        }
    }
    if (!InvertInPlace(normal))
        return false;
    key.fill(0);
    for (int j = 0; j < unknowns; ++j) {
        for (int k = 0; k < unknowns; ++k)
            key[j] += normal[j][k] * right[k];
    }
    return true;
}

void TTransformation::Fit(int minimum, int unknowns, EquationBuilder equations)
{
    FDostatecnyPocetDvojic = minimum;
    const int active = FTransformationTable ? FTransformationTable->GetActivePointsCount() : 0;
    if (active < minimum) {
        FNelzeVypocistKlic = true;
        FError = kTooFewPoints;
        return;
    }
    FDimense = 2;
    // The qualified name prevents a virtual call, which would lead back to the derived Initialize
    // and into Fit again without end. FDimense is set first because it decides whether the source
    // height is gathered.
    TTransformation::Initialize();
    if (FError != kFitted)
        return;

    const auto solve = [&](const std::vector<TTrBod>& from, const std::vector<TTrBod>& to, TKlic& key) {
        Rows rows;
        Observations observations;
        std::vector<long double> weights;
        for (size_t i = 0; i < from.size(); ++i) {
            equations(from[i], to[i], rows, observations);
            // Only the new entries get this point's weight: the first point fills 0 and 1, the
            // second 2 and 3.
            weights.resize(rows.size(), FVaha[i]);
        }
        if (SolveLeastSquares(unknowns, rows, observations, weights, key))
            return true;
        FNelzeVypocistKlic = true;
        FError = kSingular;
        return false;
    };
    // The backward fit can fail alone: a source triangle whose targets lie on one line gives an
    // affine forward key but no inverse. The whole fit then counts as failed.
    if (solve(FSta, FNov, FKlic))
        solve(FNov, FSta, FInvKlic);
}

// The base class has no formula and leaves the outputs untouched, so callers must give them a
// starting value.
void TTransformation::TransformXY(double, double, double&, double&) const {}
void TTransformation::InvTransformXY(double, double, double&, double&) const {}
void TTransformation::TransformXYZ(double, double, double, double&, double&, double&) const {}
void TTransformation::InvTransformXYZ(double, double, double, double&, double&, double&) const {}

void TTransformation::DoIt()
{
    Inherited::DoIt();
    if (FDimense == 3) {
        if (FInvert)
            InvTransformXYZ(FX, FY, FZ, FTr_X, FTr_Y, FTr_Z);
        else
            TransformXYZ(FX, FY, FZ, FTr_X, FTr_Y, FTr_Z);
    } else if (FInvert) {
        InvTransformXY(FX, FY, FTr_X, FTr_Y);
    } else {
        TransformXY(FX, FY, FTr_X, FTr_Y);
    }
}

void TTransformation::EvaluateDifferences()
{
    TTransformationTable* table = FTransformationTable;
    if (!table)
        return;
    long double sumX = 0, sumY = 0, sumZ = 0;
    int active = 0;
    for (TIDBod* point : table->Points()) {
        double x = 0, y = 0, z = 0;
        TransformXYZ(point->FzX, point->FzY, point->FzZ, x, y, z);
        point->FOdchX = point->FcX - x;
        point->FOdchY = point->FcY - y;
        if (FDimense == 3)
            point->FOdchZ = point->FcZ - z;
        // Inactive points get their residuals but do not count in the errors.
        if (!point->FActive)
            continue;
        ++active;
        sumX += static_cast<long double>(point->FOdchX) * point->FOdchX;
        sumY += static_cast<long double>(point->FOdchY) * point->FOdchY;
        sumZ += static_cast<long double>(point->FOdchZ) * point->FOdchZ;
    }
    // One active point or none would make the divisor 0 or -1.
    if (active - 1 < 1) {
        table->FmX = table->FmY = table->FmZ = table->FmP = 0;
        return;
    }
    const long double degrees = active - 1;
    table->FmX = static_cast<double>(std::sqrt(sumX / degrees));
    table->FmY = static_cast<double>(std::sqrt(sumY / degrees));
    // The positional error joins the axes: mX 3 and mY 4 give mP 5 in the plane.
    long double squares = sumX / degrees + sumY / degrees;
    if (FDimense == 3) {
        table->FmZ = static_cast<double>(std::sqrt(sumZ / degrees));
        squares += sumZ / degrees;
    }
    table->FmP = static_cast<double>(std::sqrt(squares));
}

KIB_PUBLISH(TTransformation2D, "t_Transformation") {}

void TTransformation2D::Initialize()
{
    FDimense = 2;
    Inherited::Initialize();
}

// Drops the height and lets the virtual TransformXY do the work, so a plane class need override
// only the XY pair.
void TTransformation2D::TransformXYZ(double x, double y, double, double& outX, double& outY, double& outZ) const
{
    TransformXY(x, y, outX, outY);
    outZ = 0;
}

void TTransformation2D::InvTransformXYZ(double x, double y, double, double& outX, double& outY,
                                        double& outZ) const
{
    InvTransformXY(x, y, outX, outY);
    outZ = 0;
}

namespace {

// Takes off the centre of the input system, applies the key, then adds the centre of the output
// system. With equal weights a[2] and a[5] come out near 0, but not in general, since the centres
// are unweighted means.
void Affine(const TTransformation::TKlic& a, const TTransformation::TTrBod& from,
            const TTransformation::TTrBod& to, double x, double y, double& outX, double& outY)
{
    const long double rx = x - from.x, ry = y - from.y;
    outX = static_cast<double>(a[0] * rx + a[1] * ry + a[2] + to.x);
    outY = static_cast<double>(a[3] * rx + a[4] * ry + a[5] + to.y);
}

void Collinear(const TTransformation::TKlic& a, const TTransformation::TTrBod& from,
               const TTransformation::TTrBod& to, double x, double y, double& outX, double& outY)
{
    const long double rx = x - from.x, ry = y - from.y;
    // The denominator is 1 at the centre, where rx and ry are 0. The target centre is added after
    // the division because the key was fitted to centred targets.
    const long double d = a[6] * rx + a[7] * ry + 1;
    outX = static_cast<double>((a[0] * rx + a[1] * ry + a[2]) / d + to.x);
    outY = static_cast<double>((a[3] * rx + a[4] * ry + a[5]) / d + to.y);
}

} // namespace

KIB_PUBLISH(TTransformation_Afinni2D, "t_Transformation") {}

void TTransformation_Afinni2D::Initialize()
{
    FDimense = 2;
    // Three points give 6 equations for 6 unknowns, so the residuals are then mere round-off.
    Fit(3, 6, AffineEquations);
}

void TTransformation_Afinni2D::TransformXY(double x, double y, double& outX, double& outY) const
{
    Affine(FKlic, FZdrojStred, FCilStred, x, y, outX, outY);
}

void TTransformation_Afinni2D::InvTransformXY(double x, double y, double& outX, double& outY) const
{
    // The centres trade places along with the key. As the inverse key is a fit of its own, going
    // there and back returns the starting point only as closely as the point pairs agree.
    Affine(FInvKlic, FCilStred, FZdrojStred, x, y, outX, outY);
}

KIB_PUBLISH(TTransformation_Kolinearni2D, "t_Transformation") {}

void TTransformation_Kolinearni2D::Initialize()
{
    FDimense = 2;
    // Four points give just the 8 equations that 8 unknowns need.
    Fit(4, 8, CollinearEquations);
}

void TTransformation_Kolinearni2D::TransformXY(double x, double y, double& outX, double& outY) const
{
    Collinear(FKlic, FZdrojStred, FCilStred, x, y, outX, outY);
}

void TTransformation_Kolinearni2D::InvTransformXY(double x, double y, double& outX, double& outY) const
{
    Collinear(FInvKlic, FCilStred, FZdrojStred, x, y, outX, outY);
}

} // namespace kib
