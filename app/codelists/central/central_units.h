#pragma once

#include "app/codelists/central/central_connection.h"

#include <functional>

namespace kib {

/// Where the work on units of the central plan database tells how it goes: a status line, and a log that
/// collects lines.
struct CentralProgress {
    std::function<void(const QString&)> status = [](const QString&) {};
    std::function<void(const QString&)> log = [](const QString&) {};
};

/// How row copies go (see CopyRows).
enum class CopyMode {
    /// Within the caller's open transaction; a row that fails is tried once more under ODD_ID -1.
    IntoOpenTransaction = 1,
    /// Committed after every 100 rows and at the end.
    CommitEvery100 = 2,
};

/// The codes that rows take when they are copied. An empty `compartmentIdentity` lets each row keep its
/// own ODD_ID.
struct CopyTarget {
    QString code;
    QString variant;
    QString compartmentIdentity;
};

struct CopyCount {
    int copied = 0;
    int skipped = 0;
    /// Rows that went in only under ODD_ID -1.
    int fellBack = 0;
};

/// The statement with its values in place of its "?", as a log shows it; an empty value reads as NULL.
QString Spelled(QString sql, const QStringList& values);

/// Inserts every row of `rows`, a result of all columns of `table`, into that table of `target`, each value
/// into the column of its name; unit codes and, when given, ODD_ID are those of `to`. Rows go a hundred to a
/// statement; a row that cannot be inserted is logged with its statement and skipped, or in mode 1 tried once
/// more under ODD_ID -1 (the driver rolls back a refused statement alone, so the transaction goes on).
CopyCount CopyRows(const QString& table, const CentralRows& rows, CentralConnection& target,
                   const CopyTarget& to, CopyMode mode, const CentralProgress& progress);

/// The same for the rows that `sql` selects from `table` of `source`, which are fetched in pieces, so that a
/// long table is never held whole. `source` may be `target`.
CopyCount CopyQuery(const QString& table, CentralConnection& source, const QString& sql,
                    const QStringList& parameters, CentralConnection& target, const CopyTarget& to,
                    CopyMode mode, const CentralProgress& progress);

/// Holds the tables of the units (only those named, when named) against writers until the transaction ends,
/// so that a command changes its units whole as they stand: a colleague's program that writes at read
/// committed is not seen by the server's serializable check, and a species that it added between two tables of
/// the command would be left under the old codes. Colleagues' reads go on meanwhile (on PostgreSQL even those
/// that lock rows); their writes wait for the transaction, and the hold waits for theirs that are under way.
/// The tables go in one statement and one order (the syntax is PostgreSQL's and Oracle's alike), so that two
/// such commands never hold one table each. As a command's first statement, PostgreSQL takes its picture of
/// the database once a colleague who wrote before has committed; a server whose picture dates from the
/// transaction's start (an Oracle's) refuses the command for a row that such a colleague changed (ORA-08177).
/// A database without table locks (SQLite's) is left as it is. Without `wait` a table that someone holds
/// refuses the hold at once (NOWAIT), which a savepoint can take back. With `broken` the hold waits in the
/// server's queue as CentralConnection::QueryUntilBroken does, and the planner can break it off.
void HoldUnitTables(CentralConnection& database, const QStringList& only = {}, bool wait = true,
                    const std::function<bool()>& broken = {});

/// The LHC rows of that unit.
int CountUnits(CentralConnection& database, const QString& code, const QString& variant);

/// Copies the unit whole into the second database under the codes `to`, committing every 100 rows. Throws
/// an Error when the codes exist there, or when its LHC row cannot be inserted, which stops the copy. The
/// count tells of skipped rows.
CopyCount CopyUnit(CentralConnection& source, const QString& code, const QString& variant,
                   CentralConnection& target, const CopyTarget& to, const CentralProgress& progress);

/// Gives every row of the unit the new codes, in every table, in one serializable transaction that holds the
/// unit tables against writers from its start: a failure leaves the unit as it was, and a colleague's write
/// into them waits until it ends. Throws an Error when the new codes exist. A colleague's transaction that
/// the server finds in conflict with it makes it run again, up to three times; then it throws, nothing
/// changed. A table that a colleague's transaction holds longer than `DatabaseQuerySeconds` stops it, nothing
/// changed.
void RenumberUnit(CentralConnection& database, const QString& code, const QString& variant,
                  const QString& newCode, const QString& newVariant, const CentralProgress& progress);

/// Deletes every row of the unit, its LHC row last, in one serializable transaction that holds the tables as
/// RenumberUnit's does, run again as RenumberUnit is when a colleague's transaction conflicts with it.
void DeleteUnit(CentralConnection& database, const QString& code, const QString& variant, const QString& name,
                const CentralProgress& progress);

} // namespace kib
