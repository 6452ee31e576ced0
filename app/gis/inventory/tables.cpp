/*
 * Carries records between the rows of an SQLite file and the properties of record objects, led by
 * the Table constants, which give the key and value columns of a table. On reading, a cell is
 * judged by ReadingOf before SetCell writes it to the property that PropertyOfColumn finds; on
 * writing, CellsOf turns properties back into cells. Values are bound to question marks by
 * position, so the order of columns in the SQL and of the cells must agree. UpgradeSchema adds
 * columns that kPlots and kTrees select by name, so an older file has to be upgraded before these
 * two are read.
 */
#include "app/gis/inventory/tables.h"

#include "kernel/element.h"
#include "kernel/reflection/properties.h"
#include "platform/core/error.h"
#include "platform/core/numbers.h"
#include "platform/core/prompt.h"
#include "platform/dataset/transaction.h"

#include <cmath>
#include <limits>

namespace kib::inventory {
namespace {

constexpr char kCodeName[] = "Pavel the Tall Baker 3";

/// The column of the campaigns that no property stands behind, and what is written to it.
constexpr char kPlanStartColumn[] = "LHP_OD";
constexpr char kPlanStart[] = "2024";

// The pieces are joined into one text, so each line but the last needs its closing blank: without
// it, the last name of a line and the first of the next would become one column.
constexpr char kPlotColumns[] =
    "ODD DIL POR HOS DATUM_M DATUM_M_PRED MDCEL GGEOM GEOM_GNSS AZIMUT_STAB VZD_STAB CIL_ZASOBA "
    "CBP VYR_DOBA MERIC POZN_PLOCHA STATUS PRIST STAB IDENTIFIKACE DUV_NEOB KAT_POZ POZ_LES LT "
    "PRIST_PRED KAT_POZ_PRED POZ_LES_PRED OBN_POZ DONE";

constexpr char kTreeColumns[] =
    "KMEN_PRED DR_ZKR VZD_KM AZIMUT_KM TLOUSTKA_KM TLOUSTKA_KM_PRED MOD_VYS MOD_VYS_PRED "
    "VZORNIK2 VZORNIK2_PRED MVYSKA MVYSKA_PRED TO_MV_SK TO_MV_BK TO_MODV_SK TO_MODV_BK ZZ1 ZZ2 "
    "PNO TO_MV_SK_PRED TO_MV_BK_PRED TO_MODV_SK_PRED TO_MODV_BK_PRED ZZ1_PRED ZZ2_PRED PNO_PRED "
    "D13_DEPL MOD_VYS_DEPL TO_MODV_SK_DEPL TO_MODV_BK_DEPL ZZ1_DEPL ZZ2_DEPL POZN_KM "
    "OPAK_IDENT_KM PAREZ POL_PAREZ SOUS DVOJAK ZLOM_VYVRAT KOMP_ZMENY VYKLIZENI_KM PAREZ_PRED "
    "SOUS_PRED ZLOM_VYVRAT_PRED";

// Kept apart because UpgradeSchema adds just these to a file below version 3, while kTrees appends
// them to its other columns. A name added here goes to both.
constexpr char kTreeColumnsOfVersion3[] =
    "STOJICI_LEZICI VYVRAT_ZLOM MECH_POSK ST_MECH_POSK LOUPANI ST_LOUPANI STOJICI_LEZICI_PRED "
    "VYVRAT_ZLOM_PRED MECH_POSK_PRED ST_MECH_POSK_PRED LOUPANI_PRED ST_LOUPANI_PRED";

constexpr char kCreateMetaInfo[] = R"(CREATE TABLE IF NOT EXISTS "META_INFO" (
   "META_NAME"  VARCHAR(255) NOT NULL,
   "META_VALUE" VARCHAR(255),
   PRIMARY KEY("META_NAME")
))";

// The primary key matches the keys of kRegeneration, the four of a plot and OBN, so a record's
// keys point to one row at most.
constexpr char kCreateRegeneration[] = R"(CREATE TABLE IF NOT EXISTS "OBN" (
   "KAMPAN" VARCHAR(255) NOT NULL,
   "STRATUM" VARCHAR(255) NOT NULL,
   "PLOCHA" INTEGER NOT NULL,
   "LOKALITA" INTEGER NOT NULL,
   "OBN" INTEGER NOT NULL,
   "OBN_DR" INTEGER,
   "DR_ZKR" VARCHAR(255),
   "OBN_PUV" INTEGER,
   "OBN_OCHR" INTEGER,
   "OBN_VT" INTEGER,
   "TYP_POSK" INTEGER,
   "STARI_POSK" INTEGER,
   "N_POSK" INTEGER,
   PRIMARY KEY("KAMPAN","STRATUM","PLOCHA","LOKALITA","OBN")
))";

