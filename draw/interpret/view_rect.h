#pragma once

#include "draw/geometry/plane.h"

namespace kib {

class TDevice;

/// A rectangle of the model that covers all that the device shows, also in a rotated view, and a margin
/// around it wide enough for the pens of the figures just outside.
TDoubleRect VisibleModelRect(TDevice& device);

/// A rectangle that covers where the device puts `rect` when it rotates the view.
TDoubleRect RotatedIntoView(TDevice& device, const TDoubleRect& rect);

} // namespace kib
