#include "app/codelists/tables/table_adaptor.h"

#include "kernel/reflection/publisher.h"
#include "platform/core/prompt.h"

namespace kib {

KIB_PUBLISH(TMujTFDQueryTTable, "MujTFDQueryTTable")
{
    p.Property("TableName", &Self::GetTableName, &Self::SetTableName);
    p.Property("Exclusive", &Self::GetExclusive, &Self::SetExclusive);
    p.Property("ReadOnly", &Self::GetReadOnly, &Self::SetReadOnly);
}

bool TMujTFDQueryTTable::OnSqlite() const
{
    return GetDatabase() && GetDatabase()->Kind() == StoreKind::Sqlite;
}

void TMujTFDQueryTTable::CancelRange()
{
    if (!OnSqlite())
        Open();
    Dataset::CancelRange();
}

void TMujTFDQueryTTable::post()
{
    if (OnSqlite())
        PostIfEditing();
    else
        Post();
}

void TMujTFDQueryTTable::emptytable()
{
    if (OnSqlite())
        Open();
    EmptyTable();
    Flush();
}

void TMujTFDQueryTTable::deletetable()
{
    if (OnSqlite())
        return ShowMessage("při lite nejde deletetable");
    if (!GetDatabase())
        throw TableError("Není určeno, kterou tabulku smazat.");
    GetDatabase()->DeleteTable(TableName());
}

void TMujTFDQueryTTable::createTable(TableSchema schema)
{
    if (!GetDatabase())
        throw TableError("Není určeno, kterou tabulku založit.");
    schema.name = TableName();
    GetDatabase()->CreateTable(schema);
}

void TMujTFDQueryTTable::AddIndex(IndexDef index)
{
    index.unique = index.unique && !OnSqlite();
    Dataset::AddIndex(index);
}

QString TMujTFDQueryTTable::GetTableName() const
{
    return OnSqlite() ? fmujTablename : TableName();
}

void TMujTFDQueryTTable::SetTableName(const QString& name)
{
    if (OnSqlite())
        fmujTablename = name;
    else
        SetTable(GetDatabase() ? GetDatabase() : Database::Paradox({}), name);
}

void TMujTFDQueryTTable::SetExclusive(bool exclusive)
{
    exclusive_ = exclusive && !OnSqlite();
}

bool TMujTFDQueryTTable::GetReadOnly() const
{
    return !OnSqlite() && ReadOnly();
}

void TMujTFDQueryTTable::SetReadOnly(bool readOnly)
{
    if (!OnSqlite())
        Dataset::SetReadOnly(readOnly);
}

} // namespace kib
