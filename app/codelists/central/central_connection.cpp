#include "app/codelists/central/central_connection.h"

#include "app/codelists/central/server_watch.h"

#include "kernel/global_settings.h"
#include "platform/core/prompt.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QScopeGuard>

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <optional>
#include <thread>

namespace kib {
namespace {

static_assert(sizeof(SQLWCHAR) == sizeof(QChar));

/// ODBC takes its input texts without const.
SQLWCHAR* Wide(const QString& text)
{
    return const_cast<SQLWCHAR*>(reinterpret_cast<const SQLWCHAR*>(text.utf16()));
}

/// In characters. The driver manager reads past the end of a text that is only terminated, when it converts
/// the text for a driver of eight-bit characters, so every text goes with its length.
SQLSMALLINT ShortLength(const QString& text)
{
    return SQLSMALLINT(std::min<qsizetype>(text.size(), std::numeric_limits<SQLSMALLINT>::max()));
}

template <size_t N>
QString FromWide(const SQLWCHAR (&text)[N])
{
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(text));
}

class Handle {
public:
    Handle(SQLSMALLINT type, SQLHANDLE parent) : type_(type)
    {
        if (!SQL_SUCCEEDED(SQLAllocHandle(type, parent, &handle_)))
            throw CentralDatabaseError("Ovladač ODBC není k dispozici.");
    }
    ~Handle() { SQLFreeHandle(type_, handle_); }
    Handle(const Handle&) = delete;

    operator SQLHANDLE() const { return handle_; }

    QString LastError() const { return "Chyba databáze " + LastState() + ": " + LastText(); }
    QString LastState() const
    {
        SQLWCHAR state[SQL_SQLSTATE_SIZE + 1] = {};
        SQLGetDiagRecW(type_, handle_, 1, state, nullptr, nullptr, 0, nullptr);
        return FromWide(state);
    }
    /// Throws for a failed call, as ThrowCentralFailure tells it.
    void Check(SQLRETURN result, bool commit = false) const
    {
        if (SQL_SUCCEEDED(result) || result == SQL_NO_DATA)
            return;
        SQLWCHAR state[SQL_SQLSTATE_SIZE + 1] = {};
        SQLINTEGER native = 0;
        SQLWCHAR text[SQL_MAX_MESSAGE_LENGTH] = {};
        SQLGetDiagRecW(type_, handle_, 1, state, &native, text, std::size(text), nullptr);
        ThrowCentralFailure(FromWide(state), native, FromWide(text), commit);
    }

private:
    QString LastText() const
    {
        SQLWCHAR text[SQL_MAX_MESSAGE_LENGTH] = {};
        SQLGetDiagRecW(type_, handle_, 1, nullptr, nullptr, text, std::size(text), nullptr);
        return FromWide(text);
    }

