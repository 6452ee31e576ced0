#include "app/codelists/register.h"

#include "app/codelists/database/database_class.h"
#include "kernel/class_registry.h"
#include "kernel/register.h"

namespace kib {

void RegisterCodeLists()
{
    RegisterKernel();
    RegisterZarnoClasses<TDatabaseClass>();
}

} // namespace kib
