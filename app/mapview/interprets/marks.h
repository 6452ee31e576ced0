#pragma once

#include "draw/device/device.h"

/// Small figures around a point of the model, drawn with the device's pen.
namespace kib {

/// The sizes of these two are model lengths. The square is filled with the brush.
void DrawCross(TDevice& device, TDoubleCoord at, double arm);
void DrawSquare(TDevice& device, TDoubleCoord at, double halfSide);
/// Never filled. The radius is in pixels.
void DrawCircle(TDevice& device, TDoubleCoord at, int radius);

/// The pixel that shows the point, also in a rotated view.
TPoint PixelOf(const TDevice& device, TDoubleCoord point);

/// Writes the text in the device's font with its middle on the point.
void WriteCentered(TDevice& device, TDoubleCoord at, const QString& text);

} // namespace kib
