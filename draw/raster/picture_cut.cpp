/*
 * Works out which whole pixels of a picture a view meets and where they fall on the device, then
 * draws them. CutToView makes the PictureCut, and DrawCut takes it together with the picture it
 * was made for; Window restates it for a picture that holds only the source pixels. DrawCut
 * samples the picture pixel by pixel for a bitmap device and leaves the stretching to any other
 * device.
 */
#include "draw/raster/picture_cut.h"

#include "draw/device/bitmap_device.h"
#include "platform/core/numbers.h"

#include <algorithm>
#include <cmath>

namespace kib {

QRect PictureCut::WholePixels() const
{
    const auto round = [](double value) { return static_cast<int>(RoundToEven(value)); };
    // Both corner points of a QRect belong to it, hence the - 1: edges at 10 and 20 give pixels 10
    // to 19, a width of 10.
    return QRect(QPoint(round(source.left()), round(source.top())),
                 QPoint(round(source.right()) - 1, round(source.bottom()) - 1));
}

PictureCut PictureCut::Window() const
{
    const QRect pixels = WholePixels();
    // The window's own picture is now the whole one, so its pixels start at 0 and its place
    // shrinks to where the source pixels lie. The target stays the same.
    return {.source = QRectF(0, 0, pixels.width(), pixels.height()),
            .target = target,
            .whole = true,
            .place = sourcePlace,
            .sourcePlace = sourcePlace};
}

std::optional<PictureCut> CutToView(const TDoubleRect& picture, QSizeF pixels, const TDoubleRect& view,
                                    const TPageProjection& device)
{
    // Strict comparisons leave out a picture that only touches the view's edge, and a coordinate
    // that is NaN fails them too. The width and height are divided by below, so neither may be 0.
    if (!(picture.MinX < view.MaxX && picture.MinY < view.MaxY && picture.MaxX > view.MinX &&
          picture.MaxY > view.MinY) ||
        picture.Width() <= 0 || picture.Height() <= 0)
        return std::nullopt;
    PictureCut cut;
    cut.place = picture;
    cut.whole = picture.MinX >= view.MinX && picture.MaxX <= view.MaxX && picture.MinY >= view.MinY &&
                picture.MaxY <= view.MaxY;
    const TDoubleRect shown{std::max(picture.MinX, view.MinX), std::max(picture.MinY, view.MinY),
                            std::min(picture.MaxX, view.MaxX), std::min(picture.MaxY, view.MaxY)};
    // Pixels to a map unit. If 200 pixels cover X from 0 to 100, this is 2; a view from 10.3 to
    // 30.2 then takes columns from floor(20.6) = 20 to ceil(60.4) = 61, which lie at 10 to 30.5.
    const double columns = pixels.width() / picture.Width();
    const double rows = pixels.height() / picture.Height();
    // Whole pixels of the picture, placed where a drawing of the whole view puts them, so that a part of the
    // view drawn again gets the same pixels as the whole.
    const double left = std::floor((shown.MinX - picture.MinX) * columns);
    // Rows count downwards from the upper edge while the map's Y grows upwards, so the view's MaxY
    // gives the top row.
    const double top = std::floor((picture.MaxY - shown.MaxY) * rows);
    // Rounding up a product with a tiny error could step past the last pixel, so the right and
    // bottom edges are held to the picture's size.
    const double right = std::min(std::ceil((shown.MaxX - picture.MinX) * columns), pixels.width());
    const double bottom = std::min(std::ceil((picture.MaxY - shown.MinY) * rows), pixels.height());
    cut.source = QRectF(left, top, right - left, bottom - top);
    cut.sourcePlace = {picture.MinX + left / columns, picture.MaxY - bottom / rows,
                       picture.MinX + right / columns, picture.MaxY - top / rows};
    cut.target = device.GetPageRect(cut.sourcePlace);
    if (cut.target.Width() <= 0 || cut.target.Height() <= 0 || cut.WholePixels().isEmpty())
        return std::nullopt;
    return cut;
}

namespace {

/// For each pixel of the device from `first` on, the picture's pixel under its centre; `fraction` tells where
/// a device pixel's centre lies across the picture, from 0 to 1.
template <class Fraction>
std::vector<int> PictureIndices(int first, int count, int pixels, Fraction fraction)
{
    std::vector<int> indices(count);
    // A device pixel on the border may have its centre just outside the picture; the clamp gives
    // it the nearest edge pixel instead of an index out of range.
    for (int i = 0; i < count; ++i)
        indices[i] = std::clamp(static_cast<int>(std::floor(fraction(first + i) * pixels)), 0, pixels - 1);
    return indices;
}

void DrawResampled(TBitmapDevice& device, const QImage& picture, const PictureCut& cut)
{
    const T_Page& page = *device.GetPage();
    const TRect shown = Intersection(cut.target, page.FClipping ? page.GetClipRegion() : page.GetRect());
    if (shown.IsEmpty() || cut.place.Width() <= 0 || cut.place.Height() <= 0)
        return;
    const TPageProjection& projection = *device.GetProjection();
    // A column depends on x alone and a row on y alone, so each axis is worked out once and not
    // for every pixel.
    const std::vector<int> columns = PictureIndices(shown.Left, shown.Width(), picture.width(), [&](int x) {
        return (projection.GetModelX(x) - cut.place.MinX) / cut.place.Width();
    });
    const std::vector<int> rows = PictureIndices(shown.Top, shown.Height(), picture.height(), [&](int y) {
        return (cut.place.MaxY - projection.GetModelY(y)) / cut.place.Height();
    });

    // Only the pixels that are shown are converted: the picture may be large.
    const auto [left, right] = std::ranges::minmax(columns);
    const auto [top, bottom] = std::ranges::minmax(rows);
    const QRect used(QPoint(left, top), QPoint(right, bottom));
    // Both formats hold 32 bits a pixel, which lets the loop below read and write the lines as
    // QRgb.
    const QImage source = picture.copy(used).convertToFormat(
        picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    QImage part(shown.Width(), shown.Height(), source.format());
    for (int y = 0; y < shown.Height(); ++y) {
        // The copy starts at the corner of the used part, so the picture's indices are shifted by
        // it.
        const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(rows[y] - used.top()));
        auto* to = reinterpret_cast<QRgb*>(part.scanLine(y));
        for (int x = 0; x < shown.Width(); ++x)
            to[x] = from[columns[x] - used.left()];
    }
    device.DrawDevice(shown.Left, shown.Top, part);
}

} // namespace

void DrawCut(TDevice& device, const QImage& picture, const PictureCut& cut)
{
    const QRect source = cut.whole ? picture.rect() : cut.WholePixels() & picture.rect();
    if (source.isEmpty())
        return;
    if (auto* bitmap = As<TBitmapDevice>(&device))
        return DrawResampled(*bitmap, picture, cut);
    const QImage part = source == picture.rect() ? picture : picture.copy(source);
    device.StretchDrawDevice(cut.target.Left, cut.target.Top, cut.target.Width(), cut.target.Height(), {}, part);
}

} // namespace kib
