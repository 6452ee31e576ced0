#pragma once

#include "platform/dataset/sqlite.h"
#include "platform/dataset/table_error.h"
#include "platform/dataset/table_schema.h"
#include "platform/dataset/transaction.h"

#include <memory>
#include <optional>

namespace kib {

class TableStore;

enum class StoreKind { Paradox, DBase, Sqlite };

/// A place where tables live: a folder of Paradox or dBase files, or a SQLite file. Rows are reached through
/// a Dataset. Table names are case-blind. In a folder the extension may be left out; if it is given, it
/// decides the format. All Database objects on one place share their tables and their transaction.
class Database {
public:
    static std::shared_ptr<Database> Paradox(const QString& folder);
    static std::shared_ptr<Database> DBase(const QString& folder);
    /// Opens the file at once; throws TableMissingError if it is not there and is not to be created.
    static std::shared_ptr<Database> Sqlite(const QString& file, SqliteMode mode = SqliteMode::ReadWrite);

    virtual ~Database() = default;

    virtual StoreKind Kind() const = 0;
    /// The folder, or the SQLite file.
    virtual QString Path() const = 0;
    /// For SQL of one's own; null unless this is SQLite. Open datasets notice what it changes.
    virtual SqliteConnection* Connection() { return nullptr; }

    virtual QStringList TableNames() = 0;
    virtual bool HasTable(const QString& table) = 0;
    TableSchema Schema(const QString& table);
    void EmptyTable(const QString& table);
    void AddIndex(const QString& table, const IndexDef& index);

    // No dataset may be open on a table that is replaced, deleted or restructured.

    /// Replaces a table of the same name.
    virtual void CreateTable(const TableSchema& schema) = 0;
    /// The rows of a new, empty table that replaces one of the same name, for a table that is filled at once.
    /// In a folder nothing is written until the rows are first flushed (a dataset's close writes them): until
    /// then the folder holds what it held.
    virtual std::shared_ptr<TableStore> NewTable(const TableSchema& schema);
    virtual void DeleteTable(const QString& table) = 0;
    /// Appends those of the columns that the table lacks.
    void AddColumns(const QString& table, const std::vector<FieldDef>& columns);
    /// Lets a text column hold at least `size` characters. It keeps its place and its values.
    void WidenColumn(const QString& table, const QString& column, int size);
    void DropColumn(const QString& table, const QString& column);

    /// See Transaction. Transactions nest. They take in posted rows only, so post before the commit; a
    /// rollback also cancels pending edits. In a folder, creating and deleting a table take effect at once.
    virtual void Begin() = 0;
    /// A transaction that only reads, within which no other program changes what it reads.
    virtual void BeginReading() { Begin(); }
    /// See SqliteConnection::ChangeMark; empty where it cannot be known.
    virtual QByteArray ChangeMark() { return {}; }
    /// In a folder, whose tables are read one file at a time: a mark of those tables' files as they stand,
    /// which changes whenever a program replaces one of them, and none while a commit is being installed,
    /// when the files need not agree. Tables read between two equal marks are of one whole state of the
    /// folder. Empty elsewhere, where a transaction that reads serves.
    virtual std::optional<QByteArray> FilesMark(const QStringList& /*tables*/) { return QByteArray(); }
    /// In a folder: keeps other programs' commits out until the answer is let go, so that tables read
    /// meanwhile are of one state. It makes them wait, so hold it only for moments, and show nothing
    /// meanwhile. Waits that long for a commit being written; then throws TableInUseError. Null elsewhere, and in a
    /// folder where this program cannot hold them back, one that it may not write.
    virtual std::shared_ptr<void> HoldCommits(int /*waitMs*/) { return nullptr; }
    /// In a folder: finishes what a program that ended in the middle of a save of its tables left there, as the
    /// opening of any of its tables does, for an owner that opens none of them. Throws TableError where a save
    /// left half installed cannot be finished now. Nothing elsewhere.
    virtual void FinishInterruptedSaves() {}
    virtual void Commit() = 0;
    virtual void Rollback() = 0;

    /// The rows of a table, shared by all datasets on it.
    virtual std::shared_ptr<TableStore> OpenStore(const QString& table) = 0;
    /// The read-only result of a SELECT in SQLite's dialect; null if the statement gives no result and was
    /// simply run. In a folder it runs on copies of the tables that it names.
    virtual std::shared_ptr<TableStore> Query(const QString& sql,
                                              const std::vector<FieldValue>& parameters = {}) = 0;
};

using DatabasePtr = std::shared_ptr<Database>;

} // namespace kib
