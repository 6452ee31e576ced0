#include "platform/dataset/sqlite.h"

#include "platform/core/file_error_reason.h"
#include "platform/core/paths.h"
#include "platform/dataset/table_error.h"

#include <sqlite3.h>

#include <QStorageInfo>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace kib {
namespace {

constexpr std::chrono::milliseconds kBusyPatience{3000};

/// Waits up to three seconds for another program's lock, as SQLite's own time-out did, but looks again each
/// millisecond. SQLite's time-out looks after pauses that grow to a tenth of a second, so a reading that waits for
/// a program that saves again and again mostly looks while one of its commits holds the file, and would be refused
/// though each save is short. A connection is used by one thread at a time, and SQLite counts each wait from 0.
int WaitForLock(void* /*unused*/, int attempt)
{
    using Clock = std::chrono::steady_clock;
    thread_local Clock::time_point waitBegan;
    const Clock::time_point now = Clock::now();
    if (attempt == 0)
        waitBegan = now;
    if (now - waitBegan >= kBusyPatience)
        return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 1;
}

/// SQLite's own words stay, after the reason in Czech.
QString CzechReason(int code)
{
    switch (code) {
    case SQLITE_FULL:
        return "Na disku není dost místa";
    case SQLITE_READONLY:
        return "Databázi nelze zapisovat";
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return "Přístup k databázi byl odepřen";
    case SQLITE_CORRUPT:
        return "Databáze je poškozená";
    case SQLITE_NOTADB:
        return "Soubor není databáze SQLite";
    case SQLITE_CANTOPEN:
        return "Databázi nelze otevřít";
    case SQLITE_IOERR:
        return "Chyba při čtení nebo zápisu databáze";
    case SQLITE_NOMEM:
        return "Nedostatek paměti";
    case SQLITE_TOOBIG:
        return "Hodnota je pro databázi příliš velká";
    default:
        return {};
    }
}

/// Where a call of the system failed, its error number tells why better than SQLite's kind of error: a write
/// beyond the size that the file system allows one file is "disk I/O error" to SQLite, though room freed on the
/// disk would not help. SQLite keeps the number of the database file's last failure, where the one that it gives
/// of the connection may have been overwritten since.
QString SystemReason(sqlite3* handle)
{
    const int code = sqlite3_errcode(handle);
    if (code != SQLITE_IOERR && code != SQLITE_FULL && code != SQLITE_CANTOPEN)
        return {};
    int error = sqlite3_system_errno(handle);
    if (error == 0 && sqlite3_file_control(handle, "main", SQLITE_FCNTL_LAST_ERRNO, &error) != SQLITE_OK)
        error = 0;
    if (error == 0)
        return {};
    const QString reason = FileErrorReason(error);
    return reason == QString::fromLocal8Bit(std::strerror(error)) ? QString() : reason;
}

qint64 PragmaValue(sqlite3* handle, const char* pragma)
{
    sqlite3_stmt* statement = nullptr;
    qint64 value = -1;
    if (sqlite3_prepare_v2(handle, pragma, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        value = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return value;
}

/// "database or disk is full" is also SQLite's word for a database that has as many pages as `PRAGMA
/// max_page_count` allows it, on a disk with room: that is told where the count was lowered and the disk holds the
/// pages up to it.
QString PageLimitReason(sqlite3* handle, const QString& path)
{
    static const qint64 unlowered = [] {
        sqlite3* memory = nullptr;
        const qint64 limit =
            sqlite3_open(":memory:", &memory) == SQLITE_OK ? PragmaValue(memory, "PRAGMA max_page_count") : -1;
        sqlite3_close(memory);
        return limit;
    }();
    const qint64 limit = PragmaValue(handle, "PRAGMA main.max_page_count");
    if (limit < 0 || unlowered < 0 || limit >= unlowered)
        return {};
    const qint64 wanted =
        (limit - PragmaValue(handle, "PRAGMA main.page_count")) * PragmaValue(handle, "PRAGMA main.page_size");
    if (QStorageInfo(ExtractFileDir(path)).bytesAvailable() < wanted)
        return {};
    return QString("Databáze má největší počet stránek, který jí nastavení max_page_count dovoluje (%1)")
        .arg(limit);
}

[[noreturn]] void ThrowLastError(sqlite3* handle, const QString& path)
{
    // The look at the page limit runs statements, which leave the connection's error behind.
    const QString reason = QString::fromUtf8(sqlite3_errmsg(handle));
    const int kind = sqlite3_errcode(handle);
    const int code = sqlite3_extended_errcode(handle);
    const QString system = SystemReason(handle);
    const QString limit = kind == SQLITE_FULL && !path.isEmpty() ? PageLimitReason(handle, path) : QString();
    const QString czech = !limit.isEmpty() ? limit : !system.isEmpty() ? system : CzechReason(kind);
    const QString told = czech.isEmpty() ? reason : czech + " (" + reason + ")";
    const QString text = path.isEmpty() ? told : told + " (" + path + ")";
    if (code == SQLITE_CONSTRAINT_PRIMARYKEY || code == SQLITE_CONSTRAINT_UNIQUE)
        throw KeyViolationError("Porušení klíče: " + text);
    if (kind == SQLITE_BUSY)
        throw TableInUseError("Databázi právě používá jiný program: " + text);
    if (reason.startsWith("no such table"))
        throw TableMissingError(text);
    throw TableError(text);
}

[[noreturn]] void ThrowLastError(sqlite3_stmt* statement)
{
    sqlite3* handle = sqlite3_db_handle(statement);
    ThrowLastError(handle, QString::fromUtf8(sqlite3_db_filename(handle, "main")));
}

int BindValue(sqlite3_stmt* statement, int number, const FieldValue& value)
{
    if (const qint64* integer = value.Integer())
        return sqlite3_bind_int64(statement, number, *integer);
    if (const double* real = value.Real())
        return sqlite3_bind_double(statement, number, *real);
    if (const QString* text = value.Text()) {
        const QByteArray utf8 = text->toUtf8();
        return sqlite3_bind_text(statement, number, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    if (const QByteArray* bytes = value.Bytes())
        return sqlite3_bind_blob(statement, number, bytes->constData(), int(bytes->size()), SQLITE_TRANSIENT);
    return sqlite3_bind_null(statement, number);
}

} // namespace

QString QuoteIdentifier(const QString& name)
{
    return u'"' + QString(name).replace(u'"', "\"\"") + u'"';
}

void SqliteStatement::Finalizer::operator()(sqlite3_stmt* statement) const
{
    sqlite3_finalize(statement);
}

void SqliteStatement::Bind(int parameter, const FieldValue& value)
{
    if (!statement_)
        throw TableError("Prázdný příkaz SQL nemá parametry.");
    if (BindValue(statement_.get(), parameter + 1, value) != SQLITE_OK)
        ThrowLastError(statement_.get());
}

SqliteStatement& SqliteStatement::BindAll(const std::vector<FieldValue>& values)
{
    Reset();
    int parameter = 0;
    for (const FieldValue& value : values)
        Bind(parameter++, value);
    return *this;
}

bool SqliteStatement::Step()
{
    // A text of only blanks and comments prepares to no statement.
    if (!statement_)
        return false;
    if (sqlite3_step(statement_.get()) == SQLITE_ROW)
        return true;
    if (sqlite3_reset(statement_.get()) != SQLITE_OK)
        ThrowLastError(statement_.get());
    return false;
}

void SqliteStatement::Run()
{
    while (Step()) {
    }
}

void SqliteStatement::Reset()
{
    sqlite3_reset(statement_.get());
}

int SqliteStatement::ColumnCount() const
{
    return sqlite3_column_count(statement_.get());
}

QString SqliteStatement::ColumnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(statement_.get(), column));
}

QString SqliteStatement::DeclaredType(int column) const
{
    return QString::fromUtf8(sqlite3_column_decltype(statement_.get(), column));
}

FieldValue SqliteStatement::Value(int column) const
{
    switch (KindOf(column)) {
    case Kind::Integer:
        return Integer(column);
    case Kind::Real:
        return Real(column);
    case Kind::Text:
        return Text(column);
    case Kind::Blob: {
        const QByteArrayView bytes = BlobBytes(column);
        return QByteArray(bytes.data(), bytes.size());
    }
    case Kind::Null:
        break;
    }
    return {};
}

namespace {

SqliteStatement::Kind KindOfType(int type)
{
    using enum SqliteStatement::Kind;
    switch (type) {
    case SQLITE_INTEGER:
        return Integer;
    case SQLITE_FLOAT:
        return Real;
    case SQLITE_TEXT:
        return Text;
    case SQLITE_BLOB:
        return Blob;
    default:
        return Null;
    }
}

} // namespace

SqliteStatement::Cell SqliteStatement::CellAt(int column) const
{
    // The statement is used by one thread at a time (the connection has no mutex), so the column's value may
    // be read through the handle that sqlite3_column_value gives.
    sqlite3_value* value = sqlite3_column_value(statement_.get(), column);
    Cell cell{.kind = KindOfType(sqlite3_value_type(value))};
    switch (cell.kind) {
    case Kind::Integer:
        cell.integer = sqlite3_value_int64(value);
        break;
    case Kind::Real:
        cell.real = sqlite3_value_double(value);
        break;
    case Kind::Text: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
        cell.bytes = {text, sqlite3_value_bytes(value)};
        break;
    }
    case Kind::Blob: {
        const auto* bytes = static_cast<const char*>(sqlite3_value_blob(value));
        cell.bytes = {bytes, sqlite3_value_bytes(value)};
        break;
    }
    case Kind::Null:
        break;
    }
    return cell;
}

SqliteStatement::Kind SqliteStatement::KindOf(int column) const
{
    return KindOfType(sqlite3_column_type(statement_.get(), column));
}

QByteArrayView SqliteStatement::TextBytes(int column) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_.get(), column));
    return {text, sqlite3_column_bytes(statement_.get(), column)};
}

