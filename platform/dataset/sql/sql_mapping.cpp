/*
 * Translates between column definitions and values on one side and SQLite's declared types and
 * stored values on the other. Schemas become CREATE TABLE text through ColumnSql and OrderSql, and
 * declared types become field types through the same table of words. ToStored and FromStored shift
 * dates by a fixed number of days and must stay each other's inverse. ReadResult uses the declared
 * types to convert the rows, then settles the final types from the values it has read.
 */
#include "platform/dataset/sql/sql_mapping.h"

#include "platform/core/date_time.h"
#include "platform/core/numbers.h"
#include "platform/dataset/store/memory_table.h"

namespace kib {
namespace {

/// The Julian day that is 0 in a TDateTime.
constexpr double kJulianOffset = 2415018.5;

// The order of the entries matters, because a search takes the first match: DATETIME has to stand
// before DATE and TIME, and SMALLINT before INT. AutoInc is found only when a column is written.
// Read back, its word INTEGER gives Integer.
struct SqlType {
    const char* word;
    FieldType type;
};

/// A declared type is the first entry whose word it contains. A new column gets its type's first word.
constexpr SqlType kTypes[] = {
    {"VARCHAR", FieldType::Text},      {"CHAR", FieldType::Text},          {"TEXT", FieldType::Memo},
    {"CLOB", FieldType::Memo},         {"MEMO", FieldType::Memo},          {"STRING", FieldType::Text},
    {"SMALLINT", FieldType::SmallInt}, {"INTEGER", FieldType::Integer},    {"INT", FieldType::Integer},
    {"INTEGER", FieldType::AutoInc},   {"BOOLEAN", FieldType::Boolean},    {"BOOL", FieldType::Boolean},
    {"DATETIME", FieldType::DateTime}, {"TIMESTAMP", FieldType::DateTime}, {"DATE", FieldType::Date},
    {"TIME", FieldType::Time},         {"CURRENCY", FieldType::Currency},  {"MONEY", FieldType::Currency},
    {"FLOAT", FieldType::Float},       {"REAL", FieldType::Float},         {"DOUB", FieldType::Float},
    {"NUM", FieldType::Float},         {"DEC", FieldType::Float},          {"BLOB", FieldType::Blob},
};

/// SQLite lets any column hold any value, so a type of numbers gives way to one that all values fit.
FieldType TypeOfValues(FieldType declared, const std::vector<std::vector<FieldValue>>& rows, int column)
{
    // Other declared types are kept, whatever the rows hold.
    constexpr FieldType kOpenTypes[] = {FieldType::Unknown, FieldType::SmallInt, FieldType::Integer,
                                        FieldType::Float};
    if (std::ranges::count(kOpenTypes, declared) == 0)
        return declared;
    FieldType type = declared;
    for (const auto& row : rows) {
        const FieldValue& value = row[column];
        // One text or blob that is not blank settles the matter, since no number type could hold
        // it.
        if (!value.IsBlank() && (value.Text() || value.Bytes()))
            return FieldType::Text;
        // For an undeclared column, the values 1 and 2 give Integer, 1 and 2.5 give Float, and so
        // does a whole number that does not fit an int. If all values are null, or there are no
        // rows, the result is Text.
        if (value.Real() || (value.Integer() && !std::in_range<int>(*value.Integer())))
            type = FieldType::Float;
        else if (value.Integer() && type == FieldType::Unknown)
            type = FieldType::Integer;
    }
    return type == FieldType::Unknown ? FieldType::Text : type;
}

} // namespace

bool HoldsDays(const FieldDef& column)
{
    return column.type == FieldType::Date || column.type == FieldType::DateTime;
}

FieldDef ColumnOfDeclaredType(const QString& name, const QString& declaredType)
{
    FieldDef column{name, FieldType::Unknown};
    const auto found = std::ranges::find_if(
        kTypes, [&](const SqlType& entry) { return declaredType.contains(entry.word, Qt::CaseInsensitive); });
    if (found != std::end(kTypes))
        column.type = found->type;
    // VARCHAR(20) gives 20. Without a number in parentheses the size is 0, and ColumnSql then
    // writes no width.
    if (column.type == FieldType::Text)
        column.size = StrToIntDef(declaredType.section(u'(', 1).section(u')', 0, 0).trimmed(), 0);
    return column;
}

QString ColumnSql(const FieldDef& column)
{
    QString sql = QuoteIdentifier(column.name);
    // A type that has no entry, such as Unknown, gets no word, and the column is declared by its
    // name alone.
    if (const auto found = std::ranges::find(kTypes, column.type, &SqlType::type); found != std::end(kTypes))
        sql += QString(" ") + found->word;
    if (column.type == FieldType::Text && column.size > 0)
        sql += QString("(%1)").arg(column.size);
    return column.required ? sql + " NOT NULL" : sql;
}

QString CreateTableSql(const TableSchema& schema)
{
    QStringList parts;
    for (const FieldDef& column : schema.columns)
        parts.append(ColumnSql(column));
    const RowOrder key = ParseOrder(schema, schema.key);
    // A lone key of the type INTEGER would become the rowid, which is to stay when the key changes.
    if (key.size() == 1 && schema.columns[key[0].column].type == FieldType::Integer) {
        // The last INTEGER is the type, as the name comes before it: a column that is itself
        // called INTEGER keeps its name. The word INT is still read back as Integer. A lone
        // AutoInc key is not changed here, and so it does become the rowid.
        QString& part = parts[key[0].column];
        part.replace(part.lastIndexOf("INTEGER"), 7, "INT");
    }
    if (!key.empty())
        parts.append("PRIMARY KEY (" + OrderSql(schema, key) + ")");
    return "CREATE TABLE " + QuoteIdentifier(schema.name) + " (" + parts.join(", ") + ")";
}

QString OrderSql(const TableSchema& schema, const RowOrder& order)
{
    QStringList parts;
    for (const OrderColumn& part : order)
        parts.append(QuoteIdentifier(schema.columns[part.column].name) + (part.descending ? " DESC" : ""));
    return parts.join(", ");
}

QString Placeholders(qsizetype count)
{
    return QString("?,").repeated(count).chopped(1);
}

FieldValue ToStored(const FieldDef& column, const FieldValue& value)
{
    // The TDateTime 1.5 is stored as 2415020.0. Nulls and texts have no real number and pass
    // unchanged.
    return HoldsDays(column) && value.Real() ? *value.Real() + kJulianOffset : value;
}

FieldValue FromStored(const FieldDef& column, FieldValue value)
{
    if (!HoldsDays(column) || value.IsNull() || value.Bytes())
        return value;
    if (const QString* text = value.Text()) {
        // A text that cannot be read as a date is handed on as it is, so its content is not lost.
        const auto moment =
            column.type == FieldType::Date ? TryIsoToDateAsWritten(*text) : TryIsoToDateTime(*text);
        return moment ? *moment : value;
    }
    // Nulls, blobs and texts have been dealt with, so the value is a real or an integer. A Date
    // column drops the time of day: 2415020.25 is 1.75 days and gives 1.
    const double days = (value.Real() ? *value.Real() : double(*value.Integer())) - kJulianOffset;
    return column.type == FieldType::Date ? std::floor(days) : days;
}

std::shared_ptr<TableStore> ReadResult(SqliteStatement& statement)
{
    // The declared types come first because FromStored needs them to recognise dates. TypeOfValues
    // has to wait until all rows are in, as a single late text can change a column's type.
    TableSchema schema;
    const int columnCount = statement.ColumnCount();
    for (int column = 0; column < columnCount; ++column)
        schema.columns.push_back(
            ColumnOfDeclaredType(statement.ColumnName(column), statement.DeclaredType(column)));

    std::vector<std::vector<FieldValue>> rows;
    while (statement.Step()) {
        std::vector<FieldValue>& row = rows.emplace_back();
        for (int column = 0; column < columnCount; ++column)
            row.push_back(FromStored(schema.columns[column], statement.Value(column)));
    }
    for (int column = 0; column < columnCount; ++column)
        schema.columns[column].type = TypeOfValues(schema.columns[column].type, rows, column);
    return std::make_shared<ResultTable>(std::move(schema), std::move(rows));
}

} // namespace kib
