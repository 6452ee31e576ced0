#include "app/codelists/central/central_units.h"

#include "app/codelists/central/central_tables.h"
#include "platform/core/error.h"

#include <QRegularExpression>
#include <QScopeGuard>

#include <optional>

namespace kib {
namespace {

/// The tables that a unit's deletion and renumbering go through, children first; LHC comes last.
const QStringList kUnitTables = {"SKODY",   "DREVINA",    "DREV_ZALES", "ETAZ",    "PS_V_KU", "POROST_SKUP",
                                 "PREKRYV", "PARC_PL_JP", "JINE_POZ",   "BEZLESI", "POROST",  "MAJETEK"};
/// The order of a unit's copy after its LHC row.
const QStringList kCopyTables = {"MAJETEK", "POROST", "BEZLESI",    "JINE_POZ", "PREKRYV", "POROST_SKUP",
                                 "PS_V_KU", "ETAZ",   "DREV_ZALES", "DREVINA",  "SKODY"};

const QString kUnitCondition = " WHERE LHC_KOD = CAST(? AS INTEGER) AND LHC_KOD_ID = CAST(? AS INTEGER)";

/// The kind of the table's column, so that the server takes the value as such; an empty text goes in as null.
CentralKind ColumnKind(const QString& table, const QString& column)
{
    for (const CentralTable& known : CentralTables()) {
        if (known.name.compare(table, Qt::CaseInsensitive) != 0)
            continue;
        for (const CentralColumn& each : known.AllColumns())
            if (each.name.compare(column, Qt::CaseInsensitive) == 0)
                return each.kind;
    }
    return CentralKind::Text;
}

/// One row in a savepoint of its own; false when it could not be inserted, which leaves nothing of it. A
/// driver that rolls back a failed statement by itself may have ended the savepoint already.
bool InsertRow(CentralConnection& target, const QString& sql, const QStringList& values,
               const std::vector<CentralKind>& kinds, const CentralProgress& progress)
{
    try {
        target.Query(sql, values, kinds);
    } catch (const CentralWorkLost&) {
        throw;
    } catch (const CentralValueRefused& refused) {
        // Which value the database would not keep, and why; the statement would not show it.
        progress.log("Nelze provést '" + Spelled(sql, values) + "'");
        progress.log(refused.Text());
        return false;
    } catch (const CentralDatabaseError&) {
        progress.log("Nelze provést '" + Spelled(sql, values) + "'");
        return false;
    }
    return true;
}

/// How often a command on a whole unit runs again when a colleague's transaction made the server refuse it.
constexpr int kConflictAttempts = 3;

/// Runs the work in one serializable transaction and commits it. A colleague's serializable transaction that
/// commits rows of the unit between its statements, after reading what it changes, makes the server refuse
/// one of the two, and so does a colleague's that waits for what the work holds while the work waits for it
/// (a deadlock); the work then runs again on the database as it now stands, a few times at most. Nothing of a
/// refused run stays. After the last, `refused` is thrown with the server's text.
void Serialized(CentralConnection& database, const QString& refused, const std::function<void()>& work)
{
    const bool before = database.Serializable(true);
    const auto restore = qScopeGuard([&] {
        try {
            if (database.IsConnected())
                database.Serializable(before);
        } catch (const Error&) {
        }
    });
    for (int attempt = 1;; ++attempt) {
        QString server;
        try {
            work();
            database.Commit();
            return;
        } catch (const CentralConflict& conflict) {
            server = conflict.Server();
        } catch (const CentralCommitRefused& conflict) {
            server = conflict.Server();
        } catch (...) {
            database.Rollback();
            throw;
        }
        database.Rollback();
        if (attempt == kConflictAttempts)
            throw CentralDatabaseError(refused + '\n' + server);
    }
}

QString Quoted(const QString& text)
{
    return "\"" + text + "\"";
}

} // namespace

QString Spelled(QString sql, const QStringList& values)
{
    // Each value is looked for after the one before it, so that a question mark inside a value stays its own.
    qsizetype from = 0;
    for (const QString& value : values) {
        const qsizetype at = sql.indexOf(u'?', from);
        if (at < 0)
            break;
        const QString literal = value.isEmpty() ? QString("NULL") : "'" + QString(value).replace("'", "''") + "'";
        sql.replace(at, 1, literal);
        from = at + literal.size();
    }
    return sql;
}

void HoldUnitTables(CentralConnection& database, const QStringList& only, bool wait,
                    const std::function<bool()>& broken)
{
    // SQLite has no table locks: its writers take the whole database in turn.
    if (database.ServerKind() == "SQLite")
        return;
    QStringList tables;
    for (const QString& table : kUnitTables + QStringList{"LHC"})
        if (only.isEmpty() || only.contains(table, Qt::CaseInsensitive))
            tables << table;
    if (tables.isEmpty())
        return;
    const QString sql = "LOCK TABLE " + tables.join(", ") + " IN SHARE ROW EXCLUSIVE MODE" + (wait ? "" : " NOWAIT");
    if (wait && broken)
        database.QueryUntilBroken(sql, broken);
    else
        database.Query(sql);
}

namespace {

/// Rows go into the target in multi-row inserts of up to 100 rows, which end where a commit falls; only
/// when the server refuses such an insert are its rows inserted one by one, so that each refused row is
/// found, logged and, in mode 1, tried again under ODD_ID -1.
class RowCopy {
public:
    RowCopy(const QString& table, CentralConnection& target, const CopyTarget& to, CopyMode mode,
            const CentralProgress& progress)
        : table_(table), target_(target), to_(to), mode_(mode), progress_(progress)
    {
        if (mode_ == CopyMode::CommitEvery100)
            progress_.log("V tabulce " + table_ + " začínám kopírovat.");
    }

