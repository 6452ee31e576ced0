#pragma once

#include "platform/core/date_time.h"

namespace kib::ryn {

/// Reads a date, with a time if there is one, by a pattern such as "yyyy/mm/dd hh-nn". The pattern gives
/// only the order of day, month and year and the two separators. Throws ConvertError.
TDateTime ParseDateTime(const QString& text, const QString& pattern);

} // namespace kib::ryn
