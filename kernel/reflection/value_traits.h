#pragma once

#include "kernel/reflection/class_info.h"

#include <QFlags>

namespace kib {

/// How a C++ type appears by name: its kind, and the way into and out of a Value. `From` is given what
/// TypeInfo::Convert made. Specialise it to publish a further type.
template <class V>
struct ValueTraits;

template <>
struct ValueTraits<bool> {
    static constexpr const char* kNames[] = {"False", "True"};
    static TypeInfo Type() { return {tkEnumeration, kNames}; }
    static Value To(bool value) { return value; }
    static bool From(const Value& value) { return value.ToOrdinal() != 0; }
};

template <std::integral V>
struct ValueTraits<V> {
    static TypeInfo Type() { return {sizeof(V) > 4 ? tkInt64 : tkInteger}; }
    static Value To(V value) { return value; }
    static V From(const Value& value) { return static_cast<V>(value.ToInteger()); }
};

template <std::floating_point V>
struct ValueTraits<V> {
    static TypeInfo Type() { return {tkFloat}; }
    static Value To(V value) { return static_cast<double>(value); }
    static V From(const Value& value) { return static_cast<V>(value.ToFloat()); }
};

template <>
struct ValueTraits<QString> {
    static TypeInfo Type() { return {tkUString}; }
    static Value To(QString value) { return value; }
    static QString From(const Value& value) { return value.ToText(); }
};

template <>
struct ValueTraits<QChar> {
    static TypeInfo Type() { return {tkWChar}; }
    static Value To(QChar value) { return QString(value); }
    static QChar From(const Value& value)
    {
        const QString text = value.ToText();
        return text.isEmpty() ? QChar() : text.front();
    }
};

template <>
struct ValueTraits<char> {
    static TypeInfo Type() { return {tkChar}; }
    static Value To(char value) { return QString(QChar::fromLatin1(value)); }
    static char From(const Value& value) { return static_cast<char>(ValueTraits<QChar>::From(value).cell()); }
};

template <>
struct ValueTraits<QByteArray> {
    static TypeInfo Type() { return {tkDynArray}; }
    static Value To(QByteArray value) { return Value(std::move(value)); }
    static QByteArray From(const Value& value) { return value.ToBytes(); }
};

template <>
struct ValueTraits<Value> {
    static TypeInfo Type() { return {tkVariant}; }
    static Value To(Value value) { return value; }
    static Value From(const Value& value) { return value; }
};

/// An enumeration that KIB_ENUM has named.
template <class V>
requires std::is_enum_v<V>
struct ValueTraits<V> {
    static TypeInfo Type() { return {tkEnumeration, EnumNamesOf(V{})}; }
    static Value To(V value)
    {
        const EnumNames names = EnumNamesOf(value);
        const auto ordinal = static_cast<size_t>(value);
        return Value::Enumerator{static_cast<int>(value), ordinal < names.size() ? names[ordinal] : ""};
    }
    static V From(const Value& value) { return static_cast<V>(value.ToOrdinal()); }
};

/// A set, which appears as its bit mask.
template <class E>
struct ValueTraits<QFlags<E>> {
    static TypeInfo Type() { return {tkSet}; }
    static Value To(QFlags<E> value) { return static_cast<quint32>(value.toInt()); }
    static QFlags<E> From(const Value& value)
    {
        return QFlags<E>::fromInt(static_cast<typename QFlags<E>::Int>(value.ToInteger()));
    }
};

template <class T>
struct ValueTraits<T*> {
    using Plain = std::remove_const_t<T>;
    static TypeInfo Type() { return {tkClass, {}, &Plain::StaticClass}; }
    static Value To(T* object) { return static_cast<Object*>(const_cast<Plain*>(object)); }
    static Plain* From(const Value& value) { return As<Plain>(value.ToObject()); }
};

template <class T>
struct ValueTraits<Ref<T>> : ValueTraits<T*> {
};

/// A result that the caller takes over, or a field that owns its element.
template <class T>
struct ValueTraits<Owned<T>> : ValueTraits<T*> {
    static Value To(const Owned<T>& field) { return ValueTraits<T*>::To(field.Get()); }
    static Value To(Owned<T>&& result) { return ValueTraits<T*>::To(result.Release()); }
    static Owned<T> From(const Value& value) { return Owned<T>(ValueTraits<T*>::From(value)); }
};

template <class V>
using TraitsOf = ValueTraits<std::remove_cvref_t<V>>;

template <class V>
Value ToValue(V&& value)
{
    return TraitsOf<V>::To(std::forward<V>(value));
}

/// The value as a property of type V would take it.
template <class V>
V FromValue(const Value& value)
{
    return ValueTraits<V>::From(ValueTraits<V>::Type().Convert(value));
}

} // namespace kib
