/*
 * Draws solid or dashed lines straight into an image's pixel memory. The constructor packs the
 * dashes into a bit mask; each line is then split into a longer and a shorter axis, stepped along
 * the longer. The clip rectangle is the only bounds check, so it must lie within the image.
 */
#include "platform/canvas/thin_line.h"

#include <QImage>

#include <algorithm>

namespace kib {
namespace {

constexpr QRgb kOpaque = 0xFF000000;

/// A line's progress along one axis of the image.
struct Axis {
    // Clip bounds are half-open: running down from 10 with clip 0 to 8, the first visible step is
    // 10 - 7 = 3.
    Axis(int from, int to, int clipLow, int clipHigh, qsizetype pixelStride)
        : start(from), length(std::abs(qint64{to} - from)), direction(to < from ? -1 : 1),
          stride(pixelStride), firstVisible(direction > 0 ? clipLow - start : start - (clipHigh - 1)),
          endVisible(firstVisible + (clipHigh - clipLow))
    {
    }

    qsizetype Offset(qint64 steps) const { return (start + direction * steps) * stride; }

    qint64 start;
    qint64 length;
    int direction;
    qsizetype stride;
    /// The steps from the start that lie inside the clip rectangle.
    qint64 firstVisible;
    qint64 endVisible;
};

} // namespace

ThinLinePlotter::ThinLinePlotter(QImage& image, const TRect& clip, QRgb ink, bool useXor,
                                 std::span<const int> dashes)
    : pixels_(reinterpret_cast<QRgb*>(image.bits())), stride_(image.bytesPerLine() / qsizetype{sizeof(QRgb)}),
      clip_(clip), ink_(ink), keptBits_(useXor ? ~QRgb{0} : 0)
{
    bool drawn = true;
    for (const int length : dashes) {
        // Lengths 3, 2 give bits 00111 and period 5; the mask has room for 32 pixels.
        if (drawn)
            dashBits_ |= ((1u << length) - 1) << period_;
        period_ += length;
        drawn = !drawn;
    }
}

qint64 ThinLinePlotter::Plot(TPoint from, TPoint to, qint64 phase) const
{
    Axis major(from.x(), to.x(), clip_.Left, clip_.Right, 1);
    Axis minor(from.y(), to.y(), clip_.Top, clip_.Bottom, stride_);
    if (minor.length > major.length)
        std::swap(major, minor);

    const qint64 first = std::max<qint64>(0, major.firstVisible);
    const qint64 end = std::min(major.length, major.endVisible);
    if (first < end && minor.firstVisible <= minor.length && minor.endVisible > 0) {
        // Bresenham's algorithm, entered at the first visible step.
        qint64 across = 0;
        qint64 error = major.length;
        if (first > 0) {
            // Gives the state that stepping from 0 would reach: lengths 10 and 4 at step 3 give
            // 34, so across 1, error 14. The product can exceed 64 bits.
            const __int128 progress = __int128{2} * first * minor.length + major.length;
            across = static_cast<qint64>(progress / (2 * major.length));
            error = static_cast<qint64>(progress % (2 * major.length));
        }
        for (qint64 along = first; along < end && across < minor.endVisible; ++along) {
            if (across >= minor.firstVisible &&
                (period_ == 0 || (dashBits_ >> (phase + along) % period_ & 1))) {
                QRgb& pixel = pixels_[major.Offset(along) + minor.Offset(across)];
                // XOR of two opaque colours would clear the alpha, hence kOpaque.
                pixel = ((pixel & keptBits_) ^ ink_) | kOpaque;
            }
            error += 2 * minor.length;
            if (error >= 2 * major.length) {
                error -= 2 * major.length;
                ++across;
            }
        }
    }
    // Clipped steps count too, so dashes continue unbroken into a following line.
    return phase + major.length;
}

} // namespace kib
