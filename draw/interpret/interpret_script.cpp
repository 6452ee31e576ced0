/*
 * Implements the editing language of an interpretation script and the upkeep of its passes. New
 * and Find commands choose the actual item, and the Actual properties then read or change that
 * entry. FError carries the outcome between steps, but some getters only set it on failure, so an
 * earlier error can remain visible. SetPass decides which list of entries is current, and
 * GetInstances selects the first pass on demand. After loading, surplus empty passes are dropped
 * and the pass is selected again.
 */
#include "draw/interpret/interpret_script.h"

#include "kernel/class_registry.h"
#include "kernel/reflection/publisher.h"

namespace kib {
namespace {

// Removes the entry without freeing it, so that it can be filed again after its element or class
// has changed.
void TakeOutOfItsList(TISInstance& entry)
{
    if (auto* list = entry.FindOwnerClass<TISInstances>())
        list->RemoveElement(&entry);
}

} // namespace

KIB_PUBLISH(TInterpretScript, "I_Script")
{
    p.Redeclare("ElementClassName").NotStored();
    p.Property("PassesCount", &Self::GetPassesCount, &Self::SetPassesCount);
    p.Property("Pass", &Self::GetPass, &Self::SetPass);
    p.Computed("ActualItem", &Self::GetActualItem);
    p.Command("NewElement", &Self::SetNewElement);
    p.Command("NewClassName", &Self::SetNewClassName);
    p.Command("FindElement", &Self::SetFindElement);
    p.Command("FindClassName", &Self::SetFindClassName);
    p.Command("FindInterpretName", &Self::SetFindInterpretName);
    p.Property("ActualElement", &Self::GetActualElement, &Self::SetActualElement).NotStored();
    p.Property("ActualClassName", &Self::GetActualClassName, &Self::SetActualClassName).NotStored();
    p.Property("ActualInterpret", &Self::GetActualInterpret, &Self::SetActualInterpret).NotStored();
    p.Property("ActualInterpretName", &Self::GetActualInterpretName, &Self::SetActualInterpretName)
        .NotStored();
    // The written value is ignored: false deletes as well.
    p.Command("DeleteActualItem", [](Self& script, bool) { script.DeleteActualItem(); });
    p.Computed("IsError", &Self::IsError);
    p.Field("Error", &Self::FError).NotStored();
    p.Field("NoRect", &Self::FNoRect);
}

void TInterpretScript::Create()
{
    Inherited::Create();
    // With TElement as its class the script is itself the widest entry, so a lookup can answer
    // with the script when nothing narrower fits. Select treats that answer as not found.
    SetIClass(&TElement::StaticClass());
}

void TInterpretScript::SetCombineName()
{
    SetName("Interpret Script");
}

void TInterpretScript::Loaded()
{
    Inherited::Loaded();
    // Writing PassesCount has made empty passes, and the file has brought the real ones.
    for (TISInstances* pass : ElementsOf<TISInstances>()) {
        // The count is read anew each time, so freeing stops at the stated number. With 2 stated,
        // 2 empty passes made and 2 loaded after them, the first two go and a loaded pass stays
        // even if it is empty.
        if (GetPassesCount() > statedPasses_ && pass->NoElements())
            FreeElement(pass);
    }
    // The pass chosen during loading may have been one of those just freed, so the index is
    // resolved again.
    SetPass(FPass);
}

void TInterpretScript::SetPassesCount(int count)
{
    if (count < 0)
        return;
    // Loaded compares against this, since the number of passes grows while a file is read.
    statedPasses_ = count;
    const std::vector<TISInstances*> passes = ElementsOf<TISInstances>();
    // Names continue from the present number: going from 2 to 4 adds Pass 2 and Pass 3.
    for (int index = std::ssize(passes); index < count; ++index)
        AddNamed<TISInstances>("Pass " + QString::number(index));
    // Surplus passes are freed from the end of the list, together with their entries.
    for (int index = count; index < std::ssize(passes); ++index)
        FreeElement(passes[index]);
}

void TInterpretScript::SetPass(int index)
{
    // Guarantees at least one pass, so that index 0 below exists.
    if (GetPassesCount() == 0)
        SetPassesCount(1);
    const std::vector<TISInstances*> passes = ElementsOf<TISInstances>();
    const bool exists = index >= 0 && index < std::ssize(passes);
    // With 3 passes, index 3 leaves kNoSuchPass and selects pass 0; index 2 clears the error.
    FError = exists ? kNoError : kNoSuchPass;
    FPass = exists ? index : 0;
    FInstances = passes[FPass];
}

TISInstances* TInterpretScript::GetInstances()
{
    if (!FInstances)
        SetPass(0);
    return FInstances;
}

TISInstance* TInterpretScript::GetActualItem()
{
    return FActualItem ? FActualItem.Get() : this;
}

TISInstance* TInterpretScript::ActualOrError()
{
    // Sets the error but never clears one; callers that need a fresh result reset it beforehand.
    if (!FActualItem)
        FError = kNoActualItem;
    return FActualItem;
}

void TInterpretScript::Select(TISInstance* found)
{
    FActualItem = found == this ? nullptr : found;
    FError = FActualItem ? kNoError : kNotFound;
}

void TInterpretScript::SetNewElement(TElement* element)
{
    // The entry starts without an interpret, which ActualInterpret or ActualInterpretName then
    // gives it.
    if (element)
        FActualItem = CreateAndAddInstance(element, nullptr);
}

void TInterpretScript::SetNewClass(TElementClass elementClass)
{
    // For an unknown class the previous actual item stays chosen.
    FError = elementClass ? kNoError : kUnknownClass;
    if (elementClass)
        FActualItem = CreateAndAddClass(*elementClass, nullptr);
}

void TInterpretScript::SetNewClassName(const QString& name)
{
    FError = kNoError;
    if (!name.isEmpty())
        SetNewClass(GetZarnoClass(name));
}

void TInterpretScript::SetNewClassAndInterpret(const ClassInfo& elementClass, TInterpret* interpret)
{
    SetNewClass(&elementClass);
    SetActualInterpret(interpret);
}

void TInterpretScript::SetFindElement(TElement* element)
{
    Select(GetItemForElement(element));
}

void TInterpretScript::SetFindClassName(const QString& name)
{
    const ClassInfo* elementClass = GetZarnoClass(name);
    Select(elementClass ? GetItemForClass(*elementClass) : nullptr);
    // Comes after Select, which has already put kNotFound there for the null entry.
    if (!elementClass)
        FError = kUnknownClass;
}

void TInterpretScript::SetFindInterpretName(const QString& name)
{
    Select(GetItemForInterpretName(name));
}

TElement* TInterpretScript::GetActualElement()
{
    return ActualOrError() ? FActualItem->GetIElement() : nullptr;
}

void TInterpretScript::SetActualElement(TElement* element)
{
    // A missing element is reported first. An entry for a class counts as no actual item here,
    // because it stands for a class and not for one element.
    FError = !element ? kNoElement : !FActualItem || Is<TISClass>(FActualItem) ? kNoActualItem : kNoError;
    if (IsError())
        return;
    FActualItem->SetIElement(element);
    // The entry is filed again under its new element, after leaving its old list.
    TakeOutOfItsList(*FActualItem);
    SetNextInstance(FActualItem);
}

QString TInterpretScript::GetActualClassName()
{
    const auto* entry = As<TISClass>(ActualOrError());
    // An entry for a single element also gives NIL, but without setting an error.
    return entry ? entry->GetClassName() : "NIL";
}

void TInterpretScript::SetActualClassName(const QString& name)
{
    auto* entry = As<TISClass>(FActualItem.Get());
    const ClassInfo* elementClass = GetZarnoClass(name);
    FError = !entry ? kNoActualItem : !elementClass ? kUnknownClass : kNoError;
    if (IsError())
        return;
    entry->SetIClass(elementClass);
    TakeOutOfItsList(*entry);
    SetNextClass(entry);
}

TInterpret* TInterpretScript::GetActualInterpret()
{
    return ActualOrError() ? FActualItem->GetInterpret() : nullptr;
}

void TInterpretScript::SetActualInterpret(TInterpret* interpret)
{
    FError = kNoError;
    if (!ActualOrError())
        return;
    FActualItem->SetInterpret(interpret);
    // Copied at this moment; changing the script's FNoRect later does not reach interprets set
    // before.
    if (interpret)
        interpret->FNoRect = FNoRect;
}

QString TInterpretScript::GetActualInterpretName()
{
    FError = kNoError;
    if (const TInterpret* interpret = GetActualInterpret())
        return interpret->GetName();
    // Without an actual item, kNoActualItem from the getter stays; kNoInterpret is only for an
    // item that has none.
    if (FActualItem)
        FError = kNoInterpret;
    return {};
}

void TInterpretScript::SetActualInterpretName(const QString& className)
{
    if (!ActualOrError())
        return;
    const Owned<TInterpret> interpret = CreateInterpret(className);
    SetActualInterpret(interpret);
    // Set last, because SetActualInterpret resets the error. An unknown name also takes the
    // present interpret off the entry.
    if (!interpret)
        FError = kUnknownClass;
}

void TInterpretScript::DeleteActualItem()
{
    if (FActualItem) {
        FActualItem->Free();
        // A successful deletion therefore makes IsError true; without an actual item the error
        // stays unchanged.
        FError = kNoActualItem;
    }
}

} // namespace kib
