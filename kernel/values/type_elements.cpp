/*
 * Publishes the value elements to the property system and defines the conversions that the header
 * only declares. Scripts reach one stored value through several As... properties, and each class
 * decides what a conversion from text or number does with it. Floats and dates turn into integers
 * through one helper that refuses what 32 bits cannot hold. Input that cannot be read leaves a
 * boolean, character, byte or integer as it was, but resets a date to 0.
 */
#include "kernel/values/type_elements.h"

#include "kernel/reflection/publisher.h"
#include "kernel/text/string_utils.h"
#include "kernel/values/list_elements.h"
#include "platform/core/collation.h"
#include "platform/core/date_time.h"
#include "platform/core/numbers.h"

#include <limits>

namespace kib {
namespace {

/// Cut towards zero, if that fits 32 bits.
std::optional<int> Truncated(double value)
{
    const double whole = std::trunc(value);
    // Cutting comes first, so 2147483647.9 still fits while 2147483648.0 does not. Both limits are
    // exact in a double, which keeps the cast defined; NaN fails the comparisons and gives
    // nullopt.
    if (whole >= std::numeric_limits<int>::min() && whole <= std::numeric_limits<int>::max())
        return static_cast<int>(whole);
    return std::nullopt;
}

} // namespace

KIB_PUBLISH(TTypeElement, "E_type")
{
    p.Computed("Typ", &TTypeElement::GetType);
    p.Computed("TypeAsString", &TTypeElement::GetTypeAsString);
    // These are views of one value that the derived classes publish themselves as "Value", hence
    // NotStored.
    p.Property("AsByte", &TTypeElement::GetAsByte, &TTypeElement::SetAsByte).NotStored();
    p.Property("AsInteger", &TTypeElement::GetAsInteger, &TTypeElement::SetAsInteger).NotStored();
    p.Alias("AsNativeInt", "AsInteger");
    p.Property("AsChar", &TTypeElement::GetAsChar, &TTypeElement::SetAsChar).NotStored();
    p.Property("AsString", &TTypeElement::GetAsString, &TTypeElement::SetAsString).NotStored();
    p.Property("AsISOString", &TTypeElement::GetAsISOString, &TTypeElement::SetAsISOString).NotStored();
    p.Property("AsFloat", &TTypeElement::GetAsFloat, &TTypeElement::SetAsFloat).NotStored();
    p.Property("AsBoolean", &TTypeElement::GetAsBoolean, &TTypeElement::SetAsBoolean).NotStored();
    p.Property("AsDateTime", &TTypeElement::GetAsDateTime, &TTypeElement::SetAsDateTime).NotStored();
    p.Alias("Text", "AsString");
    p.Computed("UpperName", &TTypeElement::GetUpperName);
    p.Property("AsPointer", &TTypeElement::GetAsPointer, &TTypeElement::SetAsPointer).Public();
}

KIB_PUBLISH(TBooleanElement, "E_type")
{
    p.Field("Value", &TBooleanElement::FValue);
}

KIB_PUBLISH(TCharElement, "E_type")
{
    p.Field("Value", &TCharElement::FValue);
}

KIB_PUBLISH(TByteElement, "E_type")
{
    p.Field("Value", &TByteElement::FValue);
}

KIB_PUBLISH(TFloatElement, "E_type")
{
    p.Field("Value", &TFloatElement::FValue);
}

KIB_PUBLISH(TDateTimeElement, "E_type")
{
    p.Field("Value", &TDateTimeElement::FValue);
}

KIB_PUBLISH(TStringElement, "E_type")
{
    p.Field("Value", &TStringElement::FValue);
    p.Property("NameIsValue", &TStringElement::GetNameIsValue, &TStringElement::SetNameIsValue).NotStored();
}

KIB_PUBLISH(TPathElement, "E_type") {}

KIB_PUBLISH(TIntegerElement, "E_type")
{
    p.Field("Value", &TIntegerElement::FValue);
}

KIB_PUBLISH(TPointerElement, "E_type")
{
    p.Field("aClassName", &TPointerElement::FaClassName);
    p.Property("_Element", &TPointerElement::GetElement,
               [](TPointerElement& pointer, TElement* element) { pointer.FValue = element; });
    p.Field("Value", &TPointerElement::FValue).Public();
}

KIB_PUBLISH(TTypeTestElement, "E_type")
{
    // Typi and Typs differ only in how they read. They share this setter, which leaves it to
    // FromValue to interpret what was written.
    const auto set = [](TTypeTestElement& e, const Value& value) { e.FTyp = FromValue<TType>(value); };
    p.Field("Typ", &TTypeTestElement::FTyp);
    p.Property(
        "Typi", [](TTypeTestElement& e) { return static_cast<int>(e.FTyp); }, set);
    p.Property(
        "Typs", [](TTypeTestElement& e) { return ToValue(e.FTyp).ToText(); }, set);
}

QString TTypeElement::GetTypeAsString() const
{
    // Indexed by TType, so the order must follow the enum, and a new type needs an entry here. The
    // last entry is for _Other.
    static constexpr const char* kNames[] = {"boolean", "char",    "byte",     "float", "string",
                                             "integer", "pointer", "datetime", ""};
    return kNames[GetType()];
}

Owned<TTypeElement> TTypeElement::SelfCopy() const
{
    // TypedValueElement::SelfCopy dereferences this result unchecked, so no value class may use
    // _Other as its type.
    if (GetType() == _Other)
        return nullptr;
    // Made through the class record, so that a TPathElement is copied as a TPathElement and the
    // downcast in TypedValueElement::SelfCopy holds.
    Owned<TTypeElement> copy = OwnedAs<TTypeElement>(Class().New());
    copy->SetName(FName);
    return copy;
}

void TBooleanElement::SetAsString(const QString& text)
{
    // Any other text, the empty one included, leaves the value alone.
    if (SameText(text, u"TRUE"))
        FValue = true;
    else if (SameText(text, u"FALSE"))
        FValue = false;
}

void TCharElement::SetAsString(const QString& text)
{
    if (!text.isEmpty())
        FValue = text.front();
}

void TCharElement::SetAsInteger(int value)
{
    // Takes 1 to 255; 0 or 256 leaves the old character.
    if (value != 0 && std::in_range<quint8>(value))
        FValue = QChar(value);
}

void TByteElement::SetAsString(const QString& text)
{
    // Text that is no number falls back to the current value. "300" does parse, but the range
    // check in SetAsInteger then drops it.
    SetAsInteger(StrToIntDef(text, FValue));
}

void TByteElement::SetAsInteger(int value)
{
    if (std::in_range<quint8>(value))
        FValue = static_cast<quint8>(value);
}

void TByteElement::SetAsFloat(double value)
{
    // 255.9 is stored as 255. 256.0 is cut to 256 and refused by SetAsInteger, so the old byte
    // stays.
    SetAsInteger(Truncated(value).value_or(FValue));
}

template <TType type>
int RealValueElement<type>::GetAsInteger() const
{
    // A value beyond 32 bits reads as 0 and is not clamped: 3e9 gives 0, -2.7 gives -2.
    return Truncated(this->FValue).value_or(0);
}

// GetAsInteger has its body in this file, so each type used with the template must be instantiated
// here to link.
template class RealValueElement<_Float>;
template class RealValueElement<_DateTime>;

QString TFloatElement::GetAsString() const
{
    return (FValue < 0 ? "" : " ") + FloatToExponentialStr(FValue, 15, 4, u'.');
}

void TFloatElement::SetAsString(const QString& text)
{
    FValue = StrToExtended(text);
}

QString TDateTimeElement::GetAsString() const
{
    return DateTimeToStr(FValue);
}

void TDateTimeElement::SetAsString(const QString& text)
{
    const std::optional<TDateTime> iso = TryIsoToDateTime(text);
    // ISO is tried before the other date form. If neither fits, the date becomes 0 and the old one
    // is lost.
    FValue = iso ? *iso : TryStrToDateTime(text).value_or(0);
}

QString TDateTimeElement::GetAsISOString() const
{
    return DateTimeToIso(FValue);
}

void TDateTimeElement::SetAsISOString(const QString& text)
{
    FValue = TryIsoToDateTime(text).value_or(0);
}

double TStringElement::GetAsFloat() const
{
    return StrToExtended(FValue);
}

void TStringElement::SetAsFloat(double value)
{
    FValue = FloatToStr(value);
}

bool TStringElement::GetAsBoolean() const
{
    // Numbers are decided first, so "0" is false and "2" is true; the words are compared only for
    // other text.
    if (StringIsFloat(FValue))
        return StrToExtended(FValue) != 0;
    return SameText(FValue, u"TRUE") || SameText(FValue, u"ANO");
}

void TStringElement::SetAsBoolean(bool value)
{
    FValue = BoolToStr(value);
}

void TStringElement::SetNameIsValue(const QString& text)
{
    const SplitText parts = StringAsParameter(text);
    if (parts.name.isEmpty())
        return;
    // A text without '=' arrives as a name with an empty value. For "abc" the name part therefore
    // becomes the value below, and the element keeps its name.
    if (!parts.value.isEmpty())
        SetName(parts.name);
    FValue = parts.value.isEmpty() ? parts.name : parts.value;
}

int TStringElement::GetLongInt(int fallback) const
{
    return StrToIntDef(FValue, fallback);
}

double TStringElement::GetDouble(double fallback) const
{
    return StrToFloatDef(FValue, fallback);
}

Owned<TIntegerListElement> TStringElement::CreateIntegerList() const
{
    return CreateIntegerListElementFromString(FValue);
}

void TIntegerElement::SetAsString(const QString& text)
{
    FValue = StrToIntDef(text, FValue);
}

void TIntegerElement::SetAsFloat(double value)
{
    // A float that does not fit keeps the old integer, whereas RealValueElement::GetAsInteger
    // reads it as 0.
    FValue = Truncated(value).value_or(FValue);
}

void TPointerElement::SetAsString(const QString& text)
{
    // Text that is no number counts as handle 0, not as the current reference.
    SetAsInteger(StrToIntDef(text, 0));
}

} // namespace kib
