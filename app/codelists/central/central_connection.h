#pragma once

#include "app/codelists/central/central_tables.h"
#include "platform/core/error.h"
#include "platform/core/login.h"

#include <QStringList>

#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace kib {

class CentralDatabaseError : public Error {
public:
    using Error::Error;
};

/// A failure after which what the connection had not committed is gone, so whoever meets it must not go on as
/// if one statement alone had failed.
class CentralWorkLost : public CentralDatabaseError {
public:
    using CentralDatabaseError::CentralDatabaseError;
};

/// A statement that the server did not answer within `DatabaseQuerySeconds`; its transaction is rolled back
/// by then.
class CentralDatabaseTimeout : public CentralWorkLost {
public:
    using CentralWorkLost::CentralWorkLost;
};

/// A commit that the server did not answer within `DatabaseQuerySeconds`: it was sent, and the server may still
/// make it once it goes on, so nobody can tell whether the changes were kept.
class CentralCommitUnanswered : public CentralDatabaseTimeout {
public:
    using CentralDatabaseTimeout::CentralDatabaseTimeout;
};

/// A statement inside CentralConnection::InSavepoint that the server did not answer within
/// `DatabaseQuerySeconds`: the transaction is back where it stood at the savepoint, and what it did before
/// is still pending.
class CentralWaitGivenUp : public CentralDatabaseError {
public:
    using CentralDatabaseError::CentralDatabaseError;
};

/// A statement of CentralConnection::QueryUntilBroken that the planner broke off while it waited: the server was
/// asked to cancel it, and nothing of it was done. Inside CentralConnection::InSavepoint the transaction is back
/// at the savepoint, and what it did before is still pending.
class CentralWaitBroken : public CentralDatabaseError {
public:
    using CentralDatabaseError::CentralDatabaseError;
};

/// A connection that is gone from under the program: the server ended it (a restart, an administrator) or the
/// network did. The server rolls back what it had not committed.
class CentralConnectionLost : public CentralWorkLost {
public:
    using CentralWorkLost::CentralWorkLost;
};

/// A commit that was sent, after which the connection ended before the server's answer came (the server was
/// stopped or ended the session, the network broke): the server may have made it before it went, so nobody
/// can tell whether the changes were kept.
class CentralCommitCutOff : public CentralConnectionLost {
public:
    using CentralConnectionLost::CentralConnectionLost;
};

/// Whether the failure is a commit that was sent and whose outcome nobody can tell (CentralCommitUnanswered,
/// CentralCommitCutOff): neither that the changes were kept nor that they were not may be told of it.
bool CommitOutcomeUnknown(const Error& failure);

/// A statement that the server refused because a colleague's transaction changed the same rows, or what the
/// statement's transaction had read, since it began (40001; Oracle's ORA-08177), or because the two waited on
/// each other (40P01; ORA-00060). Nothing of the statement was done; the text tells the planner so, then the
/// server's own.
class CentralConflict : public CentralDatabaseError {
public:
    CentralConflict(const QString& text, QString server, QString why)
        : CentralDatabaseError(text), server_(std::move(server)), why_(std::move(why))
    {
    }
    /// The server's own text, as "Chyba databáze 40001: ...".
    const QString& Server() const { return server_; }
    /// What the conflict was, in Czech, without what became of the work.
    const QString& Why() const { return why_; }

private:
    QString server_;
    QString why_;
};

/// A table lock asked for without waiting (NOWAIT) that another transaction's lock refused (55P03; Oracle's
/// ORA-00054). Nothing of the statement was done.
class CentralTableHeld : public CentralDatabaseError {
public:
    using CentralDatabaseError::CentralDatabaseError;
};

/// A commit that the server refused for a colleague's conflicting transaction: nothing of the transaction
/// was kept.
class CentralCommitRefused : public CentralWorkLost {
public:
    CentralCommitRefused(const QString& text, QString server)
        : CentralWorkLost(text), server_(std::move(server))
    {
    }
    const QString& Server() const { return server_; }

private:
    QString server_;
};

/// Throws what a call that the driver failed with this diagnostic (its state, the server's error number and
/// text) means: CentralConflict, or for a commit CentralCommitRefused, where a colleague's transaction made
/// the server refuse it, told in Czech with the server's error after it; CentralTableHeld for a table lock
/// refused without waiting; otherwise CentralDatabaseError with the server's error.
[[noreturn]] void ThrowCentralFailure(const QString& state, long native, const QString& text, bool commit);
/// Throws CentralCommitRefused for a conflict that dooms the open transaction, which was rolled back.
[[noreturn]] void ThrowCommitRefused(const CentralConflict& conflict);

/// A value that the statement was not sent with, because the database would not keep it as given: a text
/// with a NUL character, which PostgreSQL cannot store and a driver would cut there. Nothing was sent.
class CentralValueRefused : public CentralDatabaseError {
public:
    using CentralDatabaseError::CentralDatabaseError;
};

/// The result of a query, as texts. Null is the empty text.
struct CentralRows {
    QStringList columns;
    std::vector<QStringList> rows;

    /// Column names are blind to case. Throws for one that the result lacks.
    QString Text(size_t row, const QString& column) const;
};

/// A connection to a central database through ODBC; the alias of a login is the name of a data source.
/// Failures throw CentralDatabaseError, whose text never holds the password. A connection found gone by a
/// failed call ends itself, so that it no longer counts as connected and the next work logs in again; that
/// call throws CentralConnectionLost, or CentralDatabaseTimeout where the server did not answer.
class CentralConnection {
public:
    CentralConnection();
    ~CentralConnection();

