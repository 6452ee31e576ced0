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
    // Texts and images stay where they are in a rotated view, so the unrotated rectangle is visible too.
    TDoubleRect view = device.GetProjection()->GetClipModelView();
    view.Include(AroundCorners(view, [&](TDoubleCoord corner) { return device.TransformOut(corner); }));
    return view;
}

TDoubleRect RotatedIntoView(TDevice& device, const TDoubleRect& rect)
{
    return AroundCorners(rect, [&](TDoubleCoord corner) { return device.TransformIn(corner); });
}

} // namespace kib
