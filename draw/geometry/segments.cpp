/*
 * Answers questions about points, lines and segments with plain coordinate arithmetic and no
 * shared state. The point tests combine a slightly widened box with a check against the line, and
 * the relation of a point to a segment is built on the foot of its perpendicular. Crossings go
 * through lines written as X in terms of Y, which leaves horizontal lines as a separate case.
 */
#include "draw/geometry/segments.h"

#include <optional>

namespace kib {
namespace {

constexpr double kBoxTolerance = 0.0001;
constexpr double kLineTolerance = 1e-9;

/// The line X = k * Y + q.
struct SlantedLine {
    double k;
    double q;

    TDoubleCoord At(double y) const { return {k * y + q, y}; }
};

/// Nothing for a horizontal line.
std::optional<SlantedLine> LineThrough(TDoubleCoord a, TDoubleCoord b)
{
    const double rise = a.Y - b.Y;
    if (std::abs(rise) <= 1e-20)
        return std::nullopt;
    // For (1, 0) and (3, 2) this gives k = 1 and q = 1. A vertical line simply has k = 0.
    return SlantedLine{(a.X - b.X) / rise, (a.Y * b.X - b.Y * a.X) / rise};
}

std::optional<TDoubleCoord> Meet(SlantedLine first, SlantedLine second)
{
    const double divergence = first.k - second.k;
    const TDoubleCoord scaled{first.k * second.q - second.k * first.q, second.q - first.q};
    // Comparing before dividing also catches equal slopes: the divergence and the limit are then
    // 0, and no value is below that.
    const double limit = std::abs(1e20 * divergence);
    if (std::abs(divergence) > 1e17 || std::abs(scaled.X) >= limit || std::abs(scaled.Y) >= limit)
        return std::nullopt;
    return TDoubleCoord{scaled.X / divergence, scaled.Y / divergence};
}

bool Between(double value, double a, double b)
{
    return std::min(a, b) <= value && value <= std::max(a, b);
}

} // namespace

bool BodVpravoOdOrientPrimky(TDoubleCoord a, TDoubleCoord b, TDoubleCoord point)
{
    // Without a substitute direction the cross product would be 0 for every point; pointing east,
    // points below `a` count as right.
    const TDoubleCoord direction = a == b ? TDoubleCoord{1, 0} : b - a;
    return Cross(direction, point - a) < 0;
}

TDoubleCoord GiveAbscPointByLength(TDoubleCoord from, TDoubleCoord to, double length, double step)
{
    const double whole = Distance(from, to);
    TDoubleCoord point = to;
    // The test for a positive length also prevents division by zero.
    if (whole > 0 && whole > length)
        point = {from.X + (to.X - from.X) * length / whole, from.Y + (to.Y - from.Y) * length / whole};
    if (step == 0)
        return point;
    // Snapping comes last, so the result may leave the segment: 3.3 with a step of 0.5 becomes
    // 3.5.
    return {std::nearbyint(point.X / step) * step, std::nearbyint(point.Y / step) * step};
}

bool BodJeMeziBody(TDoubleCoord point, TDoubleCoord a, TDoubleCoord b)
{
    // The margin gives horizontal and vertical segments a box with some thickness, and lets the
    // ends themselves pass the strict comparisons.
    const TDoubleRect box = TDoubleRect::Spanning(a, b).Grown(kBoxTolerance);
    return box.MinX < point.X && point.X < box.MaxX && box.MinY < point.Y && point.Y < box.MaxY;
}

bool BodLeziNaUsecce(TDoubleCoord point, TDoubleCoord a, TDoubleCoord b)
{
    if (!BodJeMeziBody(point, a, b))
        return false;
    const TDoubleCoord along = b - a;
    const TDoubleCoord offset = point - a;
    // The gap is measured along Y, which would divide by zero on a vertical segment; there it is
    // measured along X.
    if (std::abs(along.X) < kLineTolerance)
        return std::abs(offset.X) < kLineTolerance;
    return std::abs(offset.Y - along.Y * offset.X / along.X) < kLineTolerance;
}

TDoubleCoord DejPatuKolmice(TDoubleCoord a, TDoubleCoord b, TDoubleCoord point)
{
    const TDoubleCoord along = b - a;
    if (std::abs(along.X) < kLineTolerance)
        return {a.X, point.Y};
    if (std::abs(along.Y) < kLineTolerance)
        return {point.X, a.Y};
    // For (0, 0), (2, 2) and the point (2, 0) the factor is 4 / 8, so the foot is (1, 1).
    return a + along * (Dot(point - a, along) / Dot(along, along));
}

PointToSegment DejVztahyBod_Usecka(TDoubleCoord point, TDoubleCoord a, TDoubleCoord b)
{
    const TDoubleCoord foot = DejPatuKolmice(a, b, point);
    // The foot is already on the line, so the box test is enough.
    return {BodJeMeziBody(foot, a, b), foot, Distance(point, foot)};
}

SegmentCrossing PrusecikUsecek(TDoubleCoord a1, TDoubleCoord a2, TDoubleCoord b1, TDoubleCoord b2)
{
    // Map coordinates have seven digits before the point: compute near the origin.
    const TDoubleCoord origin = a1;
    for (TDoubleCoord* end : {&a1, &a2, &b1, &b2})
        *end = *end - origin;

    const auto first = LineThrough(a1, a2);
    const auto second = LineThrough(b1, b2);
    std::optional<TDoubleCoord> point;
    // A horizontal line lends its Y to the other one; two horizontal lines leave no point.
    if (first && second)
        point = Meet(*first, *second);
    else if (first)
        point = first->At(b1.Y);
    else if (second)
        point = second->At(a1.Y);
    // Both flags stay false, even for segments that overlap on one line.
    if (!point)
        return {.Point = origin, .Parallel = true};

    // Y decides for a slanted line, X for a horizontal one, whose Y does not vary. The diagonals
    // (0, 0)-(4, 4) and (0, 4)-(4, 0) meet at (2, 2), on both.
    return {.Point = *point + origin,
            .OnFirst = first ? Between(point->Y, a1.Y, a2.Y) : Between(point->X, a1.X, a2.X),
            .OnSecond = second ? Between(point->Y, b1.Y, b2.Y) : Between(point->X, b1.X, b2.X)};
}

bool ProtnutyUsecky(TDoubleCoord a1, TDoubleCoord a2, TDoubleCoord b1, TDoubleCoord b2)
{
    const SegmentCrossing crossing = PrusecikUsecek(a1, a2, b1, b2);
    return crossing.OnFirst && crossing.OnSecond;
}

} // namespace kib
