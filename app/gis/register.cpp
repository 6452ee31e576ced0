#include "app/gis/register.h"

#include "app/gis/project/project.h"
#include "kernel/class_registry.h"
#include "kernel/register.h"

namespace kib {

void RegisterGis()
{
    RegisterKernel();
    RegisterZarnoClasses<TZarnoProject, TZARNOLHCProject>();
}

} // namespace kib
