/*
 * Defines elements that each hold one simple value and convert it to and from the other simple
 * types. The base class declares the conversions as virtual methods that do nothing, a template
 * adds the stored value with its type tag and copying, and the concrete classes override the
 * conversions that make sense for them. Callers can thus work through the base without knowing the
 * class. A setter may refuse a value, so reading back after a write does not always give what was
 * written.
 */
#pragma once

#include "kernel/element.h"

/// Elements that hold one simple value: a script's variables, and a tool's parameters and results.
namespace kib {

// Only declared, because list_elements.h itself includes this header.
class TIntegerListElement;

// The order matters: the texts below and the name table in GetTypeAsString follow it, and
// TTypeTestElement publishes the numbers, with _String as 4.
enum TType { _Boolean, _Char, _Byte, _Float, _String, _Integer, _Pointer, _DateTime, _Other };
KIB_ENUM(TType, "_Boolean", "_Char", "_Byte", "_Float", "_String", "_Integer", "_Pointer", "_DateTime",
         "_Other")

/// A value that can be read and written as any simple type. A conversion that a class does not have reads
/// as 0 or empty and writes nothing.
class TTypeElement : public TOwnerElement {
    KIB_CLASS(TTypeElement, TOwnerElement)

public:
    // A class that keeps _Other has an empty type name, and the base SelfCopy returns null for it.
    virtual TType GetType() const { return _Other; }
    QString GetTypeAsString() const;
    QString GetUpperName() const { return GetName().toUpper(); }
    /// A new element with the same name and value.
    virtual Owned<TTypeElement> SelfCopy() const;

    virtual QString GetAsString() const { return {}; }
    virtual void SetAsString(const QString& /*text*/) {}
    // ISO text is the plain text unless a class overrides the pair, as TDateTimeElement does.
    virtual QString GetAsISOString() const { return GetAsString(); }
    virtual void SetAsISOString(const QString& text) { SetAsString(text); }
    virtual int GetAsInteger() const { return 0; }
    virtual void SetAsInteger(int /*value*/) {}
    virtual double GetAsFloat() const { return 0; }
    virtual void SetAsFloat(double /*value*/) {}
    virtual bool GetAsBoolean() const { return false; }
    virtual void SetAsBoolean(bool /*value*/) {}
    virtual quint8 GetAsByte() const { return 0; }
    virtual void SetAsByte(quint8 /*value*/) {}
    virtual QChar GetAsChar() const { return {}; }
    virtual void SetAsChar(QChar /*value*/) {}
    virtual TDateTime GetAsDateTime() const { return 0; }
    virtual void SetAsDateTime(TDateTime /*value*/) {}
    virtual Object* GetAsPointer() const { return nullptr; }
    virtual void SetAsPointer(Object* /*value*/) {}
};

/// What the value classes below share. Each is made by New<T>(value) or New<T>(name, value).
template <class V, TType type>
class TypedValueElement : public TTypeElement {
public:
    TypedValueElement() = default;
    explicit TypedValueElement(V value) : FValue(std::move(value)) {}
    // FName belongs to a base class, so it can only be assigned in the body, not initialised in
    // the list.
    TypedValueElement(const QString& name, V value) : FValue(std::move(value)) { FName = name; }

    TType GetType() const override { return type; }
    Owned<TTypeElement> SelfCopy() const override
    {
        // The base makes an element of the same class and sets its name; only FValue is added
        // here. A field that a derived class declares is not carried over unless that class
        // overrides SelfCopy.
        Owned<TTypeElement> copy = TTypeElement::SelfCopy();
        static_cast<TypedValueElement&>(*copy).FValue = FValue;
        return copy;
    }

    // The braces make an element built without a value start at false, 0, empty or null, not at an
    // undefined value.
    V FValue{};
};

class TBooleanElement : public TypedValueElement<bool, _Boolean> {
    // The base named here is TTypeElement, as the template in between has no KIB_CLASS of its own.
    // The other value classes do the same.
    KIB_CLASS(TBooleanElement, TTypeElement)

public:
    using TypedValueElement::TypedValueElement;

