#pragma once

#include "draw/device/projection.h"

#include <QImage>
#include <QRectF>

namespace kib {

class TDevice;

/// The part of a picture that lies within the view, and where it goes on the device.
struct PictureCut {
    /// In pixels of the picture; fractions where the view edge falls inside a pixel.
    QRectF source;
    /// In pixels of the device.
    TRect target;
    /// The picture lies wholly within the view.
    bool whole = false;

    /// The source rounded to whole pixels of the picture.
    QRect WholePixels() const;
};

/// Where a picture of `pixels` that covers `picture` on the map meets the view. Nothing when it does not,
/// or when the cut is narrower or lower than a pixel of the picture or of the device.
std::optional<PictureCut> CutToView(const TDoubleRect& picture, QSizeF pixels, const TDoubleRect& view,
                                    const TPageProjection& device);

/// Draws the cut of the picture, stretched to its target. A picture that is wholly in view is passed whole.
void DrawCut(TDevice& device, const QImage& picture, const PictureCut& cut);

} // namespace kib
