#include "app/scripttools/register.h"

#include "app/scripttools/tool_library.h"
#include "draw/device/register.h"
#include "script/register.h"

namespace kib {

void RegisterScriptTools()
{
    RegisterScript();
    RegisterDevice();
    scripttools::RegisterNumberTools();
    scripttools::RegisterTextTools();
    scripttools::RegisterDeviceTools();
    scripttools::RegisterTreeTools();
    scripttools::RegisterAggregateTools();
    scripttools::RegisterFileTools();
    scripttools::RegisterFolderTools();
    scripttools::RegisterDesktopTools();
    scripttools::RegisterNetworkTools();
}

} // namespace kib
