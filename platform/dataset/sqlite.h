#pragma once

#include "platform/dataset/field_value.h"
#include "platform/dataset/table_schema.h"

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace kib {

enum class SqliteMode {
    ReadOnly,
    ReadWrite, ///< The file must exist. A write-protected one is opened for reading.
    Create,
};

/// A table or column name in the form in which it may stand in SQL.
QString QuoteIdentifier(const QString& name);

/// One prepared SQL statement. It must not outlive its connection. Parameters and columns count from 0.
///
///     auto rows = connection.Prepare("SELECT name FROM plot WHERE id > ?", {7});
///     while (rows.Step())
///         Use(rows.Text(0));
class SqliteStatement {
public:
    void Bind(int parameter, const FieldValue& value);
    /// Rewinds the statement and binds all its parameters.
    SqliteStatement& BindAll(const std::vector<FieldValue>& values);

    /// Fetches the next row. After the last one it answers false, and the statement is ready to run again.
    bool Step();
    /// Steps to the end.
    void Run();
    /// Rewinds, which releases the lock that a half-read result holds.
    void Reset();

    int ColumnCount() const;
    QString ColumnName(int column) const;
    /// The type in the table's definition; empty for an expression.
    QString DeclaredType(int column) const;

    FieldValue Value(int column) const;
    /// The kind of value that the column holds in the current row.
    enum class Kind { Null, Integer, Real, Text, Blob };
    Kind KindOf(int column) const;
    /// A text's UTF-8 bytes, or a blob's, as SQLite holds them: valid until the statement steps or is reset.
    /// Value builds its text and blob from just these.
    QByteArrayView TextBytes(int column) const;
    QByteArrayView BlobBytes(int column) const;
    /// A column of the current row with one call into SQLite: its kind, and its number or its bytes as
    /// TextBytes and BlobBytes give them.
    struct Cell {
        Kind kind = Kind::Null;
        qint64 integer = 0;
        double real = 0;
        QByteArrayView bytes;
    };
    Cell CellAt(int column) const;
    bool IsNull(int column) const;
    qint64 Integer(int column) const;
    double Real(int column) const;
    QString Text(int column) const;

private:
    friend class SqliteConnection;
    struct Finalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    explicit SqliteStatement(sqlite3_stmt* statement) : statement_(statement) {}

    std::unique_ptr<sqlite3_stmt, Finalizer> statement_;
};

/// An open SQLite file. Every failure throws a TableError that names the file.
class SqliteConnection {
public:
    explicit SqliteConnection(const QString& path, SqliteMode mode = SqliteMode::ReadWrite);
    static SqliteConnection InMemory();

    const QString& Path() const { return path_; }
    bool IsReadOnly() const;
    /// Whether the file has been deleted or replaced since it was opened.
    bool HasMoved() const;

    /// Prepares the first statement of the text.
    SqliteStatement Prepare(const QString& sql, const std::vector<FieldValue>& parameters = {});
    /// Runs one statement.
    void Execute(const QString& sql, const std::vector<FieldValue>& parameters = {});
    /// Runs every statement of the text in turn, and drops the rows that they give.
    void ExecuteScript(const QString& sql);
    /// The first value of the first row; null without rows.
    FieldValue QueryValue(const QString& sql, const std::vector<FieldValue>& parameters = {});

    bool HasTable(const QString& name);
    QStringList TableNames();
    qint64 LastInsertRowId() const;
    /// The rows inserted, changed or deleted through this connection so far.
    qint64 TotalChanges() const;

    /// Transactions nest; only the outermost commit reaches the file. The outermost one takes the file's write
    /// lock at once, waiting for another program's write to end (SQLite cannot wait for it once the transaction
    /// has read); on a file that is open for reading it only reads.
    void Begin();
    /// The outermost one only reads until it writes, and keeps no other program from writing meanwhile; a
    /// write within it is refused at once while another program writes.
    void BeginReading();
    void Commit();
    void Rollback();
    /// A number for the outermost transaction while it is open, new for each; 0 outside one. Within it no
    /// other connection changes what this one reads.
    quint64 OpenTransaction() const;
    /// The same for as long as the file is not changed, through this connection or by another one. Taken
    /// within a transaction, it holds until the transaction ends.
    QByteArray ChangeMark();

private:
    struct Closer {
        void operator()(sqlite3* handle) const;
    };
    SqliteConnection() = default;
    void Open(const QByteArray& name, int flags);
    void Begin(const char* outermost);

    QString path_;
    std::unique_ptr<sqlite3, Closer> handle_;
    int transactionDepth_ = 0;
    quint64 transactionsBegun_ = 0;
    /// Tells this connection from every other one of the process, earlier or later.
    quint64 serial_ = 0;
};

} // namespace kib
