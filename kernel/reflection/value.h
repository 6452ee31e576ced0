#pragma once

#include "kernel/reflection/object.h"

#include <QByteArray>
#include <QString>

#include <span>
#include <variant>

/// Makes an enumeration publishable by naming its values, which must be 0, 1, 2 and so on. Stands in
/// namespace kib, anywhere before the first property of that type.
#define KIB_ENUM(Type, ...)                                                                                  \
    [[maybe_unused]] inline ::kib::EnumNames EnumNamesOf(Type)                                               \
    {                                                                                                        \
        static constexpr const char* names[] = {__VA_ARGS__};                                                \
        return names;                                                                                        \
    }

namespace kib {

using EnumNames = std::span<const char* const>;

/// The value of a property, an argument or a result, in its own type.
///
/// Each To...() answers the value itself if it has that type, and otherwise reads the value's text. So a
/// typed reader and a reader of texts always agree.
class Value {
public:
    enum class Type { None, Boolean, Integer, Float, Text, Enumerator, Object, Bytes };

    struct Enumerator {
        int ordinal;
        const char* name;

        bool operator==(const Enumerator& other) const { return ordinal == other.ordinal; }
    };

    /// No value: what an unknown or write-only property reads as. Its text is empty.
    Value() = default;
    template <std::same_as<bool> B>
    Value(B value) : data_(value)
    {
    }
    template <std::integral I>
    requires(!std::same_as<I, bool>) Value(I value) : data_(static_cast<qint64>(value)) {}
    Value(double value) : data_(value) {}
    Value(QString text) : data_(std::move(text)) {}
    Value(const char* text) : data_(QString(text)) {}
    Value(Enumerator value) : data_(value) {}
    Value(Object* object) : data_(object) {}
    Value(std::nullptr_t) : data_(static_cast<Object*>(nullptr)) {}
    explicit Value(QByteArray bytes) : data_(std::move(bytes)) {}

    Value(const Value&);
    Value(Value&&) noexcept;
    Value& operator=(const Value&);
    Value& operator=(Value&&) noexcept;
    ~Value();

    Type GetType() const { return static_cast<Type>(data_.index()); }
    bool IsNone() const { return GetType() == Type::None; }

    /// "True" or "False", a number, an enumerator's name, an object's handle ("0" for none), bytes in Base64.
    QString ToText() const;
    /// The digits that a text begins with: "12 a" gives 12, "a" gives 0.
    qint64 ToInteger() const;
    /// Either decimal separator; 0 for a text that is no number.
    double ToFloat() const;
    /// A text is true if it begins with T.
    bool ToBoolean() const;
    /// A number or a text is taken as a handle.
    Object* ToObject() const;
    QByteArray ToBytes() const;
    /// Like ToInteger, but a Boolean or an enumerator gives its position.
    qint64 ToOrdinal() const;

    bool operator==(const Value& other) const;

private:
    /// An object is not tracked, so a value that holds one must not be kept.
    std::variant<std::monostate, bool, qint64, double, QString, Enumerator, Object*, QByteArray> data_;
};

} // namespace kib
