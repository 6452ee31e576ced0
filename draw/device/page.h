#pragma once

#include "draw/geometry/plane.h"
#include "kernel/element.h"
#include "platform/core/color.h"
#include "platform/core/pixel_rect.h"

namespace kib {

inline constexpr double kInchesPerMetre = 1000 / 25.4;

/// The surface that a device draws on, in pixels.
class T_Page : public TOwnerElement {
    KIB_CLASS(T_Page, TOwnerElement)

public:
    const TRect& GetRect() const { return FRect; }
    void SetRect(int left, int top, int right, int bottom) { FRect = {left, top, right, bottom}; }
    void SetRectPoints(TPoint a, TPoint b) { SetRect(a.x(), a.y(), b.x(), b.y()); }
    int GetWidth() const { return FRect.Width(); }
    int GetHeight() const { return FRect.Height(); }

    /// Pixels to a metre of paper.
    double GetHRes() const { return FResolution.X; }
    double GetVRes() const { return FResolution.Y; }
    void SetResolution(double horizontal, double vertical) { FResolution = {horizontal, vertical}; }

    /// The background.
    TColor GetColor() const { return FColor; }
    void SetColor(TColor color) { FColor = color; }

    const TRect& GetClipRegion() const { return FClipRegion; }
    void SetClipRegion(const TRect& region) { FClipRegion = region; }

    /// The pixel that shows the centre of the view.
    TPoint CenterPixel() const;

    /// Anything but a page is ignored.
    void Assign(const TElement* source);
    void Load(ValueReader& reader, const ElementIndex& index) override;
    void Save(ValueWriter& writer) override;

    /// Whether lines, texts and clearing keep to the clip region. Polylines and polygons always do.
    bool FClipping = false;
    /// Whether a clipped page centres the view on its clip region.
    bool FCenterToClipRegion = false;

private:
    quint16 FHandler = 0;
    TColor FColor = clBlack;
    TDoubleCoord FResolution;
    TRect FRect;
    TRect FClipRegion;
};

} // namespace kib
