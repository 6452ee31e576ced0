#pragma once

#include "draw/device/bitmap_device.h"
#include "platform/canvas/bitmap.h"

namespace kib::test {

/// A white bitmap on which one pixel is one model unit and one millimetre on the map, with the origin at the
/// lower left corner. It also keeps the strokes drawn in model coordinates.
class TestDevice : public TBitmapDevice {
public:
    explicit TestDevice(int width = 100, int height = 100) : size_(width, height) {}

    void Create() override
    {
        TBitmapDevice::Create();
        OwnBitmap(std::make_unique<TBitmap>(size_.width(), size_.height()));
        GetPage()->SetColor(clWhite);
        GetPage()->SetResolution(1000, 1000);
        GetProjection()->ChangeProjection({size_.width() / 2.0, size_.height() / 2.0}, 1000, GetPage());
        GetProjection()->SetVirtualScale(1000);
    }

    void MoveTo(double x, double y) override
    {
        pen_ = {x, y};
        TBitmapDevice::MoveTo(x, y);
    }

    void LineTo(double x, double y) override
    {
        segments.emplace_back(std::exchange(pen_, {x, y}), TDoubleCoord{x, y});
        colors.push_back(GetPen()->Color);
        TBitmapDevice::LineTo(x, y);
    }

    /// The pixel in that column and row.
    TColor At(int x, int y) const { return ColorFromArgb(GetBitmap()->Image().pixel(x, y)); }

    /// The rectangle around the segments.
    TDoubleRect Extent() const
    {
        TDoubleRect extent = TDoubleRect::Empty();
        for (const auto& [from, to] : segments)
            extent.Include(TDoubleRect::Spanning(from, to));
        return extent;
    }

    std::vector<std::pair<TDoubleCoord, TDoubleCoord>> segments;
    /// Of each segment.
    std::vector<TColor> colors;

private:
    QSize size_;
    TDoubleCoord pen_;
};

} // namespace kib::test
