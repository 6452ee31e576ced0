/*
 * Gives map shapes their identity, bounds, reference point and hit tests. Bounds are measured by
 * the overridable MeasureBounds and applied through FitRect, which keeps the reference point where
 * it was on the map. Composite shapes fit their parts first and join the rectangles. Points keep a
 * rectangle without extent, and texts are hit by their rectangle.
 */
#include "geo/space/geometry.h"

#include "draw/geometry/segments.h"
#include "kernel/class_registry.h"
#include "kernel/reflection/publisher.h"

#include <QUuid>

namespace kib {

KIB_PUBLISH(TMapEntity, "E_Geometry")
{
    p.Field("UUID", &Self::FUUID).NotCopied();
    p.Field("UID", &Self::FUID);
    p.Field("TimeStamp", &Self::FTimeStamp).StoredIf([](Self& self) { return self.FTimeStamp != 0; });
    p.Property("Angle", &Self::GetAngle, &Self::SetAngle);
    p.Property("GIndex", &Self::GetGIndex, &Self::SetGIndex);
    // Counts as stored only while a copy is being made, and so tells the copy where it comes from.
    p.Property(
         "CopiedFrom", [](Self& self) { return IsRestoringProperties() ? &self : nullptr; },
         [](Self& copy, Self* source) {
             if (source)
                 copy.CopiedFrom(*source);
         })
        .StoredIf([](Self&) { return IsRestoringProperties(); });
    p.Method("CreateUUID", &Self::CreateUUID);
}

void TMapEntity::CreateUUID()
{
    // An identifier once given is kept, so calling this again is harmless.
    if (FUUID.isEmpty())
        FUUID = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

bool TMapEntity::IsHit(TCoordinate* point, double tolerance)
{
    return point && IsHitByXY(point->GetX(), point->GetY(), tolerance);
}

void TMapEntity::CopiedFrom(TMapEntity& source)
{
    // The UUID itself is not copied, so the copy gets a fresh one, but only if its source had one.
    if (!source.FUUID.isEmpty())
        CreateUUID();
}

KIB_PUBLISH(TGeometry, "E_Geometry")
{
    p.Field("IsDone", &Self::FIsDone).NotStored();
    p.Method("RecalculateRect", &Self::RecalculateRect);
    p.Method("CalculateLabelProps", &Self::CalculateLabelProps);
}

bool TGeometry::IsIsolatedFrom(const TGeometry* other) const
{
    // Only direct parts are compared. A geometry is never isolated from itself, but is from null;
    // one without parts is isolated from every other.
    return !other || (other != this && std::ranges::none_of(ElementsView(), [other](const TElement* part) {
                          return other->Contains(part);
                      }));
}

TGeometry* TGeometry::GetSimpleGeometryByXY(double x, double y, double tolerance)
{
    return IsHitByXY(x, y, tolerance) ? this : nullptr;
}

void TGeometry::RecalculateRect()
{
    FitRect(MeasureBounds());
}

void TGeometry::FitRect(const TDoubleRect& after)
{
    const TDoubleRect before = GetDoubleRect();
    if (after == before)
        return;
    // Read before the rectangle changes and put back afterwards. If the bounds grow from 0..10 to
    // 0..20, a reference point at 5 stays at 5. Where either rectangle is invalid, it is not put
    // back.
    const TDoubleCoord reference = GetRefPoint();
    SetByDoubleRect(after);
    if (before.IsValid() && after.IsValid())
        PlaceRefPoint(reference);
}

void TGeometry::PlaceRefPoint(TDoubleCoord point)
{
    SetAbsRefX(point.X);
    SetAbsRefY(point.Y);
}

void TGeometry::Loaded()
{
    Inherited::Loaded();
    // A file keeps the width and height, from which the far corner comes back only nearly.
    RecalculateRect();
}

TDoubleRect TGeometry::MeasureParts()
{
    TDoubleRect bounds = TDoubleRect::Empty();
    for (TGeometry* part : ElementsOf<TGeometry>()) {
        // The part is fitted first, or its old rectangle would enter the sum. Without parts the
        // result is the empty rectangle.
        part->RecalculateRect();
        bounds.Include(part->GetDoubleRect());
    }
    return bounds;
}

TGeometry* TGeometry::FindHitPart(double x, double y, double tolerance) const
{
    // Where parts overlap, the first in child order wins.
    for (TGeometry* part : ElementsOf<TGeometry>()) {
        if (part->IsHitByXY(x, y, tolerance))
            return part;
    }
    return nullptr;
}

KIB_PUBLISH(TPointElement, "E_Geometry") {}

void TPointElement::SetXY(double x, double y)
{
    // The rectangle comes first and the reference point is then set to the same place, which hit
    // tests and MeasureBounds read.
    SetByDoubleRect({x, y, x, y});
    PlaceRefPoint({x, y});
}

void TPointElement::SetMinX(double x)
{
    Inherited::SetMinX(x);
    // The far side follows, so the width stays zero: SetMinX(7) gives 7..7.
    SetMaxX(x);
}

void TPointElement::SetMinY(double y)
{
    Inherited::SetMinY(y);
    SetMaxY(y);
}

void TPointElement::AddElement(TElement* element)
{
    // A coordinate is taken as the point's position and does not become a child.
    if (const auto* place = As<TCoordinate>(element))
        SetXY(place->GetX(), place->GetY());
    else
        Inherited::AddElement(element);
}

bool TPointElement::IsHitByXY(double x, double y, double tolerance)
{
    return InTolerance(GetRefPoint(), {x, y}, tolerance);
}

TDoubleRect TPointElement::MeasureBounds()
{
    // An invalid point answers its present rectangle, so FitRect finds no change and leaves it
    // alone.
    return GetIsValid() ? TDoubleRect::Spanning(GetRefPoint(), GetRefPoint()) : GetDoubleRect();
}

KIB_PUBLISH(TMultiPointElement, "E_Geometry") {}

bool TMultiPointElement::IsHitByXY(double x, double y, double tolerance)
{
    return FindHitPart(x, y, tolerance) != nullptr;
}

TGeometry* TMultiPointElement::GetSimpleGeometryByXY(double x, double y, double tolerance)
{
    return FindHitPart(x, y, tolerance);
}

KIB_PUBLISH(TTextElement, "E_Geometry")
{
    p.Field("Text", &Self::FText);
}

bool TTextElement::IsHitByXY(double x, double y, double tolerance)
{
    // The whole rectangle counts, widened by the tolerance, so a hit between the letters is a hit
    // too.
    return GetDoubleRect().Grown(tolerance).Contains(TDoubleCoord{x, y});
}

} // namespace kib
