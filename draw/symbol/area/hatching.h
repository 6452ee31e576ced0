#pragma once

#include <QPoint>
#include <QRect>

#include <functional>
#include <span>
#include <vector>

/// The geometry of hatches, in device pixels.
namespace kib {

/// Numbered by the angle in steps of 45 degrees, on a page whose y grows downwards.
enum class HatchDirection { Horizontal, Diagonal, Vertical, BackDiagonal };

/// One stripe of a hatch and the gap after it.
struct HatchBand {
    int width = 1;
    int gap = 0;

    /// Along the stripe. It is solid unless it has a dash and a gap on either side of that.
    int gapBeforeDash = 0;
    int dash = 0;
    int gapAfterDash = 0;
    /// How far the dashes move back against those of the band before, as in brickwork.
    int shift = 0;
    /// Above 0, horizontal bands leave out each dash whose number is a multiple of this.
    int omitEvery = 0;

    bool IsDashed() const { return dash > 0 && gapBeforeDash + gapAfterDash > 0; }
};

/// Bands that repeat in turn. Widths must be positive, and no size negative.
struct HatchLayer {
    HatchDirection direction = HatchDirection::Horizontal;
    std::vector<HatchBand> bands;
};

/// Closed rings, one after another in `points`. What lies inside an odd number of them is inside.
struct PixelRings {
    std::span<const QPoint> points;
    std::span<const int> lengths;
};

/// Takes a row or column of pixels of the band with that index, from `first` up to but without `end`.
using HatchRunSink = std::function<void(int band, QPoint first, QPoint end)>;

/// Gives the runs of the layer that lie inside the rings and inside `clip`. A pixel's place in the pattern
/// depends only on where it lies from `anchor`, so figures with one anchor continue each other's hatches.
void ForEachHatchRun(const HatchLayer& layer, PixelRings rings, QPoint anchor, const QRect& clip,
                     const HatchRunSink& sink);

} // namespace kib
