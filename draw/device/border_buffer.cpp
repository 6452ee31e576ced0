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

#if defined(__SSE2__) && defined(__x86_64__)
/// The usual case of TakeKept in few instructions a vertex: every vertex well within reach of the page, and
/// no NaN. Both coordinates of a vertex go through one subtraction, one division and one rounding, which give
/// the very pixels of GetExactPagePoint and NearestPixel: (Y - AddY) / -MultY is (AddY - Y) / MultY bit for
/// bit. False, with nothing kept, where some vertex is not such.
bool TBorderBuffer::TakeKeptWithinReach(const TPageProjection& projection, std::span<const TDoubleCoord> kept)
{
    // A rounded pixel inside these limits comes from an exact point that is not far off the page.
    constexpr double kSafeReach = kPixelReach - 1;
    if (projection.MultX == 0 || projection.MultY == 0)
        return false;
    points_.resize(kept.size());
    const __m128d origin = _mm_set_pd(projection.AddY, projection.AddX);
    const __m128d divisor = _mm_set_pd(-projection.MultY, projection.MultX);
    __m128d low = _mm_set1_pd(std::numeric_limits<double>::infinity());
    __m128d high = _mm_set1_pd(-std::numeric_limits<double>::infinity());
    __m128d unordered = _mm_setzero_pd();
    auto* out = reinterpret_cast<qint64*>(points_.data());
    static_assert(sizeof(TPoint) == sizeof(qint64) && alignof(TPoint) <= alignof(qint64));
    size_t count = 0;
    // No pixel repeats this one: NaN rounds to it, and is refused below.
    qint64 last = _mm_cvtsi128_si64(_mm_set1_epi32(std::numeric_limits<int>::min()));
    for (const TDoubleCoord& vertex : kept) {
        const __m128d exact = _mm_div_pd(_mm_sub_pd(_mm_loadu_pd(&vertex.X), origin), divisor);
        low = _mm_min_pd(low, exact);
        high = _mm_max_pd(high, exact);
        unordered = _mm_or_pd(unordered, _mm_cmpunord_pd(exact, exact));
        const qint64 pixel = _mm_cvtsi128_si64(_mm_cvtpd_epi32(exact));
        out[count] = pixel;
        count += pixel != last;
        last = pixel;
    }
    alignas(16) double lows[2], highs[2];
    _mm_store_pd(lows, low);
    _mm_store_pd(highs, high);
    if (_mm_movemask_pd(unordered) != 0 || std::min(lows[0], lows[1]) < -kSafeReach ||
        std::max(highs[0], highs[1]) > kSafeReach) {
        points_.clear();
        return false;
    }
    points_.resize(count);
    // Rounding keeps the order, so the rounded extremes are those of the pixels.
    bounds_ = TRect{NearestWithinReach(lows[0]), NearestWithinReach(lows[1]), NearestWithinReach(highs[0]),
                    NearestWithinReach(highs[1])};
    return true;
}
#endif

bool TBorderBuffer::TakeKept(const TPageProjection& projection, std::span<const TDoubleCoord> kept)
{
    if (kept.empty())
        return false;
#if defined(__SSE2__) && defined(__x86_64__)
    if (TakeKeptWithinReach(projection, kept))
        return true;
#endif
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