QByteArrayView SqliteStatement::BlobBytes(int column) const
{
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_.get(), column));
    return {bytes, sqlite3_column_bytes(statement_.get(), column)};
}

bool SqliteStatement::IsNull(int column) const
{
    return sqlite3_column_type(statement_.get(), column) == SQLITE_NULL;
}

qint64 SqliteStatement::Integer(int column) const
{
    return sqlite3_column_int64(statement_.get(), column);
}

double SqliteStatement::Real(int column) const
{
    return sqlite3_column_double(statement_.get(), column);
}

QString SqliteStatement::Text(int column) const
{
    return QString::fromUtf8(TextBytes(column));
}

void SqliteConnection::Closer::operator()(sqlite3* handle) const
{
    sqlite3_close_v2(handle);
}

SqliteConnection::SqliteConnection(const QString& path, SqliteMode mode) : path_(ExpandFileName(path))
{
    if (mode != SqliteMode::Create && !FileExists(path_))
        throw TableMissingError("Databáze " + path_ + " neexistuje.");
    // A program that ended in a transaction has left a journal, which only a writer can roll back.
    if (mode == SqliteMode::ReadOnly && QFile::exists(path_ + "-journal"))
        SqliteConnection(path_, SqliteMode::ReadWrite).Execute("PRAGMA schema_version");
    const int access = mode == SqliteMode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    // A database made here is told to the kept names of its folder, as a file written there is.
    const std::optional<OwnEntryChange> made =
        mode == SqliteMode::Create && !FileExists(path_) ? std::optional<OwnEntryChange>(std::in_place, path_)
                                                         : std::nullopt;
    Open(path_.toUtf8(), access | (mode == SqliteMode::Create ? SQLITE_OPEN_CREATE : 0));
    if (made)
        made->Done(true);
}

