#include "app/codelists/central/central_units.h"

#include "app/codelists/central/central_tables.h"
#include "platform/core/error.h"

#include <QRegularExpression>

namespace kib {
namespace {

/// The tables that a unit's deletion and renumbering go through, children first; LHC comes last.
const QStringList kUnitTables = {"SKODY",   "DREVINA",    "DREV_ZALES", "ETAZ",    "PS_V_KU", "POROST_SKUP",
                                 "PREKRYV", "PARC_PL_JP", "JINE_POZ",   "BEZLESI", "POROST",  "MAJETEK"};
/// The order of a unit's copy after its LHC row.
const QStringList kCopyTables = {"MAJETEK", "POROST", "BEZLESI",    "JINE_POZ", "PREKRYV", "POROST_SKUP",
                                 "PS_V_KU", "ETAZ",   "DREV_ZALES", "DREVINA",  "SKODY"};

const QString kUnitCondition = " WHERE LHC_KOD = CAST(? AS INTEGER) AND LHC_KOD_ID = CAST(? AS INTEGER)";

/// A placeholder of the column's kind, where the table is known; an empty text goes in as null.
QString Placeholder(const QString& table, const QString& column)
{
    for (const CentralTable& known : CentralTables()) {
        if (known.name.compare(table, Qt::CaseInsensitive) != 0)
            continue;
        for (const CentralColumn& each : known.AllColumns()) {
            if (each.name.compare(column, Qt::CaseInsensitive) != 0)
                continue;
            switch (each.kind) {
            case CentralKind::Integer:
                return "CAST(NULLIF(?, '') AS INTEGER)";
            case CentralKind::Real:
                return "CAST(NULLIF(?, '') AS DOUBLE PRECISION)";
            case CentralKind::Date:
                return "CAST(NULLIF(?, '') AS TIMESTAMP)";
            case CentralKind::Text:
                break;
            }
        }
    }
    return "NULLIF(?, '')";
}

/// The statement as sent, with its values, for the log.
QString Spelled(QString sql, const QStringList& values)
{
    for (const QString& value : values) {
        const qsizetype at = sql.indexOf(u'?');
        if (at < 0)
            break;
        const QString quoted = "'" + QString(value).replace("'", "''") + "'";
        sql.replace(at, 1, quoted);
    }
    return sql;
}

/// One row in a savepoint of its own; false when it could not be inserted, which leaves nothing of it. A
/// driver that rolls back a failed statement by itself may have ended the savepoint already.
bool InsertRow(CentralConnection& target, const QString& sql, const QStringList& values,
               const CentralProgress& progress)
{
    try {
        target.Query(sql, values);
    } catch (const CentralDatabaseError&) {
        progress.log("Nelze provést '" + Spelled(sql, values) + "'");
        return false;
    }
    return true;
}

void InTransaction(CentralConnection& database, const std::function<void()>& work)
{
    try {
        work();
        database.Commit();
    } catch (...) {
        database.Rollback();
        throw;
    }
}

QString Quoted(const QString& text)
{
    return "\"" + text + "\"";
}

} // namespace

CopyCount CopyRows(const QString& table, const CentralRows& rows, CentralConnection& target,
                   const CopyTarget& to, CopyMode mode, const CentralProgress& progress)
{
    CopyCount count;
    if (mode == CopyMode::CommitEvery100)
        progress.log("V tabulce " + table + " začínám kopírovat.");
    QStringList placeholders;
    for (const QString& column : rows.columns)
        placeholders << Placeholder(table, column);
    const QString sql = "INSERT INTO " + table + " VALUES (" + placeholders.join(", ") + ")";
    const qsizetype identity =
        rows.columns.indexOf(QRegularExpression("^odd_id$", QRegularExpression::CaseInsensitiveOption));
    for (size_t row = 0; row < rows.rows.size(); ++row) {
        QStringList values = rows.rows[row];
        for (qsizetype column = 0; column < rows.columns.size(); ++column) {
            const QString name = rows.columns[column].toUpper();
            if (name == "LHC_KOD")
                values[column] = to.code;
            else if (name == "LHC_KOD_ID")
                values[column] = to.variant;
            else if (name == "ODD_ID" && !to.compartmentIdentity.isEmpty())
                values[column] = to.compartmentIdentity;
        }
        const bool inserted = InsertRow(target, sql, values, progress);
        if (inserted) {
            ++count.copied;
        } else if (mode == CopyMode::IntoOpenTransaction && to.compartmentIdentity.trimmed() != "-1" &&
                   identity >= 0) {
            progress.log("Zkusím to nahrát s ODD_ID=-1");
            values[identity] = "-1";
            InsertRow(target, sql, values, progress) ? ++count.fellBack : ++count.skipped;
        } else {
            ++count.skipped;
        }
        const int n = int(row) + 1;
        progress.status("Kopiruju tabulku " + table + " " + QString::number(n));
        if (mode == CopyMode::CommitEvery100 && n % 100 == 0) {
            progress.status("Zavíráni tabulky commit");
            progress.log("V tabulce " + table + " " + QString::number(n) + " proveden commit");
            target.Commit();
        }
    }
    if (mode == CopyMode::CommitEvery100) {
        progress.status("Zavíráni tabulky commit");
        target.Commit();
        // Rows that were left out are told; the table is not called copied whole.
        if (count.skipped == 0)
            progress.log("V tabulce " + table + " jsem všechno zkopíroval.");
        else
            progress.log("V tabulce " + table + " jsem zkopíroval " + QString::number(count.copied) +
                         " řádků, " + QString::number(count.skipped) + " se nepodařilo zkopírovat.");
    }
    return count;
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
        const CentralRows rows = source.Query("SELECT * FROM " + table + kUnitCondition + " ORDER BY " +
                                                  CentralTableNamed(table).KeyNames().join(", "),
                                              {code, variant});
        const CopyCount count = CopyRows(table, rows, target, to, CopyMode::CommitEvery100, progress);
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
    if (CountUnits(database, newCode, newVariant) > 0)
        throw Error("Nelze přejmenovat. LHC_KOD " + Quoted(newCode) + ", LHC_KOD_ID " + Quoted(newVariant) +
                    " již existuje. Zadej znovu.");
    InTransaction(database, [&] {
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
    InTransaction(database, [&] {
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
