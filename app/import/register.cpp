/*
 * Registers the storage, then the import sources and plan filling, once however often it is
 * called.
 */
#include "app/import/register.h"

#include "app/import/lhp160/lhp160_source.h"
#include "app/import/plan_from_source.h"
#include "app/import/standard/standard_source.h"
#include "app/storage/register.h"

#include <utility>

namespace kib {

void RegisterImport()
{
    static bool registered = false;
    // The flag is set before the work, so a nested call returns at once.
    if (std::exchange(registered, true))
        return;
    RegisterStorage();
    RegisterLhp160Source();
    RegisterStandardSource();
    RegisterPlanFilling();
}

} // namespace kib