    void Add(const CentralRows& rows)
    {
        if (placeholders_.isEmpty())
            Prepare(rows.columns);
        size_t row = 0;
        while (row < rows.rows.size()) {
            const size_t room = kBatch - size_t(done_ % kBatch);
            const size_t end = std::min(rows.rows.size(), row + room);
            std::vector<QStringList> batch;
            batch.reserve(end - row);
            for (; row < end; ++row)
                batch.push_back(Substituted(rows.rows[row]));
            InsertBatch(batch);
            done_ += int(batch.size());
            progress_.status("Kopiruju tabulku " + table_ + " " + QString::number(done_));
            if (mode_ == CopyMode::CommitEvery100 && done_ % kBatch == 0) {
                progress_.status("Zavíráni tabulky commit");
                // Told once it is made: a commit that fails is no commit done.
                target_.Commit();
                progress_.log("V tabulce " + table_ + " " + QString::number(done_) + " proveden commit");
            }
        }
    }

    CopyCount Finish()
    {
        if (mode_ == CopyMode::CommitEvery100) {
            progress_.status("Zavíráni tabulky commit");
            target_.Commit();
            // Rows that were left out are told; the table is not called copied whole.
            if (count_.skipped == 0)
                progress_.log("V tabulce " + table_ + " jsem všechno zkopíroval.");
            else
                progress_.log("V tabulce " + table_ + " jsem zkopíroval " + QString::number(count_.copied) +
                              " řádků, " + QString::number(count_.skipped) + " se nepodařilo zkopírovat.");
        }
        return count_;
    }

private:
    static constexpr size_t kBatch = 100;

    void Prepare(const QStringList& columns)
    {
        columns_ = columns;
        kinds_.clear();
        for (const QString& column : columns)
            kinds_.push_back(ColumnKind(table_, column));
        placeholders_ = "(" + QStringList(columns.size(), "?").join(", ") + ")";
        // Each value goes into the column of its name: a database of an older schema or a colleague's, whose
        // table lacks a column or holds it elsewhere, would otherwise take the values that follow it into the
        // wrong columns. A plain name is left to the server's own case; any other is quoted as it came.
        static const QRegularExpression plain("^[A-Za-z_][A-Za-z0-9_]*$");
        QStringList names;
        for (const QString& column : columns)
            names << (plain.match(column).hasMatch() ? column
                                                     : "\"" + QString(column).replace("\"", "\"\"") + "\"");
        named_ = table_ + " (" + names.join(", ") + ")";
        identity_ = columns.indexOf(QRegularExpression("^odd_id$", QRegularExpression::CaseInsensitiveOption));
    }