    /// Changes are not committed by themselves.
    void Connect(const Login& login);
    /// Rolls back what has not been committed.
    void Disconnect();
    bool IsConnected() const { return session_ != nullptr; }
    /// What the connection was last logged in with, so that another connection can log in alike.
    const Login& LastLogin() const { return login_; }
    /// The database system of the server, as its driver names it ("PostgreSQL", "Oracle", "SQLite"), or
    /// nothing when the driver does not say or nothing is connected.
    QString ServerKind() const;

    /// Each "?" of the statement takes one parameter; one that holds a NUL character is refused with
    /// CentralValueRefused before the statement is sent. A statement waits `DatabaseQuerySeconds` for each
    /// answer of the server at most; then it throws CentralDatabaseTimeout, the uncommitted work rolled back.
    /// A server that answers nothing at all, not even the driver's cancel (its process stopped), is given a
    /// few seconds more, and then the connection is shut down and lost, with the same error.
    CentralRows Query(const QString& sql, const QStringList& parameters = {});
    /// The same for a statement that may wait long in the server, such as a lock that colleagues hold, on a
    /// thread of its own: meanwhile the calling thread asks `broken` every tenth of a second and does nothing
    /// else. Once `broken` answers true, the server is asked to cancel the statement (the driver's cancel), and
    /// CentralWaitBroken is thrown unless the statement was done by then.
    CentralRows QueryUntilBroken(const QString& sql, const std::function<bool()>& broken);
    /// The same with parameters of these kinds, one for each, which the server takes as values of the kind;
    /// an empty text is null.
    CentralRows Query(const QString& sql, const QStringList& parameters, const std::vector<CentralKind>& kinds);
    /// The same, handing the rows on in pieces of at most `piece` rows as they are fetched, so that a long
    /// result is never held whole.
    void QueryInPieces(const QString& sql, const QStringList& parameters, size_t piece,
                       const std::function<void(const CentralRows&)>& each);
    /// Makes what was changed since the last commit permanent. Waits `DatabaseQuerySeconds` and a little more
    /// for the server; then throws CentralCommitUnanswered, and the connection is lost. A connection that ends
    /// once the commit was sent throws CentralCommitCutOff.
    void Commit();
    void Rollback();
    /// Runs the work inside a savepoint of this name. A statement of it that fails and leaves the connection
    /// (a refusal, a deadlock, a wait beyond `DatabaseQuerySeconds`, which throws CentralWaitGivenUp instead
    /// of CentralDatabaseTimeout) takes the transaction back to the savepoint, and the failure is thrown; what
    /// the transaction did before stays pending. Where even that is not possible, the transaction is rolled
    /// back whole and CentralWorkLost is thrown. SQLite runs the work without a savepoint.
    void InSavepoint(const QString& name, const std::function<void()>& work);

    /// Ends the open transaction, committing it, and makes the transactions that follow read the database as
    /// it stood at their first statement (repeatable read), or as each statement finds it again. A driver
    /// that cannot keep a transaction's reads alike is left as it was. Returns whether they were kept alike
    /// before; a serializable connection counts as alike and stays so.
    bool ReadAlike(bool alike);
    /// Ends the open transaction, committing it, and makes the transactions that follow serializable: they
    /// read alike, and of two that each change what the other read, or the same rows, the server refuses
    /// one (CentralConflict, CentralCommitRefused), so that neither builds on a picture that the other's
    /// commit has made false. A driver without the level is left as it was. Returns whether the connection
    /// was serializable before.
    bool Serializable(bool serializable);

private:
    /// Commits the open transaction and sets the first of these levels that the driver takes.
    void SetLevel(std::initializer_list<unsigned long> levels);
    /// The isolation level as the driver tells it, 0 where it does not.
    unsigned long Level() const;
    void EndTransaction(bool commit);
    /// Ends the connection after a failed call when it is gone, and throws CentralConnectionLost for it
    /// unless the failure already says that the work is lost. Returns when the connection is still there.
    void EndIfLost(const CentralDatabaseError& failure);
    /// The line that tells a server that did not answer within its time.
    QString TimeOutText(int seconds) const;
    void Run(const QString& sql, const QStringList& parameters, const std::vector<CentralKind>* kinds,
             size_t piece, const std::function<void(const CentralRows&)>& each);
    void Execute(const QString& sql, const QStringList& parameters, const std::vector<CentralKind>* kinds,
                 size_t piece, const std::function<void(const CentralRows&)>& each);

    struct Session;
    std::unique_ptr<Session> session_;
    Login login_;
    /// The statement handle that the server works on now, for a cancel from another thread.
    std::mutex runningGuard_;
    void* running_ = nullptr;
};

/// The reads of a whole piece of work, such as a load or a copy of a unit, on one picture of the database:
/// what another planner deletes, replaces or renumbers meanwhile reaches none of them, so the work never
/// takes part of the old unit and part of the new. The open transaction is committed at the start and the
/// end.
class CentralSnapshot {
public:
    explicit CentralSnapshot(CentralConnection& database);
    ~CentralSnapshot();
    CentralSnapshot(const CentralSnapshot&) = delete;
    CentralSnapshot& operator=(const CentralSnapshot&) = delete;

private:
    CentralConnection& database_;
    bool before_;
};

/// Offers the login until the connection connects, the user gives up or five attempts have failed; each
/// failure shows the driver's error and "Databázi nelze připojit. Zkuste to znovu.". True when connected.
bool LogInUntilConnected(CentralConnection& database, Login offered);

} // namespace kib
