/*
 * Registers the kernel first, then this layer's element classes in one call; the recursor classes
 * are not in that list.
 */
#include "app/forest/base/register.h"

#include "app/forest/base/cell_marks.h"
#include "app/forest/base/grid_columns.h"
#include "app/forest/base/string_lists.h"
#include "kernel/class_registry.h"
#include "kernel/register.h"

namespace kib {

void RegisterForestBase()
{
    RegisterKernel();
    RegisterZarnoClasses<TVlastnosti, TVlastnostiMN, TVlastnostiSloupcu, TVlastnostiSloupcuMN,
                         TObecnyLesniPrvek, TLesniMnozina, TLesniStringListElement>();
}

} // namespace kib
