/*
 * Registers the raster classes of this folder in one list, after RegisterDruvel has run;
 * RegisterGis calls it as one of its steps.
 */
#include "app/gis/rasters/register.h"

#include "app/gis/rasters/doodle_map.h"
#include "app/gis/rasters/gdal_geo_raster.h"
#include "app/gis/rasters/gdal_raster_interpret.h"
#include "app/gis/rasters/ini_file_tool.h"
#include "app/gis/rasters/load_rasters.h"
#include "geo/layers/register.h"
#include "kernel/class_registry.h"

namespace kib {

void RegisterGisRasters()
{
    RegisterDruvel();
    RegisterZarnoClasses<TGDAL_GeoRaster, TLoadRasters, TIniFileTool, TDoodleMap, TGDAL_GeoRasterInterpret,
                         TDoodleMapInterpret>();
}

} // namespace kib
