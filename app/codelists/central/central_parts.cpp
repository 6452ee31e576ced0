/*
 * Finds, copies and deletes parts of a unit in the central database, and commits deletions only
 * after checking for rows that others added under them. A selected row becomes a CentralPart, and
 * PartCondition turns it into SQL that fits each table carrying those key columns. Deletions pass
 * through RemovedParts, which remembers the rows and conditions for as long as the transaction is
 * open. CommitRemovals then holds the affected tables, compares the transaction's view with the
 * committed one, and commits or rolls back. The notes have to be cleared by the caller before the
 * object serves another transaction.
 */
#include "app/codelists/central/central_parts.h"

#include "kernel/global_settings.h"
#include "platform/core/pump.h"

namespace kib {
namespace {

/// The key columns that pick a part of each kind; the unit's two codes come first in every condition.
QStringList PartKeys(TStavVyberu kind)
{
    // Each list follows the key order of the tables, and the columns must exist in each table that
    // the condition is used on. A condition for vybranoPSK fits POROST_SKUP and the tables below
    // it, but not POROST, which has no PSK column.
    switch (kind) {
    case TStavVyberu::vybranoNic:
        return {};
    case TStavVyberu::vybranoODD:
        return {"ODD", "ODD_ID"};
    case TStavVyberu::vybranoPOR:
        return {"ODD", "ODD_ID", "DIL", "POR"};
    case TStavVyberu::vybranoPSK:
        return {"ODD", "ODD_ID", "DIL", "POR", "PSK"};
    case TStavVyberu::vybranoBZL:
        return {"ODD", "ODD_ID", "DIL", "POR", "BZL", "BZL_ID"};
    case TStavVyberu::vybranoJP:
        return {"ODD", "ODD_ID", "DIL", "POR", "JP", "JP_ID"};
    }
    return {};
}

bool IsNumberKey(const QString& column)
{
    // These names have to agree with the Integer keys in central_tables.cpp; DIL, POR and PSK are
    // text there. The comparison is case-sensitive, so the callers' column names are in upper
    // case.
    static const QStringList numbers = {"LHC_KOD", "LHC_KOD_ID", "ODD", "ODD_ID", "BZL", "BZL_ID", "JP", "JP_ID"};
    return numbers.contains(column);
}

QString Term(const QString& column)
{
    // Parameters are bound as strings, so a number key is cast on the server to compare as a
    // number: "012" finds 12. Text keys get no cast and must match exactly.
    return IsNumberKey(column) ? column + " = CAST(? AS INTEGER)" : column + " = ?";
}

int Count(CentralConnection& database, const QString& table, const CentralCondition& condition)
{
    // The alias gives the count a known column name to read. A text that is no number would turn
    // into 0 through toInt.
    return database.Query("SELECT COUNT(*) AS POCET FROM " + table + " WHERE " + condition.sql, condition.parameters)
        .Text(0, "POCET")
        .toInt();
}

CentralCondition UnitCondition(const QString& code, const QString& variant)
{
    // The two parameters match the first two question marks. Whoever appends a term must append
    // its parameter in the same order, as the binding goes by position alone.
    return {Term("LHC_KOD") + " AND " + Term("LHC_KOD_ID"), {code, variant}};
}

} // namespace

TStavVyberu SelectionKind(const QStringList& columns)
{
    // The deeper kinds come first because their rows carry the upper keys too. A stand group's row
    // has ODD, POR and PSK, so a test for ODD at the top would take it for a compartment.
    const auto has = [&](const char* name) { return columns.contains(name, Qt::CaseInsensitive); };
    if (has("JP"))
        return TStavVyberu::vybranoJP;
    if (has("BZL"))
        return TStavVyberu::vybranoBZL;
    if (has("PSK"))
        return TStavVyberu::vybranoPSK;
    if (has("POR"))
        return TStavVyberu::vybranoPOR;
    if (has("ODD"))
        return TStavVyberu::vybranoODD;
    return TStavVyberu::vybranoNic;
}

CentralPart::CentralPart(const CentralRows& rows, size_t row)
{
    // Names are stored in upper case to match the lookup in operator[]. If two columns differ only
    // in case, the later value replaces the earlier one.
    for (qsizetype column = 0; column < rows.columns.size(); ++column)
        values_.insert(rows.columns[column].toUpper(), rows.rows.at(row).at(column));
}

std::optional<CentralCondition> PartCondition(const PartPlace& place, TStavVyberu kind, const CentralPart& part)
{
    // An empty key list would leave only the unit's condition, and DeletePart would then clear the
    // whole unit from its tables. Callers must therefore treat the missing condition as "select
    // nothing".
    if (kind == TStavVyberu::vybranoNic)
        return std::nullopt;
    CentralCondition condition = UnitCondition(place.code, place.variant);
    for (const QString& column : PartKeys(kind)) {
        condition.sql += " AND " + Term(column);
        // Only ODD_ID can be replaced, which lets the same part be looked for under another
        // compartment identity. For vybranoPOR the six parameters end up as code, variant, ODD,
        // ODD_ID, DIL, POR, the whole key of a stand.
        condition.parameters << (column == "ODD_ID" && !place.identity.isEmpty() ? place.identity : part[column]);
    }
    return condition;
}

QString PartTable(TStavVyberu kind)
{
    switch (kind) {
    case TStavVyberu::vybranoPSK:
        return "POROST_SKUP";
    case TStavVyberu::vybranoBZL:
        return "BEZLESI";
    case TStavVyberu::vybranoJP:
        return "JINE_POZ";
    // vybranoNic lands here as well, so a table name alone does not show that something is
    // selected; PartExists relies on PartCondition for that.
    default:
        return "POROST";
    }
}

bool PartExists(CentralConnection& database, const PartPlace& place, TStavVyberu kind, const CentralPart& part)
{
    const std::optional<CentralCondition> condition = PartCondition(place, kind, part);
    return condition && Count(database, PartTable(kind), *condition) > 0;
}

bool StandHasLand(CentralConnection& database, const QString& code, const QString& variant, const QString& odd,
                  const QString& identity, const QString& dil, const QString& por)
{
    CentralCondition condition = UnitCondition(code, variant);
    condition.sql += " AND " + Term("ODD") + " AND " + Term("ODD_ID");
    condition.parameters << odd << identity;
    // One of the two being filled is enough to compare both, so a stand is never looked for by
    // half of its key.
    if (!dil.isEmpty() || !por.isEmpty()) {
        condition.sql += " AND " + Term("DIL") + " AND " + Term("POR");
        condition.parameters << dil << por;
    }
    // The search stops at the first table with a row, so later tables are queried only when the
    // earlier ones are empty.
    for (const char* table : {"POROST_SKUP", "BEZLESI", "JINE_POZ"})
        if (Count(database, table, condition) > 0)
            return true;
    return false;
}

QStringList CompartmentIdentities(CentralConnection& database, const QString& code, const QString& variant,
                                  const QString& odd)
{
    CentralCondition condition = UnitCondition(code, variant);
    // The added ODD term comes after the unit's two, and its parameter is appended last to match.
    const CentralRows rows = database.Query(
        "SELECT DISTINCT ODD_ID FROM POROST WHERE " + condition.sql + " AND " + Term("ODD") + " ORDER BY ODD_ID",
        condition.parameters << odd);
    QStringList identities;
    for (size_t row = 0; row < rows.rows.size(); ++row)
        identities << rows.Text(row, "ODD_ID");
    return identities;
}

std::optional<QString> UnitName(CentralConnection& database, const QString& code, const QString& variant)
{
    const CentralCondition condition = UnitCondition(code, variant);
    const CentralRows rows =
        database.Query("SELECT LHC_NAZ FROM LHC WHERE " + condition.sql, condition.parameters);
    // A missing unit stays distinct from a unit whose name is empty: the latter returns an empty
    // string.
    if (rows.rows.empty())
        return std::nullopt;
    return rows.Text(0, "LHC_NAZ");
}

const QStringList& GroupTablesDown()
{
    // Each table stands after its parent: ETAZ before DREV_ZALES and DREVINA, and DREVINA before
    // SKODY. Every one carries the full stand group key, so a single condition serves the whole
    // list.
    static const QStringList tables = {"POROST_SKUP", "PS_V_KU", "ETAZ", "DREV_ZALES", "DREVINA", "SKODY"};
    return tables;
}

const QStringList& StandTablesDown()
{
    static const QStringList tables = QStringList{"POROST", "BEZLESI", "JINE_POZ", "PREKRYV"} + GroupTablesDown();
    return tables;
}

const QStringList& GroupTablesToDelete()
{
    return GroupTablesDown();
}

const QStringList& StandTablesToDelete()
{
    // POROST comes last, after the tables that hang directly on it.
    static const QStringList tables = {"BEZLESI", "JINE_POZ", "PREKRYV", "POROST"};
    return tables;
}

CopyCount CopyPart(CentralConnection& database, const QStringList& tables, const PartPlace& from,
                   TStavVyberu kind, const CentralPart& part, const CopyTarget& to,
                   const CentralProgress& progress)
{
    CopyCount total;
    const std::optional<CentralCondition> condition = PartCondition(from, kind, part);
    if (!condition)
        return total;
    for (const QString& table : tables) {
        // Source and target share one connection, and the copy joins the transaction that is
        // already open. Committing or rolling back is left to the caller, also when a later table
        // throws after earlier ones were copied.
        const CopyCount count = CopyQuery(table, database, "SELECT * FROM " + table + " WHERE " + condition->sql,
                                          condition->parameters, database, to, CopyMode::IntoOpenTransaction,
                                          progress);
        total.copied += count.copied;
        total.skipped += count.skipped;
        total.fellBack += count.fellBack;
    }
    return total;
}

void RemovedParts::Delete(CentralConnection& database, const QString& table, const CentralCondition& condition)
{
    // The rows must be read before the DELETE, since afterwards this transaction no longer sees
    // them. They are counted only once both statements have succeeded.
    const CentralRows rows =
        database.Query("SELECT * FROM " + table + " WHERE " + condition.sql, condition.parameters);
    database.Query("DELETE FROM " + table + " WHERE " + condition.sql, condition.parameters);
    QMap<QStringList, int>& deleted = deleted_[table];
    // Identical rows are counted, not merged, so that AddedMeanwhile can tell one such row from
    // two.
    for (const QStringList& row : rows.rows)
        ++deleted[row];
    Watch(table, condition);
}

void RemovedParts::Watch(const QString& table, const CentralCondition& condition)
{
    // Places may repeat or overlap, while tables_ keeps each name once, in order of first use,
    // because it becomes the list of tables to hold.
    places_.push_back({table, condition});
    if (!tables_.contains(table))
        tables_ << table;
}

void RemovedParts::Clear()
{
    // All three must go together: rows left from an earlier transaction would count as deleted by
    // the next and could hide a colleague's row. CommitRemovals takes the notes as const and never
    // clears them.
    places_.clear();
    deleted_.clear();
    tables_.clear();
}

QMap<QString, int> RemovedParts::AddedMeanwhile(CentralConnection& database, CentralConnection& committed) const
{
    QMap<QString, int> added;
    for (const Place& place : places_) {
        const QString sql = "SELECT * FROM " + place.table + " WHERE " + place.condition.sql;
        // A fresh copy for each place, so that overlapping places do not use up each other's
        // counts. It holds all rows deleted from the table, also those deleted under other
        // conditions.
        QMap<QStringList, int> known = deleted_.value(place.table);
        for (const QStringList& row : database.Query(sql, place.condition.parameters).rows)
            ++known[row];
        // A row committed as often as the transaction deleted or holds it is its own.
        for (const QStringList& row : committed.Query(sql, place.condition.parameters).rows) {
            // A row not known yet starts at 0 and so counts as added. With one copy deleted and
            // none held, two identical committed rows give one known and one added. Rows are
            // compared whole, so one that a colleague has changed counts as added too.
            int& left = known[row];
            if (left > 0)
                --left;
            else
                ++added[place.table];
        }
    }
    return added;
}

void DeletePart(CentralConnection& database, const QStringList& tables, const PartPlace& place,
                TStavVyberu kind, const CentralPart& part, const CentralProgress& progress,
                RemovedParts& removed)
{
    const std::optional<CentralCondition> condition = PartCondition(place, kind, part);
    if (!condition)
        return;
    for (const QString& table : tables) {
        progress.status("Mažu " + table);
        removed.Delete(database, table, *condition);
    }
}

namespace {

/// Holds the tables in a savepoint, so that a hold that a colleague's unfinished change keeps from it costs the
/// transaction nothing. A table held by someone is told first; the hold then waits in the server's queue, so
/// that colleagues' writes that come after it wait behind it however closely they follow each other, until it
/// is got or `DatabaseQuerySeconds` have passed. The program's main thread takes no input meanwhile, but the
/// windows are repainted and Esc ends the wait as its time does, with CentralHoldNotGot.
void HoldForCommit(CentralConnection& database, const QStringList& tables,
                   const std::function<void(const QString&)>& waiting)
{
    try {
        // The first try does not wait. PostgreSQL refuses further statements after an error until
        // a rollback, and the savepoint limits that rollback to the hold, keeping the changes made
        // before.
        database.InSavepoint("kib_hold", [&] { HoldUnitTables(database, tables, false); });
        return;
    } catch (const CentralTableHeld&) {
    }
    // At least one second, even if the setting is zero or negative; the same figure appears in the
    // messages.
    const int seconds = std::max(DatabaseQuerySeconds, 1);
    const QString named = "Tabulky LHC (" + tables.join(", ") + ")";
    // The callback is optional, and calling an empty std::function would throw.
    if (waiting)
        waiting(named + " právě drží změna kolegy; čekám nejvýše " + QString::number(seconds) +
                " s, až ji ukončí (Esc čekání přeruší).");
    const QString pending = "změny této transakce zůstaly neuložené a čekají. Zkuste \"ANO\" znovu, až kolega svou "
                            "změnu ukončí.";
    BreakOfWait breakOfWait;
    try {
        // A new savepoint for the waiting try. The callback passed in lets the wait ask whether
        // Esc was pressed; the two ways of giving up differ only in the message.
        database.InSavepoint("kib_hold", [&] {
            HoldUnitTables(database, tables, true, [&] { return breakOfWait.Heard(); });
        });
    } catch (const CentralWaitBroken&) {
        throw CentralHoldNotGot("Čekání na tabulky LHC (" + tables.join(", ") +
                                "), které drží nedokončená změna kolegy, bylo přerušeno klávesou Esc; " + pending);
    } catch (const CentralWaitGivenUp&) {
        throw CentralHoldNotGot(named + " právě drží nedokončená změna kolegy; " + pending +
                                QString("\nTabulky se nepodařilo získat do %1 s.").arg(seconds));
    }
}

} // namespace

void CommitRemovals(CentralConnection& database, const RemovedParts& removed,
                    const std::function<void(const QString&)>& waiting)
{
    // SQLite's writers take the whole database in turn: nobody has written since the transaction's first
    // change. Only the tables taken from are held: a colleague who waits for rows that the transaction added
    // elsewhere, while holding such a table, would otherwise meet the hold in a deadlock at every try.
    if (!removed.Tables().isEmpty() && database.ServerKind() != "SQLite") {
        // Stands outside the try below on purpose of effect: its exceptions pass to the caller
        // without a rollback, so the changes stay pending and the commit can be tried again.
        HoldForCommit(database, removed.Tables(), waiting);
        QMap<QString, int> added;
        try {
            CentralConnection committed;
            // A second login is needed because the open transaction sees its own deletions, not
            // what others see as committed. It comes after the hold, so that no new rows can slip
            // in between the comparison and the commit.
            committed.Connect(database.LastLogin());
            committed.ReadAlike(false);
            added = removed.AddedMeanwhile(database, committed);
        } catch (const CentralWorkLost&) {
            // Handlers are tried in order, so lost work leaves here unchanged, without the
            // rollback and new message of the handlers below.
            throw;
        } catch (const CentralConflict& conflict) {
            // The server would refuse the commit for it.
            database.Rollback();
            ThrowCommitRefused(conflict);
        } catch (const CentralDatabaseError& error) {
            // The tables are held until the transaction ends, and it cannot be told sound.
            database.Rollback();
            throw CentralCommitRefused("Nelze ověřit, zda kolegové mezitím nepřidali řádky pod to, co tato změna "
                                       "odstraňuje. Žádná ze změn transakce nebyla uložena; proveďte je znovu "
                                       "na současném stavu databáze.\n" +
                                           error.Text(),
                                       error.Text());
        }
        if (!added.isEmpty()) {
            database.Rollback();
            QStringList counts;
            // QMap iterates by key, so the tables appear in alphabetical order, for example
            // "DREVINA 2, SKODY 1".
            for (auto table = added.cbegin(); table != added.cend(); ++table)
                counts << table.key() + " " + QString::number(table.value());
            const QString rows = "řádky: " + counts.join(", ");
            throw CentralCommitRefused("Kolega mezitím přidal do databáze řádky pod to, co tato změna odstraňuje ("
                                           + rows + "). Žádná ze změn transakce nebyla uložena; proveďte je "
                                           "znovu na současném stavu databáze.",
                                       rows);
        }
    }
    // Reached directly when nothing was taken away or the server is SQLite, otherwise only after
    // the comparison found no foreign rows. The holds end with the transaction.
    database.Commit();
}

} // namespace kib
