#pragma once

#include "kernel/values/type_elements.h"

namespace kib::ryn {

/// A value on its way through an expression: what a typed value element holds, without the element.
/// The default is "no result", which operators give for operands that do not suit them.
struct Operand {
    TType type = _Other;
    /// Every type but String and Pointer: a Boolean is 0 or 1, a character its code.
    double number = 0;
    QString text = {};
    /// Not tracked, so an operand must not be kept.
    Object* object = nullptr;

    static Operand Boolean(bool value) { return {_Boolean, value ? 1.0 : 0.0}; }
    static Operand Integer(int value) { return {_Integer, static_cast<double>(value)}; }
    static Operand Float(double value) { return {_Float, value}; }
    static Operand DateTime(double value) { return {_DateTime, value}; }
    static Operand String(QString value) { return {_String, 0, std::move(value)}; }
    static Operand Pointer(Object* value) { return {_Pointer, 0, {}, value}; }
    /// An Integer if the value is a whole number of 32 bits, else a Float.
    static Operand Number(double value);
    static Operand Of(TTypeElement& element);

    bool HasResult() const { return type != _Other; }
    bool IsTrue() const { return type == _Boolean && number != 0; }
    bool IsIntegral() const { return type == _Integer || type == _Byte; }
    bool IsNumeric() const { return IsIntegral() || type == _Float; }
    bool IsNumericOrDate() const { return IsNumeric() || type == _DateTime; }

    /// Null for no result.
    Owned<TTypeElement> ToElement() const;
    /// The text of the element, so a float is exponential. Empty for no result.
    QString ToText() const;
};

/// Whether the value is a whole number of 32 bits.
bool FitsInteger(double value);

} // namespace kib::ryn
