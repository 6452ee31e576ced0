/*
 * Implements models that describe elements and their properties, and the links that carry values
 * between the elements made from them. A model keeps its sub-models, images and links in named
 * parts, which the Get methods create on demand and ExistingPart only looks up. An element model
 * finds its instance among its own owners, and a plain property model asks the element model that
 * owns it. FollowLinks relies on this: a link has an effect only once both of its ends have an
 * instance.
 */
#include "kernel/models/element_model.h"

#include "kernel/reflection/publisher.h"
#include "kernel/values/list_elements.h"
#include "platform/core/collation.h"

namespace kib {
namespace {

/// A plain property model stands for a property of its instance, an element model for the instance itself.
TPropertyModel* AsLinkEnd(TElement* end)
{
    // The class must be exactly TPropertyModel, or TElementModel with its descendants; another
    // descendant of TPropertyModel is refused. Null is refused too, so Link can pass on an end
    // that is not set.
    const bool fits = end && (&end->Class() == &TPropertyModel::StaticClass() || Is<TElementModel>(end));
    return fits ? static_cast<TPropertyModel*>(end) : nullptr;
}

template <class T>
T* LastOf(const TEntity* list)
{
    // The list is null while its part has not been created, so asking for the last model does not
    // create the part.
    return list ? As<T>(list->Get(list->GetLastIndex())) : nullptr;
}

} // namespace

KIB_PUBLISH(TPropertyModel, "e_ElementModel")
{
    p.Field("Alias", &TPropertyModel::FAlias);
    p.Field("Value", &TPropertyModel::FValue);
    p.Field("LinkOnly", &TPropertyModel::FLinkOnly);
    p.Computed("Links", &TPropertyModel::GetLinks);
    // Lets a script test for links without creating the part, which reading "Links" would do. The
    // other "No" properties work the same way.
    p.Computed("NoLinks", &TPropertyModel::NoLinks);
    p.Command("NewSourceLink", &TPropertyModel::NewSourceLink);
    p.Command("NewDestinationLink", &TPropertyModel::NewDestinationLink);
}

KIB_PUBLISH(TModelProperties, "e_ElementModel") {}

KIB_PUBLISH(TElementModel, "e_ElementModel")
{
    p.Field("ElementClassName", &TElementModel::FElementClassName);
    p.Field("AttachToPropertyName", &TElementModel::FAttachToPropertyName);
    p.Field("Comment", &TElementModel::FComment);
    p.Field("ImageIndex", &TElementModel::FImageIndex);
    p.Computed("ModelProperties", &TElementModel::GetModelProperties);
    p.Alias("Properties", "ModelProperties");
    p.Computed("ModelElements", &TElementModel::GetModelElements);
    p.Computed("Images", &TElementModel::GetImages);
    p.Computed("NoModelProperties", &TElementModel::NoModelProperties);
    p.Computed("NoModelElements", &TElementModel::NoModelElements);
    p.Computed("NoImages", &TElementModel::NoImages);
    p.Command("NewPropertyName", &TElementModel::NewPropertyName);
    p.Command("NewElementName", &TElementModel::NewElementName);
    p.Command("NewImage", &TElementModel::NewImage);
    p.Computed("LastPropertyModel", &TElementModel::GetLastPropertyModel);
}

KIB_PUBLISH(TToolModel, "e_ToolModel")
{
    p.Field("DynamicTool", &TToolModel::FDynamicTool);
    p.Field("ShortCut", &TToolModel::FShortCut);
    p.Computed("ModelTools", &TToolModel::GetModelTools);
    p.Computed("NoModelTools", &TToolModel::NoModelTools);
    p.Command("NewToolName", &TToolModel::NewToolName);
    p.Computed("LastTool", &TToolModel::GetLastToolModel);
}

KIB_PUBLISH(TModelLink, "e_ElementModel")
{
    p.Computed("Source", &TModelLink::GetSource);
    p.Computed("Destination", &TModelLink::GetDestination);
}

KIB_PUBLISH(TSourceModelLink, "e_ElementModel") {}
KIB_PUBLISH(TDestinationModelLink, "e_ElementModel") {}

// The recursion ends at the element model, which overrides this method and searches its owners for
// the instance.
TElement* TPropertyModel::GetInstance()
{
    auto* model = FindClassInOwners<TElementModel>();
    return model ? model->GetInstance() : nullptr;
}

// Returns null for a part not created yet, where NamedPart would add it. This keeps the const
// queries from changing the model.
TEntity* TPropertyModel::ExistingPart(const QString& name) const
{
    return static_cast<TEntity*>(FindPart(TOwnerEntity::StaticClass(), name));
}

bool TPropertyModel::PartIsEmpty(const QString& name) const
{
    const TEntity* part = ExistingPart(name);
    // A part that was created but holds nothing counts as empty, just like one that does not
    // exist.
    return !part || part->NoElements();
}

// The new link stores only the source. It finds this model, its other end, through its owners, so
// it has to stay inside LINKS to work.
void TPropertyModel::NewSourceLink(TElement* source)
{
    if (source)
        GetLinks()->Add<TSourceModelLink>()->LinkTo(source);
}

void TPropertyModel::NewDestinationLink(TElement* destination)
{
    if (destination)
        GetLinks()->Add<TDestinationModelLink>()->LinkTo(destination);
}

void TPropertyModel::FollowLinks()
{
    if (const TEntity* links = ExistingPart("LINKS"))
        links->ForEach<TModelLink>([](TModelLink& link) { link.Link(); });
}

// Reading an unknown name adds an empty property model under it, so a misspelt name in a script
// leaves a model behind.
Value TModelProperties::GetPropertyByName(const QString& name)
{
    return NamedPart<TPropertyModel>(name);
}

bool TModelProperties::SetPropertyByName(const QString& name, const Value& value)
{
    // The value is kept as text whatever its type was. Since a missing model is created, the
    // method reports success for every name.
    NamedPart<TPropertyModel>(name)->FValue = value.ToText();
    return true;
}

TElement* TElementModel::GetInstance()
{
    // A model can have several owners, such as the list that keeps it and the instance it was
    // added to. Both name and class name must match to tell the instance from the rest, so a model
    // named "Main" with the class name "TPanel" needs an owner with both. Renaming the instance
    // alone breaks the connection.
    for (TEntity* owner : Owners()) {
        if (SameText(owner->GetName(), GetName()) && SameText(owner->ClassName(), FElementClassName))
            return owner;
    }
    return nullptr;
}

std::vector<TPropertyModel*> TElementModel::PropertyModels() const
{
    const TEntity* properties = ExistingPart("PROPERTIES");
    return properties ? properties->ElementsOf<TPropertyModel>() : std::vector<TPropertyModel*>();
}

TPropertyModel* TElementModel::GetLastPropertyModel() const
{
    return LastOf<TPropertyModel>(ExistingPart("PROPERTIES"));
}

TPropertyModel* TElementModel::NewPropertyName(const QString& name)
{
    return GetModelProperties()->AddNamed<TPropertyModel>(name);
}

TElementModel* TElementModel::NewElementName(const QString& name)
{
    return GetModelElements()->AddNamed<TElementModel>(name);
}

TStringListElement* TElementModel::GetImages()
{
    return NamedPart<TStringListElement>("IMAGES");
}

void TElementModel::NewImage(const QString& fileName)
{
    GetImages()->AddString(fileName);
}

TToolModel* TToolModel::NewToolName(const QString& name)
{
    return GetModelTools()->AddNamed<TToolModel>(name);
}

TToolModel* TToolModel::GetLastToolModel() const
{
    return LastOf<TToolModel>(ExistingPart("TOOLS"));
}

void TModelLink::LinkTo(TElement* element)
{
    if (Count() == 1 && Contains(element))
        return;
    // The link must end up with one element, because its far end is read with Get(0). The Ref is
    // taken before FreeAll empties the link, since the element may be among those it holds.
    const Ref<TElement> farEnd = element;
    FreeAll();
    AddElement(farEnd);
}

void TModelLink::Link()
{
    TPropertyModel* source = AsLinkEnd(GetSource());
    TPropertyModel* destination = AsLinkEnd(GetDestination());
    TElement* from = source ? source->GetInstance() : nullptr;
    TElement* to = destination ? destination->GetInstance() : nullptr;
    // Quietly skips a link whose elements are not both made yet; a later FollowLinks can complete
    // it.
    if (!from || !to)
        return;

    // The destination decides what happens. A plain property model "Size" has its instance's Size
    // set, either to the source instance itself or, from a plain source "Width", to the text of
    // that instance's Width.
    if (!Is<TElementModel>(destination)) {
        to->SetPropertyByName(destination->GetName(), Is<TElementModel>(source)
                                                          ? Value(from)
                                                          : from->GetPropertyStringByName(source->GetName()));
    } else if (auto* entity = As<TEntity>(to); entity && !entity->Contains(from)) {
        // An element model as destination receives the source instance as a child, even when the
        // source is a plain property model. The Contains test keeps repeated calls from adding it
        // twice.
        entity->AddElement(from);
    }
}

} // namespace kib
