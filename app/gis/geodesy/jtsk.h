#pragma once

#include "draw/geometry/plane.h"

#include <QString>

#include <optional>

/// Between GPS positions and the national grid S-JTSK, good to about a metre.
///
/// A grid point holds the westward y in X and the southward x in Y, both positive, in metres. The map plane
/// is the same with both signs changed.
namespace kib {

using TDateTime = double;

/// In degrees.
struct GeographicPoint {
    double Lat = 0;
    double Lon = 0;
};

/// Nothing outside the latitudes 40 to 60 and the longitudes 5 to 25.
std::optional<TDoubleCoord> WGS84naJTSK(GeographicPoint position);
/// Nothing for (0, 0), which stands for no position, and for a point that no position in that range gives.
std::optional<GeographicPoint> JTSKnaWGS84(TDoubleCoord point);

/// The angle between the meridian and the grid's north, in radians.
float KonvergenceJTSK(TDoubleCoord point);

/// Mode 0 gives 49° 30.750', mode 1 gives 49° 30' 45.0'', any other nothing.
QString StupneNaText(int mode, double degrees);
/// "2021-03-05"
QString DatumNaText(TDateTime date);

} // namespace kib
