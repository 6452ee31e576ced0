/*
 * Converts the raw attributes of one XML tag into numbers, names, vertices and element properties.
 * An integer that cannot be read becomes 0, but a vertex that cannot be read ends in an XmlError.
 */
#include "app/exchange/plan/plan_tag.h"

#include "kernel/element.h"
#include "kernel/text/string_utils.h"
#include "platform/core/numbers.h"

#include <charconv>

namespace kib {

namespace {

std::optional<double> ParseCoordinate(std::string_view raw)
{
    const QByteArrayView text = QByteArrayView(raw.data(), qsizetype(raw.size())).trimmed();
    double value = 0;
    const auto [end, error] = std::from_chars(text.begin(), text.end(), value);
    // The quick parse must use up the whole text. With "12,5" it stops at the comma, and
    // TryStrToFloat gets the text instead.
    if (error != std::errc() || end != text.end())
        return TryStrToFloat(QString::fromLatin1(text));
    // from_chars also accepts "inf" and "nan", which are no coordinates.
    return std::isfinite(value) ? std::optional(value) : std::nullopt;
}

} // namespace

int PlanTag::Integer(std::string_view attribute) const
{
    // Blanks around the number are no part of it: other programs pad their fixed-width fields with them.
    return StrToIntDef(TrimBlanks(Text(attribute)), 0);
}

QString PlanTag::Designation() const
{
    // For these two elements the attribute OST is used if it has a value, otherwise OP. Any other
    // element holds its designation in the attribute of its own name.
    if (Name() != "OP" && Name() != "OST")
        return Text(Name());
    return Text(scanner_.RawAttribute("OST").empty() ? "OP" : "OST");
}

TDoubleCoord PlanTag::Vertex() const
{
    const std::string_view text = scanner_.RawAttribute("S");
    if (const size_t separator = text.find('$'); separator != text.npos) {
        // The sign of the first number decides for both. "1100000$600000" becomes X -600000 and Y
        // -1100000, with axes swapped and signs turned, while "-600000$-1100000" is taken as it
        // stands.
        const std::optional<double> first = ParseCoordinate(text.substr(0, separator));
        const std::optional<double> second = ParseCoordinate(text.substr(separator + 1));
        // Files hold the national grid's positive X and Y; negative values are model coordinates already.
        if (first && second)
            return std::signbit(*first) ? TDoubleCoord{*first, *second} : TDoubleCoord{-*second, -*first};
    }
    // Reached when the separator is missing or either number cannot be read. The message quotes at
    // most 80 characters of the text.
    throw XmlError(QString("Chybné souřadnice \"%1\"\r\nřádek č.%2")
                       .arg(Text("S").left(80), QString::number(scanner_.LineNumber())));
}

void PlanTag::CopyTo(TElement& target, const QString& property, std::string_view attribute) const
{
    target.SetPropertyStringByName(property, Text(attribute));
}

} // namespace kib