SqliteConnection SqliteConnection::InMemory()
{
    SqliteConnection connection;
    connection.Open(":memory:", SQLITE_OPEN_READWRITE);
    return connection;
}

void SqliteConnection::Open(const QByteArray& name, int flags)
{
    if (!path_.isEmpty()) {
        try {
            RequireRegularFile(path_);
        } catch (const FileError& failure) {
            throw TableError(failure.Text());
        }
    }
    sqlite3* handle = nullptr;
    const int result = sqlite3_open_v2(name.constData(), &handle, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    handle_.reset(handle);
    if (result != SQLITE_OK)
        ThrowLastError(handle, path_);
    sqlite3_busy_handler(handle, WaitForLock, nullptr);
    static std::atomic<quint64> opened = 0;
    serial_ = ++opened;
}

bool SqliteConnection::IsReadOnly() const
{
    return sqlite3_db_readonly(handle_.get(), "main") == 1;
}

bool SqliteConnection::HasMoved() const
{
    int moved = 0;
    sqlite3_file_control(handle_.get(), "main", SQLITE_FCNTL_HAS_MOVED, &moved);
    return moved != 0;
}

SqliteStatement SqliteConnection::Prepare(const QString& sql, const std::vector<FieldValue>& parameters)
{
    sqlite3_stmt* handle = nullptr;
    if (sqlite3_prepare_v2(handle_.get(), sql.toUtf8().constData(), -1, &handle, nullptr) != SQLITE_OK)
        ThrowLastError(handle_.get(), path_);
    SqliteStatement statement(handle);
    statement.BindAll(parameters);
    return statement;
}

void SqliteConnection::Execute(const QString& sql, const std::vector<FieldValue>& parameters)
{
    Prepare(sql, parameters).Run();
}

void SqliteConnection::ExecuteScript(const QString& sql)
{
    if (sqlite3_exec(handle_.get(), sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        ThrowLastError(handle_.get(), path_);
}

FieldValue SqliteConnection::QueryValue(const QString& sql, const std::vector<FieldValue>& parameters)
{
    SqliteStatement statement = Prepare(sql, parameters);
    return statement.Step() ? statement.Value(0) : FieldValue();
}

bool SqliteConnection::HasTable(const QString& name)
{
    const QString sql = "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE";
    return !QueryValue(sql, {name}).IsNull();
}

QStringList SqliteConnection::TableNames()
{
    SqliteStatement rows = Prepare(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT GLOB 'sqlite_*' ORDER BY name");
    QStringList names;
    while (rows.Step())
        names.append(rows.Text(0));
    return names;
}

qint64 SqliteConnection::LastInsertRowId() const
{
    return sqlite3_last_insert_rowid(handle_.get());
}

qint64 SqliteConnection::TotalChanges() const
{
    return sqlite3_total_changes64(handle_.get());
}

void SqliteConnection::Begin()
{
    Begin(IsReadOnly() ? "BEGIN" : "BEGIN IMMEDIATE");
}

void SqliteConnection::BeginReading()
{
    Begin("BEGIN");
}

void SqliteConnection::Begin(const char* outermost)
{
    ExecuteScript(transactionDepth_ == 0 ? outermost : "SAVEPOINT nested");
    if (transactionDepth_++ == 0)
        ++transactionsBegun_;
}

void SqliteConnection::Commit()
{
    ExecuteScript(transactionDepth_ > 1 ? "RELEASE nested" : "COMMIT");
    transactionDepth_ = std::max(0, transactionDepth_ - 1);
}

quint64 SqliteConnection::OpenTransaction() const
{
    return transactionDepth_ > 0 && !sqlite3_get_autocommit(handle_.get()) ? transactionsBegun_ : 0;
}

QByteArray SqliteConnection::ChangeMark()
{
    // data_version changes with each commit of another connection, schema_version with each change of the tables'
    // definitions, and this connection's changes are counted.
    SqliteStatement versions =
        Prepare("SELECT data_version, schema_version FROM pragma_data_version, pragma_schema_version");
    if (!versions.Step())
        return {};
    return QByteArray::number(serial_) + ' ' + QByteArray::number(versions.Integer(0)) + ' ' +
           QByteArray::number(versions.Integer(1)) + ' ' + QByteArray::number(TotalChanges());
}

void SqliteConnection::Rollback()
{
    transactionDepth_ = std::max(0, transactionDepth_ - 1);
    // After some errors, such as a full disk, SQLite has rolled back by itself.
    if (!sqlite3_get_autocommit(handle_.get()))
        ExecuteScript(transactionDepth_ > 0 ? "ROLLBACK TO nested; RELEASE nested" : "ROLLBACK");
}

} // namespace kib
