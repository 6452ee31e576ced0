/*
 * Turns text into numbers, with a refused text given as an empty optional, which the callers near
 * the end turn into ConvertError or a fallback. Integers of both widths share one template that
 * takes blanks, sign, prefix and digits off the front of a view, in that order. Floating point
 * text first tries a short path of one integer and one division, and goes on to std::from_chars
 * where that declines. No state is kept between calls.
 */
#include "platform/core/error.h"
#include "platform/core/numbers.h"

#include <QVarLengthArray>

#include <charconv>
#include <limits>

namespace kib {

namespace {

QStringView SkipBlanks(QStringView text)
{
    while (text.startsWith(u' '))
        text = text.sliced(1);
    return text;
}

/// Takes a leading sign off the text and tells whether it was a minus.
bool TakeSign(QStringView& text)
{
    const bool negative = text.startsWith(u'-');
    if (negative || text.startsWith(u'+'))
        text = text.sliced(1);
    return negative;
}

bool TakeHexPrefix(QStringView& text)
{
    if (text.startsWith(u'$')) {
        text = text.sliced(1);
        return true;
    }
    if (text.size() >= 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
        text = text.sliced(2);
        return true;
    }
    return false;
}

// The magnitude is gathered unsigned and the sign applied last, so that the lowest value, whose
// magnitude is one above the highest, needs no signed overflow.
template <class Integer>
std::optional<Integer> ParseInteger(QStringView text)
{
    using Unsigned = std::make_unsigned_t<Integer>;

    text = SkipBlanks(text);
    const bool negative = TakeSign(text);
    // The sign stands before the prefix: "-$10" is -16, while "$-10" fails at the minus.
    const unsigned base = TakeHexPrefix(text) ? 16 : 10;
    if (text.isEmpty())
        return std::nullopt;

    Unsigned magnitude = 0;
    for (const QChar c : text) {
        const unsigned digit = DigitValue(c);
        if (digit >= base || __builtin_mul_overflow(magnitude, base, &magnitude) ||
            __builtin_add_overflow(magnitude, digit, &magnitude))
            return std::nullopt;
    }
    // A minus allows one more: for int, "-2147483648" passes and "2147483648" does not.
    if (base == 10 && magnitude > Unsigned(std::numeric_limits<Integer>::max()) + negative)
        return std::nullopt;
    return static_cast<Integer>(negative ? 0 - magnitude : magnitude);
}

template <class Number>
Number Require(std::optional<Number> number, QStringView text, const char* kind)
{
    if (!number)
        throw ConvertError(QString("'%1' is not a valid %2 value").arg(text, QLatin1String(kind)));
    return *number;
}

} // namespace

namespace {

template <class Char>
std::optional<double> ShortDecimalOf(const Char* at, const Char* const end, Char separator)
{
    const Char* const start = at;
    quint64 significand = 0;
    // Past 19 digits the significand may wrap; such a text is refused below unless most are leading zeros.
    const auto readDigits = [&significand, end](const Char* from) {
        for (; from != end; ++from) {
            // Characters below '0' wrap to huge values, so the one comparison with 9 refuses them
            // too.
            const unsigned digit = unsigned(*from) - unsigned('0');
            if (digit > 9)
                break;
            significand = significand * 10 + digit;
        }
        return from;
    };
    at = readDigits(at);
    const Char* const point = at;
    // Digits are needed on both sides of a separator: ",5" and "5," have no value here and are
    // left to the full parse of TryStrToFloat.
    if (point == start)
        return std::nullopt;
    int decimals = 0;
    if (at != end) {
        if (*at != separator)
            return std::nullopt;
        at = readDigits(at + 1);
        decimals = int(at - point - 1);
        if (decimals == 0 || at != end)
            return std::nullopt;
    }
    // The length includes the separator, so 19 digits with one are counted as well, and pass: 19
    // digits stay below 2^64.
    if (at - start > 19) {
        // Leading zeros are not significant.
        int digits = 0;
        bool significant = false;
        for (const Char* c = start; c != end; ++c) {
            significant = significant || (*c != Char('0') && *c != separator);
            digits += significant && *c != separator;
        }
        if (digits > 19)
            return std::nullopt;
    }
    if (decimals > 22 || significand > (quint64(1) << 53))
        return std::nullopt;
    // "2,675" comes here as 2675 with 3 decimals and gives 2675 / 1000.
    return double(significand) / PowerOfTen(decimals);
}

} // namespace

std::optional<double> ShortDecimal(QStringView text, char16_t separator)
{
    return ShortDecimalOf(text.utf16(), text.utf16() + text.size(), separator);
}

std::optional<double> ShortDecimal(std::string_view text, char separator)
{
    return ShortDecimalOf(text.data(), text.data() + text.size(), separator);
}

std::optional<double> TryStrToFloat(QStringView text)
{
    return TryStrToFloat(text, kDecimalSeparator);
}

std::optional<double> TryStrToFloat(QStringView text, char16_t separator)
{
    text = SkipBlanks(text);
    while (text.endsWith(u' '))
        text.chop(1);
    const bool negative = TakeSign(text);
    // std::from_chars would also read "inf", "nan" and a minus of its own, as in "--5"; the first
    // character keeps them out.
    if (text.isEmpty() || (text[0] != separator && DigitValue(text[0]) > 9))
        return std::nullopt;
    if (const std::optional<double> value = ShortDecimal(text, separator))
        return negative ? -*value : *value;

    QVarLengthArray<char, 64> ascii(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // A point that is not the separator must fail here, since from_chars would take it for the
        // decimal one. Characters above 0x7F would be cut to other ones by the cast.
        if (c != separator && (c == u'.' || c > 0x7F))
            return std::nullopt;
        ascii[i] = c == separator ? '.' : static_cast<char>(c);
    }

    double value = 0;
    const auto [end, error] = std::from_chars(ascii.cbegin(), ascii.cend(), value);
    // The whole text must be used up: "1,2,3" stops at its second separator. A value out of range,
    // such as "1E400", is refused too.
    if (error != std::errc() || end != ascii.cend())
        return std::nullopt;
    return negative ? -value : value;
}

std::optional<int> TryStrToInt(QStringView text)
{
    return ParseInteger<int>(text);
}

std::optional<qint64> TryStrToInt64(QStringView text)
{
    return ParseInteger<qint64>(text);
}

double StrToFloat(QStringView text)
{
    return Require(TryStrToFloat(text), text, "floating point");
}

int StrToInt(QStringView text)
{
    return Require(TryStrToInt(text), text, "integer");
}

qint64 StrToInt64(QStringView text)
{
    return Require(TryStrToInt64(text), text, "integer");
}

int StrToIntDef(QStringView text, int fallback)
{
    return TryStrToInt(text).value_or(fallback);
}

double StrToFloatDef(QStringView text, double fallback)
{
    return TryStrToFloat(text).value_or(fallback);
}

} // namespace kib
