/*
 * Converts between model coordinates and page pixels. ChangeProjection derives MultX and MultY,
 * the model units to a pixel, and AddX and AddY, the model position of pixel (0, 0), from a
 * centre, a scale and a page; the other ways of setting a view lead to it. Y grows upwards in the
 * model and downwards on the page, so the vertical terms have the opposite sign and rectangles
 * exchange top and bottom. A later change to the page's resolution does not recalculate these
 * values.
 */
#include "draw/device/projection.h"

#include "draw/geometry/published_types.h"
#include "draw/geometry/raw_block.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/numbers.h"

namespace kib {
namespace {

/// 0 where there is nothing to divide by.
double Quotient(double dividend, double divisor)
{
    return divisor == 0 ? 0 : dividend / divisor;
}

int ToPixel(double position)
{
    // A point far outside the page stays on its own side of it: 3000000000 becomes INT_MAX.
    return static_cast<int>(std::clamp<qint64>(RoundToEven(position), INT_MIN, INT_MAX));
}

int ToPixelCount(double length)
{
    const qint64 count = RoundToEven(length);
    // A length that does not fit becomes 0, unlike a position, which is held at the limit.
    return std::in_range<int>(count) ? static_cast<int>(count) : 0;
}

} // namespace

KIB_PUBLISH(TProjection, "E_Projection")
{
    const auto rotateCenter = [&p](const char* name, double TDoubleCoord::*axis) {
        p.Property(
            name, [axis](Self& self) { return self.FRotateCenter.*axis; },
            [axis](Self& self, double value) { self.FRotateCenter.*axis = value; });
    };
    const auto viewBound = [&p](const char* name, double TDoubleRect::*bound) {
        p.Computed(name, [bound](Self& self) { return self.GetModelView().*bound; });
    };
    p.Property("Angle", &Self::GetAngle, &Self::SetAngle);
    rotateCenter("RotateCenter_X", &TDoubleCoord::X);
    rotateCenter("RotateCenter_Y", &TDoubleCoord::Y);
    p.Property("Center_X", &Self::GetCenterX, &Self::SetCenterX);
    p.Property("Center_Y", &Self::GetCenterY, &Self::SetCenterY);
    p.Property("Scale", &Self::GetScale, &Self::SetScale);
    p.Property("VirtualScale", &Self::GetVirtualScale, &Self::SetVirtualScale);
    p.Property("ModelView", &Self::GetModelView, &Self::SetModelView).NotStored();
    p.Computed("IsOK", &Self::GetIsOK);
    viewBound("ModelMinX", &TDoubleRect::MinX);
    viewBound("ModelMinY", &TDoubleRect::MinY);
    viewBound("ModelMaxX", &TDoubleRect::MaxX);
    viewBound("ModelMaxY", &TDoubleRect::MaxY);
    p.Property("CLipModelView", &Self::GetClipModelView, &Self::SetClipModelView).Public();
}

void TProjection::SetAngle(double angle)
{
    FAngle = angle;
    // A rotation centre of (0, 0) counts as not set. Once fixed here, it no longer follows the
    // view's centre.
    if (FRotateCenter == TDoubleCoord{})
        FRotateCenter = FCenterPoint;
}

bool TProjection::GetIsOK() const
{
    return FCenterPoint != TDoubleCoord{} && FScale > 0 && FScale < TDoubleRect::kFar;
}

void TProjection::Assign(const TElement* source)
{
    const auto* other = As<TProjection>(source);
    if (!other)
        return;
    // The setters come first, so that the source's multipliers and offsets, copied below, are what
    // remains. The page is not taken over.
    SetCenterPoint(other->FCenterPoint);
    SetScale(other->FScale);
    FVirtualScale = other->GetVirtualScale();
    MultX = other->MultX;
    MultY = other->MultY;
    UniMult = other->UniMult;
    AddX = other->AddX;
    AddY = other->AddY;
}

void TProjection::Load(ValueReader& reader, const ElementIndex& index)
{
    Inherited::Load(reader, index);
    ReadRawBlock(reader, FCenterPoint, FScale, FVirtualScale, MultX, MultY, UniMult, AddX);
}

void TProjection::Save(ValueWriter& writer)
{
    Inherited::Save(writer);
    WriteRawBlock(writer, FCenterPoint, FScale, FVirtualScale, MultX, MultY, UniMult, AddX);
}

KIB_PUBLISH(TPageProjection, "E_Projection")
{
    p.Property("Page", &Self::GetPage, &Self::SetPage).Public();
}

void TPageProjection::ChangeProjection(TDoubleCoord center, double scale, T_Page* page)
{
    FCenterPoint = center;
    FScale = scale;
    FPage = page;
    // Without a page the multipliers and offsets keep their earlier values.
    if (!page)
        return;
    MultX = Quotient(scale, page->GetHRes());
    MultY = Quotient(scale, page->GetVRes());
    UniMult = std::max(MultX, MultY);
    const TPoint centerPixel = page->CenterPixel();
    // With scale 1000 and 4000 pixels to a metre, MultX is 0.25. Centre X 500 on pixel 200 gives
    // AddX = 500 - 50 = 450, and GetPageX(500) leads back to 50 / 0.25 = 200.
    AddX = center.X - centerPixel.x() * MultX;
    AddY = center.Y + centerPixel.y() * MultY;
}

void TPageProjection::ChangeProjectionByRect(const TDoubleRect& view, T_Page* page)
{
    FPage = page;
    // The page has to be set by now, since SetModelView measures the paper with it and does
    // nothing without one.
    SetModelView(view);
}

void TPageProjection::ChangeProjectionByRectangle(const TRectangle* view, T_Page* page)
{
    ChangeProjectionByRect(view->GetDoubleRect(), page);
}

void TPageProjection::ChangeProjectionSimple(T_Page* page)
{
    const TPoint centerPixel = page->CenterPixel();
    // At scale 1 the model is the paper in metres, with AddX at 0. For 1000 unclipped rows at 4000
    // to a metre the centre is 0.125 and AddY 0.25, so y = 0 falls on row 1000, the bottom edge.
    ChangeProjection(
        {centerPixel.x() * Quotient(1, page->GetHRes()), centerPixel.y() * Quotient(1, page->GetVRes())}, 1,
        page);
}

TDoubleRect TPageProjection::GetModelView() const
{
    return FPage ? GetModelRect(FPage->GetRect()) : TDoubleRect{};
}

void TPageProjection::SetModelView(const TDoubleRect& view)
{
    if (!FPage)
        return;
    // Right and Bottom serve as the size, which takes the page to start at pixel 0.
    const double paperWidth = Quotient(FPage->GetRect().Right, FPage->GetHRes());
    const double paperHeight = Quotient(FPage->GetRect().Bottom, FPage->GetVRes());
    // The larger ratio wins, so the whole view fits: 100 by 80 units on paper of 0.2 by 0.1 m give
    // 500 and 800, and the scale becomes 800. Paper without a size leaves the projection
    // unchanged.
    if (paperWidth != 0 && paperHeight != 0)
        ChangeProjection(view.Center(), std::max(view.Width() / paperWidth, view.Height() / paperHeight),
                         FPage);
}

TDoubleRect TPageProjection::GetClipModelView() const
{
    return FPage && FPage->FClipping ? GetModelRect(FPage->GetClipRegion()) : GetModelView();
}

void TPageProjection::SetClipModelView(const TDoubleRect& view)
{
    // Stores the region only. GetClipModelView goes on answering with the full view until
    // FClipping is set.
    if (FPage)
        FPage->SetClipRegion(GetPageRect(view));
}

Owned<T2DCoordinate> TPageProjection::GetModelPointElement(int pageX, int pageY) const
{
    return New<T2DCoordinate>(GetModelPoint(pageX, pageY));
}

TDoubleRect TPageProjection::GetModelRect(const TRect& rect) const
{
    // The bottom row has the larger pixel number but the smaller Y, so it supplies MinY.
    return {GetModelX(rect.Left), GetModelY(rect.Bottom), GetModelX(rect.Right), GetModelY(rect.Top)};
}

int TPageProjection::GetPageX(double x) const
{
    return ToPixel(Quotient(x - AddX, MultX));
}

int TPageProjection::GetPageY(double y) const
{
    return ToPixel(Quotient(AddY - y, MultY));
}

TRect TPageProjection::GetPageRect(const TDoubleRect& rect) const
{
    return {GetPageX(rect.MinX), GetPageY(rect.MaxY), GetPageX(rect.MaxX), GetPageY(rect.MinY)};
}

int TPageProjection::GetPageLengthHoriz1(double length) const
{
    // A length has no position, so AddX plays no part.
    return ToPixelCount(Quotient(length, MultX));
}

int TPageProjection::GetPageLengthVert1(double length) const
{
    return ToPixelCount(Quotient(length, MultY));
}

void TPageProjection::Load(ValueReader& reader, const ElementIndex& index)
{
    Inherited::Load(reader, index);
    // The page follows the projection's own block, in the order in which Save writes them.
    SetPage(As<T_Page>(LoadElement(reader, index)));
}

void TPageProjection::Save(ValueWriter& writer)
{
    Inherited::Save(writer);
    SaveElement(FPage, writer);
}

} // namespace kib
