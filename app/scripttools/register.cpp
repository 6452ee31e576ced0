#include "app/scripttools/register.h"

#include "app/scripttools/tool_library.h"
#include "script/register.h"

namespace kib {

void RegisterScriptTools()
{
    RegisterScript();
    scripttools::RegisterNumberTools();
    scripttools::RegisterTextTools();
    scripttools::RegisterTreeTools();
    scripttools::RegisterAggregateTools();
    scripttools::RegisterFileTools();
    scripttools::RegisterFolderTools();
    scripttools::RegisterDesktopTools();
    scripttools::RegisterNetworkTools();
}

} // namespace kib