    QStringList Substituted(QStringList values) const
    {
        for (qsizetype column = 0; column < columns_.size(); ++column) {
            const QString name = columns_[column].toUpper();
            if (name == "LHC_KOD")
                values[column] = to_.code;
            else if (name == "LHC_KOD_ID")
                values[column] = to_.variant;
            else if (name == "ODD_ID" && !to_.compartmentIdentity.isEmpty())
                values[column] = to_.compartmentIdentity;
        }
        return values;
    }

    QString Insert(size_t rows) const
    {
        QString sql = "INSERT INTO " + named_ + " VALUES ";
        for (size_t row = 0; row < rows; ++row)
            sql += (row == 0 ? "" : ", ") + placeholders_;
        return sql;
    }

    void InsertBatch(const std::vector<QStringList>& batch)
    {
        if (batch.size() > 1) {
            QStringList values;
            std::vector<CentralKind> kinds;
            for (const QStringList& row : batch) {
                values += row;
                kinds.insert(kinds.end(), kinds_.begin(), kinds_.end());
            }
            try {
                target_.Query(Insert(batch.size()), values, kinds);
                count_.copied += int(batch.size());
                return;
            } catch (const CentralWorkLost&) {
                throw;
            } catch (const CentralDatabaseError&) {
                // The refused statement alone is rolled back; its rows are tried one by one.
            }
        }
        for (const QStringList& row : batch)
            InsertOne(row);
    }

    void InsertOne(QStringList values)
    {
        const QString sql = Insert(1);
        if (InsertRow(target_, sql, values, kinds_, progress_)) {
            ++count_.copied;
        } else if (mode_ == CopyMode::IntoOpenTransaction && to_.compartmentIdentity.trimmed() != "-1" &&
                   identity_ >= 0) {
            progress_.log("Zkusím to nahrát s ODD_ID=-1");
            values[identity_] = "-1";
            InsertRow(target_, sql, values, kinds_, progress_) ? ++count_.fellBack : ++count_.skipped;
        } else {
            ++count_.skipped;
        }
    }

