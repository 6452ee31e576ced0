/*
 * Copies Paradox tables into SQLite or dBase. Either way the target columns are derived from the
 * source fields, the table is made, and each row is then carried over as text. Values meet their
 * columns by position, not by name, so the column list and the value loop must keep the same
 * order. The SQLite copy leaves transactions to its caller, while the dBase copy commits its own.
 * Errors are not caught here and reach the caller.
 */
#include "app/scripttools/data/table_copy.h"

#include "kernel/message.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/sqlite.h"
#include "platform/dataset/transaction.h"
#include "tables/table_definition.h"

namespace kib {

namespace {

constexpr int kDBaseNameLength = 10;

QString SqliteType(const FieldDef& field)
{
    switch (field.type) {
    case FieldType::Text:
        return QString("VARCHAR(%1)").arg(field.size);
    case FieldType::Integer:
        return "INT";
    case FieldType::SmallInt:
        return "SMALLINT";
    case FieldType::Float:
    case FieldType::BCD:
        return "FLOAT";
    case FieldType::Date:
    case FieldType::DateTime:
        return "VARCHAR(15)";
    case FieldType::Time:
        return "VARCHAR(30)";
    default:
        // An unlisted type, such as Memo, leaves the column without a declared type, which SQLite
        // accepts.
        return {};
    }
}

/// The stocking ZAKM_ET is called ZAKM in SQLite, where it takes the place of the older field of that name.
std::vector<Field> SqliteFields(Dataset& source)
{
    // With both fields present only ZAKM_ET is kept, since two columns called ZAKM would make
    // CREATE TABLE fail. A table that has ZAKM alone keeps it.
    const Field superseded = source.FindField("ZAKM_ET") ? source.FindField("ZAKM") : Field();
    std::vector<Field> fields;
    for (int i = 0; i < source.FieldCount(); ++i) {
        if (source.FieldAt(i) != superseded)
            fields.push_back(source.FieldAt(i));
    }
    return fields;
}

QString SqliteColumn(const FieldDef& field)
{
    const QString name = field.name.toUpper() == "ZAKM_ET" ? "ZAKM" : field.name;
    return QuoteIdentifier(name) + ' ' + SqliteType(field) + " NOT NULL";
}

/// The codes of stand groups and storeys, which Paradox pads for their order.
bool IsPaddedCode(const QString& table, const FieldDef& field)
{
    // The table name is compared as given, so it must arrive in lower case; the field name may
    // have either.
    return (table == "ps" && field.name.toUpper() == "PSK") ||
           (table == "etaz" && field.name.toUpper() == "ETAZ");
}

QString SqliteText(const Field& field, const QString& table)
{
    QString text = field.AsString();
    // SQLite turns text into a number in a FLOAT column only if it reads as one: "12.5" does,
    // while "12,5" would stay text.
    if (field.Type() == FieldType::Float || field.Type() == FieldType::BCD)
        text.replace(',', '.');
    if (IsPaddedCode(table, field.Def()))
        text.remove(' ').remove(QChar::Null);
    return text.replace('"', '\'');
}

std::vector<FieldDef> DBaseFields(const std::vector<FieldDef>& sources)
{
    TableSchema target;
    for (const FieldDef& source : sources) {
        FieldDef field{source.name.left(kDBaseNameLength), source.type, source.IsText() ? source.size : 0};
        // Cut names can collide: STANOVISTE_A and STANOVISTE_B both become STANOVISTE, so the
        // second is named STANOVIS_1. The stem is shortened to keep the suffix within ten
        // characters.
        for (int copy = 1; target.IndexOf(field.name) >= 0; ++copy) {
            const QString suffix = QString("_%1").arg(copy);
            field.name = source.name.left(kDBaseNameLength - suffix.size()) + suffix;
        }
        if (source.type == FieldType::Time || source.type == FieldType::DateTime)
            field = TextColumn(field.name, 20);
        else if (source.type == FieldType::Memo || source.IsBinary())
            field = TextColumn(field.name, 0);
        target.columns.push_back(field);
    }
    return target.columns;
}

} // namespace

void CopyParadoxToSqlite(const QString& file, SqliteConnection& database, const QString& table)
{
    Dataset source(file);
    source.Open();
    const std::vector<Field> fields = SqliteFields(source);
    QStringList columns;
    for (const Field& field : fields)
        columns << SqliteColumn(field.Def());
    // A table that already exists keeps its columns, and the INSERT below names none, so their
    // number and order must match this source.
    database.Execute("CREATE TABLE IF NOT EXISTS " + QuoteIdentifier(table) + " (" + columns.join(',') + ')');

    SqliteStatement insert = database.Prepare("INSERT INTO " + QuoteIdentifier(table) + " VALUES (" +
                                              QStringList(columns.size(), "?").join(',') + ')');
    for (source.First(); !source.Eof(); source.Next()) {
        for (int i = 0; i < std::ssize(fields); ++i)
            insert.Bind(i, SqliteText(fields[i], table));
        insert.Run();
        // Pending messages are handled between rows, so other code of the program may run while
        // the table is half filled.
        LetMessagesRun();
    }
}

void CopyParadoxToDBase(const QString& file, const QString& target)
{
    Dataset source(file);
    source.Open();
    CreateDBaseTable(target, DBaseFields(source.Schema().columns), source.Schema().codePage);
    Dataset copy(target);
    copy.Open();
    // Starts only after the table is made, so it covers the rows and not the creation.
    Transaction transaction(*copy.GetDatabase());
    for (source.First(); !source.Eof(); source.Next()) {
        copy.Append();
        // DBaseFields gives exactly one column per source field, in order, so the index fits even
        // where a name was changed.
        for (int i = 0; i < source.FieldCount(); ++i)
            copy.FieldAt(i).SetString(source.FieldAt(i).AsString());
        copy.Post();
    }
    transaction.Commit();
}

} // namespace kib