    SQLSMALLINT type_;
    SQLHANDLE handle_ = SQL_NULL_HANDLE;
};

struct Environment : Handle {
    Environment() : Handle(SQL_HANDLE_ENV, SQL_NULL_HANDLE)
    {
        Check(SQLSetEnvAttr(*this, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0));
    }
};

QStringList ColumnNames(const Handle& statement)
{
    SQLSMALLINT count = 0;
    statement.Check(SQLNumResultCols(statement, &count));
    QStringList names;
    for (SQLUSMALLINT column = 1; column <= count; ++column) {
        SQLWCHAR name[256] = {};
        statement.Check(SQLDescribeColW(statement, column, name, std::size(name), nullptr, nullptr, nullptr,
                                        nullptr, nullptr));
        names << FromWide(name);
    }
    return names;
}

/// A long text comes in pieces. Each is taken by the length that the driver gives, not up to its first NUL,
/// so that a value that holds one reaches the program whole rather than cut there.
QString ColumnText(const Handle& statement, SQLUSMALLINT column)
{
    QString text;
    SQLRETURN result = SQL_SUCCESS_WITH_INFO;
    while (result == SQL_SUCCESS_WITH_INFO) {
        SQLWCHAR piece[512] = {};
        SQLLEN length = 0;
        result = SQLGetData(statement, column, SQL_C_WCHAR, piece, sizeof(piece), &length);
        statement.Check(result);
        if (result == SQL_NO_DATA || length == SQL_NULL_DATA)
            break;
        // A piece that could not take the whole rest is full but for its terminating NUL.
        const bool full = length == SQL_NO_TOTAL || length >= SQLLEN(sizeof(piece));
        const auto characters =
            full ? qsizetype(std::size(piece) - 1) : qsizetype(length / SQLLEN(sizeof(SQLWCHAR)));
        text += QStringView(reinterpret_cast<const char16_t*>(piece), characters);
    }
    return text;
}

/// PostgreSQL keeps no NUL in a text, and a driver that takes a text as terminated would store what comes
/// before it as if that were the whole value.
void RefuseNul(const QStringList& parameters)
{
    for (const QString& value : parameters) {
        const qsizetype at = value.indexOf(QChar(0));
        if (at >= 0)
            throw CentralValueRefused("Hodnotu \"" + value.left(std::min<qsizetype>(at, 40)) +
                                      "…\" nelze uložit: obsahuje znak NUL, který databáze neukládá.");
    }
}

enum class Conflict { None, Changed, Deadlock };

/// PostgreSQL's driver, as the standard asks, tells a conflict by its state. Oracle's drivers report one
/// under a general state with the server's own error number, which its text names as well: ORA-08177 where
/// rows that a serializable transaction reads or changes were changed since it began, ORA-00060 for a
/// deadlock. Another driver's numbers mean other things, so a number counts only where the text is Oracle's
/// error of it.
bool OraclesError(long number, long native, const QString& text)
{
    return native == number && text.contains(QString("ORA-%1").arg(number, 5, 10, QChar('0')));
}

Conflict ConflictOf(const QString& state, long native, const QString& text)
{
    const auto oracles = [&](long number) { return OraclesError(number, native, text); };
    if (state == "40P01" || oracles(60))
        return Conflict::Deadlock;
    if (state == "40001" || oracles(8177))
        return Conflict::Changed;
    return Conflict::None;
}

/// A lock that NOWAIT did not get: PostgreSQL's state, Oracle's number as its text names it.
bool Held(const QString& state, long native, const QString& text)
{
    return state == "55P03" || OraclesError(54, native, text);
}

} // namespace

void ThrowCentralFailure(const QString& state, long native, const QString& text, bool commit)
{
    const QString error = "Chyba databáze " + state + ": " + text;
    QString why;
    switch (ConflictOf(state, native, text)) {
    case Conflict::None:
        if (!commit && Held(state, native, text))
            throw CentralTableHeld(error);
        throw CentralDatabaseError(error);
    case Conflict::Changed:
        why = "Kolega mezitím změnil tytéž řádky databáze nebo ty, z nichž tato změna vychází, a server ji "
              "proto odmítl.";
        break;
    case Conflict::Deadlock:
        why = "Tato změna a práce kolegy v databázi na sebe navzájem čekaly, a server tuto změnu proto "
              "odmítl.";
        break;
    }
    if (commit)
        ThrowCommitRefused(CentralConflict(why, error, why));
    throw CentralConflict(why +
                              " Nic z ní nebylo provedeno; změny, které dosud čekají na uložení, zůstávají. "
                              "Ukončete transakci („Ukonči transakci“ ve výběrech) a zkuste změnu znovu na "
                              "současném stavu databáze.\n" +
                              error,
                          error, why);
}

void ThrowCommitRefused(const CentralConflict& conflict)
{
    throw CentralCommitRefused(conflict.Why() +
                                   " Žádná ze změn transakce nebyla uložena; proveďte je znovu na současném "
                                   "stavu databáze.\n" +
                                   conflict.Server(),
                               conflict.Server());
}

