#include "tables/field_elements.h"

#include "kernel/reflection/publisher.h"
#include "kernel/values/type_elements.h"

namespace kib {

KIB_PUBLISH(TDBFieldsCollection, "E_DBTable") {}

KIB_PUBLISH(TDBFieldDefsCollection, "E_DBTable") {}

KIB_PUBLISH(TDBFieldDefElement, "E_DBTable")
{
    p.Field("Field_Size", &Self::FField_Size);
    p.Field("Field_Precision", &Self::FField_Precision);
    p.Field("Field_DataType", &Self::FField_DataType);
    p.Field("Field_NativeDataType", &Self::FField_NativeDataType);
}

void TDBFieldDefElement::SetByFieldDef(const FieldDef& def)
{
    SetName(def.name);
    FField_DataType = def.type;
    FField_Precision = def.precision;
    FField_Size = def.IsText() || def.type == FieldType::Bytes ? def.size : 0;
}

void TDBFieldDefElement::SetByDbfFieldDef(const FieldDef& def)
{
    SetByFieldDef(def);
    FField_Size = def.size;
    FField_NativeDataType = QChar::fromLatin1(def.nativeType);
}

// A wide dBase number holds more than an integer element: it is given as a float element, which keeps every
// whole number of fifteen digits, so that a script reads it whole and still compares and computes with it.
const ClassInfo& ValueClassOf(const FieldDef& def)
{
    switch (def.type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
        return def.HoldsWideNumbers() ? TFloatElement::StaticClass() : TIntegerElement::StaticClass();
    case FieldType::Boolean:
        return TBooleanElement::StaticClass();
    case FieldType::Float:
        return TFloatElement::StaticClass();
    default:
        return TStringElement::StaticClass();
    }
}

} // namespace kib
