/*
 * Makes the raster elements, interprets, devices and exports known to the class registry, after
 * RegisterInterpret has registered what belongs to the interprets. A new class of this folder is
 * added to one of the two lists.
 */
#include "draw/raster/register.h"

#include "draw/interpret/register.h"
#include "draw/raster/geo_raster.h"
#include "draw/raster/raster_collection.h"
#include "draw/raster/raster_device.h"
#include "draw/raster/raster_interpret.h"
#include "draw/raster/view_export.h"
#include "kernel/class_registry.h"

namespace kib {

void RegisterRaster()
{
    RegisterInterpret();
    RegisterZarnoClasses<TGraphicFileElement, TBMPFileElement, TRaster, TRasterCollection, TRasterRepository,
                         TRasterInterpret>();
    RegisterZarnoClasses<TKavRaster_Device, TViewExport, TRasTest, TExportToBitmap, TGis_GeoRaster,
                         TGis_GeoRasterInterpret>();
}

} // namespace kib