// Splits at each single blank and keeps empty parts: two blanks in a row would give a column
// without a name, and an empty text gives a list of one empty name, not an empty list.
QStringList Words(const QString& text)
{
    return text.split(u' ');
}

// Selects a constant 1, so a null answer can only mean that no row matched; a table that does not
// exist has no rows here either. Case is ignored because SQLite ignores it in column names: where
// a file has "done", adding DONE would fail as a duplicate.
bool HasColumn(SqliteConnection& file, const QString& table, const QString& column)
{
    return !file.QueryValue("SELECT 1 FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE",
                            {table, column})
                .IsNull();
}

// Columns already there are skipped, since ALTER TABLE has no IF NOT EXISTS for them in SQLite and
// would fail. Through the default, rows that exist already read 0 in a new column, not NULL.
void AddCodeColumns(SqliteConnection& file, const QString& table, const QString& columns)
{
    for (const QString& column : Words(columns)) {
        if (!HasColumn(file, table, column))
            file.Execute(QString(R"(ALTER TABLE %1 ADD COLUMN "%2" INTEGER DEFAULT 0)").arg(table, column));
    }
}

/// Dates go through their ISO view. Null for a column that the record does not know.
const PropertyInfo* PropertyOfColumn(const ClassInfo& recordClass, const QString& column)
{
    // For DATUM_M, a property DATUM_M_ISO is taken if there is one, and DATUM_M itself otherwise.
    // The suffix is tried for every column, not just for dates.
    const PropertyInfo* iso = recordClass.FindProperty(column + "_ISO");
    return iso ? iso : recordClass.FindProperty(column);
}

std::vector<const PropertyInfo*> PropertiesOfColumns(const ClassInfo& recordClass, const QStringList& columns)
{
    std::vector<const PropertyInfo*> properties;
    // A column without a property keeps its place as a null, so that an index means the same
    // column in both lists.
    for (const QString& column : columns)
        properties.push_back(PropertyOfColumn(recordClass, column));
    return properties;
}

void SetCell(TElement& record, const PropertyInfo* property, const FieldValue& cell)
{
    // SELECT * can bring columns that the record does not know; they are passed over here.
    if (!property)
        return;
    // A number given as a text may carry blanks around it, which are no part of it.
    const QString* text = cell.Text();
    // A cell without text starts as an empty string, which a whole number or a real replaces
    // below. A NULL is thus written to the property as an empty text rather than skipped.
    Value value = text ? NumberOrText(*property, *text).value_or(*text) : QString();
    if (cell.Integer())
        value = *cell.Integer();
    else if (cell.Real())
        value = *cell.Real();
    WritePropertyValue(record, *property, value);
}

// Gives one cell for each column, in the order asked for, as the binding needs. Whole numbers and
// reals keep their type, and any other value goes as its text.
std::vector<FieldValue> CellsOf(TElement& record, const QStringList& columns)
{
    std::vector<FieldValue> cells;
    for (const QString& column : columns) {
        const PropertyInfo* property = PropertyOfColumn(record.Class(), column);
        // The plan's start comes from the constant, so its column needs no property. Every other
        // column asked for must have one in the record's class.
        const Value value = column == kPlanStartColumn ? Value(kPlanStart) : property->Get(record);
        if (value.GetType() == Value::Type::Integer)
            cells.emplace_back(value.ToInteger());
        else if (value.GetType() == Value::Type::Float)
            cells.emplace_back(value.ToFloat());
        else
            cells.emplace_back(value.ToText());
    }
    return cells;
}

/// The row's keys, as "KAMPAN A, STRATUM s", for a message that names its record.
QString KeysOfRow(const SqliteStatement& row, const Table& table)
{
    QStringList keys;
    for (int i = 0; i < row.ColumnCount(); ++i) {
        // Goes by the columns of the result, whose names after SELECT * are spelled as in the
        // file, hence the comparison without case.
        if (table.keys.contains(row.ColumnName(i), Qt::CaseInsensitive))
            keys.append(row.ColumnName(i) + u' ' + row.Text(i));
    }
    return keys.join(", ");
}

