#include "platform/core/numbers.h"

#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace kib {

namespace {

constexpr int kSignificantDigits = 15;
constexpr int kMaxDigits = 17;
/// General texts of smaller values use an exponent.
constexpr int kSmallestPlainExponent = -4;

/// A finite value as decimal digits, without trailing zeros. Zero has no digits and no sign.
class Decimal {
public:
    explicit Decimal(double value, int precision = kSignificantDigits) : negative_(value < 0)
    {
        char text[32];
        const char* end = std::to_chars(text, std::end(text), std::abs(value), std::chars_format::scientific,
                                        std::clamp(precision, kSignificantDigits, kMaxDigits) - 1)
                              .ptr;
        const char* c = text;
        for (; *c != 'e'; ++c) {
            if (*c != '.')
                digits_[count_++] = *c;
        }
        std::from_chars(c[1] == '+' ? c + 2 : c + 1, end, exponent_);
        RoundToDigits(precision);
    }

    void RoundToDecimals(int decimals) { RoundToDigits(exponent_ + 1 + decimals); }

    bool IsZero() const { return count_ == 0; }
    bool IsNegative() const { return negative_; }
    /// The power of ten of the first digit.
    int Exponent() const { return exponent_; }
    int DigitCount() const { return count_; }
    int IntegerDigits() const { return IsZero() ? 0 : std::max(exponent_ + 1, 0); }
    int Decimals() const { return std::max(count_ - exponent_ - 1, 0); }

    QChar DigitAt(int power) const
    {
        const int index = exponent_ - power;
        return QLatin1Char(index >= 0 && index < count_ ? digits_[index] : '0');
    }

    /// The sign and the digits of the powers from `first` to `last`, with the separator after `units`.
    QString Text(int first, int units, int last, char16_t separator) const
    {
        QString text(negative_ + (first - last + 1) + (last < units), Qt::Uninitialized);
        QChar* out = text.data();
        if (negative_)
            *out++ = u'-';
        for (int power = first; power >= last; --power) {
            if (power == units - 1)
                *out++ = separator;
            *out++ = DigitAt(power);
        }
        return text;
    }

    QString FixedText(int decimals, char16_t separator) const
    {
        return Text(std::max(exponent_, 0), 0, -decimals, separator);
    }

    QString MantissaText(int digits, char16_t separator) const
    {
        return Text(exponent_, exponent_, exponent_ - digits + 1, separator);
    }

private:
    void RoundToDigits(int wanted)
    {
        if (wanted < count_) {
            const bool up = wanted >= 0 && digits_[wanted] >= '5';
            count_ = std::max(wanted, 0);
            if (up)
                Increment();
        }
        while (count_ > 0 && digits_[count_ - 1] == '0')
            --count_;
        if (IsZero()) {
            exponent_ = 0;
            negative_ = false;
        }
    }

    void Increment()
    {
        while (count_ > 0 && digits_[count_ - 1] == '9')
            --count_;
        if (count_ > 0) {
            ++digits_[count_ - 1];
            return;
        }
        digits_[count_++] = '1';
        ++exponent_;
    }

    char digits_[kMaxDigits];
    int count_ = 0;
    int exponent_ = 0;
    bool negative_;
};

QString NonFiniteText(double value)
{
    return std::isnan(value) ? "NAN" : value < 0 ? "-INF" : "INF";
}

/// One section of a FormatFloat pattern.
struct Pattern {
    struct Item {
        enum class Kind { Literal, Digit, Separator } kind;
        QChar literal = {};
    };

    QVarLengthArray<Item, 16> items;
    int integerPlaces = 0;
    int requiredIntegers = 0;
    int decimalPlaces = 0;
    int requiredDecimals = 0;
    bool hasSeparator = false;
    bool grouped = false;

