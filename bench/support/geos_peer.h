#pragma once

#include "geo/space/plane/shapes.h"

#include <functional>
#include <vector>

#include <geos_c.h>

namespace kib::bench {

/// GEOS beside our geometry, as the peer that a benchmark measures against. The geometries it makes are
/// freed with it.
class GeosPeer {
public:
    GeosPeer();
    ~GeosPeer();
    GeosPeer(const GeosPeer&) = delete;
    GeosPeer& operator=(const GeosPeer&) = delete;

    /// A polygon of the rings, the outer one first; a ring is closed where its ends differ. Null where the outer
    /// ring has fewer than three points.
    GEOSGeometry* Polygon(std::vector<Path> rings);

    /// The intersection of each shape with every one of `others` whose extent it meets, found through an
    /// STRtree of `others` that is built in the call. `piece` may look at the intersection, which is freed
    /// afterwards.
    void IntersectPairs(const std::vector<GEOSGeometry*>& shapes, const std::vector<GEOSGeometry*>& others,
                        const std::function<void(GEOSGeometry& piece)>& piece);

    const GEOSContextHandle_t context;

private:
    std::vector<GEOSGeometry*> made_;
};

} // namespace kib::bench
