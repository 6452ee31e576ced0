/*
 * Keeps an axis-parallel rectangle as four bounds and derives sizes, corners and copies from them.
 * The corner elements handed out by GetMin and GetMax store no position: they read and write the
 * bounds of the rectangle they refer to, so the two stay in step. SetMin and SetMax sort the
 * corners, while a write through a corner element sets one bound as it is.
 */
#include "draw/geometry/rectangle.h"

#include "draw/geometry/published_types.h"
#include "kernel/model_file/value_stream.h"
#include "kernel/reflection/publisher.h"

namespace kib {
namespace {

/// A corner that reads and writes the bounds of its rectangle.
class CornerView : public TCoordinate {
public:
    CornerView(TRectangle& rectangle, bool upper) : rectangle_(&rectangle), upper_(upper) {}

    double GetX() const override { return Position().X; }
    double GetY() const override { return Position().Y; }
    void SetX(double x) override
    {
        // Without a rectangle behind it the corner drops writes, and reads come from default
        // bounds.
        if (rectangle_)
            upper_ ? rectangle_->SetMaxX(x) : rectangle_->SetMinX(x);
    }
    void SetY(double y) override
    {
        if (rectangle_)
            upper_ ? rectangle_->SetMaxY(y) : rectangle_->SetMinY(y);
    }
    // The duplicate is a plain point, so later moves of the rectangle do not reach it.
    Owned<TCoordinate> CreateDuplicate() const override { return New<T2DCoordinate>(Position()); }
    Owned<TElement> CreateEnvelope() override { return CreateDuplicate(); }

private:
    TDoubleCoord Position() const
    {
        const TDoubleRect bounds = rectangle_ ? rectangle_->GetDoubleRect() : TDoubleRect{};
        return upper_ ? bounds.Max() : bounds.Min();
    }

    Ref<TRectangle> rectangle_;
    bool upper_;
};

} // namespace

KIB_PUBLISH(TRectangle, "G_elems")
{
    p.Property("MinX", &TRectangle::GetMinX, &TRectangle::SetMinX);
    p.Property("MinY", &TRectangle::GetMinY, &TRectangle::SetMinY);
    p.Property("MaxX", &TRectangle::GetMaxX, &TRectangle::SetMaxX);
    p.Property("MaxY", &TRectangle::GetMaxY, &TRectangle::SetMaxY);
    // Setting a size moves MaxX or MaxY; a later change of MinX or MinY alters the size again.
    p.Property("Width", &TRectangle::GetWidth, &TRectangle::SetWidth);
    p.Property("Height", &TRectangle::GetHeight, &TRectangle::SetHeight);
    p.Computed("DoubleRect", &TRectangle::GetDoubleRect);
    p.Computed("Min", &TRectangle::GetMin).Public();
    p.Computed("Max", &TRectangle::GetMax).Public();
}

TCoordinate* TRectangle::GetMin()
{
    if (!FMin)
        FMin = New<CornerView>(*this, false);
    return FMin;
}

TCoordinate* TRectangle::GetMax()
{
    if (!FMax)
        FMax = New<CornerView>(*this, true);
    return FMax;
}

void TRectangle::SetMin(Owned<TCoordinate> corner)
{
    // Only the position is taken, so an existing corner element stays valid. With X from 0 to 10,
    // a new minimum of 20 gives 10 to 20.
    bounds_ = TDoubleRect::Spanning(corner ? corner->GetCoord() : TDoubleCoord{}, bounds_.Max());
}

void TRectangle::SetMax(Owned<TCoordinate> corner)
{
    bounds_ = TDoubleRect::Spanning(bounds_.Min(), corner ? corner->GetCoord() : TDoubleCoord{});
}

void TRectangle::Move(double deltaX, double deltaY)
{
    bounds_ = {bounds_.MinX + deltaX, bounds_.MinY + deltaY, bounds_.MaxX + deltaX, bounds_.MaxY + deltaY};
}

void TRectangle::Grow(double deltaX, double deltaY)
{
    // The sizes grow from the lower left corner, then the move restores the centre: 0 to 10 with a
    // delta of 4 becomes 0 to 14, then -2 to 12.
    SetWidth(std::max(GetWidth() + deltaX, 0.0));
    SetHeight(std::max(GetHeight() + deltaY, 0.0));
    Move(-deltaX / 2, -deltaY / 2);
}

void TRectangle::GrowbyKoef(double koef)
{
    // A width of 10 with koef 2 gives a delta of 5, hence a width of 15.
    Grow((GetWidth() * koef - GetWidth()) / 2, (GetHeight() * koef - GetHeight()) / 2);
}

void TRectangle::UpdateByDoubleRect(const TDoubleRect& rect)
{
    // Corner by corner, because including a whole rectangle would skip an invalid one.
    bounds_.Include(rect.Min());
    bounds_.Include(rect.Max());
}

void TRectangle::Assign(const TElement* source)
{
    if (const auto* rectangle = As<TRectangle>(source))
        bounds_ = rectangle->bounds_;
}

Owned<TRectangle> TRectangle::CreateDuplicate() const
{
    Owned<TRectangle> duplicate = OwnedAs<TRectangle>(Class().New());
    // The corner elements are not copied, since they refer to this rectangle.
    duplicate->bounds_ = bounds_;
    return duplicate;
}

int TRectangle::GetInstanceSize() const
{
    // Corners count only once they have been made.
    return Inherited::GetInstanceSize() + (FMin ? FMin->GetInstanceSize() : 0) +
           (FMax ? FMax->GetInstanceSize() : 0);
}

void TRectangle::Load(ValueReader& reader, const ElementIndex& index)
{
    Inherited::Load(reader, index);
    LoadBounds(reader);
}

void TRectangle::Save(ValueWriter& writer)
{
    Inherited::Save(writer);
    SaveBounds(writer);
}

void TRectangle::LoadBounds(ValueReader& reader)
{
    // The order must match SaveBounds; the values are neither sorted nor checked.
    for (double* bound : {&bounds_.MinX, &bounds_.MinY, &bounds_.MaxX, &bounds_.MaxY})
        *bound = reader.ReadFloat();
}

void TRectangle::SaveBounds(ValueWriter& writer) const
{
    for (const double bound : {bounds_.MinX, bounds_.MinY, bounds_.MaxX, bounds_.MaxY})
        writer.WriteFloat(bound);
}

} // namespace kib
