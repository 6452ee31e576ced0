/*
 * Keeps models of classes in a tree that mirrors inheritance and searches it for the model that
 * applies to a class. SetNextItem places a model by its class, and GetItemForClass descends
 * through the sub-models that accept the class asked for. On top of this, the root offers scripts
 * create, find, replace and delete operations, which share FActualItem and FError: one operation
 * selects a model and the following ones work on it.
 */
#include "kernel/models/inheritance_model.h"

#include "kernel/class_registry.h"
#include "kernel/reflection/publisher.h"

namespace kib {

KIB_PUBLISH(TModelItems, "e_InhMdl") {}

KIB_PUBLISH(TInheritanceModel, "e_InhMdl")
{
    p.Computed("Items", &TInheritanceModel::GetItems);
    p.Computed("NoItems", &TInheritanceModel::GetNoItems);
    p.Command("NextItem", &TInheritanceModel::SetNextItem);
    p.Property("ElementClassName", &TInheritanceModel::GetClassName, &TInheritanceModel::SetClassName);
}

KIB_PUBLISH(TInheritanceModelEntity, "e_InhMdl")
{
    using Root = TInheritanceModelEntity;
    p.Property(
        "ItemClassName", [](Root& root) { return root.FItemClass->Name(); }, &Root::SetItemClassName);
    p.Computed("ActualItem", &Root::GetActualItem);
    p.Command("NewClassName", &Root::SetNewClassName);
    p.Command("FindClassName", &Root::SetFindClassName);
    // The command's argument is ignored; giving the command is enough.
    p.Command("DeleteActualItem", [](Root& root, bool) { root.DeleteActualItem(); });
    p.Property("ActualClassName", &Root::GetActualClassName, &Root::SetActualClassName).NotStored();
    p.Computed("IsError", [](Root& root) { return root.FError > 0; });
    p.Field("Error", &Root::FError).NotStored();
}

// Clearing the class leaves the old name in place. SetClassName gets here with null when the name
// is not registered, and the model then accepts every class.
void TInheritanceModel::SetEClass(const ClassInfo* elementClass)
{
    FElementClass = elementClass;
    if (elementClass)
        SetName(elementClass->Name());
}

QString TInheritanceModel::GetClassName() const
{
    return FElementClass ? FElementClass->Name() : QString();
}

void TInheritanceModel::SetClassName(const QString& name)
{
    SetEClass(GetZarnoClass(name));
}

bool TInheritanceModel::ItsMyClass(const ClassInfo& elementClass) const
{
    return !FElementClass || elementClass.InheritsFrom(*FElementClass);
}

TModelItems* TInheritanceModel::GetItems()
{
    auto* items = FindElementClass<TModelItems>();
    return items ? items : Add<TModelItems>();
}

bool TInheritanceModel::GetNoItems()
{
    const auto* items = FindElementClass<TModelItems>();
    return !items || items->NoElements();
}

// Testing GetNoItems first keeps a mere search from creating the list. The result is a separate
// vector, so SetNextItem can move models while it walks through it.
std::vector<TInheritanceModel*> TInheritanceModel::Models()
{
    return GetNoItems() ? std::vector<TInheritanceModel*>() : GetItems()->ElementsOf<TInheritanceModel>();
}

void TInheritanceModel::SetNextItem(TInheritanceModel* model)
{
    if (!model || model == this)
        return;
    const ClassInfo* modelClass = model->GetEClass();
    std::vector<TInheritanceModel*> items = Models();
    std::ranges::reverse(items);
    for (TInheritanceModel* item : items) {
        if (!modelClass || !item->GetEClass() || item == model)
            continue;
        // The new model belongs between this one and the item, so the item moves below it with its
        // own sub-models. If B derives from A, adding A to a root that holds B gives root, A, B.
        if (item->GetEClass()->InheritsFrom(*modelClass)) {
            GetItems()->RemoveElement(item);
            model->AddItem(item);
        } else if (modelClass->InheritsFrom(*item->GetEClass())) {
            // The item's class is an ancestor, so the search for a place continues below it.
            // Adding C, derived from B, to root, A, B descends twice and ends under B.
            item->SetNextItem(model);
        }
    }
    // A deeper call may already have given the model an owner; without this test it would be added
    // again at each level on the way back. It also means that a model passed in with an owner is
    // not added here.
    if (model->NoOwners())
        AddItem(model);
}

TInheritanceModel* TInheritanceModel::GetItemForClass(const ClassInfo& elementClass)
{
    // The first sub-model that accepts the class decides the result; its siblings are not tried. A
    // model's own class is tested by its parent through ItsMyClass, not here.
    if (&elementClass != FElementClass) {
        for (TInheritanceModel* item : Models()) {
            if (item->ItsMyClass(elementClass))
                return item->GetItemForClass(elementClass);
        }
    }
    return FElementClass ? this : nullptr;
}

TInheritanceModel* TInheritanceModel::GetItemForClassName(const QString& name)
{
    const ClassInfo* elementClass = GetZarnoClass(name);
    return elementClass ? GetItemForClass(*elementClass) : nullptr;
}

void TInheritanceModelEntity::Create()
{
    Inherited::Create();
    // Done in Create rather than in the member initializer, so that an override of GetItemClass in
    // a descendant takes effect.
    FItemClass = &GetItemClass();
}

void TInheritanceModelEntity::SetItemClassName(const QString& name)
{
    const ClassInfo* itemClass = GetZarnoClass(name);
    const bool fits = itemClass && itemClass->InheritsFrom<TInheritanceModel>();
    // A name that is unknown or not a model class falls back to the base model without setting
    // FError, so SetNewClassName gets a class it can use.
    FItemClass = fits ? itemClass : &TInheritanceModel::StaticClass();
}

void TInheritanceModelEntity::SetNewClassName(const QString& name)
{
    const ClassInfo* elementClass = GetZarnoClass(name);
    FActualItem = nullptr;
    // An empty name is no error: it merely leaves no actual model.
    FError = elementClass || name.isEmpty() ? kNoError : kClassNotRegistered;
    if (!elementClass)
        return;
    const Owned<TInheritanceModel> model = OwnedAs<TInheritanceModel>(FItemClass->New());
    // The class must be set before SetNextItem, which finds the place by it; without one, the
    // model would land directly below the root.
    model->SetEClass(elementClass);
    SetNextItem(model);
    FActualItem = model.Get();
}

void TInheritanceModelEntity::SetFindClassName(const QString& name)
{
    FActualItem = GetItemForClassName(name);
    if (FActualItem)
        FError = kNoError;
    else
        FError = GetZarnoClass(name) ? kNoModelForClass : kClassNotRegistered;
}

QString TInheritanceModelEntity::GetActualClassName()
{
    if (FActualItem)
        return FActualItem->GetClassName();
    // Even this read records an error, so IsError can change after a script asks for the name.
    FError = kNoActualItem;
    return "NIL";
}

void TInheritanceModelEntity::SetActualClassName(const QString& name)
{
    if (!FActualItem) {
        FError = kNoActualItem;
        return;
    }
    // The old model is deleted before the new name is checked, so an unregistered name leaves no
    // replacement. SetNewClassName then overwrites the error code set by the deletion.
    DeleteActualItem();
    SetNewClassName(name);
}

void TInheritanceModelEntity::DeleteActualItem()
{
    // A search can return the root itself when the root has a class; it must not delete itself.
    if (!FActualItem || FActualItem == this)
        return;
    FActualItem->Free();
    FError = kNoActualItem;
}

} // namespace kib
