/*
 * Reaches one column of a dataset's current row by index, holding no value itself: getters fetch
 * the cell and convert it by the column's definition, and the setters here go through SetValue,
 * which converts before it stores.
 */
#include "platform/dataset/field.h"

#include "platform/dataset/dataset.h"
#include "platform/dataset/store/conversion.h"

namespace kib {

Dataset& Field::Owner() const
{
    if (!dataset_)
        throw TableError("Pole v tabulce není.");
    return *dataset_;
}

const FieldDef& Field::Def() const
{
    const TableSchema& schema = Owner().Schema();
    // A default handle's index of -1 never gets this far, since Owner throws first.
    if (index_ >= int(schema.columns.size()))
        throw TableError("Tabulka " + Owner().TableName() + " není otevřená.");
    return schema.columns[index_];
}

FieldValue Field::Value() const
{
    return Owner().ValueAt(index_);
}

QString Field::AsString() const
{
    return ValueAsText(Def(), Value());
}

int Field::AsInteger() const
{
    return ValueAsInteger(Def(), Value());
}

double Field::AsFloat() const
{
    return ValueAsReal(Def(), Value());
}

bool Field::AsBoolean() const
{
    return ValueAsBoolean(Def(), Value());
}

TDateTime Field::AsDateTime() const
{
    return ValueAsDateTime(Def(), Value());
}

void Field::SetValue(const FieldValue& value) const
{
    const FieldValue kept = ToColumnValue(Def(), value);
    // Only text given as text can count as cut; a number or date that becomes text has no given
    // length to compare.
    if (kept.Text() && value.Text() && kept.Text()->size() < value.Text()->size())
        ReportCutText(Owner().TableName(), Def().name, Owner().RecNo(), *kept.Text());
    Owner().SetValueAt(index_, kept);
}

void Field::SetBoolean(bool value) const
{
    SetValue(Def().IsText() ? FieldValue(value ? "T" : "F") : FieldValue(int(value)));
}

void Field::SetDateTime(TDateTime value) const
{
    SetValue(Def().IsText() ? FieldValue(DateTimeToStr(value)) : FieldValue(value));
}

} // namespace kib
