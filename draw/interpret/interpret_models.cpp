/*
 * Edits catalogues of interpret models and turns a catalogue into an interpretation script. A
 * model keeps its property values and its sub-models in two named parts, which the Get methods
 * make on demand and the list methods only read. Catalogues are merged by name, and what is
 * already there wins. For the script, DoIt hands the models to AddToScript one after another; it
 * creates the interpret, sets its properties, attaches the sub-interprets and files the result
 * under the element class. The order of models matters, because a covering model joins an entry
 * that is already there.
 */
#include "draw/interpret/interpret_models.h"

#include "draw/interpret/interpret_script.h"
#include "kernel/class_registry.h"
#include "kernel/models/element_model.h"
#include "kernel/reflection/publisher.h"
#include "kernel/values/list_elements.h"
#include "platform/core/collation.h"

namespace kib {
namespace {

const QString kPropertyModels = "PropertyModels";
// Used in both directions: a model finds its list by this name, and a sub-model knows that it is
// one by an owner of this name.
const QString kSubModels = "SubModels";

// Looks a part up without making it, so that const methods can ask for a list that may not exist.
const TEntity* ExistingPart(const TEntity& owner, const QString& name)
{
    return As<TEntity>(owner.FindPart(TOwnerEntity::StaticClass(), name));
}

/// Null for a model that names no interpret class.
Owned<TInterpret> CreateByModel(const TInterpretModel& model)
{
    Owned<TInterpret> interpret = CreateInterpret(model.FInterpretClassName);
    if (!interpret)
        return nullptr;
    interpret->SetName(model.GetName());
    // Values are kept as text, and the interpret's property setter converts them.
    for (const TPropertyModel* property : model.PropertyModelList())
        interpret->SetPropertyStringByName(property->GetName(), property->FValue);
    return interpret;
}

void AddToScript(TInterpretScript& script, const TInterpretModel& model)
{
    const ClassInfo* elementClass = GetZarnoClass(model.FElementClassName);
    // The element class is checked first, so a model with an unknown one creates no interpret at
    // all.
    const Owned<TInterpret> interpret = elementClass ? CreateByModel(model) : nullptr;
    if (!interpret)
        return;
    // Only one level is built: sub-models of a sub-model are not visited, and a sub-model's
    // element class is not consulted. A sub-model without a valid interpret class gives null,
    // which SetNextSubInterpret ignores.
    for (const TInterpretModel* subModel : model.SubModelList())
        interpret->SetNextSubInterpret(CreateByModel(*subModel).Get());

    if (!model.FCoverMePlease) {
        script.CreateAndAddClass(*elementClass, interpret);
        return;
    }
    // The lookup answers with the script itself when no entry fits. A plain TInterpret, which only
    // dispatches to its sub-interprets, then becomes the entry. Of two covering models for one new
    // class, the first makes this entry and the second joins it.
    TISClass* entry = script.GetItemForClass(*elementClass);
    if (entry == &script)
        entry = script.CreateAndAddClass(*elementClass, New<TInterpret>().Get());
    entry->GetInterpret()->SetNextSubInterpret(interpret);
}

} // namespace

KIB_PUBLISH(TInterpretModel, "E_InterpretModel")
{
    p.Field("InterpretClassName", &Self::FInterpretClassName);
    p.Field("ElementClassName", &Self::FElementClassName);
    p.Field("CoverMePlease", &Self::FCoverMePlease);
    p.Computed("PropertyModels", &Self::GetPropertyModels);
    p.Computed("SubModels", &Self::GetSubModels);
    p.Computed("IsSubInterpret", &Self::IsSubInterpret);
    p.Computed("NoSubModels", &Self::NoSubModels).Public();
    p.Computed("NoPropertyModels", &Self::NoPropertyModels).Public();
    p.Computed("ParentInterpret", &Self::GetParentInterpret).Public();
    p.Computed("ParentInterpretName", &Self::GetParentInterpretName).Public();
}

KIB_PUBLISH(TInterpretModelEntity, "E_InterpretModel")
{
    p.Field("ActualModel", &Self::FActualModel).NotStored();
    p.Field("Version", &Self::FVersion);
    p.Command("ModelToAdd", &Self::SetModelToAdd);
    p.Command("ModelToDelete", &Self::SetModelToDelete);
    p.Command("FindModelInterpretClassName", &Self::SetFindIMClassName);
}

KIB_PUBLISH(TInterpretNode, "E_InterpretModel")
{
    p.Field("DynamicModel", &Self::FDynamicModel);
    p.Field("DontInterpretModels", &Self::FDontInterpretModels);
    p.Property("DataModel", &Self::GetDataModel, &Self::SetDataModel).NotStored();
    p.Property("InterpretModel", &Self::GetInterpretModel, &Self::SetInterpretModel).NotStored();
}

KIB_PUBLISH(TInterpretNodeEntity, "E_InterpretModel")
{
    p.Property("DynamicModel", &Self::GetDynamicModel, &Self::SetDynamicModel);
    p.Field("DontInterpretModels", &Self::FDontInterpretModels);
    p.Field("Version", &Self::FVersion);
}

KIB_PUBLISH(TInterpretModelToIntrepretScript, "T_InterpretModel") {}

TOwnerEntity* TInterpretModel::GetPropertyModels()
{
    return NamedPart<TOwnerEntity>(kPropertyModels);
}

TOwnerEntity* TInterpretModel::GetSubModels()
{
    return NamedPart<TOwnerEntity>(kSubModels);
}

bool TInterpretModel::NoPropertyModels() const
{
    // Asks for the part itself, because GetPropertyModels would make it.
    return !ExistingPart(*this, kPropertyModels);
}

bool TInterpretModel::NoSubModels() const
{
    return !ExistingPart(*this, kSubModels);
}

std::vector<TPropertyModel*> TInterpretModel::PropertyModelList() const
{
    const TEntity* list = ExistingPart(*this, kPropertyModels);
    return list ? list->ElementsOf<TPropertyModel>() : std::vector<TPropertyModel*>();
}

std::vector<TInterpretModel*> TInterpretModel::SubModelList() const
{
    const TEntity* list = ExistingPart(*this, kSubModels);
    return list ? list->ElementsOf<TInterpretModel>() : std::vector<TInterpretModel*>();
}

bool TInterpretModel::IsSubInterpret()
{
    return FindOwnerName(kSubModels) != nullptr;
}

TInterpretModel* TInterpretModel::GetParentInterpret()
{
    // Goes up in two steps, first to the list and then to the model that owns it. For B in the
    // SubModels of A the result is A; for a model directly in a catalogue there is no such list
    // and the result is null.
    TElement* list = FindOwnerName(kSubModels);
    return list ? list->FindOwnerClass<TInterpretModel>() : nullptr;
}

QString TInterpretModel::GetParentInterpretName()
{
    const TInterpretModel* parent = GetParentInterpret();
    return parent ? parent->GetName() : QString();
}

TInterpretModel& TInterpretModelEntity::FindOrCopy(TEntity& list, TInterpretModel& model)
{
    // The name alone decides. A model found here is returned unchanged, even if its properties
    // differ from those of the given one.
    if (auto* found = As<TInterpretModel>(list.FindElementName(model.GetName())))
        return *found;
    auto* copy = As<TInterpretModel>(list.Adopt(CreateElementCopy(&model)));
    AddProperties(model, *copy);
    return *copy;
}

void TInterpretModelEntity::SetModelToAdd(TInterpretModel* model)
{
    if (!model)
        return;
    if (TInterpretModel* parent = model->GetParentInterpret()) {
        // The parent has to be here first, since the sub-model goes into its list. Adding B of A
        // to an empty catalogue copies A and then puts B under the copy.
        FindOrCopy(*FindOrCopy(*this, *parent).GetSubModels(), *model);
    } else {
        TInterpretModel& copy = FindOrCopy(*this, *model);
        // Runs also when the model was already here, which then keeps its own values but gains the
        // sub-models it lacks.
        for (TInterpretModel* subModel : model->SubModelList())
            FindOrCopy(*copy.GetSubModels(), *subModel);
    }
    FActualModel = model;
}

void TInterpretModelEntity::AddProperties(const TInterpretModel& from, TInterpretModel& to)
{
    for (const TPropertyModel* property : from.PropertyModelList()) {
        // A property that `to` already has keeps its value: with Width=2 in `to` and Width=5 in
        // `from`, 2 remains.
        if (to.GetPropertyModels()->FindElementName(property->GetName()))
            continue;
        auto* copy = to.GetPropertyModels()->AddNamed<TPropertyModel>(property->GetName());
        copy->FAlias = property->FAlias;
        copy->FValue = property->FValue;
    }
}

void TInterpretModelEntity::SetModelToDelete(TInterpretModel* model)
{
    if (!model)
        return;
    // Has to be read before the model is freed, because it decides both the list to free from and
    // the next actual model.
    TInterpretModel* parent = model->GetParentInterpret();
    (parent ? parent->GetSubModels() : this)->FreeElement(model);
    // After a sub-model its parent becomes actual, otherwise the first model left, or null in an
    // empty catalogue.
    FActualModel = parent ? parent : FindElementClass<TInterpretModel>();
}

void TInterpretModelEntity::SetFindIMClassName(const QString& className)
{
    // Cleared first, so that a search without a match leaves no actual model.
    FActualModel = nullptr;
    for (TInterpretModel* model : ElementsOf<TInterpretModel>()) {
        std::vector<TInterpretModel*> family = model->SubModelList();
        // Each model is tried before its sub-models, and those before the next model. If A has a
        // sub-model with the wanted class and the following model B has that class too, A's
        // sub-model is found.
        family.insert(family.begin(), model);
        for (TInterpretModel* candidate : family) {
            if (SameText(candidate->FInterpretClassName, className)) {
                FActualModel = candidate;
                return;
            }
        }
    }
}

TStringListElement* TInterpretNode::GetDataModel()
{
    return FindElementClass<TStringListElement>();
}

void TInterpretNode::SetDataModel(TStringListElement* list)
{
    ReplaceChild(GetDataModel(), list);
}

void TInterpretNode::SetInterpretModel(TInterpretModelEntity* catalogue)
{
    ReplaceChild(GetInterpretModel(), catalogue);
}

void TInterpretNode::ReplaceChild(TElement* current, TElement* replacement)
{
    // Setting the present child again must do nothing, or it would be freed and then added.
    if (replacement != current) {
        // Checked before anything is freed, so that a refused replacement leaves the present child
        // in place.
        CheckCanHold(replacement);
        FreeElement(current);
        AddElement(replacement);
    }
}

void TInterpretNodeEntity::SetDynamicModel(bool dynamic)
{
    FDynamicModel = dynamic;
    for (TInterpretNode* node : ElementsOf<TInterpretNode>())
        node->FDynamicModel |= dynamic;
}

void TInterpretModelToIntrepretScript::DoIt()
{
    // Input of another kind ends the run here, without setting an output.
    const auto* catalogue = As<TInterpretModelEntity>(GetInput());
    if (!catalogue)
        return;
    auto script = New<TInterpretScript>();
    catalogue->ForEach<TInterpretModel>([&](const TInterpretModel& model) { AddToScript(*script, model); });
    SetOutput(script.Release());
}

} // namespace kib
