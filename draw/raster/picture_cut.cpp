#include "draw/raster/picture_cut.h"

#include "draw/device/device.h"
#include "platform/core/numbers.h"

namespace kib {

QRect PictureCut::WholePixels() const
{
    const auto round = [](double value) { return static_cast<int>(RoundToEven(value)); };
    return QRect(QPoint(round(source.left()), round(source.top())),
                 QPoint(round(source.right()) - 1, round(source.bottom()) - 1));
}

std::optional<PictureCut> CutToView(const TDoubleRect& picture, QSizeF pixels, const TDoubleRect& view,
                                    const TPageProjection& device)
{
    if (!(picture.MinX < view.MaxX && picture.MinY < view.MaxY && picture.MaxX > view.MinX &&
          picture.MaxY > view.MinY) ||
        picture.Width() <= 0 || picture.Height() <= 0)
        return std::nullopt;
    PictureCut cut;
    cut.whole = picture.MinX >= view.MinX && picture.MaxX <= view.MaxX && picture.MinY >= view.MinY &&
                picture.MaxY <= view.MaxY;
    const TDoubleRect shown{std::max(picture.MinX, view.MinX), std::max(picture.MinY, view.MinY),
                            std::min(picture.MaxX, view.MaxX), std::min(picture.MaxY, view.MaxY)};
    const double columns = pixels.width() / picture.Width();
    const double rows = pixels.height() / picture.Height();
    cut.source = QRectF((shown.MinX - picture.MinX) * columns, (picture.MaxY - shown.MaxY) * rows,
                        shown.Width() * columns, shown.Height() * rows);
    cut.target = device.GetPageRect(shown);
    if (cut.target.Width() <= 0 || cut.target.Height() <= 0 || cut.WholePixels().isEmpty())
        return std::nullopt;
    return cut;
}

void DrawCut(TDevice& device, const QImage& picture, const PictureCut& cut)
{
    const QRect source = cut.whole ? picture.rect() : cut.WholePixels() & picture.rect();
    if (source.isEmpty())
        return;
    const QImage part = source == picture.rect() ? picture : picture.copy(source);
    device.StretchDrawDevice(cut.target.Left, cut.target.Top, cut.target.Width(), cut.target.Height(), {}, part);
}

} // namespace kib
