#include "app/storage/register.h"

#include "app/forest/register.h"
#include "app/storage/sources/source_list.h"
#include "app/storage/unit/forest_unit.h"
#include "kernel/class_registry.h"

namespace kib {

void RegisterStorage()
{
    RegisterForest();
    RegisterZarnoClasses<TLesniCelek, TZdroje, TZdrojeMN>();
}

} // namespace kib
