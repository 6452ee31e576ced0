#include "app/gis/register.h"

#include "app/gis/project/project.h"
#include "app/gis/rasters/register.h"
#include "kernel/class_registry.h"
#include "kernel/register.h"

namespace kib {

void RegisterGis()
{
    RegisterKernel();
    RegisterGisRasters();
    RegisterZarnoClasses<TZarnoProject, TZARNOLHCProject>();
}

} // namespace kib
