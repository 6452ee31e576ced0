#include "kernel/text/string_utils.h"

#include "kernel/global_settings.h"
#include "platform/core/numbers.h"

#include <cmath>

namespace kib {

namespace {

struct RomanNumeral {
    int value;
    QStringView text;
};

// "XD" is not classical, but stored labels are written with it.
constexpr RomanNumeral kRomanNumerals[] = {
    {1000, u"M"}, {900, u"CM"}, {500, u"D"}, {490, u"XD"}, {400, u"CD"}, {100, u"C"}, {90, u"XC"},
    {50, u"L"},   {40, u"XL"},  {10, u"X"},  {9, u"IX"},   {5, u"V"},    {4, u"IV"},  {1, u"I"},
};

int RomanDigitValue(QChar letter)
{
    const auto found = std::ranges::find(kRomanNumerals, QStringView(&letter, 1), &RomanNumeral::text);
    return found == std::end(kRomanNumerals) ? 0 : found->value;
}

bool IsBlank(QChar c)
{
    return c == u' ' || c.isNull();
}

std::optional<double> ParseWithEitherSeparator(QStringView text)
{
    return TryStrToFloat(text, text.contains(u'.') ? u'.' : u',');
}

/// Where the number at the end of a name begins; 0 if there is no number or no name.
qsizetype EndNumberStart(QStringView text)
{
    qsizetype start = text.size();
    while (start > 0 && IsDigit(text[start - 1]))
        --start;
    return start == text.size() ? 0 : start;
}

/// The first position from `start` that holds one of the characters, or the length of the text.
qsizetype FindAny(QStringView text, QStringView characters, qsizetype start)
{
    return std::find_first_of(text.begin() + std::min(start, text.size()), text.end(), characters.begin(),
                              characters.end()) -
           text.begin();
}

qsizetype FindAnyOutsideBlock(QStringView text, QStringView delimiters, QStringView blocks, qsizetype start)
{
    const qsizetype delimiter = FindAny(text, delimiters, start);
    const qsizetype opening = FindAny(text.left(delimiter + 1), blocks, start);
    if (opening > delimiter || opening >= text.size())
        return delimiter;
    const qsizetype closing = text.indexOf(text[opening], opening + 1);
    return closing < 0 ? text.size() : FindAny(text, delimiters, closing + 1);
}

using Trimmer = QStringView (*)(QStringView);

QStringView KeepBlanks(QStringView text)
{
    return text;
}

SplitText SplitAt(QStringView text, qsizetype separator, Trimmer trim)
{
    if (separator < 0 || separator >= text.size())
        return {trim(text).toString(), {}, false};
    return {trim(text.first(separator)).toString(), trim(text.sliced(separator + 1)).toString(), true};
}

DelimitedText PieceBetween(QStringView text, qsizetype start, qsizetype end, Trimmer trim)
{
    if (start >= text.size())
        return {{}, {}, start + 1};
    return {trim(text.sliced(start, end - start)).toString(), end < text.size() ? text[end] : QChar(),
            end + 1};
}

} // namespace

double StrToExtended(QStringView text)
{
    return ParseWithEitherSeparator(text).value_or(0);
}

bool StringIsFloat(QStringView text)
{
    return ParseWithEitherSeparator(text).has_value();
}

bool IsNumberWithoutSpaces(QStringView text)
{
    return StringIsFloat(text.toString().remove(u' '));
}

QString ExtendedToStr(double value)
{
    QString text = FloatToStr(value);
    if (DotDecimalSeparator)
        SwapChars(text, u',', u'.');
    return text;
}

int StrToLongInt(QStringView text)
{
    return StrToIntDef(text, 0);
}

int StringToInteger(QStringView text)
{
    const auto first = std::ranges::find_if(text, IsDigit);
    return StrToIntDef(QStringView(first, std::find_if_not(first, text.end(), IsDigit)), 0);
}

QString BoolToStr(bool value)
{
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

bool StrToBool(QStringView text)
{
    return text.startsWith(u'T') || text.startsWith(u't');
}

QString IntToStrZ(qint64 number, int width, bool zeros)
{
    return QString("%1").arg(number, std::max(width, 0), 10, QChar(zeros ? u'0' : u' '));
}

QString IntToPrezStr(qint64 number)
{
    QString text = QString::number(number);
    const qsizetype firstDigit = number < 0 ? 1 : 0;
    for (qsizetype gap = text.size() - 3; gap > firstDigit; gap -= 3)
        text.insert(gap, u' ');
    return text;
}

QString DoubleToStr(double value, int width, int decimals)
{
    return FloatToFixedStr(value, decimals, u'.').rightJustified(width);
}

QString StrToStrSp(QStringView text, int length)
{
    return text.toString().leftJustified(std::max(length, 0), u' ', true);
}

double Simple_RoundTo(double value, int digits)
{
    // A little over a half, so that a half that binary fractions hold as 0.4999... still goes up.
    constexpr double kHalf = 0.500000001;
    const double scale = std::pow(10.0, std::abs(static_cast<double>(digits)));
    const double scaled = digits < 0 ? value * scale : value / scale;
    // Past the digits that a double holds, it is already rounded; a step beyond its range rounds it to 0.
    if (!std::isfinite(scaled))
        return value;
    const double steps = std::trunc(scaled + std::copysign(kHalf, value));
    if (steps == 0)
        return 0;
    return digits < 0 ? steps / scale : steps * scale;
}

QString IntegerToRome(int number)
{
    QString text;
    for (const RomanNumeral& numeral : kRomanNumerals) {
        for (; number >= numeral.value; number -= numeral.value)
            text += numeral.text;
    }
    return text;
}

int RomeToInteger(QStringView text)
{
    int sum = 0;
    int sign = 1;
    int previous = 0;
    for (auto letter = text.rbegin(); letter != text.rend(); ++letter) {
        const int value = RomanDigitValue(letter->toUpper());
        if (value == 0)
            continue;
        if (value != previous)
            sign = value > previous ? 1 : -1;
        sum += sign * value;
        previous = value;
    }
    return sum;
}

QStringView TrimBlanks(QStringView text)
{
    while (!text.isEmpty() && IsBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && IsBlank(text.back()))
        text.chop(1);
    return text;
}

QString BezVnejsichMezer(QStringView text)
{
    return TrimBlanks(text).toString();
}

QString RemoveAllSpaces(QStringView text)
{
    return text.toString().removeIf(IsBlank);
}

QString TakeFromApos(QStringView text)
{
    const bool quoted = text.size() >= 2 && text.startsWith(u'\'') && text.endsWith(u'\'');
    return (quoted ? text.sliced(1).chopped(1) : text).toString();
}

bool ChangeCharInString(QString& text, QChar from, QChar to, bool all)
{
    const qsizetype first = from.isNull() ? -1 : text.indexOf(from);
    if (first < 0)
        return false;
    if (all)
        text.replace(from, to);
    else
        text[first] = to;
    return true;
}

void SwapChars(QString& text, QChar a, QChar b)
{
    const auto found = std::ranges::find_if(text, [a, b](QChar c) { return c == a || c == b; });
    if (found != text.end())
        *found = *found == a ? b : a;
}

int StringIntSum(QStringView text)
{
    unsigned sum = 0;
    for (const QChar c : text)
        sum += c.unicode();
    return static_cast<int>(sum);
}

int GetNameEndNumber(QStringView text)
{
    const qsizetype start = EndNumberStart(text);
    return start > 0 ? StrToInt(text.sliced(start)) : 0;
}

QString GetNameWithoutNumber(QStringView text)
{
    return text.first(EndNumberStart(text)).toString();
}

QString CheckClassName(const QString& name)
{
    return name.isEmpty() || name.front().toUpper() == u'T' ? name : u'T' + name;
}

SplitText StringAsParameter(QStringView text)
{
    return StringAsTwoParams(text, u'=');
}

SplitText StringAsParameterWS(QStringView text)
{
    return StringAsTwoParamsWS(text, u'=');
}

SplitText StringAsTwoParams(QStringView text, QChar separator)
{
    return SplitAt(text, text.indexOf(separator), TrimBlanks);
}

SplitText StringAsTwoParamsWS(QStringView text, QChar separator)
{
    return SplitAt(text, text.indexOf(separator), KeepBlanks);
}

SplitText StringAsParameterIgnoreBlock(QStringView text, QStringView blocks)
{
    return SplitAt(text, FindAnyOutsideBlock(text, u"=", blocks, 0), TrimBlanks);
}

DelimitedText ReadToDelimiter(QStringView text, QStringView delimiters, qsizetype start)
{
    return PieceBetween(text, start, FindAny(text, delimiters, start), KeepBlanks);
}

DelimitedText ReadToDelimiterWithoutWS(QStringView text, QStringView delimiters, qsizetype start)
{
    return PieceBetween(text, start, FindAny(text, delimiters, start), TrimBlanks);
}

DelimitedText ReadToDelimiterWithoutWSIgnoreBlock(QStringView text, QStringView delimiters,
                                                  QStringView blocks, qsizetype start)
{
    return PieceBetween(text, start, FindAnyOutsideBlock(text, delimiters, blocks, start), TrimBlanks);
}

} // namespace kib