QString CentralRows::Text(size_t row, const QString& column) const
{
    const auto found = std::ranges::find_if(
        columns, [&](const QString& name) { return name.compare(column, Qt::CaseInsensitive) == 0; });
    if (found == columns.end())
        throw CentralDatabaseError("Výsledek dotazu nemá sloupec " + column + '.');
    return rows.at(row)[found - columns.begin()];
}

struct CentralConnection::Session {
    Environment environment;
    Handle connection{SQL_HANDLE_DBC, environment};
    std::optional<ServerWatch> watch;
    /// Inside InSavepoint: a statement that waits too long is given up, not its whole transaction.
    bool inSavepoint = false;
};

namespace {

/// What a server that answers late is given beyond the statement's time, in which the driver's own time-out ends
/// the statement and leaves the connection usable.
constexpr std::chrono::seconds kLateAnswer{5};

/// The sockets that the login opened to the data source's server: the connection's. Where the data source names
/// its server otherwise than by a host (an Oracle's by a TNS name), all that the login opened.
std::vector<OpenSocket> OpenedSince(const std::vector<OpenSocket>& before, const ServerAddress& server,
                                    const std::vector<ResolvedHost>& hosts)
{
    std::vector<OpenSocket> opened = OpenSockets();
    std::erase_if(opened, [&](const OpenSocket& socket) { return std::ranges::find(before, socket) != before.end(); });
    std::vector<OpenSocket> toServer = SocketsTo(opened, server, hosts);
    return toServer.empty() ? opened : toServer;
}

/// A value of a connection string: in braces, where a brace that closes is doubled.
QString Braced(const QString& value)
{
    return '{' + QString(value).replace("}", "}}") + '}';
}

/// PostgreSQL's driver takes the password and its options in braces, but the data source and the user name
/// only as they stand.
bool PlainValue(const QString& value)
{
    return value == value.trimmed() && !value.contains(QRegularExpression("[;{}=]"));
}

/// The data source with the login, and the driver's option "pqopt" in place of the data source's own.
QString ConnectionString(const Login& login, const QString& pqopt)
{
    return "DSN=" + login.alias + ";UID=" + login.userName + ";PWD=" + Braced(login.password) +
           ";pqopt=" + Braced(pqopt) + ';';
}

SQLRETURN DriverConnect(const Handle& connection, const QString& text)
{
    SQLWCHAR completed[1024] = {};
    SQLSMALLINT length = 0;
    return SQLDriverConnectW(connection, nullptr, Wide(text), SQLSMALLINT(text.size()), completed,
                             SQLSMALLINT(std::size(completed)), &length, SQL_DRIVER_NOPROMPT);
}

/// Whether the driver has found the connection gone. A driver that cannot tell refuses the attribute.
bool Dead(const Handle& connection)
{
    SQLUINTEGER dead = SQL_CD_FALSE;
    return SQL_SUCCEEDED(SQLGetConnectAttrW(connection, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr)) &&
           dead == SQL_CD_TRUE;
}

/// The watch of a server that answers nothing, armed for a call's time.
class Watched {
public:
    Watched(ServerWatch& watch, int seconds) : watch_(watch) { watch_.Arm(std::chrono::seconds(seconds) + kLateAnswer); }
    ~Watched() { watch_.Disarm(); }
    Watched(const Watched&) = delete;
    Watched& operator=(const Watched&) = delete;

private:
    ServerWatch& watch_;
};

} // namespace

CentralConnection::CentralConnection() = default;

CentralConnection::~CentralConnection()
{
    Disconnect();
}

