/*
 * Registers the kernel's classes first, then the table, field collection, field definition and
 * query classes for scripts.
 */
#include "tables/register.h"

#include "kernel/class_registry.h"
#include "kernel/register.h"
#include "tables/query_element.h"

namespace kib {

void RegisterMesk()
{
    RegisterKernel();
    RegisterZarnoClasses<TDBTableElement, TDBFieldsCollection, TDBFieldDefsCollection, TDBFieldDefElement,
                         TDBQueryElement>();
}

} // namespace kib
