/*
 * Converts loosely typed values to what a property or parameter takes, and answers look-ups by
 * name in the description of a class. Property writes and method calls both pass through
 * TypeInfo::Convert, though a write skips it where the value already fits. A ClassInfo starts from
 * copies of its parent's lineage and published lists, so the parent's published properties must be
 * complete before a descendant is made. Public properties and methods are not copied but sought up
 * the line of ancestors at each look-up.
 */
#include "kernel/reflection/class_info.h"

#include "kernel/element.h"
#include "platform/core/error.h"
#include "platform/core/numbers.h"

#include <optional>

namespace kib {
namespace {

// Anything but an integer goes through its text: the text 12 gives 12, and one that is no whole
// number gives 0.
qint64 WholeNumber(const Value& value)
{
    if (value.GetType() == Value::Type::Integer)
        return value.ToInteger();
    return TryStrToInt64(value.ToText()).value_or(0);
}

/// By number or by name. What is neither gives the first value, so the property stays valid.
qint64 EnumOrdinal(const Value& value, EnumNames names)
{
    std::optional<qint64> ordinal;
    if (value.GetType() == Value::Type::Text || value.GetType() == Value::Type::Float) {
        const QString text = value.ToText();
        const auto named = std::ranges::find_if(names, [&](const char* name) {
            return text.compare(QLatin1StringView(name), Qt::CaseInsensitive) == 0;
        });
        // Names are tried before numbers, so a name made of digits would win over the ordinal it
        // spells.
        ordinal = named != names.end() ? named - names.begin() : TryStrToInt64(text);
    } else {
        ordinal = value.ToOrdinal();
    }
    // With three names, 2 stays 2, while 3 and -1 give 0.
    return ordinal && *ordinal >= 0 && *ordinal < std::ssize(names) ? *ordinal : 0;
}

Object* ObjectOfClass(const Value& value, const ClassInfo& expected)
{
    Object* object = value.ToObject();
    // No object passes for every class; only an object of the wrong one throws.
    if (object && !object->InheritsFrom(expected))
        throw Error(object->Class().Name() + " není " + expected.Name());
    return object;
}

/// Whether Convert would answer a value equal to this one, of the same kind, so that it may be passed on as
/// it is.
bool TakenAsItIs(const TypeInfo& type, const Value& value)
{
    // Must agree with Convert: a value let through here reaches the setter unchecked. The
    // whole-number kinds leave this switch for the range test below; objects are refused, so that
    // Convert tests their class.
    switch (type.kind) {
    case tkInteger:
    case tkSet:
    case tkInt64:
    case tkEnumeration:
        if (value.GetType() != Value::Type::Integer)
            return false;
        break;
    case tkFloat:
        return value.GetType() == Value::Type::Float;
    case tkClass:
        return false;
    case tkDynArray:
        return value.GetType() == Value::Type::Bytes;
    case tkVariant:
        return true;
    default:
        return value.GetType() == Value::Type::Text;
    }
    const qint64 number = value.ToInteger();
    switch (type.kind) {
    case tkInt64:
        return true;
    case tkEnumeration:
        return number >= 0 && number < std::ssize(type.enumNames);
    default:
        return std::in_range<qint32>(number) || std::in_range<quint32>(number);
    }
}

} // namespace

Value TypeInfo::Convert(const Value& value) const
{
    switch (kind) {
    case tkInteger:
    case tkSet: {
        const qint64 number = WholeNumber(value);
        // Signed and unsigned 32-bit numbers both pass, from -2147483648 to 4294967295, and keep
        // their value; 4294967296 gives 0.
        return std::in_range<qint32>(number) || std::in_range<quint32>(number) ? number : 0;
    }
    case tkInt64:
        return WholeNumber(value);
    case tkEnumeration:
        return EnumOrdinal(value, enumNames);
    case tkFloat:
        return value.ToFloat();
    case tkClass:
        return ObjectOfClass(value, referencedClass());
    case tkDynArray:
        return Value(value.ToBytes());
    case tkVariant:
        return value;
    default:
        return value.ToText();
    }
}

Value PropertyInfo::Get(Object& object) const
{
    return getter ? getter(object) : Value();
}

void PropertyInfo::Set(Object& object, const Value& value) const
{
    // Comes before the conversion, so that even an object of the wrong class does not throw for a
    // read-only property.
    if (!setter)
        return;
    if (TakenAsItIs(type, value))
        setter(object, value);
    else
        setter(object, type.Convert(value));
}

Value MethodInfo::Invoke(Object& object, std::span<const Value> arguments) const
{
    if (arguments.size() > parameters.size())
        throw Error("Příliš mnoho parametrů metody " + name);
    std::vector<Value> converted;
    // Runs over the parameters, not the arguments: with three parameters and one argument, the
    // last two are converted from an empty Value. All conversions are done before the call, so one
    // that throws leaves the method unrun.
    for (size_t i = 0; i < parameters.size(); ++i)
        converted.push_back(parameters[i].type.Convert(i < arguments.size() ? arguments[i] : Value()));
    return call(object, converted);
}

ClassInfo::ClassInfo(const char* name, const char* unitName, const ClassInfo* parent, size_t instanceSize,
                     Factory factory)
    : name_(name), unitName_(unitName), instanceSize_(instanceSize), factory_(factory)
{
    if (parent) {
        lineage_ = parent->lineage_;
        published_ = parent->published_;
        copied_ = parent->copied_;
        publishedByName_ = parent->publishedByName_;
    }
    // Taken before this class is appended, so the root has depth 0, its child 1, and line_[depth_]
    // is the class itself, as InheritsFrom expects.
    depth_ = lineage_.size();
    lineage_.push_back(this);
    // Must follow push_back, which may move the vector's storage.
    line_ = lineage_.data();
    static_assert(!std::is_polymorphic_v<ClassInfo>);
    Q_ASSERT(&detail::LineageOf(*this) == static_cast<const ClassLineage*>(this));
}

void ClassInfo::ListCopiedProperties()
{
    // Built anew each time, so the list inherited from the parent is not doubled. storedIf plays
    // no part, as it needs an object to decide.
    copied_.clear();
    for (const PropertyInfo* property : published_) {
        if (property->stored && property->copied && property->IsReadable() && property->IsWritable())
            copied_.push_back(property);
    }
}

Owned<TElement> ClassInfo::New() const
{
    Owned<TElement> element = NewBlank();
    // The element is already owned here, so it is freed if Create throws.
    element->Create();
    return element;
}

Owned<TElement> ClassInfo::NewBlank() const
{
    if (!factory_)
        throw Error("Třídu " + name_ + " nelze vytvořit");
    return Owned<TElement>(factory_());
}

const PropertyInfo* ClassInfo::FindProperty(QStringView name) const
{
    const auto found = publishedByName_.find(name);
    return found != publishedByName_.end() ? published_[found->second] : nullptr;
}

// These two ask each ancestor, because a higher folder may add to a class after its descendants exist. The
// name's hash is worked out once, at the first ancestor that has any.

const PropertyInfo* ClassInfo::FindPublicProperty(QStringView name) const
{
    std::optional<HashedName> key;
    for (const ClassInfo* info = this; info; info = info->Parent()) {
        if (info->publicByName_.empty())
            continue;
        if (!key)
            key.emplace(name);
        // The nearest class wins, so a descendant's entry hides an ancestor's of the same name.
        if (const auto found = info->publicByName_.find(*key); found != info->publicByName_.end())
            return found->second;
    }
    return nullptr;
}

const MethodInfo* ClassInfo::FindMethod(QStringView name) const
{
    std::optional<HashedName> key;
    for (const ClassInfo* info = this; info; info = info->Parent()) {
        if (info->methods_.empty())
            continue;
        if (!key)
            key.emplace(name);
        // The pointer handed out survives later additions, since unordered_map does not move its
        // entries when it grows.
        if (const auto found = info->methods_.find(*key); found != info->methods_.end())
            return &found->second;
    }
    return nullptr;
}

} // namespace kib
