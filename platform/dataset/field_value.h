#pragma once

#include <QByteArray>
#include <QString>

#include <variant>
#include <vector>

namespace kib {

/// What one cell of a table holds: nothing, a whole number, a real, a text or bytes. A truth value is the
/// whole number 0 or 1, and a date is the real of its TDateTime; the column's type tells them apart.
class FieldValue {
public:
    FieldValue() = default;
    FieldValue(int value) : value_(qint64(value)) {}
    FieldValue(qint64 value) : value_(value) {}
    FieldValue(double value) : value_(value) {}
    FieldValue(QString value) : value_(std::move(value)) {}
    FieldValue(const char* value) : value_(QString::fromUtf8(value)) {}
    FieldValue(QByteArray value) : value_(std::move(value)) {}

    bool IsNull() const { return value_.index() == 0; }
    /// Null or the empty text. Table files cannot tell the two apart, so searches do not either.
    bool IsBlank() const { return IsNull() || (Text() && Text()->isEmpty()); }

    /// Each is null unless the value is of that kind.
    const qint64* Integer() const { return std::get_if<qint64>(&value_); }
    const double* Real() const { return std::get_if<double>(&value_); }
    const QString* Text() const { return std::get_if<QString>(&value_); }
    const QByteArray* Bytes() const { return std::get_if<QByteArray>(&value_); }

    bool operator==(const FieldValue&) const = default;

private:
    std::variant<std::monostate, qint64, double, QString, QByteArray> value_;
};

/// Values for the leading columns of an order, such as {12, "A"}.
using KeyValues = std::vector<FieldValue>;

/// The order of keys in every store: blanks, then numbers, then texts by character code, so that case counts.
/// Answers a negative number, zero or a positive number.
int CompareValues(const FieldValue& a, const FieldValue& b);

} // namespace kib
