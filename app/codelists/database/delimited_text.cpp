/*
 * Turns a delimited text into an in-memory table by taking the delimiter and the columns from the
 * first line that is not empty and splitting the other lines to match.
 */
#include "app/codelists/database/delimited_text.h"

#include "platform/core/text_file.h"
#include "platform/dataset/store/memory_table.h"

namespace kib {
namespace {

QChar DelimiterOf(const QString& header)
{
    // The order decides where a header holds several candidates: "a;b,c" is split at the
    // semicolon.
    for (const QChar candidate : {u'\t', u';'}) {
        if (header.contains(candidate))
            return candidate;
    }
    return u',';
}

QStringList SplitValues(const QString& line, QChar delimiter)
{
    // Starts with one value, so an empty line still gives one. Inside quotes a doubled quote
    // stands for one: "a;b";"x""y" gives a;b and x"y.
    QStringList values(1);
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == delimiter && !quoted)
            values.emplace_back();
        else if (line[i] != u'"')
            values.back() += line[i];
        else if (quoted && i + 1 < line.size() && line[i + 1] == u'"')
            values.back() += line[++i];
        else
            quoted = !quoted;
    }
    return values;
}

} // namespace

std::shared_ptr<TableStore> ReadDelimitedText(const QString& path)
{
    QStringList lines = ReadLines(path);
    lines.removeAll(QString());
    TableSchema schema{.name = path, .columns = {}};
    const QChar delimiter = DelimiterOf(lines.value(0));
    for (const QString& name : SplitValues(lines.value(0), delimiter))
        schema.columns.push_back(TextColumn(name.trimmed(), 0));

    std::vector<std::vector<FieldValue>> rows;
    for (const QString& line : lines.mid(1)) {
        const QStringList values = SplitValues(line, delimiter);
        std::vector<FieldValue>& row = rows.emplace_back();
        for (FieldDef& column : schema.columns) {
            // The row's length so far is the column's position. Missing values become empty,
            // surplus ones are dropped.
            const QString value = values.value(qsizetype(row.size()));
            column.size = std::max(column.size, int(value.size()));
            row.emplace_back(value);
        }
    }
    return std::make_shared<ResultTable>(std::move(schema), std::move(rows));
}

} // namespace kib
