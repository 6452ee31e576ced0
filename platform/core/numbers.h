#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <climits>
#include <cmath>
#include <iterator>
#include <optional>
#include <string_view>

/// Numbers as text, in the Czech locale whatever the machine says, and number formats of files.
/// Texts round the 15 significant decimal digits of a value, halves away from zero: 2.675 shows as 2,68.
namespace kib {

inline constexpr char16_t kDecimalSeparator = u',';
inline constexpr char16_t kThousandSeparator = u' ';

/// '0' to '9' only: no other script's digits.
constexpr bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

/// The value of a decimal or hexadecimal digit of either case; 16 for any other character.
constexpr unsigned DigitValue(QChar c)
{
    if (IsDigit(c))
        return c.unicode() - u'0';
    const unsigned small = c.unicode() | 0x20;
    return small >= u'a' && small <= u'f' ? small - u'a' + 10 : 16;
}

/// The shortest text of at most 15 significant digits: "12,75", "1E20", "1,5E-7", "NAN", "INF".
QString FloatToStr(double value);

/// The shortest text of 15 to 17 significant digits that reads back as the value itself, the sign of zero
/// too: "0,30000000000000004", "1,7976931348623157E308", "-0". For a value that is kept in a text file and
/// read again, where FloatToStr would change its last digits.
QString FloatToExactStr(double value, char16_t separator = kDecimalSeparator);

/// Like FloatToStr, with another number of significant digits (1 to 17).
QString FloatToGeneralStr(double value, int precision, char16_t separator = kDecimalSeparator);

/// Exactly that many decimals: "12,50". A value that rounds to zero has no sign.
QString FloatToFixedStr(double value, int decimals, char16_t separator = kDecimalSeparator);

/// `precision` significant digits and a signed exponent of at least `exponentDigits`: "1,25E+003".
QString FloatToExponentialStr(double value, int precision = 15, int exponentDigits = 0,
                              char16_t separator = kDecimalSeparator);

/// By a pattern such as "0.00", "0.###", "#,##0.0" or "000": '0' is a digit, '#' a digit if needed, '.' the
/// decimal comma, ',' asks for groups of thousands. Other and quoted characters stand for themselves.
/// Up to three patterns separated by ';' serve positive, negative and zero values.
QString FormatFloat(QStringView pattern, double value);

/// A plain decimal without sign (digits, and digits after the separator) whose digits make an integer of at most
/// 2^53, with at most 22 of them after the separator: that integer and the power of ten are both exact doubles, so
/// that one division gives the same correctly rounded value as a full parse, in a fraction of its time. Anything
/// else (a sign, blanks, an exponent, more digits) has none here.
std::optional<double> ShortDecimal(QStringView text, char16_t separator);
/// The same of single-byte text, whose bytes above 127 are no digits in any code page.
std::optional<double> ShortDecimal(std::string_view text, char separator);

/// A number with a decimal comma and an optional exponent; blanks around it are allowed.
std::optional<double> TryStrToFloat(QStringView text);
/// The same with the given separator in place of the comma.
std::optional<double> TryStrToFloat(QStringView text, char16_t separator);

/// Leading blanks, a sign, then decimal digits, or hexadecimal ones after "$" or "0x".
/// Hexadecimal numbers may use all bits: "$FFFFFFFF" is -1.
std::optional<int> TryStrToInt(QStringView text);
std::optional<qint64> TryStrToInt64(QStringView text);

/// These throw ConvertError.
double StrToFloat(QStringView text);
int StrToInt(QStringView text);
qint64 StrToInt64(QStringView text);

int StrToIntDef(QStringView text, int fallback);
double StrToFloatDef(QStringView text, double fallback);

/// The nearest integer, halves to the even one. Saturates; not-a-number gives 0.
qint64 RoundToEven(double value);

/// The value held within the range of int: what a sum or a product of ints reckoned in 64 bits gives where a
/// damaged file's number lies at an end of that range.
constexpr int SaturatedInt(qint64 value)
{
    return value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : int(value);
}

/// Ten to a whole power, as std::pow gives it: from a table for the powers that a double holds exactly (0 to
/// 22), so that roundings to a number of decimals and readings of decimals make no call for it.
inline double PowerOfTen(int exponent)
{
    static constexpr double kExact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (exponent >= 0 && exponent < int(std::size(kExact)))
        return kExact[exponent];
    return std::pow(10.0, exponent);
}

/// The 80-bit float of stored files, least significant byte first.
std::array<quint8, 10> ToExtended80(double value);
double FromExtended80(const quint8* bytes);

/// The 48-bit real of older files, with a 39-bit mantissa. Values beyond its range saturate or become 0.
std::array<quint8, 6> ToReal48(double value);
double FromReal48(const quint8* bytes);
/// What a value becomes when it is kept as a 48-bit real.
double RoundToReal48(double value);

} // namespace kib
