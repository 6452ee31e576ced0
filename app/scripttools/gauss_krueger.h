#pragma once

/// The transverse Mercator zone around 16°20′ east, on the Bessel ellipsoid.
namespace kib {

/// In degrees.
struct GeographicPosition {
    double latitude = 0;
    double longitude = 0;
};

/// In metres.
struct GaussKruegerPosition {
    double easting = 0;
    double northing = 0;
};

/// A fixed shift of about 85 m east and 65 m north stands in for the change of datum.
GaussKruegerPosition WGS84naGK(GeographicPosition position);

/// Does not take the shift of WGS84naGK off again, so the two are not inverse to each other.
GeographicPosition GKnaWGS84(GaussKruegerPosition position);

} // namespace kib