    QString GetAsString() const override { return FValue ? "true" : "false"; }
    void SetAsString(const QString& text) override;
    bool GetAsBoolean() const override { return FValue; }
    void SetAsBoolean(bool value) override { FValue = value; }
    // True reads as 1 here, but as 0 through GetAsInteger and GetAsFloat, which this class does
    // not override.
    quint8 GetAsByte() const override { return FValue; }
    void SetAsByte(quint8 value) override { FValue = value != 0; }
};

class TCharElement : public TypedValueElement<QChar, _Char> {
    KIB_CLASS(TCharElement, TTypeElement)

public:
    using TypedValueElement::TypedValueElement;

    // A character that was never set is U+0000 and gives a text of length 1, not an empty one.
    QString GetAsString() const override { return FValue; }
    void SetAsString(const QString& text) override;
    int GetAsInteger() const override { return FValue.unicode(); }
    void SetAsInteger(int value) override;
    // Only the low byte of the UTF-16 unit: U+0161 reads as 97 here and as 353 through
    // GetAsInteger.
    quint8 GetAsByte() const override { return FValue.cell(); }
    void SetAsByte(quint8 value) override { FValue = QChar(value); }
    QChar GetAsChar() const override { return FValue; }
    void SetAsChar(QChar value) override { FValue = value; }
};

class TByteElement : public TypedValueElement<quint8, _Byte> {
    KIB_CLASS(TByteElement, TTypeElement)

public:
    using TypedValueElement::TypedValueElement;

    QString GetAsString() const override { return QString::number(FValue); }
    void SetAsString(const QString& text) override;
    int GetAsInteger() const override { return FValue; }
    void SetAsInteger(int value) override;
    double GetAsFloat() const override { return FValue; }
    void SetAsFloat(double value) override;
    bool GetAsBoolean() const override { return FValue != 0; }
    void SetAsBoolean(bool value) override { FValue = value; }
    quint8 GetAsByte() const override { return FValue; }
    void SetAsByte(quint8 value) override { FValue = value; }
    QChar GetAsChar() const override { return QChar(FValue); }
    // Goes through the integer setter for its range check, so a character above U+00FF leaves the
    // byte unchanged.
    void SetAsChar(QChar value) override { SetAsInteger(value.unicode()); }
};

/// What floats and dates share.
template <TType type>
class RealValueElement : public TypedValueElement<double, type> {
public:
    using TypedValueElement<double, type>::TypedValueElement;

    // Cut towards zero; 0 if the result does not fit an int.
    int GetAsInteger() const override;
    void SetAsInteger(int value) override { this->FValue = value; }
    double GetAsFloat() const override { return this->FValue; }
    void SetAsFloat(double value) override { this->FValue = value; }
    // A date is kept as a plain double, so floats and dates convert into each other without any
    // change of the number.
    TDateTime GetAsDateTime() const override { return this->FValue; }
    void SetAsDateTime(TDateTime value) override { this->FValue = value; }
};
// Keeps other source files from instantiating the class themselves; type_elements.cpp does it,
// where the body of GetAsInteger is.
extern template class RealValueElement<_Float>;
extern template class RealValueElement<_DateTime>;

class TFloatElement : public RealValueElement<_Float> {
    KIB_CLASS(TFloatElement, TTypeElement)

public:
    using RealValueElement::RealValueElement;

    /// Exponential: " 1.50000000000000E+0000".
    QString GetAsString() const override;
    void SetAsString(const QString& text) override;
};

class TDateTimeElement : public RealValueElement<_DateTime> {
    KIB_CLASS(TDateTimeElement, TTypeElement)

public:
    using RealValueElement::RealValueElement;

    QString GetAsString() const override;
    void SetAsString(const QString& text) override;
    QString GetAsISOString() const override;
    // Takes ISO text only and sets 0 for any other, while SetAsString also tries the second date
    // form.
    void SetAsISOString(const QString& text) override;
};

class TStringElement : public TypedValueElement<QString, _String> {
    KIB_CLASS(TStringElement, TTypeElement)

public:
    using TypedValueElement::TypedValueElement;