void CentralConnection::Connect(const Login& login)
{
    Disconnect();
    auto session = std::make_unique<Session>();
    const Handle& connection = session->connection;
    connection.Check(SQLSetConnectAttrW(connection, SQL_ATTR_AUTOCOMMIT, SQL_AUTOCOMMIT_OFF, 0));
    const int seconds = std::max(DatabaseLoginSeconds, 1);
    QElapsedTimer clock;
    clock.start();
    // The drivers bound their wait for the server, not the resolver's for its address.
    const ServerAddress server = DataSourceServer(login.alias);
    const ServerLookup lookup = LookUpWithin(server, std::chrono::seconds(seconds));
    if (lookup.unanswered)
        throw CentralDatabaseError(QString("Adresu serveru databáze %1 (%2) se nepodařilo zjistit do %3 s.")
                                       .arg(login.alias, *lookup.unanswered, QString::number(seconds)));
    // A server that takes the connection and never answers would hold the login for good. A driver that
    // cannot bound its login refuses the attribute, and logs in as before. The look-up took its part of the
    // time.
    const qint64 left = std::max<qint64>(seconds - clock.elapsed() / 1000, 1);
    SQLSetConnectAttrW(connection, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(left)), 0);
    const std::vector<OpenSocket> before = OpenSockets();
    // A driver that is given the addresses found does not ask the resolver again, which would take its time
    // once more.
    const QString pqopt = PlainValue(login.alias) && PlainValue(login.userName)
                              ? PqoptWithAddresses(server, lookup.hosts)
                              : QString();
    const SQLRETURN connected =
        pqopt.isEmpty()
            ? SQLConnectW(connection, Wide(login.alias), ShortLength(login.alias), Wide(login.userName),
                          ShortLength(login.userName), Wide(login.password), ShortLength(login.password))
            : DriverConnect(connection, ConnectionString(login, pqopt));
    if (!SQL_SUCCEEDED(connected)) {
        QString reason = connection.LastError();
        if (!login.password.isEmpty())
            reason.replace(login.password, "***");
        if (clock.elapsed() >= qint64(seconds) * 1000)
            reason += QString("\nServer databáze %1 neodpověděl do %2 s.")
                          .arg(login.alias, QString::number(seconds));
        throw CentralDatabaseError(reason);
    }
    session->watch.emplace(OpenedSince(before, server, lookup.hosts));
    session_ = std::move(session);
    login_ = login;
}

void CentralConnection::Disconnect()
{
    if (!session_)
        return;
    {
        const Watched watched(*session_->watch, std::max(DatabaseQuerySeconds, 1));
        SQLEndTran(SQL_HANDLE_DBC, session_->connection, SQL_ROLLBACK);
        SQLDisconnect(session_->connection);
    }
    session_.reset();
}

void CentralConnection::EndTransaction(bool commit)
{
    const int seconds = std::max(DatabaseQuerySeconds, 1);
    try {
        const Watched watched(*session_->watch, seconds);
        const SQLRETURN result =
            SQLEndTran(SQL_HANDLE_DBC, session_->connection, commit ? SQL_COMMIT : SQL_ROLLBACK);
        // A commit that was sent may still be made once the server goes on.
        if (!SQL_SUCCEEDED(result) && session_->watch->Fired()) {
            const QString told = session_->connection.LastError() + TimeOutText(seconds);
            if (commit)
                throw CentralCommitUnanswered(told + "\nNelze zjistit, zda server změny uložil.");
            throw CentralDatabaseTimeout(told);
        }
        session_->connection.Check(result, commit);
    } catch (const CentralDatabaseError& failure) {
        // The commit went out before the connection was found gone: the server may have made it first.
        if (commit && !dynamic_cast<const CentralWorkLost*>(&failure) && session_ && Dead(session_->connection)) {
            Disconnect();
            throw CentralCommitCutOff(failure.Text() +
                                      QString("\nSpojení se serverem databáze %1 je ztraceno.").arg(login_.alias) +
                                      "\nNelze zjistit, zda server změny uložil.");
        }
        EndIfLost(failure);
        throw;
    }
}

bool CommitOutcomeUnknown(const Error& failure)
{
    return dynamic_cast<const CentralCommitUnanswered*>(&failure) ||
           dynamic_cast<const CentralCommitCutOff*>(&failure);
}

