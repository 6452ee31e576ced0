#pragma once

#include "kernel/element.h"
#include "platform/core/numbers.h"

namespace kib {

/// A property as a term of a sum: 0 where the element lacks it. Unlike the kernel's lenient reading, a text
/// that is no number throws ConvertError, so that a total is never silently short.
inline double PropertyAsNumber(TElement& element, const QString& property)
{
    const Value value = element.GetPropertyByName(property);
    const Value::Type type = value.GetType();
    const bool isNumber = value.IsNone() || type == Value::Type::Integer || type == Value::Type::Float;
    return isNumber ? value.ToFloat() : StrToFloat(value.ToText());
}

} // namespace kib
