/*
 * Lets an element on the map answer through the shape it holds, and adds further attributes and
 * attachments to it. The shape is a child and also a plain pointer, geometry_, which the insertion
 * and removal hooks keep in step with the children; the properties follow the same scheme.
 * SetGeometry and SetProperties point at the newcomer before adding it, so the hooks find the
 * place taken. A copy gets its properties by way of CopiedFrom and AfterCopy, and a message about
 * a cut line goes to TakeDividedLine before the ancestors see it.
 */
#include "geo/space/geometry_element.h"

#include "geo/space/area_element.h"
#include "geo/space/attachments.h"
#include "geo/space/line_replacement.h"
#include "geo/space/properties.h"
#include "kernel/reflection/properties.h"
#include "kernel/class_registry.h"
#include "kernel/reflection/publisher.h"

namespace kib {

namespace {

/// An accessor of areas as one of the elements that carry them; for other shapes it reads 0 and sets nothing.
template <class V>
auto OfArea(V (TAreaElement::*get)() const)
{
    // The member pointer is captured by value, as the lambda outlives this call.
    return [get](TGeometryElement& element) {
        const auto* area = As<TAreaElement>(element.GetGeometry());
        return area ? (area->*get)() : V();
    };
}

template <class V>
auto OfArea(void (TAreaElement::*set)(V))
{
    return [set](TGeometryElement& element, V value) {
        if (auto* area = As<TAreaElement>(element.GetGeometry()))
            (area->*set)(value);
    };
}

} // namespace

double ShapeArea(const TGeometryElement& element)
{
    const auto* area = As<TAreaElement>(element.GetGeometry());
    return area ? area->GetArea() : 0;
}

double ShapeFixedArea(const TGeometryElement& element)
{
    const auto* area = As<TAreaElement>(element.GetGeometry());
    return area ? area->GetFixedArea() : 0;
}

KIB_PUBLISH(TGeometryElement, "E_GeometryElement")
{
    // The accessors of these go to the shape once there is one. The element therefore stores them
    // only while it has none; otherwise it would repeat the shape's values.
    for (const char* name : {"MinX", "MinY", "Width", "Height", "AbsRefX", "AbsRefY", "Angle", "GIndex"})
        p.Redeclare(name).StoredIf(&Self::GetNoGeometry);
    p.Property("Group", &Self::GetGroup, &Self::SetGroup);
    // The shape is among the children, and ElementInserted finds it again when it is added, so no
    // second reference is stored.
    p.Property("Geometry", &Self::GetGeometry, &Self::SetGeometry).NotStored();
    p.Computed("NoGeometry", &Self::GetNoGeometry);
    p.Property("Text", &Self::GetText, &Self::SetText).NotStored();
    p.Computed("Area", OfArea(&TAreaElement::GetArea));
    p.Property("FixedArea", OfArea(&TAreaElement::GetFixedArea), OfArea(&TAreaElement::SetFixedArea))
        .NotStored();
    p.Property("FixedAreaIndex", OfArea(&TAreaElement::GetFixedAreaIndex),
               OfArea(&TAreaElement::SetFixedAreaIndex))
        .NotStored();
    p.Method("AddGeometry", &Self::AddGeometry, {"Geometry"});
}

TGeometry* TGeometryElement::GetGeometry() const
{
    return geometry_;
}

// Only the first shape counts: a later one is an ordinary child and leaves geometry_ alone.
// SetGeometry relies on this, since it sets the pointer before it adds the child.
void TGeometryElement::ElementInserted(int index, TElement& element)
{
    Inherited::ElementInserted(index, element);
    if (!geometry_)
        geometry_ = As<TGeometry>(&element);
}

// Keeps the plain pointer from outliving the child. While SetGeometry frees the former shape,
// geometry_ already names the new one and is not cleared here.
void TGeometryElement::ElementRemoved(int index, TElement& element)
{
    Inherited::ElementRemoved(index, element);
    if (&element == geometry_)
        geometry_ = nullptr;
}

void TGeometryElement::SetGeometry(TGeometry* geometry)
{
    TGeometry* former = geometry_;
    if (geometry == former)
        return;
    // The check stands before the first change, so a refusal that ends the call here leaves the
    // former shape in place.
    CheckCanHold(geometry);
    // The new shape is taken first, as it may be a part of the former one.
    geometry_ = geometry;
    if (!Contains(geometry))
        AddElement(geometry);
    // If a multi-part shape M with the parts a and b is exchanged for a, the element already owns
    // a by now, and a survives even if M goes.
    FreeElement(former);
}

const ClassInfo& TGeometryElement::GetMultiElementClass() const
{
    return TMultiAreaElement::StaticClass();
}

void TGeometryElement::AddGeometry(TGeometry* part)
{
    if (!part || part == geometry_)
        return;
    // Two areas combine even where GetMultiElement is false; other shapes need it to be true, or
    // the part takes the place of the present shape.
    const bool areas = Is<TAreaElement>(part) && Is<TAreaElement>(geometry_);
    if (!geometry_ || !(areas || GetMultiElement()))
        return SetGeometry(part);

    const ClassInfo& multiClass = areas ? TMultiAreaElement::StaticClass() : GetMultiElementClass();
    if (!geometry_->InheritsFrom(multiClass)) {
        const Owned<TGeometry> multi = OwnedAs<TGeometry>(multiClass.New());
        // The multi-part shape becomes an owner of the present one first, so SetGeometry below can
        // let that go without freeing it.
        multi->AddAndUpdateRect(geometry_);
        if (geometry_->GetIsValid())
            multi->PlaceRefPoint(geometry_->GetRefPoint());
        SetGeometry(multi);
    }

    // A multi-part newcomer is taken apart, so parts never nest a level deeper: a shape of a and b
    // that is given one of c and d ends with four parts side by side.
    const TSuperList pieces = part->InheritsFrom(multiClass) ? part->Elements() : TSuperList{part};
    // Each added piece may change the rectangle, so the label's place is noted before and restored
    // after. A shape without a valid rectangle has no place worth keeping.
    const bool placed = geometry_->GetIsValid();
    const TDoubleCoord label = geometry_->GetRefPoint();
    for (TElement* piece : pieces)
        geometry_->AddAndUpdateRect(piece);
    if (placed)
        geometry_->PlaceRefPoint(label);
}

TGeometry* TGeometryElement::GetSimpleGeometryByXY(double x, double y, double tolerance) const
{
    return geometry_ ? geometry_->GetSimpleGeometryByXY(x, y, tolerance) : nullptr;
}

QString TGeometryElement::GetText() const
{
    const auto* text = As<TTextElement>(geometry_);
    return text ? text->GetText() : QString();
}

void TGeometryElement::SetText(const QString& text)
{
    if (auto* shape = As<TTextElement>(geometry_))
        shape->SetText(text);
}

// Runs on the copy, but the source does the work: AfterCopy is virtual there, so a source with
// properties can hand them over.
void TGeometryElement::CopiedFrom(TMapEntity& source)
{
    Inherited::CopiedFrom(source);
    if (auto* element = As<TGeometryElement>(&source))
        element->AfterCopy(this);
}

double TGeometryElement::GetAngle() const
{
    return geometry_ ? geometry_->GetAngle() : Inherited::GetAngle();
}

void TGeometryElement::SetAngle(double angle)
{
    geometry_ ? geometry_->SetAngle(angle) : Inherited::SetAngle(angle);
}

int TGeometryElement::GetGIndex() const
{
    return geometry_ ? geometry_->GetGIndex() : Inherited::GetGIndex();
}

void TGeometryElement::SetGIndex(int index)
{
    geometry_ ? geometry_->SetGIndex(index) : Inherited::SetGIndex(index);
}

// Inherited code that asks for the rectangle through this virtual call gets the shape's, and the
// element's own only while there is no shape.
TRectangle* TGeometryElement::GetRect() const
{
    return geometry_ ? geometry_->GetRect() : Inherited::GetRect();
}

void TGeometryElement::SetRect(Owned<TRectangle> rectangle)
{
    geometry_ ? geometry_->SetRect(std::move(rectangle)) : Inherited::SetRect(std::move(rectangle));
}

TCoordinate* TGeometryElement::GetRefCoordinate() const
{
    return geometry_ ? geometry_->GetRefCoordinate() : Inherited::GetRefCoordinate();
}

void TGeometryElement::SetRefCoordinate(Owned<TCoordinate> relativePosition)
{
    geometry_ ? geometry_->SetRefCoordinate(std::move(relativePosition))
              : Inherited::SetRefCoordinate(std::move(relativePosition));
}

void TGeometryElement::SetMinX(double x)
{
    geometry_ ? geometry_->SetMinX(x) : Inherited::SetMinX(x);
}

void TGeometryElement::SetMinY(double y)
{
    geometry_ ? geometry_->SetMinY(y) : Inherited::SetMinY(y);
}

// An element without a shape is never hit, though IsOverRegionEx may still find its own rectangle
// in a region.
bool TGeometryElement::IsHitByXY(double x, double y, double tolerance)
{
    return geometry_ && geometry_->IsHitByXY(x, y, tolerance);
}

bool TGeometryElement::IsOverRegionEx(double minX, double minY, double maxX, double maxY)
{
    return geometry_ ? geometry_->IsOverRegionEx(minX, minY, maxX, maxY)
                     : IsOverRegion(minX, minY, maxX, maxY);
}

/// What is drawn of the element is mostly its shape's: the shape is two steps further down the chain.
void TGeometryElement::PrefetchParts(int step) const
{
    if (step == 1)
        return PrefetchBytes(this, sizeof(TGeometryElement));
    if (!geometry_)
        return Inherited::PrefetchParts(step);
    // Step 1 fetches the element and step 2 the start of the shape; from then on the shape counts
    // for itself, so step 3 here is its step 1.
    if (step == 2)
        Prefetch(geometry_);
    else
        geometry_->PrefetchParts(step - 2);
}

void TGeometryElement::Update()
{
    geometry_ ? geometry_->Update() : Inherited::Update();
}

void TGeometryElement::ResetAndUpdate()
{
    geometry_ ? geometry_->Update() : Inherited::ResetAndUpdate();
}

// A cut of the shape concerns the element as an owner of the line. Such a message ends here;
// others go on to the ancestors.
void TGeometryElement::HandleMessage(TZarnoMessage& message, bool& handled)
{
    if (!TakeDividedLine(*this, message, handled))
        Inherited::HandleMessage(message, handled);
}

KIB_PUBLISH(TPropertyGeometryElement, "E_GeometryElement")
{
    // Copying the property would give both elements the same record. AfterCopy decides instead
    // what is duplicated and what is shared.
    p.Property("Properties", &Self::GetProperties, &Self::SetProperties).NotCopied();
    p.Computed("NoProperties", &Self::NoProperties);
    p.Computed("PropertiesAnyway", &Self::GetPropertiesAnyway).Public();
    p.Property("MMProperties", &Self::GetMMProperties, &Self::SetMMProperties).NotStored();
}

// Only a TProperties is adopted on its own. Another model element becomes the properties through
// SetProperties alone, as it could be a child for some other reason.
void TPropertyGeometryElement::ElementInserted(int index, TElement& element)
{
    Inherited::ElementInserted(index, element);
    if (!FProperties)
        FProperties = As<TProperties>(&element);
}

void TPropertyGeometryElement::ElementRemoved(int index, TElement& element)
{
    Inherited::ElementRemoved(index, element);
    if (&element == FProperties)
        FProperties = nullptr;
}

void TPropertyGeometryElement::SetProperties(TElement* properties)
{
    if (properties == FProperties)
        return;
    CheckCanHold(properties);
    // ElementRemoved clears FProperties for the former child, so the new value must be assigned
    // after this, and before AddElement, whose hook would otherwise do the choosing.
    FreeElement(FProperties);
    FProperties = properties;
    if (!Contains(properties))
        AddElement(properties);
}

TElement* TPropertyGeometryElement::GetPropertiesAnyway()
{
    // The temporary owner lives until the end of the statement, and by then the element holds the
    // new record as a child.
    if (NoProperties())
        SetProperties(New<TDynamicProperties>().Get());
    return FProperties;
}

// No pointer is cached: the children are searched at each call, and the first match counts.
TMultiMediaProperties* TPropertyGeometryElement::GetMMProperties() const
{
    const std::vector<TMultiMediaProperties*> found = ElementsOf<TMultiMediaProperties>();
    return found.empty() ? nullptr : found.front();
}

void TPropertyGeometryElement::SetMMProperties(TMultiMediaProperties* attachments)
{
    if (attachments == GetMMProperties())
        return;
    CheckCanHold(attachments);
    FreeElement(GetMMProperties());
    AddElement(attachments);
}

TMultiMediaProperties* TPropertyGeometryElement::GetMMPropertiesAnyway()
{
    TMultiMediaProperties* attachments = GetMMProperties();
    return attachments ? attachments : Add<TMultiMediaProperties>();
}

void TPropertyGeometryElement::AfterCopy(TGeometryElement* copy)
{
    auto* target = As<TPropertyGeometryElement>(copy);
    // A copy that has properties keeps them, which makes a second call harmless. If the source has
    // none either, both sides are null and SetProperties returns at once.
    if (!target || !target->NoProperties())
        return;
    if (auto* record = As<TProperties>(FProperties))
        target->SetProperties(record->MakeSelfCopy().Get());
    else
        target->SetProperties(FProperties);
}

bool TPropertyGeometryElement::HasPropertyByName(const QString& name)
{
    return Inherited::HasPropertyByName(name) || (FProperties && FProperties->HasPropertyByName(name));
}

Value TPropertyGeometryElement::GetPropertyByName(const QString& name)
{
    // The ancestors answer names from the class alone, so the name is looked up once: what the class
    // publishes is read here, the rest is asked of the properties.
    if (const PropertyInfo* property = Class().FindProperty(name))
        return ReadPropertyValue(*this, *property);
    return FProperties ? FProperties->GetPropertyByName(name) : Value();
}

// The class comes first: a name that it accepts does not reach the properties. False means that
// neither took the value.
bool TPropertyGeometryElement::SetPropertyByName(const QString& name, const Value& value)
{
    return Inherited::SetPropertyByName(name, value) ||
           (FProperties && FProperties->SetPropertyByName(name, value));
}

} // namespace kib
