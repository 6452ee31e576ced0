#pragma once

#include "platform/core/pixel_rect.h"

#include <QRgb>

#include <span>

class QImage;

namespace kib {

/// Plots lines one pixel wide into a 32-bit image. Unlike QPainter it leaves the end pixel out, and picks the
/// same pixels wherever a line is clipped: XOR feedback and tiles depend on both.
class ThinLinePlotter {
public:
    /// `dashes` are lengths in pixels, drawn and skipped in turn; none for a solid line.
    ThinLinePlotter(QImage& image, const TRect& clip, QRgb ink, bool useXor, std::span<const int> dashes);

    /// `phase` is how far into the dashes the line starts; answers the phase at its end.
    qint64 Plot(TPoint from, TPoint to, qint64 phase) const;

private:
    QRgb* pixels_;
    qsizetype stride_;
    TRect clip_;
    QRgb ink_;
    QRgb keptBits_;
    quint32 dashBits_ = 0; ///< One period of the dashes, a bit a pixel.
    int period_ = 0;
};

} // namespace kib
