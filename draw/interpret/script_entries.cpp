/*
 * Keeps a tree that tells which interpret draws an element. Leaves stand for single elements and
 * inner entries for classes, whose nested entries sit in a list made on demand. SetNextInstance
 * and SetNextClass place an entry by descending through the class entries that cover it, and
 * InterpretForElement follows the same path when drawing. Entries take their names from their
 * subject and interpret, and Reset and Close run from a class entry down through its list.
 */
#include "draw/interpret/script_entries.h"

#include "kernel/class_registry.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/collation.h"
#include "platform/core/prompt.h"

namespace kib {

KIB_PUBLISH(TISInstance, "I_Script")
{
    p.Property("Interpret", &TISInstance::GetInterpret, &TISInstance::SetInterpret);
    p.Property("Element", &TISInstance::GetIElement, &TISInstance::SetIElement);
}

KIB_PUBLISH(TISInstances, "I_Script") {}

KIB_PUBLISH(TISClass, "I_Script")
{
    p.Property("ElementClassName", &TISClass::GetClassName, &TISClass::SetClassName);
    p.Command("NextInstance", &TISClass::SetNextInstance);
    p.Command("NextClass", &TISClass::SetNextClass);
    p.Computed("Instances", &TISClass::GetInstances).Public();
    p.Computed("NoInstance", &TISClass::NoInstance).Public();
    p.Method("Smaz", [](TISClass&) { Beep(); });
}

void TISInstance::SetInterpret(TInterpret* interpret)
{
    if (interpret != FInterpret)
        ExchangeFieldElement(FInterpret, interpret);
    // The name is rebuilt even for the same interpret, which picks up a change of that interpret's
    // name.
    SetCombineName();
}

void TISInstance::SetIElement(TElement* element)
{
    FElement = element;
    SetCombineName();
}

void TISInstance::SetCombineName()
{
    // An element Road of class TLine with an interpret Thin gives "Road(TLine):Thin".
    NameAfter(FElement ? FElement->GetName() + "(" + FElement->ClassName() + "):" : QString());
}

void TISInstance::NameAfter(const QString& subject)
{
    const QString name = FInterpret ? subject + FInterpret->GetName() : subject;
    // With neither a subject nor an interpret the entry keeps the name it has.
    if (!name.isEmpty())
        SetName(name);
}

bool TISInstance::ItsMyElement(TElement* element) const
{
    return element && element == FElement;
}

bool TISInstance::ItsMyClass(const ClassInfo& elementClass) const
{
    // An entry for an element matches its exact class only, whereas the override in TISClass also
    // accepts descendants.
    return FElement && &FElement->Class() == &elementClass;
}

TInterpret* TISInstance::InterpretForElement(TElement* element)
{
    return ItsMyElement(element) ? GetInterpret() : nullptr;
}

void TISInstance::Reset(TDevice* device)
{
    if (FInterpret)
        FInterpret->Reset(device);
}

void TISInstance::Close()
{
    if (FInterpret)
        FInterpret->Close();
}

void TISClass::SetIClass(TElementClass elementClass)
{
    FClass = elementClass;
    SetCombineName();
}

QString TISClass::GetClassName() const
{
    return FClass ? FClass->Name() : QString();
}

void TISClass::SetClassName(const QString& name)
{
    SetIClass(GetZarnoClass(name));
}

void TISClass::SetCombineName()
{
    NameAfter(FClass ? "(" + FClass->Name() + "):" : QString());
}

TISInstances* TISClass::GetInstances()
{
    if (!FInstances)
        FInstances = Add<TISInstances>();
    return FInstances;
}

void TISClass::Loaded()
{
    Inherited::Loaded();
    // The list is one of the entry's own elements, so after loading it has to be found again by
    // its type. Otherwise GetInstances would add a second list.
    FInstances = FindElementClass<TISInstances>();
}

std::span<TElement* const> TISClass::Entries() const
{
    // Does not make the list, so a search leaves an entry without nested ones unchanged. The span
    // is only a view and must not outlive the list.
    return FInstances ? FInstances->ElementsView() : std::span<TElement* const>();
}

TISInstance* TISClass::GetInstance(int index)
{
    return As<TISInstance>(GetInstances()->Get(index));
}

void TISClass::PutInstance(int index, TISInstance* entry)
{
    GetInstances()->Put(index, entry);
}

void TISClass::AddInstance(TISInstance* entry)
{
    GetInstances()->AddElement(entry);
}

TISClass* TISClass::EntryCovering(const ClassInfo& elementClass) const
{
    for (TElement* item : Entries()) {
        if (auto* entry = As<TISClass>(item); entry && entry->ItsMyClass(elementClass))
            return entry;
    }
    return nullptr;
}

void TISClass::SetNextInstance(TISInstance* entry)
{
    if (!entry)
        return;
    TElement* element = entry->GetIElement();
    // An entry without an element cannot be placed by class and stays at this level. Whether this
    // entry itself covers the element is not checked, so insertion should start at an entry that
    // does.
    if (TISClass* covering = element ? EntryCovering(element->Class()) : nullptr)
        covering->SetNextInstance(entry);
    else
        AddInstance(entry);
}

void TISClass::SetNextClass(TISClass* entry)
{
    if (!entry || entry == this)
        return;
    TISInstances* list = GetInstances();
    // Example with C derived from B and B from A: when B joins a list that holds C, C moves under
    // B; when A joins, B moves under A and takes C along. If the list holds A instead, a new C is
    // handed down to A and placed there.
    for (TISInstance* other : list->ElementsOf<TISInstance>()) {
        if (other == entry)
            return;
        auto* otherClass = As<TISClass>(other);
        const bool covered = otherClass ? otherClass->FClass && entry->ItsMyClass(*otherClass->FClass)
                                        : entry->ItsMyElement(other->GetIElement());
        if (covered) {
            // The entry joins its new list before it leaves the old one, so it has an owner
            // throughout.
            entry->AddInstance(other);
            list->RemoveElement(other);
        } else if (otherClass && entry->FClass && otherClass->ItsMyClass(*entry->FClass)) {
            return otherClass->SetNextClass(entry);
        }
    }
    list->AddElement(entry);
}

TISInstance* TISClass::CreateAndAddInstance(TElement* element, TInterpret* interpret)
{
    const auto entry = New<TISInstance>();
    // The element has to be set before the insertion, because SetNextInstance chooses the place by
    // the element's class.
    entry->SetIElement(element);
    entry->SetInterpret(interpret);
    SetNextInstance(entry);
    return entry;
}

TISClass* TISClass::CreateAndAddClass(const ClassInfo& elementClass, TInterpret* interpret)
{
    const auto entry = New<TISClass>();
    // The class comes before the insertion for the same reason: without one the entry would cover
    // nothing and be covered by nothing.
    entry->SetIClass(&elementClass);
    entry->SetInterpret(interpret);
    SetNextClass(entry);
    return entry;
}

bool TISClass::ItsMyElement(TElement* element) const
{
    return element && ItsMyClass(element->Class());
}

bool TISClass::ItsMyClass(const ClassInfo& elementClass) const
{
    return FClass && elementClass.InheritsFrom(*FClass);
}

TInterpret* TISClass::InterpretForElement(TElement* element)
{
    if (!ItsMyElement(element))
        return nullptr;
    for (TElement* item : Entries()) {
        // The first entry that accepts the element decides, even if it answers null. An entry
        // without an interpret therefore hides its element instead of passing it to the interpret
        // of this class.
        if (auto* entry = As<TISInstance>(item); entry && entry->ItsMyElement(element))
            return entry->InterpretForElement(element);
    }
    return GetInterpret();
}

TISClass* TISClass::GetItemForClass(const ClassInfo& elementClass)
{
    // An exact match stops here; otherwise the search goes down as long as a nested class entry
    // covers the class.
    TISClass* nested = &elementClass == FClass ? nullptr : EntryCovering(elementClass);
    return nested ? nested->GetItemForClass(elementClass) : this;
}

TISInstance* TISClass::GetItemForElement(TElement* element)
{
    TISInstance* found = nullptr;
    for (TElement* item : Entries()) {
        auto* entry = As<TISInstance>(item);
        if (!entry || !entry->ItsMyElement(element))
            continue;
        // A direct entry for the element wins at once, even over one already found inside a class
        // entry earlier in the list. A class entry is only searched and is not itself an answer.
        if (!Is<TISClass>(entry))
            return entry;
        found = As<TISClass>(entry)->GetItemForElement(element);
    }
    return found;
}

TISInstance* TISClass::GetItemForInterpretName(const QString& name)
{
    for (TElement* item : Entries()) {
        auto* entry = As<TISInstance>(item);
        // Searches depth first, in list order. The interpret of the entry that the search starts
        // from is not compared.
        if (entry && entry->GetInterpret() && SameText(entry->GetInterpret()->GetName(), name))
            return entry;
        if (auto* classEntry = As<TISClass>(item)) {
            if (TISInstance* found = classEntry->GetItemForInterpretName(name))
                return found;
        }
    }
    return nullptr;
}

void TISClass::Reset(TDevice* device)
{
    // This call is outside the try, so a failure of the entry's own interpret goes to the caller
    // before any nested entry is reached. If the caller is a parent class entry, it shows the
    // error and goes on with its next entry.
    Inherited::Reset(device);
    if (!FInstances)
        return;
    FInstances->ForEach<TISInstance>([&](TISInstance& entry) {
        try {
            entry.Reset(device);
        } catch (const std::exception& error) {
            ShowMessage(ErrorText(error));
        }
    });
}

void TISClass::Close()
{
    Inherited::Close();
    // An interpret shared by several entries is closed once for each of them, just as it is reset.
    if (FInstances)
        FInstances->ForEach<TISInstance>([](TISInstance& entry) { entry.Close(); });
}

} // namespace kib
