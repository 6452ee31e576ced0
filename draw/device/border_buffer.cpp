#include "draw/device/border_buffer.h"

#include "draw/geometry/clipping.h"
#include "draw/geometry/rect_entity.h"
#include "platform/core/numbers.h"

#include <limits>

namespace kib {
namespace {

constexpr double kReach = kPixelReach;

/// How far along the segment it passes the limits of reach, in order.
std::vector<double> PassesOfReach(TDoubleCoord from, TDoubleCoord to)
{
    std::vector<double> passes;
    for (const auto axis : {&TDoubleCoord::X, &TDoubleCoord::Y}) {
        for (const double limit : {-kReach, kReach}) {
            if ((from.*axis < limit) != (to.*axis < limit))
                passes.push_back((limit - from.*axis) / (to.*axis - from.*axis));
        }
    }
    std::erase_if(passes, [](double pass) { return std::isnan(pass); });
    std::ranges::sort(passes);
    return passes;
}

} // namespace

std::vector<TPoint> ToPixels(std::span<const TDoubleCoord> exact)
{
    std::vector<TPoint> pixels;
    pixels.reserve(exact.size());
    const auto append = [&](TDoubleCoord point) {
        const TPoint pixel = NearestPixel(point);
        if (pixels.empty() || pixels.back() != pixel)
            pixels.push_back(pixel);
    };
    if (std::ranges::none_of(exact, IsFarOffPage)) {
        for (const TDoubleCoord point : exact)
            append(point);
        return pixels;
    }
    for (size_t i = 0; i < exact.size(); ++i) {
        if (i > 0 && (IsFarOffPage(exact[i - 1]) || IsFarOffPage(exact[i]))) {
            for (const double pass : PassesOfReach(exact[i - 1], exact[i]))
                append(exact[i - 1] + (exact[i] - exact[i - 1]) * pass);
        }
        append(exact[i]);
    }
    return pixels;
}

TBorderBuffer::TBorderBuffer(const TDevice& device, const TEntity& entity, Shape shape,
                             std::vector<TPoint> storage)
    : points_(std::move(storage))
{
    points_.clear();
    const TPageProjection& projection = *device.GetProjection();
    const bool turned = projection.GetAngle() != 0;
    const auto* figure = As<TRectEntity>(&entity);
    if (!turned && figure && TakeKept(projection, figure->KeptCoords())) {
        if (points_.size() < (shape == Shape::Ring ? 3u : 2u))
            points_.clear();
        return;
    }
    std::vector<TDoubleCoord> exact = figure ? figure->Coords() : CoordinatesOf(entity);
    for (TDoubleCoord& point : exact)
        point = projection.GetExactPagePoint(turned ? device.TransformIn(point) : point);
    // The closing edge must keep its course too.
    if (shape == Shape::Ring && !exact.empty() && (IsFarOffPage(exact.front()) || IsFarOffPage(exact.back())))
        exact.push_back(exact.front());

    points_ = ToPixels(exact);
    if (points_.size() < (shape == Shape::Ring ? 3u : 2u))
        points_.clear();
}

bool TBorderBuffer::TakeKept(const TPageProjection& projection, std::span<const TDoubleCoord> kept)
{
    if (kept.empty())
        return false;
    points_.reserve(kept.size());
    TRect bounds{std::numeric_limits<int>::max(), std::numeric_limits<int>::max(),
                 std::numeric_limits<int>::min(), std::numeric_limits<int>::min()};
    for (const TDoubleCoord vertex : kept) {
        const TDoubleCoord exact = projection.GetExactPagePoint(vertex);
        if (IsFarOffPage(exact)) {
            points_.clear();
            return false;
        }
        if (const TPoint pixel = NearestPixel(exact); points_.empty() || points_.back() != pixel) {
            points_.push_back(pixel);
            bounds = {std::min(bounds.Left, pixel.x()), std::min(bounds.Top, pixel.y()),
                      std::max(bounds.Right, pixel.x()), std::max(bounds.Bottom, pixel.y())};
        }
    }
    bounds_ = bounds;
    return true;
}

void TBorderBuffer::ClipIt(const TRect& window)
{
    // Most of a map lies wholly in the window, and clipping would give those rings back as they are.
    const bool inside = bounds_ && bounds_->Left >= window.Left && bounds_->Top >= window.Top &&
                        bounds_->Right <= window.Right && bounds_->Bottom <= window.Bottom;
    if (!inside)
        points_ = TOrezavacPloch(window).Orezavej(std::move(points_));
}

} // namespace kib
