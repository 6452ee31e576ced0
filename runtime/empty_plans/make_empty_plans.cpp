// Builds the empty plans of the program folder, one in each form.
// Usage: make_empty_plans <program folder>

#include "app/storage/schema/decree_schema.h"
#include "app/storage/schema/plan_schema.h"
#include "platform/core/paths.h"

#include <QCoreApplication>
#include <QDir>

#include <iostream>

namespace kib {
namespace {

// Deletes the folder with all it holds before making it again, so the tables are created in an
// empty place and a repeated run does not meet its own earlier output.
QDir FreshFolder(const QString& path)
{
    QDir(path).removeRecursively();
    ForceDirectories(path);
    return path;
}

// Each schema is written twice: as a folder of Paradox tables and as a single SQLite file. Each
// database is a temporary that lives until the end of its statement, so it is released before the
// next one starts.
void Generate(const QDir& program)
{
    CreatePlanTables(*Database::Paradox(FreshFolder(program.filePath("PRAZDDATA/ZDROJ")).path()));
    const QDir sqlitePlan = FreshFolder(program.filePath("PrazdDatLite/ZDROJ"));
    CreatePlanTables(*Database::Sqlite(sqlitePlan.filePath("LHP.s3db"), SqliteMode::Create));

    CreateDecreeTables(*Database::Paradox(FreshFolder(program.filePath("PRAZDDATA/PHS")).path()));
    const QDir sqliteDecree = FreshFolder(program.filePath("PrazdDatLite/PHS"));
    CreateDecreeTables(*Database::Sqlite(sqliteDecree.filePath("PHS.s3db"), SqliteMode::Create));
}

} // namespace
} // namespace kib

int main(int argc, char** argv)
{
    const QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // The count includes the program's own name.
    if (arguments.size() != 2) {
        std::cerr << "Usage: make_empty_plans <program folder>\n";
        return 2;
    }
    try {
        kib::Generate(arguments[1]);
    } catch (const kib::Error& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
}
