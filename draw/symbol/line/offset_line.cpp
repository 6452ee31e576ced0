/*
 * Builds the line at a fixed distance beside a polyline. OffsetLine drops repeated vertices, sets
 * the two ends square to their segments and leaves the corners between to AddCorner, which adds
 * one point or an arc of chords.
 */
#include "draw/symbol/line/offset_line.h"

#include "draw/geometry/angles.h"
#include "draw/geometry/segments.h"

namespace kib {
namespace {

/// Below this angle between its legs, a corner is a line turning back on itself.
constexpr double kReversal = 1e-6;

/// Appends the offset of the corner at `b`.
void AddCorner(std::vector<TDoubleCoord>& result, TDoubleCoord a, TDoubleCoord b, TDoubleCoord c,
               const LineOffset& offset)
{
    // Angles below are counted from the leg back to `a`, turning towards the offset side.
    const double back = XYToPolar(b, a).Angle;
    const double opening = Uhel2Usecek(a, b, c);
    const bool outer = BodVpravoOdOrientPrimky(a, b, c) != offset.toRight;
    const auto add = [&](double angleFromBack, double distance) {
        result.push_back(
            VratPosunutyBod(b, back + (offset.toRight ? angleFromBack : -angleFromBack), distance));
    };

    if (!outer || offset.arcTolerance == 0) {
        // A sharp corner lies on the bisector: a right angle at distance 1 gives 1 / sin(45°) =
        // 1.41. On a reversal the sine nears zero, so the point is set square to the leg.
        if (opening < kReversal)
            add(kPi / 2, offset.distance);
        else
            add(outer ? kPi - opening / 2 : opening / 2, offset.distance / std::sin(opening / 2));
        return;
    }

    const double turn = kPi - opening;
    const double tolerance = offset.arcTolerance / 100;
    if (tolerance > 2 * std::sin(turn / 2))
        return add(opening / 2, offset.distance);

    constexpr double kFinestStep = 1e-4;
    // A tolerance of 1 percent allows steps of 2 * acos(0.99) = 0.283, so a turn of 90 degrees
    // takes 5 + 1 = 6 chords.
    const int chords = static_cast<int>(turn / std::max(2 * std::acos(1 - tolerance), kFinestStep)) + 1;
    for (int i = 0; i <= chords; ++i)
        add(kPi / 2 + turn * i / chords, offset.distance);
}

} // namespace

std::vector<TDoubleCoord> OffsetLine(std::vector<TDoubleCoord> line, LineOffset offset)
{
    line.erase(std::unique(line.begin(), line.end()), line.end());
    if (line.size() < 2)
        return {};
    offset.arcTolerance = std::clamp(offset.arcTolerance, 0.0, 99.0);

    const auto beside = [&](size_t vertex, size_t segment) {
        const double direction = XYToPolar(line[segment], line[segment + 1]).Angle;
        return VratPosunutyBod(line[vertex], direction + (offset.toRight ? -kPi : kPi) / 2, offset.distance);
    };
    std::vector<TDoubleCoord> result = {beside(0, 0)};
    for (size_t i = 1; i + 1 < line.size(); ++i)
        AddCorner(result, line[i - 1], line[i], line[i + 1], offset);
    result.push_back(beside(line.size() - 1, line.size() - 2));
    return result;
}

} // namespace kib