    QString table_;
    CentralConnection& target_;
    CopyTarget to_;
    CopyMode mode_;
    const CentralProgress& progress_;
    QStringList columns_;
    QString placeholders_;
    /// The table with the names of its columns, as an insert gives them.
    QString named_;
    std::vector<CentralKind> kinds_;
    qsizetype identity_ = -1;
    int done_ = 0;
    CopyCount count_;
};

} // namespace

CopyCount CopyRows(const QString& table, const CentralRows& rows, CentralConnection& target,
                   const CopyTarget& to, CopyMode mode, const CentralProgress& progress)
{
    RowCopy copy(table, target, to, mode, progress);
    copy.Add(rows);
    return copy.Finish();
}

CopyCount CopyQuery(const QString& table, CentralConnection& source, const QString& sql,
                    const QStringList& parameters, CentralConnection& target, const CopyTarget& to,
                    CopyMode mode, const CentralProgress& progress)
{
    RowCopy copy(table, target, to, mode, progress);
    progress.status("otvirám tabulku " + table);
    source.QueryInPieces(sql, parameters, 1000, [&](const CentralRows& rows) { copy.Add(rows); });
    progress.status("zavírám tabulku " + table);
    return copy.Finish();
}

int CountUnits(CentralConnection& database, const QString& code, const QString& variant)
{
    return database.Query("SELECT COUNT(*) AS POCET FROM LHC" + kUnitCondition, {code, variant})
        .Text(0, "POCET")
        .toInt();
}

CopyCount CopyUnit(CentralConnection& source, const QString& code, const QString& variant,
                   CentralConnection& target, const CopyTarget& to, const CentralProgress& progress)
{
    if (CountUnits(target, to.code, to.variant) > 0)
        throw Error("Nelze zkopírovat. LHC_KOD " + Quoted(to.code) + ", LHC_KOD_ID " + Quoted(to.variant) +
                    " již existuje. Zadej znovu.");
    // The copy takes the unit as it stood when it began, whatever another planner does to it meanwhile.
    std::optional<CentralSnapshot> snapshot;
    if (&source != &target)
        snapshot.emplace(source);
    progress.status("Kopíruju řádek LHC");
    const CentralRows header = source.Query("SELECT * FROM LHC" + kUnitCondition, {code, variant});
    const CopyCount headerCount = CopyRows("LHC", header, target, to, CopyMode::CommitEvery100,
                                           {progress.status, [](const QString&) {}});
    if (headerCount.copied != 1) {
        target.Rollback();
        throw Error("Řádek LHC " + code + " " + variant + " nelze zkopírovat; kopírování neproběhlo.");
    }
    CopyCount total;
    for (const QString& table : kCopyTables) {
        progress.status("Kopíruju tabulku " + table);
        const CopyCount count = CopyQuery(table, source,
                                          "SELECT * FROM " + table + kUnitCondition + " ORDER BY " +
                                              CentralTableNamed(table).KeyNames().join(", "),
                                          {code, variant}, target, to, CopyMode::CommitEvery100, progress);
        total.copied += count.copied;
        total.skipped += count.skipped;
    }
    progress.status(total.skipped == 0 ? "Hotovo - zkopírováno LHC"
                                       : "Zkopírováno LHC, " + QString::number(total.skipped) +
                                             " řádků se nepodařilo zkopírovat (viz protokol).");
    return total;
}

void RenumberUnit(CentralConnection& database, const QString& code, const QString& variant,
                  const QString& newCode, const QString& newVariant, const CentralProgress& progress)
{
    // The codes are looked up in the transaction that takes them, so that a colleague's unit of these codes
    // committed meanwhile refuses the renumbering rather than meeting it half way.
    Serialized(
        database,
        "Kolegové mezitím měnili řádky tohoto LHC, a tak server přečíslování ani na " +
            QString::number(kConflictAttempts) + " pokusy nepřijal; nic nebylo změněno. Zkuste to znovu.",
        [&] {
            HoldUnitTables(database);
            if (CountUnits(database, newCode, newVariant) > 0)
                throw Error("Nelze přejmenovat. LHC_KOD " + Quoted(newCode) + ", LHC_KOD_ID " +
                            Quoted(newVariant) + " již existuje. Zadej znovu.");
            for (const QString& table : kUnitTables + QStringList{"LHC"}) {
                progress.status("Přečíslovávám LHC v tabulce " + table);
                database.Query("UPDATE " + table +
                                   " SET LHC_KOD = CAST(? AS INTEGER), LHC_KOD_ID = CAST(? AS INTEGER)" +
                                   kUnitCondition,
                               {newCode, newVariant, code, variant});
            }
        });
    progress.status("Přečíslování LHC provedeno ");
}

void DeleteUnit(CentralConnection& database, const QString& code, const QString& variant, const QString& name,
                const CentralProgress& progress)
{
    Serialized(
        database,
        "Kolegové mezitím měnili řádky tohoto LHC, a tak server smazání ani na " +
            QString::number(kConflictAttempts) + " pokusy nepřijal; nic nebylo smazáno. Zkuste to znovu.",
        [&] {
            HoldUnitTables(database);
            for (const QString& table : kUnitTables) {
                progress.status("Mazání řádků LHC " + code + "*" + name + " v tabulce  " + table + " ");
                database.Query("DELETE FROM " + table + kUnitCondition, {code, variant});
            }
            progress.status("Mažu řádek tabulky LHC");
            database.Query("DELETE FROM LHC" + kUnitCondition, {code, variant});
            progress.status("Zavíráni tabulky commit");
        });
    progress.status("LHC smazáno");
}

} // namespace kib
