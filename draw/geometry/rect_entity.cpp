/*
 * Gives an element an extent in the plane: a rectangle, and a reference point kept as a fraction
 * of the rectangle's size, so that 0.5 is its middle. Both parts are made on first use. Setters
 * either move the rectangle, change the fraction, or do both so that the reference point stays in
 * place. Update merges the children's extents into the rectangle, and the region and hit tests
 * then work on that rectangle alone, so it has to be current before they are asked.
 */
#include "draw/geometry/rect_entity.h"

#include "kernel/reflection/publisher.h"

namespace kib {
namespace {

/// The names of the fractions 0, 0.5 and 1.
using AlignmentWords = std::array<QLatin1String, 3>;
constexpr AlignmentWords kHorizontalWords{QLatin1String("LEFT"), QLatin1String("CENTER"),
                                          QLatin1String("RIGHT")};
constexpr AlignmentWords kVerticalWords{QLatin1String("DOWN"), QLatin1String("CENTER"), QLatin1String("TOP")};

/// 0, 1 or 2 for a fraction that has a name.
std::optional<int> HalvesIn(double fraction)
{
    // Exact comparison is enough because all three values are exact in binary; 0.25, for instance,
    // has no name.
    if (fraction == 0 || fraction == 0.5 || fraction == 1)
        return static_cast<int>(fraction * 2);
    return std::nullopt;
}

QString WordOf(const AlignmentWords& words, double fraction)
{
    const auto halves = HalvesIn(fraction);
    return halves ? words[*halves] : QLatin1String("OTHER");
}

// The position in the table is halved: RIGHT is at 2 and gives 1. Case does not matter, and an
// unknown word, OTHER included, gives the fallback.
double FractionOf(const AlignmentWords& words, const QString& word, double fallback)
{
    const auto found = std::ranges::find(words, word.toUpper());
    return found == words.end() ? fallback : static_cast<double>(found - words.begin()) / 2;
}

// A size that is zero, negative or tiny gives 0 instead of a division by nearly nothing.
double Fraction(double offset, double size)
{
    return size >= 1e-20 ? offset / size : 0;
}

/// The rectangle and the reference point are made when first asked for; out of line, so that asking for
/// them once made stays a few instructions.
[[gnu::noinline]] TRectangle* Made(Owned<TRectangle>& rect)
{
    rect = New<TRectangle>();
    return rect;
}

[[gnu::noinline]] TCoordinate* Made(Owned<TCoordinate>& reference)
{
    // Held as a coordinate from the start: a handle passed on from the derived class would take its reference
    // anew.
    Owned<TCoordinate> made(new T2DCoordinate);
    made->Create();
    reference = std::move(made);
    return reference;
}

// With true the children are merged into the rectangle as it stands; with false it is only
// emptied, and nothing is merged.
void UpdateOrReset(TRectEntity& entity, bool update)
{
    if (update)
        entity.Update();
    else
        entity.GetRect()->Reset();
}

} // namespace

KIB_PUBLISH(TRectEntity, "G_elems")
{
    p.Field("Index", &Self::FIndex);
    p.Field("RootID", &Self::FRootID);
    p.Property("MinX", &Self::GetMinX, &Self::SetMinX);
    p.Property("MinY", &Self::GetMinY, &Self::SetMinY);
    // The maximum follows from the minimum and the width, which are stored. The other properties
    // marked NotStored down to the alignment words are further views of the bounds and the
    // reference point.
    p.Property("MaxX", &Self::GetMaxX, &Self::SetMaxX).NotStored();
    p.Property("MaxY", &Self::GetMaxY, &Self::SetMaxY).NotStored();
    p.Computed("IsValid", &Self::GetIsValid);
    p.Property("Width", &Self::GetWidth, &Self::SetWidth);
    p.Property("Height", &Self::GetHeight, &Self::SetHeight);
    p.Computed("CenterX", &Self::GetCenterX);
    p.Computed("CenterY", &Self::GetCenterY);
    p.Property("X", &Self::GetRefX, &Self::SetRefX).NotStored();
    p.Property("Y", &Self::GetRefY, &Self::SetRefY).NotStored();
    p.Property("RelRefX", &Self::GetRelRefX, &Self::SetRelRefX).NotStored();
    p.Property("RelRefY", &Self::GetRelRefY, &Self::SetRelRefY).NotStored();
    p.Property("DeltaRefX", &Self::GetDeltaRefX, &Self::SetDeltaRefX).NotStored();
    p.Property("DeltaRefY", &Self::GetDeltaRefY, &Self::SetDeltaRefY).NotStored();
    // After the bounds, of which they become fractions when they are read back.
    p.Property("AbsRefX", &Self::GetRefX, &Self::SetAbsRefX);
    p.Property("AbsRefY", &Self::GetRefY, &Self::SetAbsRefY);
    p.Property("HorizAllign", &Self::GetHorizAllign, &Self::SetHorizAllign).NotStored();
    p.Property("VertAllign", &Self::GetVertAllign, &Self::SetVertAllign).NotStored();
    p.Property("RefPosition", &Self::GetRefPosition, &Self::SetRefPosition).NotStored();
    p.Property("StrictPosition", &Self::GetStrictPos, &Self::SetStrictPos).NotStored();
    p.Command("DeltaX", &Self::DoDeltaX);
    p.Command("DeltaY", &Self::DoDeltaY);
    p.Command("UpdateNoReset", UpdateOrReset);
    p.Command("UpdateByElement", &Self::UpdateRect);
    p.Computed("Rect", &Self::GetRect).Public();
    p.Computed("RefCoords", &Self::GetRefCoordinate).Public();
    p.Method("Update", &Self::Update);
    p.Method("ResetAndUpdate", &Self::ResetAndUpdate);
}

/// Drawing and searching start from the rectangle.
void TRectEntity::PrefetchParts(int step) const
{
    // Each step reads only memory that an earlier step has asked for. The pointer is tested
    // directly, because GetRect() would create a missing rectangle.
    if (step == 1)
        PrefetchBytes(this, sizeof(TRectEntity));
    else if (step == 2)
        FRect.PrefetchAnchor();
    else if (step == 3 && FRect)
        PrefetchBytes(FRect.Get(), sizeof(TRectangle));
}

void TRectEntity::PrefetchBounds(int step) const
{
    // Reads the two handles at once, so the entity itself should already be in the cache.
    if (step == 1) {
        FRect.PrefetchAnchor();
        FRefPosition.PrefetchAnchor();
    } else if (step == 2) {
        if (FRect)
            PrefetchBytes(FRect.Get(), sizeof(TRectangle));
        if (FRefPosition)
            PrefetchBytes(FRefPosition.Get(), sizeof(T2DCoordinate));
    }
}

// Does not return null. The first call may create the rectangle, even on a const entity.
TRectangle* TRectEntity::GetRect() const
{
    if (TRectangle* rect = FRect)
        return rect;
    return Made(FRect);
}

void TRectEntity::SetRect(Owned<TRectangle> rectangle)
{
    // After an empty handle is set, the next GetRect() makes a new rectangle.
    FRect = std::move(rectangle);
}

TCoordinate* TRectEntity::GetRefCoordinate() const
{
    if (TCoordinate* reference = FRefPosition)
        return reference;
    return Made(FRefPosition);
}

void TRectEntity::SetRefCoordinate(Owned<TCoordinate> relativePosition)
{
    FRefPosition = std::move(relativePosition);
}

void TRectEntity::SetByDoubleRect(const TDoubleRect& rect)
{
    const TDoubleRect bounds = rect; // It may be our own.
    SetMinX(bounds.MinX);
    SetMinY(bounds.MinY);
    SetMaxX(bounds.MaxX);
    SetMaxY(bounds.MaxY);
}

namespace {

/// What a change of size reads and writes along one axis of the rectangle and of the reference point: the
/// horizontal one, or the vertical.
template <bool kHorizontal>
struct Along {
    static double Min(const TRectangle& rect) { return kHorizontal ? rect.GetMinX() : rect.GetMinY(); }
    static double Size(const TRectangle& rect) { return kHorizontal ? rect.GetWidth() : rect.GetHeight(); }
    static double Ref(const TCoordinate& point) { return kHorizontal ? point.GetX() : point.GetY(); }
    static void SetMin(TRectangle& rect, double value)
    {
        if constexpr (kHorizontal)
            rect.SetMinX(value);
        else
            rect.SetMinY(value);
    }
    static void SetSize(TRectangle& rect, double value)
    {
        if constexpr (kHorizontal)
            rect.SetWidth(value);
        else
            rect.SetHeight(value);
    }
    static void SetRef(TCoordinate& point, double value)
    {
        if constexpr (kHorizontal)
            point.SetX(value);
        else
            point.SetY(value);
    }
};

/// A strict position keeps the reference point's fraction and moves the rectangle's minimum; otherwise the
/// reference point stays where it was and its fraction follows the new size.
template <class Axis, class Usable>
void Resize(TRectangle& rect, TCoordinate& reference, bool strict, double size, Usable usable)
{
    // With minimum 10, size 20 and fraction 0.5 the anchor is 20. Resizing to 40 gives a minimum
    // of 20 - 0.5 * 40 = 0 when strict; otherwise the minimum stays 10 and the fraction becomes
    // (20 - 10) / 40 = 0.25. The anchor must be taken before anything is changed.
    const double anchor = Axis::Min(rect) + usable(Axis::Size(rect)) * Axis::Ref(reference);
    if (strict) {
        // The size is set after the minimum, so the size asked for is what remains at the end.
        Axis::SetMin(rect, anchor - Axis::Ref(reference) * size);
        Axis::SetSize(rect, size);
    } else {
        Axis::SetSize(rect, size);
        Axis::SetRef(reference, Fraction(anchor - Axis::Min(rect), usable(Axis::Size(rect))));
    }
}

} // namespace

// The setters below ask for the rectangle and the reference point once, in the order in which the plain
// getters would first ask for them, and then work on the two directly.

void TRectEntity::SetWidth(double width)
{
    TRectangle& rect = *GetRect();
    TCoordinate& reference = *GetRefCoordinate();
    Resize<Along<true>>(rect, reference, GetStrictPos(), width, [](double size) { return UsableSize(size); });
}

void TRectEntity::SetHeight(double height)
{
    TRectangle& rect = *GetRect();
    TCoordinate& reference = *GetRefCoordinate();
    Resize<Along<false>>(rect, reference, GetStrictPos(), height,
                         [](double size) { return UsableSize(size); });
}

// Moves the whole rectangle so that its reference point lands on x. An invalid rectangle has
// nothing to move, and its horizontal extent becomes the single value x instead.
void TRectEntity::SetRefX(double x)
{
    if (GetIsValid())
        return DoDeltaX(x - GetRefX());
    SetMinX(x);
    SetMaxX(x);
}

void TRectEntity::SetRefY(double y)
{
    if (GetIsValid())
        return DoDeltaY(y - GetRefY());
    SetMinY(y);
    SetMaxY(y);
}

// The counterpart of SetRefX: the rectangle stays and only the fraction changes. With minimum 10
// and width 40, x = 20 gives 0.25. The result is not limited, so an x outside the rectangle gives
// a fraction below 0 or above 1.
void TRectEntity::SetAbsRefX(double x)
{
    TCoordinate* reference = GetRefCoordinate();
    const TRectangle& rect = *GetRect();
    reference->SetX(Fraction(x - rect.GetMinX(), UsableSize(rect.GetWidth())));
}

void TRectEntity::SetAbsRefY(double y)
{
    TCoordinate* reference = GetRefCoordinate();
    const TRectangle& rect = *GetRect();
    reference->SetY(Fraction(y - rect.GetMinY(), UsableSize(rect.GetHeight())));
}

// Changes the fractions and moves the rectangle the opposite way, so that the reference point
// keeps its place in the plane. At width 40, going from 0 to 0.5 changes the offset from 0 to 20,
// and the rectangle moves by -20. The old offsets must be read before SetCoord replaces the
// fractions.
void TRectEntity::SetRelRefCoords(double x, double y)
{
    const TDoubleCoord oldOffset{GetDeltaRefX(), GetDeltaRefY()};
    GetRefCoordinate()->SetCoord({x, y});
    // An axis that is still empty has no place to keep, and would only lose its marks.
    Move(GetWidth() > 0 ? oldOffset.X - GetDeltaRefX() : 0,
         GetHeight() > 0 ? oldOffset.Y - GetDeltaRefY() : 0);
}

// Takes the distance from the rectangle's minimum: 10 at width 40 becomes the fraction 0.25. An
// empty width gives 0.
void TRectEntity::SetDeltaRefX(double offset)
{
    SetRelRefX(Fraction(offset, GetWidth()));
}

void TRectEntity::SetDeltaRefY(double offset)
{
    SetRelRefY(Fraction(offset, GetHeight()));
}

QString TRectEntity::GetHorizAllign() const
{
    return WordOf(kHorizontalWords, GetRelRefX());
}

// The present fraction is the fallback, so an unknown word, or OTHER as the getter returns it,
// keeps the fraction.
void TRectEntity::SetHorizAllign(const QString& word)
{
    SetRelRefX(FractionOf(kHorizontalWords, word, GetRelRefX()));
}

QString TRectEntity::GetVertAllign() const
{
    return WordOf(kVerticalWords, GetRelRefY());
}

void TRectEntity::SetVertAllign(const QString& word)
{
    SetRelRefY(FractionOf(kVerticalWords, word, GetRelRefY()));
}

// Counts upwards within a column, then columns from left to right: 1 is bottom left, 5 the centre,
// 9 top right. If either fraction has no name, the result is 0.
TRefPosition TRectEntity::GetRefPosition() const
{
    const auto column = HalvesIn(GetRelRefX());
    const auto row = HalvesIn(GetRelRefY());
    return column && row ? 1 + 3 * *column + *row : 0;
}

void TRectEntity::SetRefPosition(TRefPosition position)
{
    // The integer division has to come before the factor 0.5: for 7 the column is 6 / 3 = 2,
    // giving 1, and the row is 6 % 3 = 0, so the point is bottom right. Other numbers, including
    // the getter's 0, change nothing.
    if (position >= 1 && position <= 9)
        SetRelRefCoords((position - 1) / 3 * 0.5, (position - 1) % 3 * 0.5);
}

// Widens the rectangle by a point or by another entity's rectangle; other kinds of element are
// ignored. The other entity's rectangle is taken as it stands, so a child must be brought up to
// date before its parent.
void TRectEntity::UpdateRect(const TElement* element)
{
    if (const auto* point = As<TCoordinate>(element))
        GetRect()->UpdateByCoordinate(point);
    else if (const auto* entity = As<TRectEntity>(element))
        GetRect()->UpdateByRectangle(entity->GetRect());
}

// Extends the rectangle by the new child alone, without going over the existing children.
void TRectEntity::AddAndUpdateRect(TElement* element)
{
    UpdateRect(element);
    AddElement(element);
}

// Only merges, and goes one level down. What a removed or shrunken child once covered stays in the
// rectangle until ResetAndUpdate.
void TRectEntity::Update()
{
    for (const TElement* element : ElementsView())
        UpdateRect(element);
}

// Without children a plain entity is left with an empty rectangle. Update is virtual, so a derived
// class can supply its own extent here.
void TRectEntity::ResetAndUpdate()
{
    GetRect()->Reset();
    Update();
}

// True when this entity lies within the region, touching edges included. The bounds must come in
// ascending order, as they are not sorted here.
bool TRectEntity::IsInsideRegion(double minX, double minY, double maxX, double maxY) const
{
    return TDoubleRect{minX, minY, maxX, maxY}.Contains(GetDoubleRect());
}

// The reverse question: whether this entity encloses the region.
bool TRectEntity::RegionIsInside(double minX, double minY, double maxX, double maxY) const
{
    return GetDoubleRect().Contains(TDoubleRect{minX, minY, maxX, maxY});
}

// A shared edge or corner is enough, unlike in InterSectByRect.
bool TRectEntity::IsOverRegion(double minX, double minY, double maxX, double maxY) const
{
    return GetDoubleRect().Overlaps({minX, minY, maxX, maxY});
}

bool TRectEntity::IsOverRegionEx(double minX, double minY, double maxX, double maxY)
{
    return IsOverRegion(minX, minY, maxX, maxY);
}

// A null point is no hit. The tolerance is ignored at this level, so only the rectangle itself
// counts.
bool TRectEntity::IsHit(TCoordinate* point, double /*tolerance*/)
{
    return point && PointIsInside(point->GetX(), point->GetY());
}

bool TRectEntity::IsHitByXY(double x, double y, double /*tolerance*/)
{
    return PointIsInside(x, y);
}

// For X ranges 0..10 and 5..20 the common part is 5..10. Rectangles that merely touch, or lie
// apart, give all zeros. That result still passes IsValid(), so test its width or height to see
// whether anything is shared.
TDoubleRect TRectEntity::InterSectByRect(const TDoubleRect& rect) const
{
    const TDoubleRect own = GetDoubleRect();
    const TDoubleRect common{std::max(own.MinX, rect.MinX), std::max(own.MinY, rect.MinY),
                             std::min(own.MaxX, rect.MaxX), std::min(own.MaxY, rect.MaxY)};
    return common.Width() > 0 && common.Height() > 0 ? common : TDoubleRect{};
}

// Takes the index and a duplicate of the rectangle, so the two entities do not share one. The
// reference point stays this entity's own, and a source of another kind changes nothing.
void TRectEntity::Assign(TElement* source)
{
    if (const auto* entity = As<TRectEntity>(source)) {
        FIndex = entity->FIndex;
        SetRect(entity->GetRect()->CreateDuplicate());
    }
}

Owned<TElement> TRectEntity::CreateEnvelope()
{
    Owned<TElement> envelope = Inherited::CreateEnvelope();
    // Copies into the envelope's own rectangle; the reference point is not copied here.
    static_cast<TRectEntity&>(*envelope).GetRect()->Assign(GetRect());
    return envelope;
}

int TRectEntity::GetInstanceSize() const
{
    // Tests the handles directly, so that measuring does not create the parts it measures.
    return Inherited::GetInstanceSize() + (FRect ? FRect->GetInstanceSize() : 0) +
           (FRefPosition ? FRefPosition->GetInstanceSize() : 0);
}

void TRectEntity::Load(ValueReader& reader, const ElementIndex& index)
{
    Inherited::Load(reader, index);
    // The bounds follow the inherited part, as in Save. The reference point is not read here.
    GetRect()->LoadBounds(reader);
}

void TRectEntity::Save(ValueWriter& writer)
{
    Inherited::Save(writer);
    GetRect()->SaveBounds(writer);
}

// Gives null when the element found under that name is no TEntity.
TEntity* TRectEntity::HoleRings()
{
    return As<TEntity>(GetPropertyElementByName(QStringLiteral("HOLES")));
}

} // namespace kib
