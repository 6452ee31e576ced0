#include "draw/raster/register.h"

#include "draw/interpret/register.h"
#include "draw/raster/raster_collection.h"
#include "draw/raster/raster_interpret.h"
#include "kernel/class_registry.h"

namespace kib {

void RegisterRaster()
{
    RegisterInterpret();
    RegisterZarnoClasses<TGraphicFileElement, TBMPFileElement, TRaster, TRasterCollection, TRasterRepository,
                         TRasterInterpret>();
}

} // namespace kib
