#include "tables/field_elements.h"

#include "kernel/reflection/publisher.h"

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

} // namespace kib
