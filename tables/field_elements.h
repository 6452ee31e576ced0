#pragma once

#include "kernel/entity.h"
#include "platform/dataset/table_schema.h"

namespace kib {

KIB_ENUM(FieldType, "ftUnknown", "ftString", "ftSmallint", "ftInteger", "ftWord", "ftBoolean", "ftFloat",
         "ftCurrency", "ftBCD", "ftDate", "ftTime", "ftDateTime", "ftBytes", "ftVarBytes", "ftAutoInc",
         "ftBlob", "ftMemo")

/// The values of a table's current record: a typed value element for each field, named after it.
class TDBFieldsCollection : public TOwnerEntity {
    KIB_CLASS(TDBFieldsCollection, TOwnerEntity)

public:
    QString GetName() const override { return "FIELDS"; }
    void SetName(const QString&) override {}
};

/// A TDBFieldDefElement for each field of a table.
class TDBFieldDefsCollection : public TOwnerEntity {
    KIB_CLASS(TDBFieldDefsCollection, TOwnerEntity)

public:
    QString GetName() const override { return "FIELDDEFS"; }
};

/// The definition of one field, named after it.
class TDBFieldDefElement : public TOwnerElement {
    KIB_CLASS(TDBFieldDefElement, TOwnerElement)

public:
    /// Only a text has a size here.
    void SetByFieldDef(const FieldDef& def);
    /// With the type letter, and the width and decimals of any field.
    void SetByDbfFieldDef(const FieldDef& def);

    int FField_Size = 0;
    int FField_Precision = 0;
    FieldType FField_DataType = FieldType::Unknown;
    QChar FField_NativeDataType;
};

/// The class of the value element that holds a field's values in a script: a number of ten or more digits
/// from a dBase table gets a float element, so that it reads whole.
const ClassInfo& ValueClassOf(const FieldDef& def);

} // namespace kib
