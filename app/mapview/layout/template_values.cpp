/*
 * Turns a text into a value that suits the property's type: blank texts and properties of other
 * kinds go to NumberOrText, while an enumeration tries flag words, then names, then ordinals.
 */
#include "app/mapview/layout/template_values.h"

#include "kernel/reflection/properties.h"
#include "kernel/reflection/value_traits.h"
#include "kernel/text/string_utils.h"
#include "platform/core/collation.h"
#include "platform/core/numbers.h"

#include <algorithm>

namespace kib {

std::optional<Value> TemplateValue(const PropertyInfo& property, const QString& text)
{
    const QStringView trimmed = TrimBlanks(text);
    if (property.type.kind != tkEnumeration || trimmed.isEmpty())
        return NumberOrText(property, text);
    const EnumNames names = property.type.enumNames;
    // The array's address tells a flag from other enumerations, for which ANO and NE are no words.
    if (names.data() == ValueTraits<bool>::kNames) {
        if (SameText(trimmed, u"ANO"))
            return Value(true);
        if (SameText(trimmed, u"NE"))
            return Value(false);
    }
    if (std::ranges::any_of(names, [&](const char* name) {
            return trimmed.compare(QLatin1StringView(name), Qt::CaseInsensitive) == 0;
        }))
        return Value(trimmed.toString());
    // With three names, 0 to 2 pass, while 3 and -1 give nullopt.
    const std::optional<qint64> ordinal = TryStrToInt64(trimmed);
    if (ordinal && *ordinal >= 0 && *ordinal < std::ssize(names))
        return Value(*ordinal);
    return std::nullopt;
}

} // namespace kib