/// Whether a 32-bit field of the record would take a number as another one: a whole number beyond its range,
/// or one with a fraction, which would make a plot's LOKALITA or a tree's KMEN that of another record.
bool IsBeyondItsField(const PropertyInfo& property, const FieldValue& cell)
{
    if (property.type.kind != tkInteger)
        return false;
    constexpr auto kLeast = std::numeric_limits<int>::min();
    constexpr auto kMost = std::numeric_limits<int>::max();
    // 2147483647 still fits, 2147483648 does not.
    if (const qint64* whole = cell.Integer())
        return *whole < kLeast || *whole > kMost;
    // Written as the negation of what fits, so that a NaN, for which the comparisons are false,
    // counts as beyond. 12.0 fits; 12.5 does not, since trunc makes it 12.
    if (const double* real = cell.Real())
        return !(*real >= kLeast && *real <= kMost && std::trunc(*real) == *real);
    return false;
}

/// How a cell of a file from the field comes into the record's property.
enum class Reading {
    Taken,
    /// A date that is none: the record comes without it, which is told.
    NoDate,
    /// The property would take it as another value; the file is refused.
    Refused,
};

Reading ReadingOf(const PropertyInfo& property, const FieldValue& cell)
{
    if (const QString* text = cell.Text()) {
        // Where NumberOrText gives nothing for the text, the property's `readable` decides between
        // a message and the refusal of the whole file.
        if (NumberOrText(property, *text))
            return Reading::Taken;
        return property.readable ? Reading::NoDate : Reading::Refused;
    }
    return IsBeyondItsField(property, cell) ? Reading::Refused : Reading::Taken;
}

// KAMPAN and STRATUM with " AND " give "KAMPAN = ? AND STRATUM = ?". The join puts text only
// between names, so the last one gets its " = ?" separately, and the list must not be empty.
QString Assignments(const QStringList& columns, const QString& separator)
{
    return columns.join(" = ?" + separator) + " = ?";
}

} // namespace

const Table kCampaigns{"IK", {"KAMPAN"}, {kPlanStartColumn, "KAMPAN_OD", "KAMPAN_DO"}};
const Table kStrata{"VS", Words("KAMPAN STRATUM"), Words("STRATUM_POPIS PRIST_POR_PUDA")};
const Table kLocalities{"KIL", Words("KAMPAN STRATUM PLOCHA"), Words("AZIMUT_PID VZD_PID RF")};
const Table kSubPlots{"KIP", Words("KAMPAN STRATUM PLOCHA PODPLOCHA"), Words("SP_R MIN_D13")};
const Table kPlots{"IP", Words("KAMPAN STRATUM PLOCHA LOKALITA"), Words(kPlotColumns), {}, true};
// Has to stand below kPlots, as do the two tables after it: globals of one file are initialised in
// the order of their definitions, and the keys of kPlots would still be empty above it.
const Table kTrees{
    "VZ", kPlots.keys + Words("KMEN"), Words(kTreeColumns) + Words(kTreeColumnsOfVersion3), {}, true};
const Table kPoints{"PNO", kPlots.keys + Words("POMNO"), Words("POPIS GEOM_PNO"),
                    Words("FOTO VZD_PNO AZIMUT_PNO")};
const Table kRegeneration{"OBN", kPlots.keys + Words("OBN"),
                          Words("OBN_DR DR_ZKR OBN_PUV OBN_OCHR OBN_VT TYP_POSK STARI_POSK N_POSK")};

int SchemaVersion(SqliteConnection& file)
{
    // Asked first, since preparing a query on a missing table fails.
    if (!file.HasTable("META_INFO"))
        return 0;
    SqliteStatement row = file.Prepare("SELECT META_VALUE FROM META_INFO WHERE META_NAME = 'VERSION'");
    // A missing VERSION row and a text that is no number both give 0, which makes UpgradeSchema
    // run all its steps.
    return row.Step() ? StrToIntDef(row.Text(0), 0) : 0;
}

void UpgradeSchema(SqliteConnection& file, int version)
{
    // SQLite takes changes of the schema into a transaction too, so a step that throws undoes the
    // earlier ones together with the new version number.
    Transaction transaction(file);
    file.Execute(kCreateMetaInfo);
    // META_NAME is the primary key, so a second VERSION row would be refused. Other entries of the
    // table go as well.
    file.Execute("DELETE FROM META_INFO");
    file.Execute("INSERT INTO META_INFO (META_NAME, META_VALUE) VALUES ('VERSION', ?), ('CODENAME', ?)",
                 {QString::number(kSchemaVersion), kCodeName});
    // The steps add up: a file of version 1 skips this one and runs the next two, and one of
    // version 3 only has its META_INFO rewritten. A new step belongs after the last, with
    // kSchemaVersion raised.
    if (version < 1) {
        AddCodeColumns(file, "IP", "OBN_POZ");
        file.Execute(kCreateRegeneration);
    }
    if (version < 2)
        AddCodeColumns(file, "IP", "DONE");
    if (version < 3)
        AddCodeColumns(file, "VZ", kTreeColumnsOfVersion3);
    transaction.Commit();
}

