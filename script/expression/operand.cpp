/*
 * Converts between Operands, plain numbers and typed value elements. Numbers of all types travel
 * as a double, which holds each 32-bit integer exactly, and the type field says how to read them
 * back.
 */
#include "script/expression/operand.h"

#include <limits>

namespace kib::ryn {

bool FitsInteger(double value)
{
    using Limits = std::numeric_limits<int>;
    // The range is tested before the cast, which would be undefined for a value beyond int. NaN
    // fails the comparisons, 2147483648 fails the range and 2.5 differs from its cast 2.
    return value >= Limits::min() && value <= Limits::max() && static_cast<int>(value) == value;
}

Operand Operand::Number(double value)
{
    return FitsInteger(value) ? Integer(static_cast<int>(value)) : Float(value);
}

Operand Operand::Of(TTypeElement& element)
{
    switch (const TType type = element.GetType()) {
    case _Boolean:
        return Boolean(element.GetAsBoolean());
    case _String:
        return String(element.GetAsString());
    case _Pointer:
        return Pointer(element.GetAsPointer());
    case _Char:
        return {type, static_cast<double>(element.GetAsChar().unicode())};
    default:
        // Keeps the element's own type, so a Byte or DateTime stays one although it is read as a
        // float.
        return {type, element.GetAsFloat()};
    }
}

Owned<TTypeElement> Operand::ToElement() const
{
    switch (type) {
    case _Boolean:
        return New<TBooleanElement>(number != 0);
    case _Char:
        return New<TCharElement>(QChar(static_cast<char16_t>(number)));
    case _Byte:
        return New<TByteElement>(static_cast<quint8>(number));
    case _Float:
        return New<TFloatElement>(number);
    case _String:
        return New<TStringElement>(text);
    case _Integer:
        return New<TIntegerElement>(static_cast<int>(number));
    case _Pointer:
        return New<TPointerElement>(object);
    case _DateTime:
        return New<TDateTimeElement>(number);
    case _Other:
        break;
    }
    return nullptr;
}

QString Operand::ToText() const
{
    if (IsIntegral())
        return QString::number(static_cast<int>(number));
    // ToElement returns null for "no result", so that case must be answered before the call.
    return type == _String || !HasResult() ? text : ToElement()->GetAsString();
}

} // namespace kib::ryn
