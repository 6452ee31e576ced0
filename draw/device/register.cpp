/*
 * Registers the pages, projections, tile devices and view histories of the drawing layer, after a
 * call to RegisterOstin, so that one call covers both.
 */
#include "draw/device/register.h"

#include "draw/device/bitmap_device.h"
#include "draw/device/device_tool.h"
#include "draw/device/view_history.h"
#include "draw/geometry/register.h"
#include "kernel/class_registry.h"

namespace kib {

void RegisterDevice()
{
    RegisterOstin();
    RegisterZarnoClasses<T_Page, TProjection, TPageProjection, TTileDisplayDevice, TDeviceTool>();
    RegisterZarnoClasses<TProjectionInfo, TProjectionInfoEntity, TProjectionInfoModel>();
}

} // namespace kib
