/*
 * Clips lines, polylines and rings of pixels to a window. RegionCode gives each point one bit for
 * every side it lies beyond, and both algorithms choose their cuts by these bits. Points on the
 * window's edges, Right and Bottom included, count as inside. Lines are cut in doubles and rounded
 * for the tests and the result, while rings are rounded after each side.
 */
#include "draw/geometry/clipping.h"

#include "draw/geometry/plane.h"

#include <cmath>

namespace kib {
namespace {

enum Side : unsigned { kLeft = 1, kRight = 2, kBelow = 4, kAbove = 8 };

/// The sides of the window that a point lies beyond.
unsigned RegionCode(const TRect& window, TPoint p)
{
    // In a window from 0 to 10 both ways, the point (12, -3) gets kRight | kAbove = 10.
    return (p.x() < window.Left ? kLeft : 0u) | (p.x() > window.Right ? kRight : 0u) |
           (p.y() > window.Bottom ? kBelow : 0u) | (p.y() < window.Top ? kAbove : 0u);
}

TDoubleCoord ToCoord(TPoint p)
{
    return {static_cast<double>(p.x()), static_cast<double>(p.y())};
}

TPoint Rounded(TDoubleCoord p)
{
    return {static_cast<int>(std::lrint(p.X)), static_cast<int>(std::lrint(p.Y))};
}

/// Where the line from `a` to `b` meets the first of the given sides. Its ends must differ across that side.
TDoubleCoord MeetSide(const TRect& window, unsigned sides, TDoubleCoord a, TDoubleCoord b)
{
    const TDoubleCoord step = b - a;
    // A point beyond a corner is moved to the vertical side first and may need another cut. From
    // (-10, 0) to (10, 20) with Left = 0, the result is (0, 10).
    if (sides & (kLeft | kRight)) {
        const double x = sides & kLeft ? window.Left : window.Right;
        return {x, a.Y + (x - a.X) * step.Y / step.X};
    }
    const double y = sides & kBelow ? window.Bottom : window.Top;
    return {a.X + (y - a.Y) * step.X / step.Y, y};
}

/// Cohen and Sutherland's clipping; `exchanged` tells whether the ends changed places on the way.
std::optional<PixelSegment> ClipSegment(const TRect& window, TPoint from, TPoint to, bool& exchanged)
{
    constexpr int kMostSteps = 8; // Two cuts an end, and as many again for the rounding.
    TDoubleCoord a = ToCoord(from);
    TDoubleCoord b = ToCoord(to);
    exchanged = false;
    // The pass after the eighth cut only tests its result; a segment still undecided then counts
    // as invisible.
    for (int step = 0; step <= kMostSteps; ++step) {
        unsigned codeA = RegionCode(window, Rounded(a));
        unsigned codeB = RegionCode(window, Rounded(b));
        if (codeA == 0 && codeB == 0)
            return PixelSegment{Rounded(a), Rounded(b)};
        // Both ends lie beyond the same side. Past this test, the ends differ across each side in
        // codeA, as MeetSide requires.
        if (codeA & codeB)
            break;
        // The end to be cut must be `a`, so an inside `a` changes places with `b`.
        if (codeA == 0) {
            std::swap(a, b);
            std::swap(codeA, codeB);
            exchanged = !exchanged;
        }
        a = MeetSide(window, codeA, a, b);
    }
    return std::nullopt;
}

/// One step of Sutherland and Hodgman's clipping.
std::vector<TPoint> ClipRingToSide(const TRect& window, Side side, const std::vector<TPoint>& ring)
{
    const auto inside = [&](TPoint p) { return (RegionCode(window, p) & side) == 0; };
    // Crossings of the lower side are placed at Bottom + 1. Orezavej handles that side last, so no
    // later cut sees these points.
    const TPoint overshoot(0, side == kBelow ? 1 : 0);
    std::vector<TPoint> kept;
    kept.reserve(ring.size() + 4);
    // Starting from the last point includes the edge that closes the ring; the ring must not be
    // empty.
    TPoint previous = ring.back();
    for (const TPoint current : ring) {
        if (inside(current) != inside(previous))
            kept.push_back(Rounded(MeetSide(window, side, ToCoord(previous), ToCoord(current))) + overshoot);
        if (inside(current))
            kept.push_back(current);
        previous = current;
    }
    if (kept.size() >= 3 && kept.front() != kept.back())
        kept.push_back(kept.front());
    return kept;
}

} // namespace

LineRegion RelRegionLine(const TRect& window, TPoint a, TPoint b)
{
    const unsigned codeA = RegionCode(window, a);
    const unsigned codeB = RegionCode(window, b);
    if ((codeA | codeB) == 0)
        return LineRegion::Inside;
    // Ends beyond different sides may still miss the window by passing a corner, hence only
    // MayCross.
    return codeA & codeB ? LineRegion::Outside : LineRegion::MayCross;
}

std::optional<PixelSegment> ClipLine(const TRect& window, TPoint a, TPoint b)
{
    bool exchanged = false;
    return ClipSegment(window, a, b, exchanged);
}

std::vector<std::vector<TPoint>> ClipPolyline(const TRect& window, std::span<const TPoint> points)
{
    std::vector<std::vector<TPoint>> runs;
    for (size_t i = 1; i < points.size(); ++i) {
        bool exchanged = false;
        auto visible = ClipSegment(window, points[i - 1], points[i], exchanged);
        if (!visible)
            continue;
        // Restores the direction of travel, so that A continues the run and B extends it.
        if (exchanged)
            std::swap(visible->A, visible->B);
        // A start inside the window is already the last point of the current run; a start outside
        // means the line enters anew.
        if (runs.empty() || RegionCode(window, points[i - 1]) != 0)
            runs.push_back({visible->A});
        runs.back().push_back(visible->B);
    }
    return runs;
}

std::vector<TPoint> TOrezavacPloch::Orezavej(std::vector<TPoint> ring) const
{
    // Sides that no point lies beyond are skipped, so a ring wholly inside comes back unchanged,
    // without a closing point being added.
    unsigned crossed = 0;
    for (const TPoint point : ring)
        crossed |= RegionCode(window_, point);
    for (const Side side : {kLeft, kAbove, kRight, kBelow}) {
        if ((crossed & side) && !ring.empty())
            ring = ClipRingToSide(window_, side, ring);
    }
    return ring;
}

} // namespace kib
