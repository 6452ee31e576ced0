/*
 * Holds user-defined attributes as named child elements, and gives index-based access to the
 * published properties of an object. Reads, writes and comparisons of dynamic attributes share one
 * lookup by name, which is tried before the entity's own properties. The instance view keeps an
 * object and an index, so the object must be set before a property is selected.
 */
#include "geo/space/properties.h"

#include "kernel/class_registry.h"
#include "kernel/reflection/properties.h"
#include "kernel/reflection/publisher.h"
#include "kernel/values/type_elements.h"

namespace kib {

namespace {

TTypeElement* ValueNamed(TDynamicProperties* values, const QString& name)
{
    // A child of another class under this name counts as missing.
    return values ? As<TTypeElement>(values->FindElementName(name)) : nullptr;
}

// Looks only at names in the first set, so a full comparison needs a call each way: with a empty
// and b holding X = "1", only the call that starts from b finds the difference.
bool HasOtherText(TDynamicProperties* values, TDynamicProperties* others)
{
    return values &&
           std::ranges::any_of(values->ElementsOf<TTypeElement>(), [others](const TTypeElement* value) {
               const TTypeElement* other = ValueNamed(others, value->GetName());
               return value->GetAsString() != (other ? other->GetAsString() : QString());
           });
}

} // namespace

KIB_PUBLISH(TProperties, "E_Properties") {}

Owned<TProperties> TProperties::MakeSelfCopy()
{
    Owned<TProperties> copy = OwnedAs<TProperties>(CreateElementCopy(this));
    for (const TTypeElement* value : ElementsOf<TTypeElement>())
        copy->Adopt(value->SelfCopy());
    return copy;
}

KIB_PUBLISH(TDynamicProperties, "E_Properties") {}

QStringList TDynamicProperties::Names() const
{
    QStringList names;
    for (const TTypeElement* value : ElementsOf<TTypeElement>())
        names.append(value->GetName());
    return names;
}

bool TDynamicProperties::HasPropertyByName(const QString& name)
{
    return ValueNamed(this, name) || Inherited::HasPropertyByName(name);
}

Value TDynamicProperties::GetPropertyByName(const QString& name)
{
    TTypeElement* value = ValueNamed(this, name);
    return value ? value->GetPropertyByName("Value") : Inherited::GetPropertyByName(name);
}

bool TDynamicProperties::SetPropertyByName(const QString& name, const Value& value)
{
    if (TTypeElement* known = ValueNamed(this, name)) {
        // The element keeps its class and takes the value as text; only a new name gets a string
        // element.
        known->SetAsString(value.ToText());
        return true;
    }
    const PropertyInfo* own = Class().FindProperty(name);
    // A write-only property still goes to the base class, while the name of a readable one falls
    // through and becomes an attribute that hides it.
    const bool isCommand = own && !own->IsReadable();
    if (isCommand || name.isEmpty())
        return Inherited::SetPropertyByName(name, value);
    Add<TStringElement>(name, value.ToText());
    return true;
}

bool DynamicPropertiesDifference(TDynamicProperties* a, TDynamicProperties* b)
{
    return HasOtherText(a, b) || HasOtherText(b, a);
}

KIB_PUBLISH(TInstanceProperties, "E_Properties") {}

void TInstanceProperties::SetInstance(Object* instance)
{
    instance_ = instance;
    // An index chosen for the former object could denote another property of the new one.
    index_ = -1;
}

int TInstanceProperties::GetPropCount() const
{
    return kib::GetPropCount(instance_);
}

void TInstanceProperties::SetPropName(const QString& name)
{
    index_ = GetPropIndex(instance_, name);
}

QString TInstanceProperties::GetPropName() const
{
    return kib::GetPropName(instance_, index_);
}

TTypeKind TInstanceProperties::GetTypeKind() const
{
    return GetPropType(instance_, index_);
}

QString TInstanceProperties::IGetPropString() const
{
    return GetPropString(instance_, index_);
}

void TInstanceProperties::ISetPropString(const QString& text)
{
    SetPropString(instance_, index_, text);
}

Object* TInstanceProperties::GetPropObject() const
{
    return GetObjectPropByName(instance_, GetPropName());
}

} // namespace kib
