/*
 * Loads GDAL at run time and fills a table with the addresses of its functions. The work is done
 * once, and its outcome, good or bad, is kept for the rest of the run.
 */
#include "platform/raster/gdal_library.h"

#include "platform/core/paths.h"

#include <QLibrary>

namespace kib {
namespace {

/// A program folder may bring GDAL's data files with it; otherwise the system's serve.
void UseOwnDataFolders(const GdalLibrary& gdal)
{
    const std::pair<const char*, const char*> options[] = {
        {"GDAL_DATA", "gdal"}, {"PROJ_DATA", "proj"}, {"PROJ_LIB", "proj"}};
    for (const auto& [option, name] : options) {
        const QString folder = ResolvePath(ProgramFolder() + name);
        if (DirectoryExists(folder))
            gdal.CPLSetConfigOption(option, folder.toUtf8().constData());
    }
}

std::optional<GdalLibrary> Load()
{
    // Destroying this object does not unload the library, so the addresses stay valid after the
    // return.
    QLibrary library(KIB_GDAL_LIBRARY);
    GdalLibrary gdal;
// The return leaves Load itself: a single function not found makes the whole library count as
// absent.
#define KIB_RESOLVE(name)                                                                                    \
    gdal.name = reinterpret_cast<decltype(gdal.name)>(library.resolve(#name));                               \
    if (!gdal.name)                                                                                          \
        return std::nullopt;
    KIB_GDAL_FUNCTIONS(KIB_RESOLVE)
#undef KIB_RESOLVE

    gdal.CPLSetErrorHandler(gdal.CPLQuietErrorHandler);
    // Set before the drivers register, so that the folders already apply to them.
    UseOwnDataFolders(gdal);
    gdal.GDALAllRegister();
    return gdal;
}

} // namespace

const GdalLibrary* Gdal()
{
    static const std::optional<GdalLibrary> library = Load();
    return library ? &*library : nullptr;
}

} // namespace kib
