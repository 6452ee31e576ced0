#pragma once

#include "kernel/reflection/value.h"

#include <optional>

/// What a name means on an object: what the object answers by name, else a public property of its class.
namespace kib::ryn {

/// No value for an unknown name.
Value ReadName(Object& object, const QString& name);
/// The value is converted to the property's type. An unknown name is only told to the observer.
void WriteName(Object& object, const QString& name, const Value& value);
/// Writes only a property that holds objects.
void WriteReference(Object& object, const QString& name, Object* reference);
/// Tells the observer of a name that gave no value, unless the object knows it.
void NoteEmptyRead(Object& object, const QString& name);

/// The object that a property of that name holds, or else the child of that name.
Object* FindHeldObject(Object& object, const QString& name);
/// One step of a path: like FindHeldObject, but a property's text may also be a handle.
/// Null through an object property that is empty; nothing if the name leads nowhere.
std::optional<Object*> FollowName(Object& object, const QString& name);
/// Null unless the object is an entity with such a child.
Object* FindChild(Object& object, const QString& name);

} // namespace kib::ryn