void CentralConnection::EndIfLost(const CentralDatabaseError& failure)
{
    if (!session_ || !(session_->watch->Fired() || Dead(session_->connection)))
        return;
    Disconnect();
    if (!dynamic_cast<const CentralWorkLost*>(&failure))
        throw CentralConnectionLost(
            failure.Text() + QString("\nSpojení se serverem databáze %1 je ztraceno.").arg(login_.alias));
}

QString CentralConnection::TimeOutText(int seconds) const
{
    return QString("\nServer databáze %1 neodpověděl do %2 s.").arg(login_.alias, QString::number(seconds));
}

void CentralConnection::Commit()
{
    if (!session_)
        throw CentralDatabaseError("Databáze není připojena.");
    EndTransaction(true);
}

void CentralConnection::Rollback()
{
    if (session_)
        EndTransaction(false);
}

void CentralConnection::InSavepoint(const QString& name, const std::function<void()>& work)
{
    if (!session_)
        throw CentralDatabaseError("Databáze není připojena.");
    const QString kind = ServerKind();
    if (kind == "SQLite") {
        work();
        return;
    }
    Query("SAVEPOINT " + name);
    try {
        session_->inSavepoint = true;
        const auto outside = qScopeGuard([&] {
            if (session_)
                session_->inSavepoint = false;
        });
        work();
    } catch (const CentralWorkLost&) {
        throw;
    } catch (const CentralDatabaseError& failure) {
        // PostgreSQL refuses every statement of a transaction whose statement failed until it is back at the
        // savepoint.
        try {
            Query("ROLLBACK TO SAVEPOINT " + name);
        } catch (const CentralWorkLost&) {
            throw;
        } catch (const CentralDatabaseError& back) {
            Rollback();
            throw CentralWorkLost(failure.Text() + "\n" + back.Text());
        }
        throw;
    }
    // Oracle has no release: its savepoints end with the transaction.
    if (kind != "Oracle")
        Query("RELEASE SAVEPOINT " + name);
}

QString CentralConnection::ServerKind() const
{
    if (!session_)
        return {};
    SQLWCHAR name[128] = {};
    if (!SQL_SUCCEEDED(SQLGetInfoW(session_->connection, SQL_DBMS_NAME, name, sizeof(name), nullptr)))
        return {};
    return FromWide(name);
}

unsigned long CentralConnection::Level() const
{
    SQLUINTEGER level = 0;
    if (!SQL_SUCCEEDED(SQLGetConnectAttrW(session_->connection, SQL_ATTR_TXN_ISOLATION, &level, 0, nullptr)))
        return 0;
    return level;
}

void CentralConnection::SetLevel(std::initializer_list<unsigned long> levels)
{
    // The level of a transaction is set before it begins.
    Commit();
    for (const unsigned long wanted : levels)
        if (SQL_SUCCEEDED(SQLSetConnectAttrW(session_->connection, SQL_ATTR_TXN_ISOLATION,
                                             reinterpret_cast<SQLPOINTER>(SQLULEN(wanted)), 0)))
            return;
}

bool CentralConnection::ReadAlike(bool alike)
{
    if (!session_)
        return false;
    const unsigned long level = Level();
    const bool was = level == SQL_TXN_REPEATABLE_READ || level == SQL_TXN_SERIALIZABLE;
    if (was == alike)
        return was;
    if (!alike)
        SetLevel({SQLULEN(SQL_TXN_READ_COMMITTED)});
    else
        // A server without repeatable read (an Oracle's) keeps a serializable transaction's reads alike.
        SetLevel({SQLULEN(SQL_TXN_REPEATABLE_READ), SQLULEN(SQL_TXN_SERIALIZABLE)});
    return was;
}

bool CentralConnection::Serializable(bool serializable)
{
    if (!session_)
        return false;
    const bool was = Level() == SQL_TXN_SERIALIZABLE;
    if (was != serializable)
        SetLevel({serializable ? SQLULEN(SQL_TXN_SERIALIZABLE) : SQLULEN(SQL_TXN_READ_COMMITTED)});
    return was;
}

