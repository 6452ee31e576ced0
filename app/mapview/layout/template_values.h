#pragma once

#include "kernel/reflection/class_info.h"

#include <optional>

namespace kib {

/// What a text of a sheet template, of its companion or of its command file gives the property: a flag also as
/// ANO or NE, as the program's ini files write it, and an enumeration by one of its names or numbers; numbers
/// with either decimal separator. None where the text holds no value of the property's kind, which the property
/// would take as 0, false or its first value without a word. An empty text, and a text property, take the text.
std::optional<Value> TemplateValue(const PropertyInfo& property, const QString& text);

} // namespace kib
