/*
 * Implements the database interface over one SQLite connection, which the database shares with the
 * tables it opens. Tables and databases are kept in registries of weak pointers, so that everyone
 * who asks for the same one while it is in use gets the same object. That is what lets a rollback
 * reach each open table and lets DeleteTable see whether a table is still in use.
 */
#include "platform/core/paths.h"
#include "platform/core/planted_fault.h"
#include "platform/dataset/database.h"
#include "platform/dataset/sql/sql_mapping.h"
#include "platform/dataset/sql/sqlite_table.h"

namespace kib {
namespace {

/// Planted for the kill test, which must notice it: the tables are written without a transaction.
bool WrittenWithoutTransaction()
{
#ifdef KIB_PLANTED_FAULTS
    return PlantedFault('A');
#else
    return false;
#endif
}

class SqliteDatabase : public Database {
public:
    SqliteDatabase(const QString& file, SqliteMode mode)
        : shared_(std::make_shared<SharedConnection>(SqliteConnection(file, mode)))
    {
    }

    StoreKind Kind() const override { return StoreKind::Sqlite; }
    QString Path() const override { return shared_->connection.Path(); }
    SqliteConnection* Connection() override { return &shared_->connection; }
    QStringList TableNames() override { return Connection()->TableNames(); }
    bool HasTable(const QString& table) override { return Connection()->HasTable(table); }

    void CreateTable(const TableSchema& schema) override
    {
        // The drop, the new table and its indexes are committed together. OpenStore must come
        // after CREATE TABLE, because a SqliteTable throws when its table has no columns.
        Transaction transaction(*Connection());
        DeleteTable(schema.name);
        Connection()->Execute(CreateTableSql(schema));
        const auto table = OpenStore(schema.name);
        for (const IndexDef& index : schema.indexes)
            table->AddIndex(index);
        transaction.Commit();
    }

    void DeleteTable(const QString& name) override
    {
        // The check comes before anything is dropped. The entry is then erased, so the next
        // OpenStore builds a new object that reads its schema afresh.
        if (const auto table = tables_[name.toLower()].lock())
            table->RequireUnused();
        tables_.erase(name.toLower());
        Connection()->Execute("DROP TABLE IF EXISTS " + QuoteIdentifier(name));
    }

    void Begin() override
    {
        if (!WrittenWithoutTransaction())
            Connection()->Begin();
    }

    QByteArray ChangeMark() override { return Connection()->ChangeMark(); }

    void BeginReading() override
    {
        if (!WrittenWithoutTransaction())
            Connection()->BeginReading();
    }

    void Commit() override
    {
        if (!WrittenWithoutTransaction())
            Connection()->Commit();
    }

    void Rollback() override
    {
        if (WrittenWithoutTransaction())
            return;
        Connection()->Rollback();
        // The schema and row lists that the open tables remember may describe changes that have
        // just been undone.
        for (const auto& [name, known] : tables_) {
            if (const auto table = known.lock())
                table->RolledBack();
        }
    }

    std::shared_ptr<TableStore> OpenStore(const QString& name) override
    {
        // The lower-case key makes Items and ITEMS one table. If the constructor throws, the entry
        // stays expired and the next call tries again.
        std::weak_ptr<SqliteTable>& known = tables_[name.toLower()];
        auto table = known.expired() ? std::make_shared<SqliteTable>(shared_, name) : known.lock();
        known = table;
        return table;
    }

    std::shared_ptr<TableStore> Query(const QString& sql, const std::vector<FieldValue>& parameters) override
    {
        SqliteStatement statement = Connection()->Prepare(sql, parameters);
        // A statement with result columns is a query, even if it finds no rows. Anything else
        // returns null.
        if (statement.ColumnCount() > 0)
            return ReadResult(statement);
        if (parameters.empty())
            Connection()->ExecuteScript(sql);
        else
            statement.Run();
        return nullptr;
    }

private:
    // Each table holds this pointer too, so the connection outlives the database object while a
    // table is in use.
    std::shared_ptr<SharedConnection> shared_;
    std::map<QString, std::weak_ptr<SqliteTable>> tables_;
};

} // namespace

std::shared_ptr<Database> Database::Sqlite(const QString& file, SqliteMode mode)
{
    static std::map<std::pair<QString, bool>, std::weak_ptr<Database>> databases;
    std::erase_if(databases, [](const auto& entry) { return entry.second.expired(); });
    // Read-only and writing users of one file get separate connections, since the mode belongs to
    // the key.
    std::weak_ptr<Database>& known = databases[{ExpandFileName(file), mode == SqliteMode::ReadOnly}];
    auto database = known.lock();
    // When the file has moved, a new connection takes over the entry. Those who hold the old
    // database keep it.
    if (!database || database->Connection()->HasMoved())
        known = database = std::make_shared<SqliteDatabase>(file, mode);
    return database;
}

} // namespace kib
