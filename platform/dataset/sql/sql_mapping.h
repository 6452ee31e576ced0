#pragma once

#include "platform/dataset/sqlite.h"
#include "platform/dataset/store/table_store.h"

/// How columns and their values look in SQLite.
namespace kib {

FieldDef ColumnOfDeclaredType(const QString& name, const QString& declaredType);
/// `"NAME" VARCHAR(20)`
QString ColumnSql(const FieldDef& column);
QString CreateTableSql(const TableSchema& schema);
/// `"A", "B" DESC`
QString OrderSql(const TableSchema& schema, const RowOrder& order);
/// `?,?,?`
QString Placeholders(qsizetype count);

/// Dates are stored as Julian days. Those that other programs have written as texts are read too. The values
/// of other columns are stored as they are.
bool HoldsDays(const FieldDef& column);
FieldValue ToStored(const FieldDef& column, const FieldValue& value);
FieldValue FromStored(const FieldDef& column, FieldValue value);

/// All rows of a query. An expression takes the type of its values.
std::shared_ptr<TableStore> ReadResult(SqliteStatement& statement);

} // namespace kib
