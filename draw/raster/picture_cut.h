#pragma once

#include "draw/device/projection.h"

#include <QImage>
#include <QRectF>

namespace kib {

class TDevice;

/// The part of a picture that lies within the view, and where it goes on the device.
struct PictureCut {
    /// In pixels of the picture: the whole ones that the view meets.
    QRectF source;
    /// In pixels of the device, where those pixels lie; it may reach a little beyond the view.
    TRect target;
    /// The picture lies wholly within the view.
    bool whole = false;
    /// Where the whole picture lies on the map.
    TDoubleRect place;
    /// Where the source pixels lie on the map.
    TDoubleRect sourcePlace;

    /// The source rounded to whole pixels of the picture.
    QRect WholePixels() const;
    /// The same cut of a picture that holds only the source pixels, as a reader of large rasters gives them.
    PictureCut Window() const;
};

/// Where a picture of `pixels` that covers `picture` on the map meets the view. Nothing when it does not,
/// or when the cut covers no pixel of the device.
std::optional<PictureCut> CutToView(const TDoubleRect& picture, QSizeF pixels, const TDoubleRect& view,
                                    const TPageProjection& device);

/// Draws the cut of the picture, stretched to its target. A picture that is wholly in view is passed whole.
/// On a bitmap each pixel takes the picture's pixel under its centre, so that a part of the view drawn again
/// gets the very pixels that a drawing of the whole gives; only what the device shows is made.
void DrawCut(TDevice& device, const QImage& picture, const PictureCut& cut);

} // namespace kib
