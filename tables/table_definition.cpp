/*
 * Turns textual field definitions, or the columns of an existing dBase table, into field lists,
 * and creates dBase tables from such lists. A definition file is read line by line, each line
 * split into items and then mapped to a field. Reading reports failure as an empty list, while
 * creating lets errors through.
 */
#include "tables/table_definition.h"

#include "platform/core/error.h"
#include "platform/core/numbers.h"
#include "platform/core/paths.h"
#include "platform/core/text_file.h"
#include "platform/dataset/dataset.h"

#include <QRegularExpression>

namespace kib {

namespace {

QStringList SplitItems(const QString& text)
{
    // The branch reset `(?|` makes quoted and plain items both capture as group 1. An item may be
    // empty, so "A,,10" gives three; `(?!$)` stops an empty match at the end from adding one more.
    static const QRegularExpression item(R"re(\s*(?!$)(?|"([^"]*)"|([^\s,]*))\s*,?)re");
    QStringList items;
    for (const QRegularExpressionMatch& match : item.globalMatch(text.trimmed()))
        items << match.captured(1);
    return items;
}

FieldType TypeOfLetter(char letter)
{
    switch (letter) {
    case 'N':
    case 'F':
        return FieldType::Float;
    case 'L':
        return FieldType::Boolean;
    case 'D':
        return FieldType::Date;
    default:
        return FieldType::Text;
    }
}

std::vector<FieldDef> ReadDefinitionFile(const QString& path)
{
    std::vector<FieldDef> fields;
    for (const QString& line : ReadLines(path)) {
        if (const auto field = ParseFieldDefinition(line))
            fields.push_back(*field);
        else if (!line.trimmed().isEmpty())
            return {};
    }
    return fields;
}

} // namespace

std::optional<FieldDef> ParseFieldDefinition(const QString& text)
{
    const QStringList items = SplitItems(text.toUpper());
    if (items.size() < 3)
        return std::nullopt;
    // A missing fourth item reads as no decimals: "PLOCHA,N,10" gives length 10 and decimals 0.
    return FieldDef{items[0], TypeOfLetter(items[1].isEmpty() ? 'C' : items[1][0].toLatin1()),
                    StrToIntDef(items[2], 3), StrToIntDef(items.value(3), 0)};
}

std::vector<FieldDef> NactiDefiniciZeSouboru(const QString& path)
{
    try {
        if (ExtractFileExt(path).toLower() != ".dbf")
            return ReadDefinitionFile(path);
        Dataset table(path);
        table.Open();
        return table.Schema().columns;
    } catch (const Error&) {
        return {};
    }
}

void CreateDBaseTable(const QString& path, const std::vector<FieldDef>& fields, CodePage codePage)
{
    // Expanded first, so that a bare file name also yields a folder.
    const QString file = ExpandFileName(path);
    Database::DBase(ExtractFileDir(file))
        ->CreateTable({.name = ExtractFileName(file), .columns = fields, .codePage = codePage});
}

} // namespace kib
