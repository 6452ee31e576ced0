/*
 * Reads and writes an object's published properties for callers that hold a name, a position or a
 * descriptor. A name or position is first turned into a PropertyInfo pointer, null where nothing
 * matches, and FillWithData and SetPropByString turn that null into empty text or no action. Reads
 * and writes then pass through ReadPropertyValue and WritePropertyValue, which decide what becomes
 * of an accessor's exception. NumberOrText stands apart: it judges a text against a property and
 * needs no object.
 */
#include "kernel/reflection/properties.h"

#include "kernel/text/string_utils.h"
#include "platform/core/error.h"
#include "platform/core/numbers.h"
#include "platform/core/prompt.h"

#include <QSet>

namespace kib {
namespace {

const PropertyInfo* PropertyAt(const Object* object, int index)
{
    // A null object counts 0 properties, so the range test fails before the object is
    // dereferenced.
    return index >= 0 && index < GetPropCount(object) ? object->Class().Properties()[index] : nullptr;
}

const PropertyInfo* PropertyNamed(const Object* object, QStringView name)
{
    return object ? object->Class().FindProperty(name) : nullptr;
}

Value UnreadableValue(TTypeKind kind)
{
    // tkInt64 is not listed with the ordinals, so it falls to the default and reads as "Err
    // Value".
    switch (kind) {
    case tkInteger:
    case tkChar:
    case tkWChar:
    case tkEnumeration:
    case tkSet:
        return "Err Ord Value";
    case tkClass:
        return {};
    default:
        return "Err Value";
    }
}

} // namespace

std::optional<Value> NumberOrText(const PropertyInfo& property, const QString& text)
{
    const QStringView number = TrimBlanks(text);
    // A text of blanks alone comes back unchanged, before the kind or the readable test is looked
    // at.
    if (number.isEmpty())
        return Value(text);
    const auto numberIf = [](const auto& whole) -> std::optional<Value> {
        return whole ? std::optional(Value(*whole)) : std::nullopt;
    };
    // For tkInteger, " 12 " becomes the number 12, while "12a" gives nothing.
    switch (property.type.kind) {
    case tkInteger:
        return numberIf(TryStrToInt(number));
    case tkInt64:
        return numberIf(TryStrToInt64(number));
    case tkFloat:
        // Only the check uses the trimmed view; the result is still the original text, blanks
        // included, and not a double.
        return StringIsFloat(number) ? std::optional(Value(text)) : std::nullopt;
    default:
        if (property.readable && !property.readable(text))
            return std::nullopt;
        return Value(text);
    }
}

Value ReadPropertyValue(Object& object, const PropertyInfo& property)
{
    try {
        return property.Get(object);
    } catch (const std::exception& failure) {
        // The value stays the kernel's mark; why it is so is told once for each property of a class.
        static QSet<QString> told;
        // The key takes the object's own class, so an inherited property that fails in two
        // subclasses is told once for each.
        const QString name = object.Class().Name() + '.' + property.name;
        if (!told.contains(name)) {
            told.insert(name);
            WriteProtocolLine("Vlastnost " + property.name + " třídy " + object.Class().Name() +
                              " nelze přečíst, místo hodnoty je \"" + UnreadableValue(property.type.kind).ToText() +
                              "\": " + ErrorText(failure));
        }
        return UnreadableValue(property.type.kind);
    }
}

void WritePropertyValue(Object& object, const PropertyInfo& property, const Value& value)
{
    // The setter may free an object that it is given before it fails.
    const Ref<Object> given = value.GetType() == Value::Type::Object ? value.ToObject() : nullptr;
    try {
        object.WritePublished(property, value);
    } catch (const PropertyWriteError&) {
        // This handler must stand before the one for Error, its base class, which would otherwise
        // take the exception and end it in a message.
        throw;
    } catch (const Error& error) {
        ReportFailure();
        // ToText passes an object's raw pointer to HandleOf, so an object that the setter has
        // freed is shown as "0" instead.
        ShowMessage("Error filling property " + property.name + " by string " +
                    (given.Expired() ? "0" : value.ToText()) + "  " + error.Text());
    }
}

QString FillWithData(Object* object, const PropertyInfo* property)
{
    return object && property ? ReadPropertyValue(*object, *property).ToText() : QString();
}

void SetPropByString(Object* object, const PropertyInfo* property, const QString& text)
{
    if (object && property)
        WritePropertyValue(*object, *property, text);
}

int GetPropCount(const Object* object)
{
    return object ? static_cast<int>(object->Class().Properties().size()) : 0;
}

int GetPropIndex(const Object* object, QStringView name)
{
    const PropertyInfo* property = PropertyNamed(object, name);
    return property ? property->index : -1;
}

QString GetPropName(const Object* object, int index)
{
    const PropertyInfo* property = PropertyAt(object, index);
    return property ? property->name : QString();
}

TTypeKind GetPropType(const Object* object, int index)
{
    const PropertyInfo* property = PropertyAt(object, index);
    return property ? property->type.kind : tkUnknown;
}

QString GetPropString(Object* object, int index)
{
    return FillWithData(object, PropertyAt(object, index));
}

void SetPropString(Object* object, int index, const QString& text)
{
    SetPropByString(object, PropertyAt(object, index), text);
}

QString GetPropStringByName(Object* object, const QString& name)
{
    return FillWithData(object, PropertyNamed(object, name));
}

bool SetPropStringByName(Object* object, const QString& name, const QString& text)
{
    // The answer tells only that the name was found: it is true even if the write failed and ended
    // in a message.
    const PropertyInfo* property = PropertyNamed(object, name);
    SetPropByString(object, property, text);
    return property != nullptr;
}

Object* GetObjectPropByName(Object* object, const QString& name)
{
    const PropertyInfo* property = PropertyNamed(object, name);
    if (!property || property->type.kind != tkClass)
        return nullptr;
    // A property found here implies an object, because PropertyNamed gives null for a null one.
    return ReadPropertyValue(*object, *property).ToObject();
}

bool SetObjectPropByName(Object* object, const QString& name, Object* reference)
{
    const PropertyInfo* property = PropertyNamed(object, name);
    // Writability is tested beforehand because WritePropertyValue returns nothing that could tell
    // the caller of a refusal.
    if (!property || property->type.kind != tkClass || !property->IsWritable())
        return false;
    WritePropertyValue(*object, *property, reference);
    return true;
}

} // namespace kib
