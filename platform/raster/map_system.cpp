/*
 * Decides whether a file's coordinates fit the map, which is in S-JTSK (EPSG:5514), and converts
 * them if they do not. The constructor of MapCoordinates leaves the transformation null when the
 * coordinates can be used as they stand, keeps one for a differing Křovák system, and throws
 * FileError for other foreign systems. Convert follows that pointer alone. RefusePositiveSJtsk is
 * a separate check for files whose system is absent or contradicted by their numbers.
 */
#include "platform/raster/map_system.h"

#include "platform/core/error.h"
#include "platform/core/map_place.h"

#include <cmath>
#include <memory>

namespace kib {

namespace {

struct SystemDeleter {
    const GdalLibrary* gdal;
    void operator()(OGRSpatialReferenceH system) const { gdal->OSRDestroySpatialReference(system); }
};
using System = std::unique_ptr<std::remove_pointer_t<OGRSpatialReferenceH>, SystemDeleter>;

constexpr int kMapEpsg = 5514;

/// Null where this machine's PROJ database does not know it.
System MapSystem(const GdalLibrary& gdal)
{
    System map(gdal.OSRNewSpatialReference(nullptr), SystemDeleter{&gdal});
    if (gdal.OSRImportFromEPSG(map.get(), kMapEpsg) != OGRERR_NONE)
        return System(nullptr, SystemDeleter{&gdal});
    // Keeps x before y whatever axis order the system's definition states; the source gets the
    // same setting below, so both sides of the transformation agree.
    gdal.OSRSetAxisMappingStrategy(map.get(), OAMS_TRADITIONAL_GIS_ORDER);
    return map;
}

bool IsKrovak(const GdalLibrary& gdal, OGRSpatialReferenceH system)
{
    const char* method = gdal.OSRGetAttrValue(system, "PROJECTION", 0);
    return gdal.OSRIsProjected(system) && method &&
           QString::fromUtf8(method).contains("Krovak", Qt::CaseInsensitive);
}

bool InCountryDegrees(const FileExtent& extent)
{
    return extent.minX >= 5 && extent.maxX <= 25 && extent.minY >= 40 && extent.maxY <= 60;
}

bool InDegrees(const FileExtent& extent)
{
    return extent.minX >= -180 && extent.maxX <= 180 && extent.minY >= -90 && extent.maxY <= 90;
}

QString NameOf(const GdalLibrary& gdal, OGRSpatialReferenceH system)
{
    const char* name = gdal.OSRGetName(system);
    return name && *name ? QString::fromUtf8(name) : QString("bez názvu");
}

} // namespace

MapCoordinates::MapCoordinates(const GdalLibrary& gdal, OGRSpatialReferenceH system, const FileExtent& extent,
                               const QString& what, bool mayConvert)
    : gdal_(gdal), what_(what)
{
    if (!system)
        return;
    const bool krovak = IsKrovak(gdal, system);
    // A geographic system is believed only if the extent looks like degrees in this region. With x
    // at -600000 the label is ignored and the coordinates are taken as they are.
    const bool foreign =
        krovak || gdal.OSRIsProjected(system) || (gdal.OSRIsGeographic(system) && InCountryDegrees(extent));
    if (!foreign)
        return;
    const System map = MapSystem(gdal);
    if (!map)
        return; // nothing to compare with: taken as it is, as a file that names no system
    // The map's axis order was set above and the file's may differ, so the order must not count as
    // a difference.
    const char* sameness[] = {"IGNORE_DATA_AXIS_TO_SRS_AXIS_MAPPING=YES", "CRITERION=EQUIVALENT", nullptr};
    if (gdal.OSRIsSameEx(system, map.get(), sameness))
        return;
    const QString refused = what + " je v jiném souřadnicovém systému (" + NameOf(gdal, system) +
                            ") než mapa (S-JTSK, EPSG:5514); převeďte jej do S-JTSK.";
    if (!krovak)
        throw FileError(refused);
    const System source(gdal.OSRClone(system), SystemDeleter{&gdal});
    gdal.OSRSetAxisMappingStrategy(source.get(), OAMS_TRADITIONAL_GIS_ORDER);
    gdal.CPLErrorReset();
    transformation_ = gdal.OCTNewCoordinateTransformation(source.get(), map.get());
    if (!transformation_)
        throw FileError(refused);
    // A Křovák system written otherwise than the map's, but with its numbers, needs nothing: a raster of one is
    // drawn as it stands.
    double x[] = {extent.minX, extent.maxX};
    // Two opposite corners stand for the whole extent. A shift of 0.004 at each still counts as
    // the same, one of 0.5 does not; a failed transformation counts as different.
    double y[] = {extent.minY, extent.maxY};
    double z[] = {0, 0};
    constexpr double kCentimetre = 0.01;
    const bool same = gdal.OCTTransform(transformation_, 2, x, y, z) &&
                      std::abs(x[0] - extent.minX) < kCentimetre && std::abs(x[1] - extent.maxX) < kCentimetre &&
                      std::abs(y[0] - extent.minY) < kCentimetre && std::abs(y[1] - extent.maxY) < kCentimetre;
    // Released before the throw below, because the destructor does not run for an object whose
    // constructor throws.
    if (same || !mayConvert) {
        gdal.OCTDestroyCoordinateTransformation(transformation_);
        transformation_ = nullptr;
    }
    if (!same && !mayConvert)
        throw FileError(refused);
}

void RefusePositiveSJtsk(const GdalLibrary& gdal, OGRSpatialReferenceH system, const FileExtent& extent,
                         const QString& what)
{
    // Goes on only without a system, or with a geographic one whose extent cannot be degrees, such
    // as x at 600000.
    if (system && !(gdal.OSRIsGeographic(system) && !InDegrees(extent)))
        return;
    const auto country = [](double minY, double maxY, double minX, double maxX) {
        return IsSJtskOfTheCountry(minY, minX) && IsSJtskOfTheCountry(maxY, maxX);
    };
    // Either axis may come first in such a file, so both orders are tried, each with both corners.
    if (country(extent.minX, extent.maxX, extent.minY, extent.maxY) ||
        country(extent.minY, extent.maxY, extent.minX, extent.maxX))
        throw FileError(what + " neudává souřadnicový systém a jeho souřadnice jsou kladné, jako v S-JTSK "
                               "s kladnými souřadnicemi; mapa je v S-JTSK se zápornými (EPSG:5514). "
                               "Připojte k němu soubor .prj s jeho systémem (EPSG:5513), nebo jej převeďte.");
}

MapCoordinates::~MapCoordinates()
{
    if (transformation_)
        gdal_.OCTDestroyCoordinateTransformation(transformation_);
}

void MapCoordinates::Convert(int count, double* x, double* y, double* z) const
{
    // An empty batch must also stop here, since the error message reads the first point.
    if (!transformation_ || count <= 0)
        return;
    if (!gdal_.OCTTransform(transformation_, count, x, y, z))
        throw FileError(what_ + ": souřadnice " + QString::number(x[0], 'f', 2) + ", " +
                        QString::number(y[0], 'f', 2) + " a další nelze převést do S-JTSK mapy.");
}

} // namespace kib
