/*
 * Registers the raster classes through RegisterRaster and then, with RegisterZarnoClasses, the
 * tile matrix and tile layer classes, their two interprets and the four classes of the model
 * scripts, all in one call.
 */
#include "geo/layers/register.h"

#include "draw/raster/register.h"
#include "geo/layers/model_script.h"
#include "geo/layers/tile_interprets.h"
#include "geo/layers/tile_layer.h"
#include "kernel/class_registry.h"

namespace kib {

void RegisterDruvel()
{
    RegisterRaster();
    RegisterZarnoClasses<TGis_ZarnoTilesMatrix, TGis_ZarnoTilesMatrixSet, TGis_ZarnoTilesMatrixLimits,
                         TGis_ZarnoTilesMatrixSetLimits, TGis_ZarnoTilesMatrixSetLink, TGis_ZarnoTilesLayer,
                         TGis_ZarnoTilesLayerInterpret, TGis_ZarnoTilesLayerInterpretEx>();
    RegisterZarnoClasses<TModelScriptLayer, TModelScript, TModelScriptCreator, TModelByScriptCreator>();
}

} // namespace kib
