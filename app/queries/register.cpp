#include "app/queries/register.h"

#include "app/forest/register.h"

namespace kib {

void RegisterQueries()
{
    RegisterForest();
}

} // namespace kib
