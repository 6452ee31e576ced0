/*
 * Reads, writes and follows names on objects for expressions. An element is asked by name before
 * the reflected properties of its class, and children come after both. Names that cannot be
 * written, or that gave nothing and are unknown, are reported to UnresolvedNameObserver instead of
 * raising an error here.
 */
#include "script/expression/name_lookup.h"

#include "kernel/entity.h"
#include "kernel/reflection/properties.h"
#include "script/unresolved_names.h"

namespace kib::ryn {
namespace {

const PropertyInfo* FindAnyProperty(const Object& object, const QString& name)
{
    const PropertyInfo* published = object.Class().FindProperty(name);
    return published ? published : object.Class().FindPublicProperty(name);
}

// Empty text counts as no value, so ReadName goes on to the class property.
bool IsEmpty(const Value& value)
{
    return value.IsNone() || (value.GetType() == Value::Type::Text && value.ToText().isEmpty());
}

} // namespace

Value ReadName(Object& object, const QString& name)
{
    auto* element = As<TElement>(&object);
    Value value = element ? element->GetPropertyByName(name) : Value();
    if (!IsEmpty(value))
        return value;
    const PropertyInfo* property = FindAnyProperty(object, name);
    // An element has already been asked for a property with an index of 0 or more, so its empty
    // answer stands and it is not read twice.
    const bool alreadyAsked = element && property && property->index >= 0;
    return property && !alreadyAsked ? ReadPropertyValue(object, *property) : value;
}

void WriteName(Object& object, const QString& name, const Value& value)
{
    const PropertyInfo* property = FindAnyProperty(object, name);
    auto* element = As<TElement>(&object);
    // Setting a property may end the object's life; the observer is told only if the object is
    // still there.
    const Ref<Object> alive = &object;
    if (property && (!element || property->index < 0))
        WritePropertyValue(object, *property, value);
    else if (!(element && element->SetPropertyByName(name, value)) && alive)
        UnresolvedNameObserver::Notify(object, name, true);
}

void WriteReference(Object& object, const QString& name, Object* reference)
{
    const PropertyInfo* property = FindAnyProperty(object, name);
    // Properties of any other kind are treated like unknown names.
    if (property && property->type.kind == tkClass)
        WritePropertyValue(object, *property, reference);
    else
        UnresolvedNameObserver::Notify(object, name, true);
}

void NoteEmptyRead(Object& object, const QString& name)
{
    auto* element = As<TElement>(&object);
    if (!FindAnyProperty(object, name) && !(element && element->HasPropertyByName(name)))
        UnresolvedNameObserver::Notify(object, name, false);
}

Object* FindChild(Object& object, const QString& name)
{
    auto* entity = As<TEntity>(&object);
    return entity ? entity->FindElementName(name) : nullptr;
}

Object* FindHeldObject(Object& object, const QString& name)
{
    const Value value = ReadName(object, name);
    Object* held = value.GetType() == Value::Type::Object ? value.ToObject() : nullptr;
    // A property that holds null does not hide a child of the same name.
    return held ? held : FindChild(object, name);
}

std::optional<Object*> FollowName(Object& object, const QString& name)
{
    const Value value = ReadName(object, name);
    if (Object* held = value.ToObject())
        return held;
    Object* child = FindChild(object, name);
    // An object property without an object gives null, a step that leads to nothing, while nullopt
    // means that the name itself was not found.
    if (child || value.GetType() == Value::Type::Object)
        return child;
    return std::nullopt;
}

} // namespace kib::ryn
