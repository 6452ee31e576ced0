/*
 * Recolours pictures for the raster drawing: AsInk rewrites only the colour table, AsGray every
 * pixel.
 */
#include "draw/raster/raster_tones.h"

#include "platform/core/numbers.h"

namespace kib {

QImage AsInk(QImage picture, TColor ink, bool invert, std::optional<TColor> paper)
{
    picture.convertTo(QImage::Format_Indexed8);
    QList<QRgb> colors = picture.colorTable();
    for (QRgb& color : colors) {
        // Inverting swaps the test: a black entry is ink when invert is false, a white one when it
        // is true.
        const bool isInk = (qGray(color) < 128) != invert;
        color = isInk ? ColorToArgb(ink) : paper ? ColorToArgb(*paper) : qRgba(0, 0, 0, 0);
    }
    picture.setColorTable(colors);
    return picture;
}

QImage AsGray(QImage picture, double gamma)
{
    // The power is worked out once for each component value. Gamma 2 takes 64 to sqrt(64 / 255) *
    // 255, rounded to 128; 0 and 255 stay, and a gamma of 0 or less changes nothing.
    std::array<int, 256> corrected;
    for (int value = 0; value < 256; ++value)
        corrected[value] = gamma > 0 ? RoundToEven(std::pow(value / 255.0, 1 / gamma) * 255) : value;

    picture.convertTo(QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (QRgb& pixel : std::span(reinterpret_cast<QRgb*>(picture.scanLine(y)), picture.width())) {
            const int gray = qRound(0.2126 * corrected[qRed(pixel)] + 0.7152 * corrected[qGreen(pixel)] +
                                    0.0722 * corrected[qBlue(pixel)]);
            pixel = qRgba(gray, gray, gray, qAlpha(pixel));
        }
    }
    return picture;
}

} // namespace kib
