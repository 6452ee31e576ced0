#include "app/gis/rasters/register.h"

#include "app/gis/rasters/doodle_map.h"
#include "app/gis/rasters/gdal_geo_raster.h"
#include "app/gis/rasters/ini_file_tool.h"
#include "app/gis/rasters/load_rasters.h"
#include "draw/raster/register.h"
#include "kernel/class_registry.h"

namespace kib {

void RegisterGisRasters()
{
    RegisterRaster();
    RegisterZarnoClasses<TGDAL_GeoRaster, TLoadRasters, TIniFileTool, TDoodleMap>();
}

} // namespace kib
