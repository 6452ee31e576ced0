/*
 * Publishes the label classes to reflection and works out what a label says, how it is drawn and
 * what remains when a labelled geometry goes. A label stores no text: it finds its collection,
 * lets the collection's flags choose the source element among its children or their owners, and
 * reads the named property there. Layout takes the same path and fills a stroked text with the
 * result. Removal relies on the order of the children, since a leader line is recognised only by
 * standing directly before its geometry.
 */
#include "app/mapview/elements/annotations.h"

#include "draw/symbol/font/bgi_text.h"
#include "kernel/class_registry.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/collation.h"
#include "platform/core/numbers.h"

namespace kib {

KIB_PUBLISH(TGeometryAnnotationCollection, "e_Annotation")
{
    // Goes through the setter because the name must also be resolved to a class; a bare field
    // would leave the class and Error out of step.
    p.Property("ElementClassName", &Self::FElementClassName, &Self::SetElementClassName);
    p.Field("GProperty", &Self::FGProperty);
    p.Field("PropertyName", &Self::FPropertyName);
    p.Field("AltPropertyName", &Self::FAltPropertyName);
    p.Field("Style", &Self::FStyle);
    p.Field("NoGeometry", &Self::FNoGeometry);
    p.Field("ByText", &Self::FByText);
    p.Field("Error", &Self::FError);
}

KIB_PUBLISH(TAnnotationAbscissa, "e_Annotation")
{
    p.Field("X1", &Self::FX1);
    p.Field("Y1", &Self::FY1);
    p.Field("X2", &Self::FX2);
    p.Field("Y2", &Self::FY2);
}

KIB_PUBLISH(TAnnotationLostAnchor, "e_Annotation")
{
    p.Field("X", &Self::FX);
    p.Field("Y", &Self::FY);
    p.Field("Fous", &Self::FFous);
}

KIB_PUBLISH(TGeometryAnnotation, "e_Annotation") {}

KIB_PUBLISH(TGeometryTextAnnotation, "e_Annotation")
{
    p.Computed("Text", &Self::GetText);
    p.Field("Style", &Self::FStyle);
    p.Field("Visible", &Self::FVisible);
    p.Computed("IsNumber", &Self::GetIsNumber);
    p.Computed("IsUpperCase", &Self::GetIsUpperCase);
    p.Field("NoFous", &Self::FNoFous);
    p.Computed("Linked", &Self::GetLinked);
    p.Computed("HasLink", &Self::GetHasLink);
    p.Command("UnLink", [](Self& self, bool) { self.UnLink(); });
    p.Command("Anchor", &Self::SetAnchor);
    p.Field("NoAnchor", &Self::FNoAnchor);
    p.Computed("MishMash", &Self::GetMishMash);
    p.Field("Angle", &Self::FAngle);
    p.Computed("ByText", &Self::GetByText);
    p.Computed("Multi", &Self::GetMulti);
    p.Field("AltText", &Self::FAltText);
    p.Field("Underline", &Self::FUnderline);
    p.Field("PrisonBreak", &Self::FPrisonBreak).NotStored();
    p.Computed("GACollection", &Self::GetGACollection).Public();
    p.Computed("TextElement", &Self::GetTextElement).Public();
    p.Method("GetSomePropertyString", &Self::GetSomePropertyString, {"Name"});
}

KIB_PUBLISH(TLinkTextElement, "e_LinkText")
{
    p.Field("PropertyName", &Self::FPropertyName);
    p.Field("Style", &Self::FStyle);
    p.Computed("Text", &Self::GetText);
    p.Computed("NoLink", &Self::NoElements);
}

void TGeometryAnnotationCollection::SetElementClassName(const QString& name)
{
    // The name is kept even when no class answers to it, so the published property still shows
    // what was asked for.
    FElementClassName = name;
    FElementClass = GetZarnoClass(name);
    FError = FElementClass ? 0 : 1;
}

void TAnnotationAbscissa::SetEnds(TDoubleCoord start, TDoubleCoord end)
{
    FX1 = start.X;
    FY1 = start.Y;
    FX2 = end.X;
    FY2 = end.Y;
    // The rectangle is derived from the ends, so code that writes the four fields directly has to
    // call Update itself.
    Update();
}

void TAnnotationAbscissa::Update()
{
    SetByDoubleRect(TDoubleRect::Spanning(Start(), End()));
}

TGeometryAnnotationCollection* TGeometryTextAnnotation::GetGACollection()
{
    // A linked label also lies in its partner, which belongs to another collection.
    if (auto* own = FindOwnerClass<TGeometryAnnotationCollection>())
        return own;
    return FindClassInOwners<TGeometryAnnotationCollection>();
}

TElement* TGeometryTextAnnotation::GetTextElement()
{
    return TextElementIn(GetGACollection());
}

TElement* TGeometryTextAnnotation::TextElementIn(const TGeometryAnnotationCollection* collection)
{
    if (!collection)
        return nullptr;
    // Here the first child is the labelled element itself, so there is no geometry to climb from.
    if (collection->FNoGeometry)
        return Get(0);
    auto* geometry = FindElementClass<TGeometry>();
    // Without a geometry this returns null, and the callers then give an empty text.
    if (!geometry || collection->FGProperty)
        return geometry;
    // Climbs from the first geometry to its owner of the collection's class; with several
    // geometries the others have no say in the text.
    return collection->GetElementClass() ? geometry->FindClassInOwners(*collection->GetElementClass())
                                         : nullptr;
}

QString TGeometryTextAnnotation::GetText()
{
    return TextIn(GetGACollection());
}

QString TGeometryTextAnnotation::TextIn(const TGeometryAnnotationCollection* collection)
{
    TElement* source = TextElementIn(collection);
    if (!source)
        return {};
    // The collection can't be null here, because a null one gives no source above. An alternative
    // label doesn't fall back to the ordinary property: with its name empty it shows the question
    // marks.
    const QString& property = FAltText ? collection->FAltPropertyName : collection->FPropertyName;
    return property.isEmpty() ? "???" : source->GetPropertyStringByName(property);
}

QString TGeometryTextAnnotation::GetSomePropertyString(const QString& name)
{
    TElement* source = GetTextElement();
    return source ? source->GetPropertyStringByName(name) : QString();
}

bool TGeometryTextAnnotation::GetIsNumber()
{
    // An empty text counts as a number, since no character fails the test; "12.5" does not,
    // because of the point.
    return std::ranges::all_of(GetText(), IsDigit);
}

bool TGeometryTextAnnotation::GetIsUpperCase()
{
    const QString text = GetText();
    // Also true for a text without letters, such as "123", and for an empty one.
    return text == text.toUpper();
}

bool TGeometryTextAnnotation::GetByText()
{
    const TGeometryAnnotationCollection* collection = GetGACollection();
    return collection && collection->FByText;
}

bool TGeometryTextAnnotation::GetMishMash()
{
    const TGeometryAnnotationCollection* collection = GetGACollection();
    if (!collection || collection->FNoGeometry || !collection->GetElementClass())
        return false;

    std::vector<TElement*> labelled;
    for (TGeometry* part : ElementsOf<TGeometry>()) {
        // Geometries with no owner of that class are left out of the comparison.
        if (TElement* element = part->FindClassInOwners(*collection->GetElementClass()))
            labelled.push_back(element);
    }
    const auto differ = [&](TElement* a, TElement* b) {
        const QString& name = collection->FPropertyName;
        return collection->FByText
                   ? !SameText(a->GetPropertyStringByName(name), b->GetPropertyStringByName(name))
                   : a != b;
    };
    // Comparing neighbours is enough: if no pair differs, all are the same. Elements A, A, B
    // differ at the second pair; a single element has no pair and gives false.
    return std::ranges::adjacent_find(labelled, differ) != labelled.end();
}

void TGeometryTextAnnotation::UnLink()
{
    // The link is ownership between two labels, so this works from either end: the inner label
    // leaves its partner, the outer one drops the label it holds.
    if (auto* partner = FindOwnerClass<TGeometryTextAnnotation>())
        partner->RemoveElement(this);
    else
        RemoveElement(FindElementClass<TGeometryTextAnnotation>());
}

void TGeometryTextAnnotation::SetAnchor(bool anchor)
{
    if (!anchor)
        return;
    ForEach<TGeometry>([this](TGeometry& part) {
        // Holds the geometry through the removal, which still reads its position and place.
        const Owned<TGeometry> freedUnlessHeld(&part);
        RemoveElement(&part);
    });
}

TAnnotationAbscissa* TGeometryTextAnnotation::LeaderLineOf(const TElement* part) const
{
    const int position = IndexOf(part);
    // Position 0 has nothing before it. For the children line, geometry, the geometry is at 1 and
    // the line at 0; if another geometry stands before it, the result is null.
    return position > 0 ? As<TAnnotationAbscissa>(Get(position - 1)) : nullptr;
}

void TGeometryTextAnnotation::CopyLayout(TBGIText& to)
{
    // The collection is looked for once: a label is laid out at every change.
    const TGeometryAnnotationCollection* collection = GetGACollection();
    CopyLayoutIn(collection, to, TextIn(collection));
}

void TGeometryTextAnnotation::CopyLayout(TBGIText& to, const QString& wording)
{
    CopyLayoutIn(GetGACollection(), to, wording);
}

void TGeometryTextAnnotation::CopyLayoutIn(const TGeometryAnnotationCollection* collection, TBGIText& to,
                                           const QString& wording)
{
    // With a collection style of 4, an own style of 0 gives 4 and an own style of 2 stays 2.
    // Without a collection the own value passes unchanged, even below 1.
    to.FDruh = qint16(FStyle < 1 && collection ? collection->FStyle : FStyle);
    to.SetStartPoint(GetRefPoint());
    to.FSmer = FAngle;
    to.FAtributy = OkT | T30;
    // Must follow the assignment above, which replaces all the flags.
    to.FAtributy.setFlag(Podtrzeni, FUnderline);
    to.FCodePage = cpLatin2;
    to.FVeta = wording;
}

void TGeometryTextAnnotation::RemoveElement(TElement* element)
{
    const auto* part = As<TGeometry>(element);
    // Other children, and everything while the label itself is being freed, leave without a
    // marker.
    if (!part || IsBeingFreed() || !Contains(part))
        return Inherited::RemoveElement(element);

    // Looked up before the removal, while the geometry still has a position to search from.
    TAnnotationAbscissa* leader = LeaderLineOf(part);
    if (!FNoAnchor) {
        const Owned<TAnnotationLostAnchor> marker = New<TAnnotationLostAnchor>();
        // The leader's start is the end at the geometry, so the marker stays at the spot that was
        // pointed to.
        const TDoubleCoord place = leader ? leader->Start() : part->GetRefPoint();
        marker->FX = place.X;
        marker->FY = place.Y;
        marker->FFous = leader != nullptr;
        // Placed after the geometry, so that the leader remains directly before it. Line, geometry
        // becomes line, geometry, marker, and the marker alone is left at the end.
        InsertElement(IndexOf(part) + 1, marker);
    }
    Inherited::RemoveElement(element);
    kib::Free(leader);
}

bool TGeometryTextAnnotation::CanFreeElement(TElement* element)
{
    return Is<TGeometry>(element) && !IsBeingFreed();
}

QString TLinkTextElement::GetText() const
{
    TElement* source = Get(0);
    return source ? source->GetPropertyStringByName(FPropertyName.isEmpty() ? "Name" : FPropertyName)
                  : QString();
}

} // namespace kib
