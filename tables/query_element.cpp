/*
 * Offers scripts a database query whose SQL is gathered in sql_ and then run, either as a script
 * or as a query whose rows open the table. Assigning Database opens the file at once. SQLExec
 * turns a caught failure into FError and FErrorText, whereas SQLOpenExec lets exceptions through
 * and uses FError only for a missing result.
 */
#include "tables/query_element.h"

#include "kernel/reflection/publisher.h"
#include "kernel/text/path_utils.h"
#include "platform/core/text_file.h"

namespace kib {

KIB_PUBLISH(TDBQueryElement, "e_DBQuery")
{
    p.Command("SQLClear", [](Self& self, bool) { self.SQLClear(); });
    p.Command("SQLAdd", &Self::SQLAdd);
    p.Command("SQLAddFile", &Self::SQLAddFile);
    p.Command("SQLExec", [](Self& self, bool) { self.SQLExec(); });
    p.Command("SQLOpenExec", [](Self& self, bool) { self.SQLOpenExec(); });
    p.Property("Database", &Self::GetFileName, &Self::SetDatabase).NotStored();
    p.Field("ErrorText", &Self::FErrorText);
}

void TDBQueryElement::SetDatabase(const QString& path)
{
    FFileName = path;
    LoadFromFile();
}

void TDBQueryElement::LoadFromFile()
{
    // After a failure no statement may reach the file that was open before.
    database_.reset();
    database_ = Database::Sqlite(GetFileName(), SqliteMode::Create);
}

Database& TDBQueryElement::OpenDatabase() const
{
    if (!database_)
        throw TableError("Není otevřena žádná databáze.");
    return *database_;
}

void TDBQueryElement::SQLAddFile(const QString& path)
{
    // The lines of the file take the place of whatever sql_ held.
    sql_ = ReadLines(GetAbsolutePath(path));
}

void TDBQueryElement::SQLExec()
{
    FError = 0;
    try {
        OpenDatabase().Connection()->ExecuteScript(sql_.join(u'\n'));
    } catch (const Error& error) {
        // The text stays after a later success, so FError tells whether the last run failed.
        FErrorText = error.Text();
        FError = kExecutionFailed;
    }
}

void TDBQueryElement::SQLOpenExec()
{
    FError = 0;
    auto rows = OpenDatabase().Query(sql_.join(u'\n'));
    // Without a result the method stops before touching the table, so the rows and fields opened
    // earlier remain.
    if (!rows) {
        FError = kNoResult;
        return;
    }
    Tab().Open(std::move(rows));
    CreateFieldDefs();
    CreateFields();
}

} // namespace kib
