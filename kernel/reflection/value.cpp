/*
 * Converts a Value to the type that the caller asks for. A held value of that type is returned as
 * it is; most others go through ToText and are parsed from there, so text is the common form
 * between types. ToOrdinal falls back on ToInteger, which in turn falls back on the leading digits
 * of the text.
 */
#include "kernel/reflection/value.h"

#include "kernel/text/string_utils.h"
#include "platform/core/numbers.h"

#include <limits>

namespace kib {
namespace {

/// The digits at the start of a text that is not a whole number as it stands. The sign does not count then.
qint64 LeadingDigits(QStringView text)
{
    text = TrimBlanks(text);
    if (text.startsWith(u'-') || text.startsWith(u'+'))
        text = text.mid(1);
    // "12abc" gives 12; "$1Fz" is read in base 16 as 1 * 16 + 15 = 31.
    int base = 10;
    for (const QStringView prefix : {QStringView(u"$"), QStringView(u"x"), QStringView(u"0x")}) {
        if (text.startsWith(prefix, Qt::CaseInsensitive)) {
            text = text.mid(prefix.size());
            base = 16;
            break;
        }
    }
    qint64 number = 0;
    for (const QChar character : text) {
        const int digit = int(DigitValue(character));
        // The limit is that of int, tested before multiplying: "2147483648abc" stops before the 8
        // and gives 214748364.
        if (digit >= base || number > (std::numeric_limits<int>::max() - digit) / base)
            break;
        number = number * base + digit;
    }
    return number;
}

} // namespace

Value::Value(const Value&) = default;
Value::Value(Value&&) noexcept = default;
Value& Value::operator=(const Value&) = default;
Value& Value::operator=(Value&&) noexcept = default;
Value::~Value() = default;

QString Value::ToText() const
{
    switch (GetType()) {
    case Type::None:
        break;
    case Type::Boolean:
        return std::get<bool>(data_) ? QStringLiteral("True") : QStringLiteral("False");
    case Type::Integer:
        return QString::number(std::get<qint64>(data_));
    case Type::Float:
        return ExtendedToStr(std::get<double>(data_));
    case Type::Text:
        return std::get<QString>(data_);
    case Type::Enumerator:
        return std::get<Enumerator>(data_).name;
    case Type::Object:
        // The handle is what ToObject looks up again when it is given text.
        return QString::number(HandleOf(std::get<Object*>(data_)));
    case Type::Bytes:
        return QString::fromLatin1(std::get<QByteArray>(data_).toBase64());
    }
    return {};
}

qint64 Value::ToInteger() const
{
    if (const auto* number = std::get_if<qint64>(&data_))
        return *number;
    // A double goes this way too: 2.5 is no whole number, so its leading digits give 2.
    const QString text = ToText();
    const std::optional<qint64> whole = TryStrToInt64(text);
    return whole ? *whole : LeadingDigits(text);
}

double Value::ToFloat() const
{
    if (const auto* number = std::get_if<double>(&data_))
        return *number;
    // Beyond 2^53 the cast rounds: 9007199254740993 becomes 9007199254740992.
    if (const auto* number = std::get_if<qint64>(&data_))
        return static_cast<double>(*number);
    return StrToExtended(ToText());
}

bool Value::ToBoolean() const
{
    const auto* flag = std::get_if<bool>(&data_);
    return flag ? *flag : StrToBool(ToText());
}

Object* Value::ToObject() const
{
    const auto* object = std::get_if<Object*>(&data_);
    // A held pointer is returned without a lookup, so the caller must know that the object still
    // lives. Text that is no whole number is looked up as handle 0.
    return object ? *object : ObjectOfHandle(TryStrToInt64(ToText()).value_or(0));
}

QByteArray Value::ToBytes() const
{
    const auto* bytes = std::get_if<QByteArray>(&data_);
    return bytes ? *bytes : QByteArray::fromBase64(ToText().toLatin1());
}

qint64 Value::ToOrdinal() const
{
    // Flags and enumerators are taken before ToInteger, which would see only their text, such as
    // "True".
    if (const auto* flag = std::get_if<bool>(&data_))
        return *flag;
    const auto* enumerator = std::get_if<Enumerator>(&data_);
    return enumerator ? enumerator->ordinal : ToInteger();
}

bool Value::operator==(const Value& other) const
{
    // Nothing is converted: the integer 1 and the text "1" are unequal.
    return data_ == other.data_;
}

} // namespace kib