    void AddDigit(bool required)
    {
        items.push_back({Item::Kind::Digit});
        if (hasSeparator) {
            ++decimalPlaces;
            if (required)
                requiredDecimals = decimalPlaces;
        } else {
            ++integerPlaces;
            if (required || requiredIntegers > 0)
                ++requiredIntegers;
        }
    }
};

/// Positive, negative and zero, seldom more; a pattern is parsed at every call, so it stays off the heap.
using Sections = QVarLengthArray<Pattern, 3>;

Sections ParseSections(QStringView text)
{
    Sections sections(1);
    QChar quote;
    for (const QChar c : text) {
        Pattern& pattern = sections.back();
        if (!quote.isNull()) {
            if (c == quote)
                quote = {};
            else
                pattern.items.push_back({Pattern::Item::Kind::Literal, c});
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            sections.emplace_back();
        } else if (c == u'0' || c == u'#') {
            pattern.AddDigit(c == u'0');
        } else if (c == u',') {
            pattern.grouped = true;
        } else if (c != u'.') {
            pattern.items.push_back({Pattern::Item::Kind::Literal, c});
        } else if (!std::exchange(pattern.hasSeparator, true)) {
            pattern.items.push_back({Pattern::Item::Kind::Separator});
        }
    }
    return sections;
}

/// The sign, when asked for, comes first.
QString ApplyPattern(const Pattern& pattern, const Decimal& number, bool negative)
{
    const int lastPower = -std::max(number.Decimals(), pattern.requiredDecimals);
    int nextPower = std::max(number.IntegerDigits(), pattern.requiredIntegers) - 1;
    // Room for the sign, a group of thousands, the digits, the decimal comma and a few literals.
    QVarLengthArray<char16_t, 64> text;
    if (negative)
        text.push_back(u'-');
    // The first place takes all the digits that the pattern has no place for.
    const auto writeDownTo = [&](int power) {
        for (; nextPower >= std::max(power, lastPower); --nextPower) {
            text.push_back(number.DigitAt(nextPower).unicode());
            if (pattern.grouped && nextPower > 0 && nextPower % 3 == 0)
                text.push_back(kThousandSeparator);
        }
    };

    int place = pattern.integerPlaces;
    for (const auto& [kind, literal] : pattern.items) {
        if (kind == Pattern::Item::Kind::Literal) {
            text.push_back(literal.unicode());
        } else if (kind == Pattern::Item::Kind::Digit) {
            writeDownTo(--place);
        } else {
            writeDownTo(0);
            if (lastPower < 0)
                text.push_back(kDecimalSeparator);
        }
    }
    return QString(reinterpret_cast<const QChar*>(text.constData()), text.size());
}

} // namespace

QString FloatToStr(double value)
{
    return FloatToGeneralStr(value, kSignificantDigits);
}

QString FloatToGeneralStr(double value, int precision, char16_t separator)
{
    if (!std::isfinite(value))
        return NonFiniteText(value);
    precision = std::clamp(precision, 1, kMaxDigits);
    const Decimal number(value, precision);
    if (number.Exponent() >= kSmallestPlainExponent && number.Exponent() < precision)
        return number.FixedText(number.Decimals(), separator);
    return number.MantissaText(number.DigitCount(), separator) + u'E' + QString::number(number.Exponent());
}

QString FloatToExactStr(double value, char16_t separator)
{
    if (value == 0)
        return std::signbit(value) ? QStringLiteral("-0") : QStringLiteral("0");
    for (int precision = kSignificantDigits; std::isfinite(value) && precision < kMaxDigits; ++precision) {
        const QString text = FloatToGeneralStr(value, precision, separator);
        if (TryStrToFloat(text, separator) == value)
            return text;
    }
    return FloatToGeneralStr(value, kMaxDigits, separator);
}

QString FloatToFixedStr(double value, int decimals, char16_t separator)
{
    constexpr int kMaxDecimals = 340;
    if (!std::isfinite(value))
        return NonFiniteText(value);
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    Decimal number(value);
    number.RoundToDecimals(decimals);
    return number.FixedText(decimals, separator);
}

QString FloatToExponentialStr(double value, int precision, int exponentDigits, char16_t separator)
{
    if (!std::isfinite(value))
        return NonFiniteText(value);
    precision = std::max(precision, 1);
    const Decimal number(value, precision);
    return number.MantissaText(precision, separator) + (number.Exponent() < 0 ? "E-" : "E+") +
           QString::number(std::abs(number.Exponent())).rightJustified(exponentDigits, u'0');
}

QString FormatFloat(QStringView pattern, double value)
{
    constexpr qsizetype kNegativeSection = 1;
    constexpr qsizetype kZeroSection = 2;

    const Sections sections = ParseSections(pattern);
    const auto has = [&](qsizetype index) { return index < sections.size() && !sections[index].items.empty(); };
    if (!has(0) || !std::isfinite(value))
        return FloatToStr(value);

    qsizetype section = value < 0 && has(kNegativeSection) ? kNegativeSection : 0;
    Decimal number(value);
    number.RoundToDecimals(sections[section].decimalPlaces);
    if (number.IsZero())
        section = has(kZeroSection) ? kZeroSection : 0;

    return ApplyPattern(sections[section], number, number.IsNegative() && section == 0);
}

} // namespace kib