    QString GetAsString() const override { return FValue; }
    void SetAsString(const QString& text) override { FValue = text; }
    // Text that is no integer reads as 0; call GetLongInt to choose another fallback.
    int GetAsInteger() const override { return GetLongInt(0); }
    void SetAsInteger(int value) override { FValue = QString::number(value); }
    double GetAsFloat() const override;
    void SetAsFloat(double value) override;
    /// A number other than 0, "TRUE" or "ANO".
    bool GetAsBoolean() const override;
    void SetAsBoolean(bool value) override;

    // Without a name this gives "=value", which SetNameIsValue ignores, so only a named element
    // can be restored from this text.
    QString GetNameIsValue() const { return GetName() + '=' + FValue; }
    /// "a=b" sets both; "abc" and "abc=" set only the value; "=b" does nothing.
    void SetNameIsValue(const QString& text);

    /// The fallback if the text is no such number. GetDouble takes only the decimal comma.
    int GetLongInt(int fallback) const;
    // GetAsFloat parses with a different function, so the two can disagree about the same text.
    double GetDouble(double fallback) const;
    /// The integers in the text; null if there is none.
    Owned<TIntegerListElement> CreateIntegerList() const;
};

class TPathElement : public TStringElement {
    // Still reports _String as its type; only the class tells a path from other text.
    KIB_CLASS(TPathElement, TStringElement)

public:
    using TStringElement::TStringElement;
};

class TIntegerElement : public TypedValueElement<int, _Integer> {
    KIB_CLASS(TIntegerElement, TTypeElement)

public:
    using TypedValueElement::TypedValueElement;

    QString GetAsString() const override { return QString::number(FValue); }
    void SetAsString(const QString& text) override;
    int GetAsInteger() const override { return FValue; }
    void SetAsInteger(int value) override { FValue = value; }
    double GetAsFloat() const override { return FValue; }
    void SetAsFloat(double value) override;
    bool GetAsBoolean() const override { return FValue != 0; }
    void SetAsBoolean(bool value) override { FValue = value; }
    // Out of range reads as 0 and does not wrap: 300 gives 0, not 44.
    quint8 GetAsByte() const override { return std::in_range<quint8>(FValue) ? FValue : 0; }
    void SetAsByte(quint8 value) override { FValue = value; }
    // Here the object is kept only as its handle number and looked up at each read, whereas
    // TPointerElement holds a Ref.
    Object* GetAsPointer() const override { return ObjectOfHandle(FValue); }
    void SetAsPointer(Object* value) override { FValue = HandleOf(value); }
};

/// Refers to an object without owning it. As a number or a text it is the object's handle.
class TPointerElement : public TypedValueElement<Ref<Object>, _Pointer> {
    KIB_CLASS(TPointerElement, TTypeElement)

public:
    using TypedValueElement::TypedValueElement;

    QString GetAsString() const override { return QString::number(GetAsInteger()); }
    void SetAsString(const QString& text) override;
    int GetAsInteger() const override { return HandleOf(FValue); }
    // Takes a handle, not an address, and looks up its object at once.
    void SetAsInteger(int value) override { FValue = ObjectOfHandle(value); }
    Object* GetAsPointer() const override { return FValue; }
    void SetAsPointer(Object* value) override { FValue = value; }
    // FValue may refer to any Object, so this narrows it to TElement for the "_Element" property.
    TElement* GetElement() const { return As<TElement>(FValue.Get()); }

    // Independent of FValue: no setter here updates it when the reference changes.
    QString FaClassName;
};

/// For trying out enumerated properties from a script.
class TTypeTestElement : public TOwnerElement {
    KIB_CLASS(TTypeTestElement, TOwnerElement)

public:
    // Published three times: as the enum, as its number and as its text.
    TType FTyp = _Boolean;
};

} // namespace kib
