/*
 * Carries out the modifiers by which the columns of a table are described, and the tests that tell
 * whether a column is read or written in a given form and edition. Each modifier changes a copy
 * and returns it, so calls can be chained and the result must be used. A list built from braces
 * then expands each column that names a cell into two.
 */
#include "app/storage/schema/plan_column.h"

namespace kib {
namespace {

template <class Member, class NewValue>
PlanColumn With(PlanColumn column, Member PlanColumn::*member, NewValue value)
{
    column.*member = std::move(value);
    return column;
}

// An unset option admits every edition. A set one needs at least one edition in common, so an
// empty set of editions fails it.
bool Serves(const std::optional<Editions>& wanted, Editions editions)
{
    return !wanted || wanted->testAnyFlags(editions);
}

PlanColumn CompanionOf(const PlanColumn& column)
{
    PlanColumn color = column;
    color.field = IntegerColumn(column.field.name + "_br");
    // The cell's name becomes the property and `cell` is left empty, so the companion asks for no
    // companion of its own. Owner, forms and editions stay those of the value column.
    color.property = std::exchange(color.cell, {});
    color.role = ColumnRole::Color;
    color.rule = ColumnRule::Plain;
    return color.Optional();
}

} // namespace

PlanForm FormOf(const Database& database)
{
    return database.Kind() == StoreKind::Sqlite ? PlanForm::Sqlite : PlanForm::Paradox;
}

PlanColumn PlanColumn::Of(const QString& propertyName) const
{
    return With(*this, &PlanColumn::property, propertyName);
}

PlanColumn PlanColumn::Rule(ColumnRule how) const
{
    return With(*this, &PlanColumn::rule, how);
}

PlanColumn PlanColumn::Colored(const QString& cellName) const
{
    // Takes the property as it stands at this moment, so Of must come before Colored in a chain.
    return With(*this, &PlanColumn::cell, cellName.isEmpty() ? property : cellName);
}

PlanColumn PlanColumn::OwnedBy(PlanTable level) const
{
    return With(*this, &PlanColumn::owner, level);
}

PlanColumn PlanColumn::Only(PlanForm form) const
{
    return With(*this, &PlanColumn::presentIn, form);
}

PlanColumn PlanColumn::Optional(PlanForms forms) const
{
    return With(*this, &PlanColumn::requiredIn, requiredIn & ~forms);
}

PlanColumn PlanColumn::NotRead(PlanForms forms) const
{
    return With(*this, &PlanColumn::readIn, readIn & ~forms);
}

PlanColumn PlanColumn::NotWritten(PlanForms forms) const
{
    return With(*this, &PlanColumn::writtenIn, writtenIn & ~forms);
}

PlanColumn PlanColumn::Spare() const
{
    return With(NotRead().NotWritten(), &PlanColumn::role, ColumnRole::Spare);
}

PlanColumn PlanColumn::InEditions(std::optional<Editions> paradox, std::optional<Editions> sqlite) const
{
    PlanColumn column = Optional();
    column.paradoxEditions = paradox;
    column.sqliteEditions = sqlite;
    return column;
}

bool PlanColumn::IsRead(PlanForm form, Editions editions) const
{
    // In the SQLite form editions restrict writing only: a column with InEditions(Park, Park) is
    // read there in every edition, but in the Paradox form in Park alone.
    return (presentIn & readIn).testFlag(form) &&
           (form == PlanForm::Sqlite || Serves(paradoxEditions, editions));
}

bool PlanColumn::IsWritten(PlanForm form, Editions editions) const
{
    return (presentIn & writtenIn).testFlag(form) &&
           Serves(form == PlanForm::Paradox ? paradoxEditions : sqliteEditions, editions);
}

PlanColumn ColorColumn(const QString& name, const QString& cell)
{
    return With(PlanColumn(IntegerColumn(name)).Of(cell).Optional(), &PlanColumn::role, ColumnRole::Color);
}

PlanColumns::PlanColumns(std::initializer_list<PlanColumn> columns)
{
    for (const PlanColumn& column : columns) {
        push_back(column);
        if (!column.cell.isEmpty())
            push_back(CompanionOf(column));
    }
}

PlanColumns PlanColumns::operator+(const PlanColumns& more) const
{
    PlanColumns all = *this;
    all.insert(all.end(), more.begin(), more.end());
    return all;
}

} // namespace kib
