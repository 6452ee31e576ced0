/*
 * Serves one SQLite table as a store: it reads the table's schema from the file, writes rows
 * through cached statements and alters columns and indexes. Rows are identified by their rowid.
 * Each change of rows goes through RunChange, which raises the generation, and then the open views
 * are told either what changed or to forget their row lists. Changes of columns end by reading the
 * schema again, except widening, which alters only a size.
 */
#include "platform/dataset/sql/sqlite_table.h"

#include "platform/dataset/sql/sql_mapping.h"
#include "platform/dataset/sql/sqlite_view.h"
#include "platform/dataset/transaction.h"

#include <QRegularExpression>

namespace kib {
namespace {

constexpr size_t kMostCachedStatements = 128;

// Returns the statement for the key, preparing it on a miss. A full cache is emptied as a whole,
// so a returned reference must not be kept across another call on the same cache.
template <class Cache, class Key, class MakeSql>
SqliteStatement& Cached(Cache& cache, const Key& key, SqliteConnection& connection, MakeSql makeSql)
{
    if (const auto found = cache.find(key); found != cache.end())
        return found->second;
    if (cache.size() >= kMostCachedStatements)
        cache.clear();
    return cache.emplace(key, connection.Prepare(makeSql())).first->second;
}

/// Index names belong to the whole file, so ours start with the table's.
QString IndexPrefix(const TableSchema& schema)
{
    return schema.name + "__";
}

} // namespace

SqliteTable::SqliteTable(std::shared_ptr<SharedConnection> shared, const QString& name)
    : shared_(std::move(shared)), quotedName_(QuoteIdentifier(name)),
      foreignChanges_(shared_->ForeignChanges())
{
    schema_.name = name;
    ReadSchema();
    // SQLite reports no columns for a table that does not exist, rather than an error.
    if (schema_.columns.empty())
        throw TableMissingError("Tabulka " + name + " v databázi " + Connection().Path() + " neexistuje.");
}

void SqliteTable::ReadSchema()
{
    // Cached write statements are found by which column positions they assign. After a change of
    // columns the same positions could mean other names, so the statements must go together with
    // the old schema.
    statements_.clear();
    writeStatements_.clear();
    schema_.columns.clear();
    isKey_.clear();
    rowIdColumn_ = -1;
    std::map<qint64, QString> key;
    SqliteStatement rows =
        Connection().Prepare("SELECT name, type, \"notnull\", pk FROM pragma_table_info(?)", {schema_.name});
    while (rows.Step()) {
        // The position counts from 1 within the primary key and is 0 outside it. The map sorts by
        // it, so PRIMARY KEY (B, A) gives the key "B;A" even if A is declared first.
        const qint64 keyPosition = rows.Integer(3);
        if (keyPosition > 0) {
            key[keyPosition] = rows.Text(0);
            // Only the exact type INTEGER makes a key column an alias of the rowid; INT does not.
            if (rows.Text(1).compare("INTEGER", Qt::CaseInsensitive) == 0)
                rowIdColumn_ = int(schema_.columns.size());
        }
        schema_.columns.push_back(ColumnOfDeclaredType(rows.Text(0), rows.Text(1)));
        schema_.columns.back().required = rows.Integer(2) != 0;
        isKey_.push_back(keyPosition > 0);
    }
    // In a key of several columns none is the rowid, whatever its type.
    if (key.size() != 1)
        rowIdColumn_ = -1;
    schema_.key = QMap(key).values().join(u';');
    ReadIndexes();
}

void SqliteTable::ReadIndexes()
{
    schema_.indexes.clear();
    // Gives one row for each index, leaving out the primary key's and partial ones. The key filter
    // drops the rowid that SQLite appends to an index. group_concat skips nulls, so an index on A
    // and B DESC gives "A;B" and, as descending fields, "B".
    SqliteStatement rows =
        Connection().Prepare("SELECT list.name, list.\"unique\", group_concat(info.name, ';'),"
                             " group_concat(CASE WHEN info.\"desc\" THEN info.name END, ';')"
                             " FROM pragma_index_list(?) list, pragma_index_xinfo(list.name) info"
                             " WHERE list.origin <> 'pk' AND NOT list.partial AND info.\"key\" GROUP BY "
                             "list.seq ORDER BY list.seq DESC",
                             {schema_.name});
    while (rows.Step()) {
        QString name = rows.Text(0);
        // ITEMS__BYNAME on the table ITEMS is known as BYNAME. An index without the prefix keeps
        // its full name.
        if (name.startsWith(IndexPrefix(schema_), Qt::CaseInsensitive))
            name.remove(0, IndexPrefix(schema_).size());
        schema_.indexes.push_back({rows.Text(2), name, rows.Text(3), rows.Integer(1) != 0});
    }
}

quint64 SqliteTable::Generation()
{
    // Changes made elsewhere are noticed only when someone asks here. The views then forget their
    // rows and the generation rises, so the caller sees a new number.
    if (const qint64 changes = shared_->ForeignChanges(); changes != foreignChanges_) {
        foreignChanges_ = changes;
        ForgetRowLists();
    }
    return generation_;
}

std::unique_ptr<RowView> SqliteTable::View(const RowOrder& order)
{
    return std::make_unique<QueryView>(*this, order);
}

void SqliteTable::AddIndex(const IndexDef& index)
{
    if (!Connection().IsReadOnly())
        return CreateIndex(index);
    // Nothing can be written to a read-only file, so the index is entered in the schema in memory
    // alone.
    ParseOrder(schema_, index.fields);
    schema_.indexes.push_back(index);
}

void SqliteTable::CreateIndex(const IndexDef& index)
{
    const QString columns = OrderSql(schema_, ParseOrder(schema_, index.fields, index.descendingFields));
    // An unnamed index is called after its fields: "A;B" on ITEMS gives ITEMS__A_B. An index of
    // the same name is dropped first, so adding it again replaces it.
    const QString ownName = index.name.isEmpty() ? SplitFieldList(index.fields).join(u'_') : index.name;
    const QString name = QuoteIdentifier(IndexPrefix(schema_) + ownName);
    Transaction transaction(Connection());
    Connection().Execute("DROP INDEX IF EXISTS " + name);
    Connection().Execute(QString(index.unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") + name + " ON " +
                         quotedName_ + " (" + columns + ")");
    transaction.Commit();
    ReadIndexes();
}

void SqliteTable::ProvideIndex(const RowOrder& order)
{
    if (order.empty() || Connection().IsReadOnly())
        return;
    // An index or key serves if it begins with the order's first column, as that is enough to
    // narrow a search. An order by NAME and DATE makes do with an index on NAME, and the direction
    // does not count.
    const auto serves = [&](const QString& fields) {
        const QStringList names = SplitFieldList(fields);
        return !names.isEmpty() && schema_.IndexOf(names.front()) == order.front().column;
    };
    if (serves(schema_.key) || std::ranges::any_of(schema_.indexes, serves, &IndexDef::fields))
        return;
    IndexDef index;
    for (const OrderColumn& part : order) {
        index.fields += schema_.columns[part.column].name + u';';
        if (part.descending)
            index.descendingFields += schema_.columns[part.column].name + u';';
    }
    try {
        CreateIndex(index);
    } catch (const TableError&) {
        // The file is busy or its folder is protected. Searches work without the index, only slower.
    }
}

void SqliteTable::PrepareChange()
{
    if (Connection().IsReadOnly())
        ThrowReadOnly();
}

RowId SqliteTable::Insert(const RowChanges& changes)
{
    // A new row may belong anywhere in a view's order, so the views forget their lists. Update and
    // Delete can tell them more exactly what happened.
    RunChange(WriteStatement(changes, true));
    ForgetRowLists();
    return Connection().LastInsertRowId();
}

RowId SqliteTable::Update(RowId row, const RowChanges& changes)
{
    SqliteStatement& statement = WriteStatement(changes, false);
    // The rowid is the last placeholder, after one for each assigned column: with two columns
    // assigned these are 0 and 1, and the rowid is 2.
    statement.Bind(int(std::ranges::count(changes.assigned, 1)), row);
    if (RunChange(statement) == 0)
        throw TableError("Záznam tabulky " + schema_.name + " byl mezitím smazán.");
    for (QueryView* view : views_)
        view->RowUpdated(changes);
    // Writing the column that is the rowid's alias moves the row to a new rowid. The caller needs
    // that one to find the row again.
    const bool renamed =
        rowIdColumn_ >= 0 && changes.Has(rowIdColumn_) && changes.values[rowIdColumn_].Integer();
    return renamed ? *changes.values[rowIdColumn_].Integer() : row;
}

void SqliteTable::Delete(RowId row)
{
    // Unlike in Update, a row that is already gone is no error.
    RunChange(Statement("DELETE FROM " + quotedName_ + " WHERE rowid = ?").BindAll({row}));
    for (QueryView* view : views_)
        view->RowDeleted(row);
}

void SqliteTable::Empty()
{
    RunChange(Statement("DELETE FROM " + quotedName_));
    ForgetRowLists();
}

void SqliteTable::AddColumns(const std::vector<FieldDef>& columns)
{
    Transaction transaction(Connection());
    for (FieldDef column : columns) {
        column.required = false; // the rows that are there have no value for it
        Connection().Execute("ALTER TABLE " + quotedName_ + " ADD COLUMN " + ColumnSql(column));
    }
    transaction.Commit();
    ReadSchema();
}

/// SQLite cannot alter a column, but the width is only a word in the definition, and that may be edited.
void SqliteTable::WidenColumn(int column, int size)
{
    const QString name = schema_.columns[column].name;
    const QString where = " WHERE type = 'table' AND name = ? COLLATE NOCASE";
    const FieldValue definition =
        Connection().QueryValue("SELECT sql FROM sqlite_master" + where, {schema_.name});
    // Looks for the column's name after a parenthesis or comma, quoted or not, then its type, and
    // captures the digits of the width. In "NAME" VARCHAR(20) only the 20 is replaced. A column
    // declared without a width does not match and is refused.
    const QRegularExpression width(R"([(,]\s*["'`\[]?)" + QRegularExpression::escape(name) +
                                       R"(["'`\]]?\s+[A-Z][A-Z0-9 ]*\(\s*(\d+))",
                                   QRegularExpression::CaseInsensitiveOption);
    QString sql = definition.Text() ? *definition.Text() : QString();
    const QRegularExpressionMatch match = width.match(sql);
    if (!match.hasMatch())
        throw TableError("Pole " + name + " tabulky " + schema_.name + " nelze rozšířit.");
    sql.replace(match.capturedStart(1), match.capturedLength(1), QString::number(size));

    Transaction transaction(Connection());
    // A new schema version makes connections that have the old definition in memory read it again.
    const qint64 version = *Connection().QueryValue("PRAGMA schema_version").Integer();
    Connection().Execute("PRAGMA writable_schema = ON");
    // The guard runs on failure too, so the schema never stays writable. RESET also makes this
    // connection reload the schema.
    const auto protectAgain = qScopeGuard([&] { Connection().Execute("PRAGMA writable_schema = RESET"); });
    Connection().Execute("UPDATE sqlite_master SET sql = ?" + where, {sql, schema_.name});
    Connection().Execute("PRAGMA schema_version = " + QString::number(version + 1));
    transaction.Commit();
    schema_.columns[column].size = size;
}

void SqliteTable::DropColumn(int column)
{
    const QString name = schema_.columns[column].name;
    Transaction transaction(Connection());
    // SQLite refuses to drop a column that an index uses, so each index containing it goes first,
    // including those that span other columns. Origin 'c' limits this to indexes made by CREATE
    // INDEX.
    const QString nextIndex =
        "SELECT list.name FROM pragma_index_list(?) list, pragma_index_info(list.name) info"
        " WHERE list.origin = 'c' AND info.name = ?";
    // The query runs afresh after each drop and returns null, which has no text, once no such
    // index is left.
    for (FieldValue index; (index = Connection().QueryValue(nextIndex, {schema_.name, name})).Text();)
        Connection().Execute("DROP INDEX " + QuoteIdentifier(*index.Text()));
    Connection().Execute("ALTER TABLE " + quotedName_ + " DROP COLUMN " + QuoteIdentifier(name));
    transaction.Commit();
    ReadSchema();
}

void SqliteTable::RolledBack()
{
    // Copied before ReadSchema clears it, so that listeners can be told whether the columns
    // themselves have changed.
    const std::vector<FieldDef> before = schema_.columns;
    ReadSchema();
    ForgetRowLists();
    NotifyRolledBack(schema_.columns != before);
}

SqliteStatement& SqliteTable::Statement(const QString& sql)
{
    return Cached(statements_, sql, Connection(), [&] { return sql; });
}

SqliteStatement& SqliteTable::WriteStatement(const RowChanges& changes, bool insert)
{
    // The SQL depends only on which columns are assigned and on the kind of statement, so these
    // make up the key. The values are bound anew at each call.
    SqliteStatement& statement = Cached(writeStatements_, changes.assigned + (insert ? 'I' : 'U'),
                                        Connection(), [&] { return WriteSql(changes, insert); });
    int parameter = 0;
    for (int column = 0; column < int(schema_.columns.size()); ++column) {
        const FieldDef& def = schema_.columns[column];
        // No two nulls are equal to SQLite, so a blank text in the key is stored as the empty text.
        const bool textKey = isKey_[column] && def.IsText();
        // These branches must pick the same columns in the same order as WriteSql, since
        // parameters are matched by position. An insert therefore binds a text key column even
        // when the caller has not assigned it.
        if (changes.Has(column) && !(textKey && changes.values[column].IsNull()))
            statement.Bind(parameter++, ToStored(def, changes.values[column]));
        else if (changes.Has(column) || (insert && textKey))
            statement.Bind(parameter++, "");
    }
    return statement;
}

QString SqliteTable::WriteSql(const RowChanges& changes, bool insert) const
{
    QStringList names;
    for (int column = 0; column < int(schema_.columns.size()); ++column) {
        if (changes.Has(column) || (insert && isKey_[column] && schema_.columns[column].IsText()))
            names.append(QuoteIdentifier(schema_.columns[column].name));
    }
    // The columns A and B give SET "A" = ?, "B" = ? WHERE rowid = ?, the last of which Update
    // binds.
    if (!insert)
        return "UPDATE " + quotedName_ + " SET " + names.join(" = ?, ") + " = ? WHERE rowid = ?";
    // SQLite does not accept an empty list of columns.
    if (names.isEmpty())
        return "INSERT INTO " + quotedName_ + " DEFAULT VALUES";
    return "INSERT INTO " + quotedName_ + " (" + names.join(", ") + ") VALUES (" +
           Placeholders(names.size()) + ")";
}

qint64 SqliteTable::RunChange(SqliteStatement& statement)
{
    // The difference of the connection's running totals also counts the rows that triggers change,
    // which the statement's own count would leave out.
    const qint64 before = Connection().TotalChanges();
    statement.Run();
    const qint64 changed = Connection().TotalChanges() - before;
    // More than one row means an emptied table or a trigger, which other tables had better hear of.
    if (changed == 1)
        ++shared_->tableChanges;
    ++generation_;
    return changed;
}

void SqliteTable::ForgetRowLists()
{
    for (QueryView* view : views_)
        view->ForgetRows();
    // An insert raises the generation in RunChange and again here, so the number tells that
    // something has changed, not how many times.
    ++generation_;
}

} // namespace kib
