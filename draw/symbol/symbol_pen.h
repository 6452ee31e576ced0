#pragma once

#include "draw/symbol/strokes.h"
#include "platform/core/color.h"

#include <span>

/// Symbols are sized for a map printed at the projection's virtual scale, and grow with the view like the
/// map.
namespace kib {

class TDevice;

/// In model units.
double ModelLengthOnMap(TDevice& device, double millimetres);
/// In horizontal pixels.
int PixelsOnMap(TDevice& device, double millimetres);

/// With the device's pen. The points are in model units.
void DrawStrokes(TDevice& device, const Strokes& strokes);
void DrawPolyline(TDevice& device, std::span<const TDoubleCoord> line);

/// A small square around each vertex, and a larger one around the first. Changes the pen and the brush.
void MarkVertices(TDevice& device, std::span<const TDoubleCoord> line, TColor color);

// These pass over a device that has no pen.
void SetPenPixels(TDevice& device, int width);
void SetPenColor(TDevice& device, TColor color);

} // namespace kib
