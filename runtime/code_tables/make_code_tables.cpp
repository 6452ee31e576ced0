// Builds the code tables of the program folder from tables.txt.
// Usage: make_code_tables <folder of tables.txt> <work folder> <program folder>

#include "platform/core/numbers.h"
#include "platform/core/paths.h"
#include "platform/core/safe_file.h"
#include "platform/dataset/dataset.h"

#include <QCoreApplication>
#include <QDirIterator>

#include <iostream>

namespace kib {
namespace {

// Both paths are relative to the target folder. Install carries the same relative paths over to
// the program folder.
const QString kParadoxFolder = "ciselnik";
const QString kSqliteFile = "CiselLITE/ciselniky.s3db";

// Runs of spaces and tabs count as one separator, and blank text gives an empty list.
QStringList Words(const QString& text)
{
    return text.simplified().split(u' ', Qt::SkipEmptyParts);
}

FieldDef ParseColumn(const QString& text)
{
    const QString name = text.section(u':', 0, 0);
    const QString type = text.section(u':', 1);
    if (type == "S")
        return SmallIntColumn(name);
    if (type == "I")
        return IntegerColumn(name);
    if (type == "N")
        return FloatColumn(name);
    if (!type.startsWith(u'A'))
        throw Error("Unknown column type in " + text);
    return TextColumn(name, StrToInt(type.mid(1)));
}

// Creates the table and adds one row for each code. Only the first column is filled, so the schema
// must put the code there.
void WriteTable(const DatabasePtr& database, const TableSchema& schema, const QStringList& codes)
{
    database->CreateTable(schema);
    Dataset table(database, schema.name);
    table.Open();
    for (const QString& code : codes) {
        table.Append();
        table.FieldAt(0).SetString(code);
        table.Post();
    }
    table.Close();
}

void Generate(const QDir& sources, const QDir& target)
{
    ForceDirectories(target.filePath(kParadoxFolder));
    ForceDirectories(ExtractFileDir(target.filePath(kSqliteFile)));
    const DatabasePtr paradox = Database::Paradox(target.filePath(kParadoxFolder));
    const DatabasePtr sqlite = Database::Sqlite(target.filePath(kSqliteFile), SqliteMode::Create);
    // Covers the SQLite tables only. Commit is reached after the last line, so an error on the way
    // leaves them uncommitted, while Paradox tables already written are not part of it.
    Transaction transaction(*sqlite);
    for (const QString& line : QString::fromUtf8(ReadFile(sources.filePath("tables.txt"))).split(u'\n')) {
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        // The cells are the SQLite table, the Paradox tables, the key, the columns and the file of
        // codes. "T|A B|KOD|KOD:A3|t.txt" makes T in SQLite and both A and B in Paradox, all with
        // the same columns and codes.
        const auto cell = [&](int index) { return line.section(u'|', index, index).trimmed(); };
        TableSchema schema{.name = cell(0), .columns = {}, .key = cell(2)};
        for (const QString& column : Words(cell(3)))
            schema.columns.push_back(ParseColumn(column));
        const QStringList codes =
            cell(4).isEmpty() ? QStringList() : Words(ReadFile(sources.filePath(cell(4))));

        // An empty first cell means that the table exists in Paradox only.
        if (!schema.name.isEmpty())
            WriteTable(sqlite, schema, codes);
        for (const QString& file : Words(cell(1))) {
            // The schema is reused under another name, which is why the SQLite table has to be
            // written before this loop.
            schema.name = file;
            WriteTable(paradox, schema, codes);
        }
    }
    transaction.Commit();
}

/// A table in the program folder is the user's, and stays, unless it is what the last run put there.
void Install(const QDir& fresh, const QDir& previous, const QDir& program)
{
    for (QDirIterator files(fresh.path(), {"*.db", "*.s3db"}, QDir::Files, QDirIterator::Subdirectories);
         files.hasNext();) {
        const QString table = fresh.relativeFilePath(files.next());
        const QString installed = program.filePath(table);
        // An installed table counts as ours only if it equals, byte for byte, the copy kept from
        // the last run. One changed edit makes it the user's.
        const bool ours = FileExists(installed) && FileExists(previous.filePath(table)) &&
                          ReadFile(installed) == ReadFile(previous.filePath(table));
        if (FileExists(installed) && !ours)
            continue;
        ForceDirectories(ExtractFileDir(installed));
        // The .PX file is the primary index of a Paradox table and must match it, so the two are
        // replaced together. An SQLite file has none, and the existence check skips it.
        for (const QString& file : {table, ChangeFileExt(table, ".PX")}) {
            if (FileExists(fresh.filePath(file)))
                CopyFileChecked(fresh.filePath(file), program.filePath(file));
        }
    }
}

// The order matters: Install needs the tables of the last run for its comparison, so they are
// replaced by the fresh ones only afterwards. If generating fails, they stay for the next run.
void Run(const QDir& sources, const QDir& work, const QDir& program)
{
    QDir fresh(work.filePath("fresh"));
    QDir previous(work.filePath("installed"));
    fresh.removeRecursively();
    Generate(sources, fresh);
    Install(fresh, previous, program);
    previous.removeRecursively();
    RenameFileChecked(fresh.path(), previous.path());
}

} // namespace
} // namespace kib

int main(int argc, char** argv)
{
    const QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // The count includes the program's own name. Wrong usage ends with 2, a failed run with 1.
    if (arguments.size() != 4) {
        std::cerr << "Usage: make_code_tables <folder of tables.txt> <work folder> <program folder>\n";
        return 2;
    }
    try {
        kib::Run(arguments[1], arguments[2], arguments[3]);
    } catch (const kib::Error& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
}
