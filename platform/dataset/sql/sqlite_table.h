#pragma once

#include "platform/dataset/sqlite.h"
#include "platform/dataset/store/table_store.h"

#include <QHash>

#include <unordered_map>

namespace kib {

/// A connection as its tables share it. They keep track of their own changes, and learn here of any others.
struct SharedConnection {
    SqliteConnection connection;
    /// The part of TotalChanges that was made through tables.
    qint64 tableChanges = 0;

    qint64 ForeignChanges() const { return connection.TotalChanges() - tableChanges; }
};

/// A table of a SQLite file. Rows stay in the file and are named by their rowid.
class SqliteTable : public TableStore {
public:
    SqliteTable(std::shared_ptr<SharedConnection> shared, const QString& name);

    quint64 Generation() override;
    std::unique_ptr<RowView> View(const RowOrder& order) override;
    void AddIndex(const IndexDef& index) override;

    void PrepareChange() override;
    RowId Insert(const RowChanges& changes) override;
    RowId Update(RowId row, const RowChanges& changes) override;
    void Delete(RowId row) override;
    void Empty() override;
    void AddColumns(const std::vector<FieldDef>& columns) override;
    void WidenColumn(int column, int size) override;
    void DropColumn(int column) override;

    /// Reads the table's definition anew, after a rollback.
    void RolledBack();

private:
    class QueryView;

    SqliteConnection& Connection() const { return shared_->connection; }
    void ReadSchema();
    void ReadIndexes();
    /// Makes sure, if the file can be written, that an index serves searches in this order.
    void ProvideIndex(const RowOrder& order);
    void CreateIndex(const IndexDef& index);

    SqliteStatement& Statement(const QString& sql);
    /// The INSERT or UPDATE of these columns, with their values bound.
    SqliteStatement& WriteStatement(const RowChanges& changes, bool insert);
    QString WriteSql(const RowChanges& changes, bool insert) const;
    /// Answers how many rows it changed.
    qint64 RunChange(SqliteStatement& statement);
    void ForgetRowLists();

    std::shared_ptr<SharedConnection> shared_;
    QString quotedName_;
    std::vector<bool> isKey_;
    /// The column that is the rowid under another name, or -1.
    int rowIdColumn_ = -1;
    std::unordered_map<QString, SqliteStatement> statements_;
    std::unordered_map<std::string, SqliteStatement> writeStatements_;
    std::vector<QueryView*> views_;
    qint64 foreignChanges_;
    quint64 generation_ = 0;
};

} // namespace kib
