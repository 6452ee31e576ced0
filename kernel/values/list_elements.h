#pragma once

#include "kernel/entity.h"
#include "kernel/values/type_elements.h"

namespace kib {

/// A list of integers, each a TIntegerElement.
class TIntegerListElement : public TOwnerEntity {
    KIB_CLASS(TIntegerListElement, TOwnerEntity)

public:
    void AddInteger(int value);
    bool ValueExists(int value) const;
    int GetInteger(int index) const;
    void PutInteger(int index, int value);
    /// Adds the integers of a text such as "1, 2, 3", passing over what is none.
    void SetValuesString(const QString& text);

    bool FSorted = false;
    /// Counts only in a sorted list.
    bool FDuplicates = false;
};

/// All integers in the text; null if there is none.
Owned<TIntegerListElement> CreateIntegerListElementFromString(const QString& text);

/// A list of texts that may have names, each a TStringElement. By name, its items read and write as if they
/// were its properties.
class TStringListElement : public TOwnerEntity {
    KIB_CLASS(TStringListElement, TOwnerEntity)

public:
    void AddString(const QString& value);
    TStringElement* AddNameString(const QString& name, const QString& value);
    void AddName(const QString& name);
    /// Ignores a text without '='.
    void AddNameIsValue(const QString& text);
    /// Each line that is not empty: "name=value", or a name.
    void AddStringList(const QStringList& lines);

    // By position. These throw outside the list.
    TStringElement& GetSElems(int index) const;
    void PutSElems(int index, TStringElement* item) { Put(index, item); }
    QString GetString(int index) const { return GetSElems(index).FValue; }
    void PutString(int index, const QString& value) { GetSElems(index).FValue = value; }
    QString GetNameAtIndex(int index) const { return GetSElems(index).GetName(); }
    void PutName(int index, const QString& name) { GetSElems(index).SetName(name); }
    QString GetUpperName(int index) const { return GetSElems(index).GetUpperName(); }

    // By name, blind to case. A missing item reads as empty, 0 or false, and is added by writing it.
    TStringElement* GetStringElementByName(const QString& name);
    QString GetStringByName(const QString& name);
    int GetIntegerByName(const QString& name);
    double GetDoubleByName(const QString& name);
    bool GetBooleanByName(const QString& name);
    void SetStringByName(const QString& name, const QString& value);
    void SetIntegerByName(const QString& name, int value);
    void SetDoubleByName(const QString& name, double value);

    // As one text with Separator between the items. Writing never removes an item.
    QString GetNamesString();
    void SetNamesString(const QString& text);
    QString GetValuesString();
    void SetValuesString(const QString& text);
    QString GetNameIsValueString();
    void SetNameIsValueString(const QString& text);

    /// A missing file adds nothing.
    void LoadFromFile(const QString& fileName);
    void SaveToFile(const QString& fileName) const;

    /// Splits each value of the form "name=value".
    void ParamToNames();
    /// The values.
    QStringList CreateStringList() const;
    Owned<TStringListElement> MakeSelfCopy() const;

    Value GetPropertyByName(const QString& name) override;
    bool SetPropertyByName(const QString& name, const Value& value) override;

    /// Files get only the names.
    bool FSimple = false;
    /// Becomes a comma on first use if none is set.
    QChar FSeparator;

private:
    QStringList Texts(QString (TStringElement::*text)() const) const;
    QChar Separator();
};

/// Property names, to be filled with an element's values.
class TPropertyList : public TStringListElement {
    KIB_CLASS(TPropertyList, TStringListElement)

public:
    /// A name that begins with '-' takes the value with the opposite sign.
    void TakeValuesOf(TElement* element);
    QString GetCatenation() const { return CreateStringList().join(FDelimiter); }

    QString FDelimiter;
};

} // namespace kib