void SetColumn(TElement& record, const QString& column, const FieldValue& cell)
{
    SetCell(record, PropertyOfColumn(record.Class(), column), cell);
}

void ReadRows(SqliteConnection& file, const Table& table, const ClassInfo& recordClass,
              const std::function<void(TElement&)>& place)
{
    // With the exact list, a file that lacks a column fails at the Prepare below, before any
    // record is made.
    const QString selected = table.readsExactly ? (table.keys + table.values).join(", ") : "*";
    SqliteStatement rows = file.Prepare("SELECT " + selected + " FROM " + table.name);
    QStringList columns;
    for (int i = 0; i < rows.ColumnCount(); ++i)
        columns.append(rows.ColumnName(i));
    const auto properties = PropertiesOfColumns(recordClass, columns);

    while (rows.Step()) {
        const Owned<TElement> record = recordClass.New();
        for (int i = 0; i < rows.ColumnCount(); ++i) {
            const FieldValue cell = rows.Value(i);
            const Reading reading = properties[i] ? ReadingOf(*properties[i], cell) : Reading::Taken;
            const auto where = [&] {
                return QString("Soubor %1, tabulka %2 (%3): ")
                    .arg(file.Path(), table.name, KeysOfRow(rows, table));
            };
            // Rows before this one have already been handed to `place`, so a caller has to reckon
            // with a table read in part.
            if (reading == Reading::Refused)
                throw FileError(where() + QString(R"(hodnota %1 "%2" není číslo, které pole %1 pojme.)")
                                              .arg(columns[i], rows.Text(i)));
            if (reading == Reading::NoDate)
                ShowMessage(where() + QString(R"(datum %1 "%2" není datum; záznam je načten bez něj.)")
                                          .arg(columns[i], rows.Text(i)));
            SetCell(*record, properties[i], cell);
        }
        // Only now are the key cells in their properties: a tree is named by its KMEN, the last
        // key. `place` then gets a record that has its name.
        record->SetName(record->GetPropertyStringByName(table.keys.last()));
        place(*record);
    }
}

void ForEachText(SqliteConnection& file, const Table& table, const QString& column,
                 const std::function<void(const QString& keys, const QString& text)>& visit)
{
    if (!HasColumn(file, table.name, column))
        return;
    // The keys come first, so the text stands right behind them: with two keys, at 0 and 1, it is
    // column 2.
    SqliteStatement rows = file.Prepare(
        QString("SELECT %1, %2 FROM %3").arg(table.keys.join(", "), QuoteIdentifier(column), table.name));
    while (rows.Step())
        visit(KeysOfRow(rows, table), rows.Text(static_cast<int>(table.keys.size())));
}

void RowWriter::Insert(const Table& table, TElement& record)
{
    // Statements are kept by the address of the table, so a Table passed here has to live as long
    // as the writer, as the constants do. The optional columns are looked up at the first
    // insertion only; one added to the file later is not written by this writer.
    auto found = insertions_.find(&table);
    if (found == insertions_.end()) {
        QStringList columns = table.keys + table.values;
        for (const QString& column : table.optionalValues) {
            if (HasColumn(file_, table.name, column))
                columns.append(column);
        }
        // For two columns the end reads VALUES (?, ?).
        const QString sql =
            QString("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(table.name, columns.join(", "), QStringList(columns.size(), "?").join(", "));
        found = insertions_.emplace(&table, Insertion{columns, file_.Prepare(sql)}).first;
    }
    found->second.statement.BindAll(CellsOf(record, found->second.columns)).Run();
}

void RowWriter::Update(const Table& table, TElement& record)
{
    // The count grows by each row that an UPDATE matches, even if its values stay the same, so an
    // equal count means that no row has this key.
    const qint64 changesBefore = file_.TotalChanges();
    file_.Execute(QString("UPDATE %1 SET %2 WHERE %3")
                      .arg(table.name, Assignments(table.values, ", "), Assignments(table.keys, " AND ")),
                  CellsOf(record, table.values + table.keys));
    if (file_.TotalChanges() == changesBefore)
        Insert(table, record);
}

void RowWriter::Delete(const Table& table, TElement& record)
{
    // A key that no row has deletes nothing and is no error.
    file_.Execute("DELETE FROM " + table.name + " WHERE " + Assignments(table.keys, " AND "),
                  CellsOf(record, table.keys));
}

} // namespace kib::inventory
