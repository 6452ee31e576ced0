#pragma once

#include "kernel/reflection/class_info.h"
#include "platform/core/error.h"

/// The published properties of any object, by name or position. These never throw but for a
/// PropertyWriteError, and they bypass the virtual by-name operations of TElement.
namespace kib {

/// An error that a write passes on to the writer, where other errors end in a message: the property stands
/// for an operation whose failure the writer must see, such as posting a table's row. A script line fails
/// with it.
class PropertyWriteError : public Error {
public:
    using Error::Error;
};

/// A failing accessor reads as "Err Ord Value", "Err Value" or, for a reference, as empty text.
Value ReadPropertyValue(Object& object, const PropertyInfo& property);
/// A failing accessor is shown to the user, and the property keeps its value. A PropertyWriteError passes.
void WritePropertyValue(Object& object, const PropertyInfo& property, const Value& value);

/// What a text from another program gives a number property: blanks around a number are no part of it, as
/// other programs pad their fixed-width fields with them. None where the text holds no number of the
/// property's kind, which the property itself would take as 0; so also for a text from which the setter reads
/// a number or a date (PropertyInfo::readable). An empty text, and a property of another kind, take the text.
std::optional<Value> NumberOrText(const PropertyInfo& property, const QString& text);

QString FillWithData(Object* object, const PropertyInfo* property);
void SetPropByString(Object* object, const PropertyInfo* property, const QString& text);

int GetPropCount(const Object* object);
/// -1 for an unknown name.
int GetPropIndex(const Object* object, QStringView name);

// A position outside the list reads as empty and takes no value.
QString GetPropName(const Object* object, int index);
TTypeKind GetPropType(const Object* object, int index);
QString GetPropString(Object* object, int index);
void SetPropString(Object* object, int index, const QString& text);

QString GetPropStringByName(Object* object, const QString& name);
/// Answers whether there is such a property.
bool SetPropStringByName(Object* object, const QString& name, const QString& text);

/// Null unless it is a readable reference.
Object* GetObjectPropByName(Object* object, const QString& name);
/// Answers whether it is a writable reference.
bool SetObjectPropByName(Object* object, const QString& name, Object* reference);

} // namespace kib
