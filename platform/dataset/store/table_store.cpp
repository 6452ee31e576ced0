/*
 * Resolves column names to positions, gathers the new values of a row, and supplies the defaults
 * of a table store. Each changing operation defined here refuses through ThrowReadOnly, so a store
 * is read-only until it overrides them. Open cursors sit in one list, which blocks work that needs
 * the table unused and receives word of a rollback.
 */
#include "platform/dataset/store/table_store.h"

#include "platform/dataset/table_error.h"

namespace kib {

int RequireColumn(const TableSchema& schema, const QString& column)
{
    const int index = schema.IndexOf(column);
    if (index < 0)
        throw TableError("Tabulka " + schema.name + " nemá pole '" + column + "'.");
    return index;
}

RowOrder ParseOrder(const TableSchema& schema, const QString& fields, const QString& descendingFields)
{
    // A descending name that is not among the fields has no effect. Fields "VAZBA;ID" with
    // descending "id" sort ID alone downwards.
    const QStringList descending = SplitFieldList(descendingFields);
    RowOrder order;
    for (const QString& name : SplitFieldList(fields))
        order.push_back({RequireColumn(schema, name), descending.contains(name, Qt::CaseInsensitive)});
    return order;
}

void RowChanges::Reset(size_t columnCount)
{
    // Values of an earlier row may stay behind here; only the cleared marks tell that they no
    // longer count.
    values.resize(columnCount);
    assigned.assign(columnCount, 0);
}

void RowChanges::Set(int column, FieldValue value)
{
    values[column] = std::move(value);
    assigned[column] = 1;
}

void TableStore::PrepareChange()
{
    ThrowReadOnly();
}

RowId TableStore::Insert(const RowChanges&)
{
    ThrowReadOnly();
}

RowId TableStore::Update(RowId, const RowChanges&)
{
    ThrowReadOnly();
}

void TableStore::Delete(RowId)
{
    ThrowReadOnly();
}

void TableStore::Empty()
{
    ThrowReadOnly();
}

void TableStore::AddColumns(const std::vector<FieldDef>&)
{
    ThrowReadOnly();
}

void TableStore::WidenColumn(int, int)
{
    ThrowReadOnly();
}

void TableStore::DropColumn(int)
{
    ThrowReadOnly();
}

void TableStore::RequireUnused() const
{
    if (!users_.empty())
        throw TableError("Tabulka " + schema_.name + " je otevřená.");
}

void TableStore::NotifyRolledBack(bool columnsChanged)
{
    // A cursor may close, and so leave the list.
    for (StoreUser* user : std::vector(users_))
        user->RolledBack(columnsChanged);
}

void TableStore::ThrowReadOnly() const
{
    throw TableError("Tabulka " + schema_.name + " je jen ke čtení.");
}

} // namespace kib
