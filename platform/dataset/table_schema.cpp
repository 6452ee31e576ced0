/*
 * Answers questions about column types, builds column definitions and looks columns up by name.
 * Field lists are split here into the names that IndexOf then finds one at a time.
 */
#include "platform/dataset/table_schema.h"

namespace kib {

bool FieldDef::IsWholeNumber() const
{
    return type == FieldType::SmallInt || type == FieldType::Integer || type == FieldType::AutoInc;
}

bool FieldDef::HoldsWideNumbers() const
{
    // Nine digits reach 999999999, which fits in 32 bits; ten can pass the limit of 2147483647.
    return type == FieldType::Integer && (nativeType == 'N' || nativeType == 'F') && size > 9;
}

bool FieldDef::IsText() const
{
    return type == FieldType::Text || type == FieldType::Memo;
}

bool FieldDef::IsBinary() const
{
    return type == FieldType::Blob || type == FieldType::Bytes;
}

int FieldDef::DataSize() const
{
    switch (type) {
    case FieldType::Text:
        // A text of size 10 takes 11 bytes, while Bytes of size 10 take exactly 10.
        return size + 1;
    case FieldType::SmallInt:
    case FieldType::Boolean:
        return 2;
    case FieldType::Integer:
    case FieldType::AutoInc:
    case FieldType::Date:
    case FieldType::Time:
        return 4;
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD:
    case FieldType::DateTime:
        return 8;
    case FieldType::Bytes:
        return size;
    // Memo, Blob and Unknown end here and count as taking nothing.
    default:
        return 0;
    }
}

FieldDef TextColumn(const QString& name, int size)
{
    return {name, FieldType::Text, size};
}

FieldDef SmallIntColumn(const QString& name)
{
    return {name, FieldType::SmallInt};
}

FieldDef IntegerColumn(const QString& name)
{
    return {name, FieldType::Integer};
}

FieldDef FloatColumn(const QString& name)
{
    return {name, FieldType::Float};
}

FieldDef BooleanColumn(const QString& name)
{
    return {name, FieldType::Boolean};
}

FieldDef DateColumn(const QString& name)
{
    return {name, FieldType::Date};
}

int TableSchema::IndexOf(const QString& column) const
{
    const auto found = std::ranges::find_if(
        columns, [&](const FieldDef& def) { return def.name.compare(column, Qt::CaseInsensitive) == 0; });
    // If two columns differ only in case, the first one wins.
    return found == columns.end() ? -1 : int(found - columns.begin());
}

QStringList SplitFieldList(const QString& fields)
{
    QStringList names;
    for (const QString& item : fields.split(u';')) {
        // Empty items are dropped, so "VAZBA; ;ID;" gives VAZBA and ID, and an empty list gives no
        // names.
        if (const QString name = item.trimmed(); !name.isEmpty())
            names.append(name);
    }
    return names;
}

} // namespace kib
