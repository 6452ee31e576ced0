/*
 * Describes GDAL as a table of function pointers, so that the program can start on a machine
 * without the library and use it where it is present. One list of names yields both the members of
 * the table and the lookups that fill them, so the two cannot drift apart. GDAL's own headers are
 * needed only for the types. A caller asks Gdal for the table, tests the result for null, and then
 * calls through it with GDAL's usual names and arguments, as in gdal->GDALClose(dataset). The
 * members need no test of their own, for a table with a gap is not handed out.
 */
#pragma once

#include <cpl_conv.h>
#include <gdal.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

/// Private to this folder.
namespace kib {

// To call another GDAL function, add its name here; its member and its lookup follow by
// themselves. One of the headers above must declare it, since its type is taken from there, and
// the library must export it under exactly this name, since the name is also the text that is
// searched for. Each addition is a demand on the installed library: one that lacks the function is
// treated as no library at all. The order is free, but a name listed twice would declare a member
// twice and not compile. Every line except the last needs its closing backslash, or the list ends
// early.
#define KIB_GDAL_FUNCTIONS(FUNCTION)                                                                         \
    FUNCTION(CPLGetLastErrorMsg)                                                                             \
    FUNCTION(CPLQuietErrorHandler)                                                                           \
    FUNCTION(CPLSetConfigOption)                                                                             \
    FUNCTION(CPLSetErrorHandler)                                                                             \
    FUNCTION(CPLErrorReset)                                                                                  \
    FUNCTION(CPLGetLastErrorType)                                                                            \
    FUNCTION(GDALCreate)                                                                                     \
    FUNCTION(GDALFlushCache)                                                                                 \
    FUNCTION(GDALGetDriverByName)                                                                            \
    FUNCTION(GDALGetDatasetDriver)                                                                           \
    FUNCTION(GDALGetDriverShortName)                                                                         \
    FUNCTION(GDALSetGeoTransform)                                                                            \
    FUNCTION(GDALSetProjection)                                                                              \
    FUNCTION(OSRClone)                                                                                       \
    FUNCTION(OSRDestroySpatialReference)                                                                     \
    FUNCTION(OSRGetAttrValue)                                                                                \
    FUNCTION(OSRGetName)                                                                                     \
    FUNCTION(OSRIsGeographic)                                                                                \
    FUNCTION(OSRIsProjected)                                                                                 \
    FUNCTION(OSRIsSameEx)                                                                                    \
    FUNCTION(OSRSetAxisMappingStrategy)                                                                      \
    FUNCTION(OCTNewCoordinateTransformation)                                                                 \
    FUNCTION(OCTDestroyCoordinateTransformation)                                                             \
    FUNCTION(OCTTransform)                                                                                   \
    FUNCTION(GDALGetSpatialRef)                                                                              \
    FUNCTION(OSRExportToWkt)                                                                                 \
    FUNCTION(OSRImportFromEPSG)                                                                              \
    FUNCTION(OSRNewSpatialReference)                                                                         \
    FUNCTION(VSIFree)                                                                                        \
    FUNCTION(GDALAllRegister)                                                                                \
    FUNCTION(GDALClose)                                                                                      \
    FUNCTION(GDALDatasetRasterIO)                                                                            \
    FUNCTION(GDALDatasetRasterIOEx)                                                                          \
    FUNCTION(GDALGetBlockSize)                                                                               \
    FUNCTION(GDALGetColorEntry)                                                                              \
    FUNCTION(GDALGetColorEntryCount)                                                                         \
    FUNCTION(GDALGetGeoTransform)                                                                            \
    FUNCTION(GDALGetMetadataItem)                                                                            \
    FUNCTION(GDALGetRasterBand)                                                                              \
    FUNCTION(GDALGetRasterColorInterpretation)                                                               \
    FUNCTION(GDALGetRasterColorTable)                                                                        \
    FUNCTION(GDALGetRasterCount)                                                                             \
    FUNCTION(GDALGetRasterDataType)                                                                          \
    FUNCTION(GDALGetRasterXSize)                                                                             \
    FUNCTION(GDALGetRasterYSize)                                                                             \
    FUNCTION(GDALIdentifyDriver)                                                                             \
    FUNCTION(GDALOpen)                                                                                       \
    FUNCTION(GDALOpenEx)                                                                                     \
    FUNCTION(GDALDatasetGetLayerCount)                                                                       \
    FUNCTION(GDALDatasetGetLayer)                                                                            \
    FUNCTION(GDALDatasetGetLayerByName)                                                                      \
    FUNCTION(OGR_L_GetName)                                                                                  \
    FUNCTION(OGR_L_ResetReading)                                                                             \
    FUNCTION(OGR_L_GetNextFeature)                                                                           \
    FUNCTION(OGR_L_GetLayerDefn)                                                                             \
    FUNCTION(OGR_L_SetSpatialFilterRect)                                                                     \
    FUNCTION(OGR_L_GetSpatialRef)                                                                            \
    FUNCTION(OGR_L_GetExtent)                                                                                \
    FUNCTION(OGR_FD_GetFieldCount)                                                                           \
    FUNCTION(OGR_FD_GetFieldDefn)                                                                            \
    FUNCTION(OGR_Fld_GetNameRef)                                                                             \
    FUNCTION(OGR_F_IsFieldSetAndNotNull)                                                                     \
    FUNCTION(OGR_F_GetFieldAsString)                                                                         \
    FUNCTION(OGR_F_GetFieldAsDateTimeEx)                                                                     \
    FUNCTION(OGR_F_GetFieldAsDouble)                                                                         \
    FUNCTION(OGR_F_GetFieldAsIntegerList)                                                                    \
    FUNCTION(OGR_F_GetFieldAsInteger64List)                                                                  \
    FUNCTION(OGR_F_GetFieldAsDoubleList)                                                                     \
    FUNCTION(OGR_F_GetFieldAsStringList)                                                                     \
    FUNCTION(OGR_Fld_GetType)                                                                                \
    FUNCTION(OGR_F_GetGeometryRef)                                                                           \
    FUNCTION(OGR_F_Destroy)                                                                                  \
    FUNCTION(OGR_G_GetGeometryType)                                                                          \
    FUNCTION(OGR_G_GetGeometryCount)                                                                         \
    FUNCTION(OGR_G_GetGeometryRef)                                                                           \
    FUNCTION(OGR_G_GetPointCount)                                                                            \
    FUNCTION(OGR_G_GetPoint)                                                                                 \
    FUNCTION(OGR_G_HasCurveGeometry)                                                                         \
    FUNCTION(OGR_G_GetLinearGeometry)                                                                        \
    FUNCTION(OGR_G_DestroyGeometry)                                                                          \
    FUNCTION(OGR_GT_Flatten)

/// The functions of GDAL that we call.
struct GdalLibrary {
// For GDALClose this writes a member GDALClose whose type is a pointer to the global function
// GDALClose. The signature thus comes from the header, and a call with wrong arguments fails to
// compile just as a direct call would. The operand of decltype is not evaluated, so naming the
// function here does not make the program link against GDAL. The two colons pick the global
// function rather than the member of the same name. The semicolon belongs to the macro because the
// list puts nothing between its entries.
#define KIB_DECLARE(name) decltype(&::name) name = nullptr;
    // The members start as null, and Load fills them in a local table that it returns only when
    // complete. A GdalLibrary made in any other way has null members that must not be called. The
    // struct holds plain pointers and no handle of the library, so it can be copied freely, and
    // the end of a copy unloads nothing. The helper macro is dropped right after its use, but the
    // list itself must stay defined, because gdal_library.cpp expands it again for the lookups.
    KIB_GDAL_FUNCTIONS(KIB_DECLARE)
#undef KIB_DECLARE
};

/// Loads the library on the first call. Null when this machine lacks it.
const GdalLibrary* Gdal();

} // namespace kib
