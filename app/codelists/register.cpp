#include "app/codelists/register.h"

#include "app/codelists/books/code_books.h"
#include "app/codelists/database/database_class.h"
#include "app/codelists/mensuration/ult_tables.h"
#include "app/codelists/settings/print_settings.h"
#include "app/codelists/tables/code_tables.h"
#include "app/forest/base/register.h"
#include "kernel/class_registry.h"
#include "platform/core/prompt.h"

namespace kib {
namespace {

/// The program can do without the tables, so a damaged folder must not stop its start.
void LoadUltTablesOnce()
{
    static bool loaded = false;
    try {
        if (!std::exchange(loaded, true))
            NactiTabulkyULT();
    } catch (const FileError& error) {
        ShowWarning(error.Text());
    }
}

} // namespace

void RegisterCodeLists()
{
    RegisterForestBase();
    RegisterZarnoClasses<TDatabaseClass, TObsahPhsIni>();
    RegisterCodeBooks();
    SetDefaultCodeTables({&tciselnik::StaticClass(), []() -> TElement* { return &DefaultCiselnik(); }},
                         {&tciselnik_TB::StaticClass(), []() -> TElement* { return cislenikP(); }},
                         {&tciselnikVCL::StaticClass(), []() -> TElement* { return CurrentSqliteHolder(); }});
    LoadUltTablesOnce();
}

} // namespace kib