CentralSnapshot::CentralSnapshot(CentralConnection& database)
    : database_(database), before_(database.ReadAlike(true))
{
}

CentralSnapshot::~CentralSnapshot()
{
    // A connection lost meanwhile has nothing left to end.
    try {
        if (database_.IsConnected())
            database_.ReadAlike(before_);
    } catch (const Error&) {
    }
}

CentralRows CentralConnection::Query(const QString& sql, const QStringList& parameters)
{
    CentralRows result;
    Run(sql, parameters, nullptr, std::numeric_limits<size_t>::max(), [&](const CentralRows& rows) { result = rows; });
    return result;
}

CentralRows CentralConnection::Query(const QString& sql, const QStringList& parameters,
                                     const std::vector<CentralKind>& kinds)
{
    if (kinds.size() != size_t(parameters.size()))
        throw CentralDatabaseError("Počet druhů neodpovídá počtu parametrů.");
    CentralRows result;
    Run(sql, parameters, &kinds, std::numeric_limits<size_t>::max(), [&](const CentralRows& rows) { result = rows; });
    return result;
}

CentralRows CentralConnection::QueryUntilBroken(const QString& sql, const std::function<bool()>& broken)
{
    if (!session_)
        throw CentralDatabaseError("Databáze není připojena.");
    CentralRows result;
    std::exception_ptr failure;
    std::mutex doneGuard;
    std::condition_variable doneChanged;
    bool done = false;
    std::thread statement([&] {
        try {
            result = Query(sql);
        } catch (...) {
            failure = std::current_exception();
        }
        const std::lock_guard guard(doneGuard);
        done = true;
        doneChanged.notify_one();
    });
    bool cancelled = false;
    for (;;) {
        {
            std::unique_lock lock(doneGuard);
            if (doneChanged.wait_for(lock, std::chrono::milliseconds(100), [&] { return done; }))
                break;
        }
        if (!cancelled && !broken())
            continue;
        // Asked again at each tick: a cancel that came before the statement reached the server finds
        // nothing to cancel.
        cancelled = true;
        const std::lock_guard guard(runningGuard_);
        if (running_)
            SQLCancel(running_);
    }
    statement.join();
    if (!failure)
        return result;
    if (cancelled) {
        try {
            std::rethrow_exception(failure);
        } catch (const CentralWorkLost&) {
            throw;
        } catch (const CentralDatabaseError& error) {
            throw CentralWaitBroken(error.Text());
        }
    }
    std::rethrow_exception(failure);
}

void CentralConnection::QueryInPieces(const QString& sql, const QStringList& parameters, size_t piece,
                                      const std::function<void(const CentralRows&)>& each)
{
    Run(sql, parameters, nullptr, piece, each);
}

namespace {

SQLSMALLINT SqlType(CentralKind kind)
{
    switch (kind) {
    case CentralKind::Integer:
        return SQL_INTEGER;
    case CentralKind::Real:
        return SQL_DOUBLE;
    case CentralKind::Date:
        return SQL_TYPE_TIMESTAMP;
    case CentralKind::Text:
        break;
    }
    return SQL_VARCHAR;
}

} // namespace

void CentralConnection::Run(const QString& sql, const QStringList& parameters, const std::vector<CentralKind>* kinds,
                            size_t piece, const std::function<void(const CentralRows&)>& each)
{
    if (!session_)
        throw CentralDatabaseError("Databáze není připojena.");
    try {
        Execute(sql, parameters, kinds, piece, each);
    } catch (const CentralDatabaseError& failure) {
        // The statement's handle is freed by now, as the end of the connection needs.
        EndIfLost(failure);
        throw;
    }
}

