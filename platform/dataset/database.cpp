/*
 * Builds the table operations that need no knowledge of the storage kind, on top of the virtual
 * OpenStore and CreateTable. Widening or dropping a column, or adding missing ones, first calls
 * RequireUnused on the store, then changes it and flushes it.
 */
#include "platform/dataset/database.h"

#include "platform/dataset/store/table_store.h"

namespace kib {

TableSchema Database::Schema(const QString& table)
{
    return OpenStore(table)->Schema();
}

std::shared_ptr<TableStore> Database::NewTable(const TableSchema& schema)
{
    CreateTable(schema);
    return OpenStore(schema.name);
}

void Database::EmptyTable(const QString& table)
{
    const auto store = OpenStore(table);
    store->Empty();
    store->Flush();
}

void Database::AddIndex(const QString& table, const IndexDef& index)
{
    OpenStore(table)->AddIndex(index);
}

void Database::AddColumns(const QString& table, const std::vector<FieldDef>& columns)
{
    const auto store = OpenStore(table);
    TableSchema missing;
    // Checking the collected columns as well as the table means that a name given twice is added
    // once.
    for (const FieldDef& column : columns) {
        if (store->Schema().IndexOf(column.name) < 0 && missing.IndexOf(column.name) < 0)
            missing.columns.push_back(column);
    }
    // Returning before RequireUnused lets the call succeed on a table in use when it lacks
    // nothing.
    if (missing.columns.empty())
        return;
    store->RequireUnused();
    store->AddColumns(missing.columns);
    store->Flush();
}

void Database::WidenColumn(const QString& table, const QString& column, int size)
{
    const auto store = OpenStore(table);
    const int index = RequireColumn(store->Schema(), column);
    const FieldDef& def = store->Schema().columns[index];
    if (!def.IsText())
        throw TableError("Pole " + column + " tabulky " + table + " není textové.");
    // Never narrows: with size 10, a column of 20 stays as it is.
    if (def.type == FieldType::Memo || def.size == 0 || def.size >= size)
        return;
    store->RequireUnused();
    store->WidenColumn(index, size);
    store->Flush();
}

void Database::DropColumn(const QString& table, const QString& column)
{
    const auto store = OpenStore(table);
    store->RequireUnused();
    store->DropColumn(RequireColumn(store->Schema(), column));
    store->Flush();
}

} // namespace kib
