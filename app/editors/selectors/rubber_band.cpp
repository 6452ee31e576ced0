/*
 * Draws the selection frame with an XOR pen, so a second identical drawing removes it. The corners
 * may therefore change only while the frame is off the screen, which is why Stretch toggles before
 * and after.
 */
#include "app/editors/selectors/rubber_band.h"

#include "app/editors/base/graphic_editor.h"

namespace kib {

void RubberBand::Start(TDevice& device)
{
    active_ = true;
    corner_ = start_ + TPoint(2, 2);
    Toggle(device);
}

void RubberBand::Stretch(TDevice& device, const TZarnoMouseEvent& event)
{
    Toggle(device);
    corner_ = {event.X, event.Y};
    Toggle(device);
}

TDoubleRect RubberBand::Finish(TDevice& device)
{
    Toggle(device);
    // Toggle ignores an inactive band, so the erasing has to come before this.
    active_ = false;
    const TPageProjection& projection = *device.GetProjection();
    return TDoubleRect::Spanning(projection.GetModelPoint(start_.x(), start_.y()),
                                 projection.GetModelPoint(corner_.x(), corner_.y()));
}

void RubberBand::Toggle(TDevice& device) const
{
    if (!active_ || !UseXorPen(&device, clRed))
        return;
    device.MoveToDevice(start_.x(), start_.y());
    device.LineToDevice(corner_.x(), start_.y());
    device.LineToDevice(corner_.x(), corner_.y());
    device.LineToDevice(start_.x(), corner_.y());
    device.LineToDevice(start_.x(), start_.y());
}

} // namespace kib