void CentralConnection::Execute(const QString& sql, const QStringList& parameters,
                                const std::vector<CentralKind>* kinds, size_t piece,
                                const std::function<void(const CentralRows&)>& each)
{
    RefuseNul(parameters);
    const Handle statement(SQL_HANDLE_STMT, session_->connection);
    {
        const std::lock_guard guard(runningGuard_);
        running_ = statement;
    }
    const auto done = qScopeGuard([this] {
        const std::lock_guard guard(runningGuard_);
        running_ = nullptr;
    });
    // Untyped parameters are texts, an empty one too; typed ones are null when empty.
    std::vector<SQLLEN> lengths(size_t(parameters.size()), SQL_NTS);
    for (qsizetype index = 0; index < parameters.size(); ++index) {
        const QString& text = parameters[index];
        const SQLSMALLINT type = kinds ? SqlType((*kinds)[size_t(index)]) : SQL_VARCHAR;
        if (kinds && text.isEmpty())
            lengths[size_t(index)] = SQL_NULL_DATA;
        statement.Check(SQLBindParameter(statement, SQLUSMALLINT(index + 1), SQL_PARAM_INPUT, SQL_C_WCHAR, type,
                                         std::max<SQLULEN>(text.size(), 1), 0, Wide(text), 0,
                                         &lengths[size_t(index)]));
    }
    // A row that another session keeps locked would hold the statement for good. A driver that cannot bound
    // it refuses the attribute, and the statement waits as before.
    const int seconds = std::max(DatabaseQuerySeconds, 1);
    SQLSetStmtAttrW(statement, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(seconds)), 0);
    QElapsedTimer clock;
    // A failure that came when the time was up is the time-out, whatever the driver calls it. The
    // transaction is rolled back whole: the caller could not tell what of it the server still holds.
    const auto answered = [&](SQLRETURN result) {
        if (SQL_SUCCEEDED(result) || result == SQL_NO_DATA || clock.elapsed() < qint64(seconds) * 1000)
            return statement.Check(result);
        const QString reason = statement.LastError();
        SQLFreeStmt(statement, SQL_CLOSE);
        // A server that answered the driver's cancel goes on; the savepoint takes back what the statement
        // began.
        if (session_->inSavepoint && !session_->watch->Fired())
            throw CentralWaitGivenUp(reason + TimeOutText(seconds));
        SQLEndTran(SQL_HANDLE_DBC, session_->connection, SQL_ROLLBACK);
        throw CentralDatabaseTimeout(reason + TimeOutText(seconds));
    };
    // Run directly: a driver may name a prepared statement after its handle, and a name that a rolled back
    // savepoint kept on the server would clash with the next handle at that address.
    clock.start();
    {
        const Watched watched(*session_->watch, seconds);
        answered(SQLExecDirectW(statement, Wide(sql), SQLINTEGER(sql.size())));
    }

    CentralRows result{ColumnNames(statement), {}};
    bool handed = false;
    while (!result.columns.isEmpty()) {
        clock.restart();
        const SQLRETURN fetched = [&] {
            const Watched watched(*session_->watch, seconds);
            return SQLFetch(statement);
        }();
        answered(fetched);
        if (fetched == SQL_NO_DATA)
            break;
        QStringList& row = result.rows.emplace_back();
        row.reserve(result.columns.size());
        for (SQLUSMALLINT column = 1; column <= result.columns.size(); ++column)
            row << ColumnText(statement, column);
        if (result.rows.size() >= piece) {
            each(result);
            handed = true;
            result.rows.clear();
        }
    }
    // A result without rows is handed on once, for its columns.
    if (!result.rows.empty() || !handed)
        each(result);
}

bool LogInUntilConnected(CentralConnection& database, Login offered)
{
    std::optional<Login> login = std::move(offered);
    // Unattended the same login would be offered for ever; the attempts end.
    for (int attempt = 0; attempt < 5 && (login = AskLogin(*login)); ++attempt) {
        try {
            database.Connect(*login);
            return true;
        } catch (const CentralDatabaseError& error) {
            ShowError(error.Text());
            ShowMessage("Databázi nelze připojit. Zkuste to znovu.");
        }
    }
    return false;
}

} // namespace kib
