/*
 * Keeps a list of records, sorted by name, that describe the registered classes and their
 * properties to tools and scripts. ZarnoClasses() builds the list on first use and at each call
 * adds the classes registered since. Adding and looking up share one binary search, so the records
 * must stay in name order. An instance record joins a class record to one element and reads or
 * writes its values by property index.
 */
#include "kernel/class_records.h"

#include "kernel/class_registry.h"
#include "kernel/message.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/collation.h"
#include "platform/core/error.h"

namespace kib {

KIB_PUBLISH(TZarnoClassProperty, "E_Class")
{
    p.Field("PropIndex", &TZarnoClassProperty::FPropIndex);
    p.Computed("TypeKind", &TZarnoClassProperty::GetTypeKind);
    p.Field("LostTypeKind", &TZarnoClassProperty::FLostTypeKind);
    p.Field("LostProperty", &TZarnoClassProperty::FLostProperty);
    p.Field("TypeMishmash", &TZarnoClassProperty::FTypeMishmash);
    p.Field("TrueIndex", &TZarnoClassProperty::FTrueIndex).Public();
}

KIB_PUBLISH(TZarnoClass, "E_Class")
{
    p.Computed("ElementClassName", [](TZarnoClass& record) {
        return record.FElementClass ? record.FElementClass->Name() : QString();
    });
    p.Computed("AncestorClassName", [](TZarnoClass& record) {
        const ClassInfo* parent = record.FElementClass ? record.FElementClass->Parent() : nullptr;
        return parent ? parent->Name() : QString();
    });
    p.Computed("PropCount", &TZarnoClass::PropCount);
    p.Computed("Unit_Name", [](TZarnoClass& record) {
        return record.FElementClass ? record.FElementClass->UnitName() : QString();
    });
}

KIB_PUBLISH(TZarnoInstance, "E_Class") {}

KIB_PUBLISH(TZarnoClasses, "E_Class")
{
    p.Field("ShowProperties", &TZarnoClasses::FShowProperties);
    // The records are always sorted; scripts may still ask for it.
    p.Property(
        "SortByName", [](TZarnoClasses&) { return false; }, [](TZarnoClasses&, bool) {});
    p.Computed("ActualClass", &TZarnoClasses::GetActualClass).Public();
}

// Null clears the description but leaves the earlier name standing.
void TZarnoClassProperty::SetPropInfo(const PropertyInfo* property)
{
    FPropInfo = property;
    if (property)
        SetName(property->name);
}

TTypeKind TZarnoClassProperty::GetTypeKind() const
{
    // A lost property answers with the kind noted for it, even when a description is set.
    if (FLostProperty)
        return FLostTypeKind;
    return FPropInfo ? FPropInfo->type.kind : tkUnknown;
}

void TZarnoClass::SetElementClass(const ClassInfo* elementClass)
{
    FElementClass = elementClass;
    if (elementClass)
        SetName(elementClass->Name());
}

bool TZarnoClass::IsClassName(const QString& name) const
{
    return SameText(GetName(), name);
}

std::span<const PropertyInfo* const> TZarnoClass::PropList() const
{
    return FElementClass ? FElementClass->Properties() : std::span<const PropertyInfo* const>();
}

// The result serves as a position in PropList() for the methods that take an index; -1 makes
// GetPropInfo throw.
int TZarnoClass::PropertyIndex(const QString& name) const
{
    const PropertyInfo* property = FElementClass ? FElementClass->FindProperty(name) : nullptr;
    return property ? property->index : -1;
}

const PropertyInfo& TZarnoClass::GetPropInfo(int index) const
{
    // With three properties, 0 to 2 pass, while -1 and 3 throw.
    if (index < 0 || index >= PropCount())
        throw Error(QString("%1 nemá vlastnost číslo %2").arg(GetName(), QString::number(index)));
    return *PropList()[index];
}

const ClassInfo* TZarnoClass::GetPropertyClass(int index) const
{
    // The type holds a function that yields the class, so it is called only after the test that
    // there is one.
    const auto referencedClass = GetPropInfo(index).type.referencedClass;
    return referencedClass ? &referencedClass() : nullptr;
}

// Without a class this and the two tests below answer true before the index is looked at; with
// one, a bad index throws.
bool TZarnoClass::GetPropertyStored(int index) const
{
    return !FElementClass || GetPropInfo(index).stored;
}

bool TZarnoClass::GetPropertyIsReadOnly(int index) const
{
    return !FElementClass || !GetPropInfo(index).IsWritable();
}

bool TZarnoClass::GetPropertyIsWriteOnly(int index) const
{
    return !FElementClass || !GetPropInfo(index).IsReadable();
}

bool TZarnoClass::GetPropertyIsReadOrWriteOnly(int index) const
{
    return GetPropertyIsReadOnly(index) || GetPropertyIsWriteOnly(index);
}

void TZarnoClass::ShowProperties()
{
    // Frees the earlier property records first, so that a second call does not list them twice.
    FreeAll();
    for (const PropertyInfo* property : PropList())
        Add<TZarnoClassProperty>()->SetPropInfo(property);
}

// Only posts a line for each stored property whose class is not an element class; it changes
// nothing and lets the check run on.
void TZarnoClass::SelfCHeck()
{
    for (const PropertyInfo* property : PropList()) {
        if (property->stored && RefersToNonElement(*property))
            PostProtocolLine(GetName() + " property \"" + property->name + "\" is not Element");
    }
}

void TZarnoInstance::SetInstance(TElement* element)
{
    FInstance = element;
    SetElementClass(element ? &element->Class() : nullptr);
}

// Unlike the class record, this asks the property about the element at hand, and without an
// element the answer is false.
bool TZarnoInstance::GetPropertyStored(int index) const
{
    return FInstance && GetPropInfo(index).IsStored(*FInstance);
}

Value TZarnoInstance::GetPropertyValue(int index) const
{
    return FInstance ? GetPropInfo(index).Get(*FInstance) : Value();
}

void TZarnoInstance::SetPropertyValue(int index, const Value& value)
{
    // The write goes through the element rather than straight to the property. Without an element
    // the value is dropped silently.
    if (FInstance)
        FInstance->WritePublished(GetPropInfo(index), value);
}

Owned<TElement> TZarnoInstance::CreateInstanceCopy() const
{
    return CreateElementCopy(FInstance);
}

// Gives the place behind the last record whose name does not sort after this one. Among Area,
// Line, Line, Point, the name Line gives 3: a new Line goes in there, and a lookup reads the
// record at 2, the one added last.
int TZarnoClasses::PositionAfter(const QString& name) const
{
    const auto records = ElementsView();
    const auto after = std::ranges::upper_bound(records, name, TextLess(), &TElement::GetName);
    return static_cast<int>(after - records.begin());
}

void TZarnoClasses::AddClass(const ClassInfo& elementClass)
{
    const Owned<TZarnoClass> record = New<TZarnoClass>();
    // The class must be set before the record is added, since its name decides the place in the
    // list.
    record->SetElementClass(&elementClass);
    if (FShowProperties)
        record->ShowProperties();
    AddZarnoClass(record);
}

void TZarnoClasses::AddZarnoClass(TZarnoClass* record)
{
    InsertElement(PositionAfter(record->GetName()), record);
    // IDs follow the order of adding, not the place in the sorted list.
    record->SetID(nextIndex_++);
    FActualClass = record;
}

TZarnoClass* TZarnoClasses::GetZarnoClassByName(const QString& name)
{
    const int after = PositionAfter(name);
    // 0 means that every name sorts after the one sought. Otherwise the record before the place is
    // the only candidate, and its name must still match. A failed search leaves the actual class
    // as it was.
    auto* record = after > 0 ? As<TZarnoClass>(Get(after - 1)) : nullptr;
    if (!record || !record->IsClassName(name))
        return nullptr;
    FActualClass = record;
    return record;
}

const ClassInfo* TZarnoClasses::GetClass(const QString& name)
{
    const TZarnoClass* record = GetZarnoClassByName(name);
    return record ? record->GetElementClass() : nullptr;
}

// Throws where GetClass gives null, which covers a record that has no class as well as a missing
// one.
const ClassInfo& TZarnoClasses::FindClass(const QString& name)
{
    if (const ClassInfo* found = GetClass(name))
        return *found;
    throw ClassNotFoundError(name);
}

TZarnoClasses& ZarnoClasses()
{
    // The reference is allocated and never destroyed, so it stays usable while the program shuts
    // down. If the list itself is gone, a new one is made and the count starts again from 0.
    static Ref<TZarnoClasses>& records = *new Ref<TZarnoClasses>;
    static size_t recorded = 0;
    if (!records) {
        records = New<TZarnoClasses>().Release();
        records->SetName("ObjectClasses");
        // Must be set before the loop below, because AddClass reads it to decide whether to list
        // the properties.
        records->FShowProperties = true;
        recorded = 0;
    }
    // With 40 classes recorded and 43 registered, this adds numbers 40 to 42. It relies on new
    // classes being registered at the end.
    for (; recorded < RegisteredClasses().size(); ++recorded)
        records->AddClass(*RegisteredClasses()[recorded]);
    return *records;
}

void CHeckZarnoClasses()
{
    for (TZarnoClass* record : ZarnoClasses().ElementsOf<TZarnoClass>())
        record->SelfCHeck();
}

bool RefersToNonElement(const PropertyInfo& property)
{
    // The kind is tested first because referencedClass is then called without a check: a property
    // of kind tkClass must have it set.
    return property.type.kind == tkClass && !property.type.referencedClass().InheritsFrom<TElement>();
}

} // namespace kib
