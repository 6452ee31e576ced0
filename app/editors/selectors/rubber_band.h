#pragma once

#include "app/shell/interaction/events.h"
#include "draw/device/device.h"

namespace kib {

/// The red frame that is dragged over the map to select what lies in it.
class RubberBand {
public:
    void Press(const TZarnoMouseEvent& event) { start_ = corner_ = {event.X, event.Y}; }
    void Start(TDevice& device);
    void Stretch(TDevice& device, const TZarnoMouseEvent& event);
    /// Erases it, and answers the part of the model that it spans, whichever way it was dragged.
    TDoubleRect Finish(TDevice& device);
    /// Draws or erases it, while it is being dragged.
    void Toggle(TDevice& device) const;
    bool IsActive() const { return active_; }

private:
    TPoint start_;
    TPoint corner_;
    bool active_ = false;
};

} // namespace kib
