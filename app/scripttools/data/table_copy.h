#pragma once

#include <QString>

namespace kib {

class SqliteConnection;

/// Appends the rows of a Paradox table to the SQLite table of that name, which is made if it is missing.
/// Every value travels as text, and none is null.
void CopyParadoxToSqlite(const QString& file, SqliteConnection& database, const QString& table);

/// Replaces the target. Field names are cut to what dBase takes, and types that it lacks become texts.
void CopyParadoxToDBase(const QString& file, const QString& target);

} // namespace kib
