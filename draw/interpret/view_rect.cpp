#include "draw/interpret/view_rect.h"

#include "draw/device/device.h"

namespace kib {
namespace {

template <class Transform>
TDoubleRect AroundCorners(const TDoubleRect& rect, Transform transform)
{
    TDoubleRect result = TDoubleRect::Empty();
    for (const double x : {rect.MinX, rect.MaxX}) {
        for (const double y : {rect.MinY, rect.MaxY})
            result.Include(transform(TDoubleCoord{x, y}));
    }
    return result;
}

} // namespace

TDoubleRect VisibleModelRect(TDevice& device)
{
    // A figure just outside the view may still reach into it with half its pen, or by rounding to pixels.
    // Left out, it would be missing from a part of the map that is drawn again alone.
    constexpr int kInkReach = 16;
    const TPageProjection& projection = *device.GetProjection();
    TDoubleRect view = projection.GetClipModelView().Grown(projection.GetModelLength(kInkReach));
    // Texts and images stay where they are in a rotated view, so the unrotated rectangle is visible too.
    view.Include(AroundCorners(view, [&](TDoubleCoord corner) { return device.TransformOut(corner); }));
    return view;
}

TDoubleRect RotatedIntoView(TDevice& device, const TDoubleRect& rect)
{
    return AroundCorners(rect, [&](TDoubleCoord corner) { return device.TransformIn(corner); });
}

} // namespace kib
