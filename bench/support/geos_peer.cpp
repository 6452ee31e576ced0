/*
 * Builds GEOS polygons from our paths and intersects two sets of them. One reentrant context
 * serves all the calls; polygons stay in `made_` until the destructor, while the tree and the
 * intersections live no longer than the call that makes them.
 */
#include "bench/support/geos_peer.h"

namespace kib::bench {

GeosPeer::GeosPeer() : context(GEOS_init_r()) {}

GeosPeer::~GeosPeer()
{
    // The geometries go before the context that their destruction still needs.
    for (GEOSGeometry* geometry : made_)
        GEOSGeom_destroy_r(context, geometry);
    GEOS_finish_r(context);
}

GEOSGeometry* GeosPeer::Polygon(std::vector<Path> rings)
{
    if (rings.empty() || rings.front().size() < 3)
        return nullptr;
    // GEOS accepts a linear ring only when it is closed: A, B, C becomes A, B, C, A.
    const auto ring = [&](Path& points) {
        if (!(points.front() == points.back()))
            points.push_back(points.front());
        return GEOSGeom_createLinearRing_r(
            context, GEOSCoordSeq_copyFromBuffer_r(context, &points.front().X, unsigned(points.size()), 0, 0));
    };
    std::vector<GEOSGeometry*> holes;
    for (size_t i = 1; i < rings.size(); ++i)
        holes.push_back(ring(rings[i]));
    // The polygon takes over the shell and the holes, so it alone is recorded for freeing.
    GEOSGeometry* polygon = GEOSGeom_createPolygon_r(context, ring(rings.front()), holes.data(), unsigned(holes.size()));
    made_.push_back(polygon);
    return polygon;
}

void GeosPeer::IntersectPairs(const std::vector<GEOSGeometry*>& shapes, const std::vector<GEOSGeometry*>& others,
                              const std::function<void(GEOSGeometry& piece)>& piece)
{
    GEOSSTRtree* tree = GEOSSTRtree_create_r(context, 10);
    for (GEOSGeometry* other : others)
        GEOSSTRtree_insert_r(context, tree, other, other);
    // The query takes a plain C callback, which can't capture, so this struct carries what it
    // needs through the void pointer.
    struct Query {
        GEOSContextHandle_t context;
        GEOSGeometry* shape;
        const std::function<void(GEOSGeometry&)>* piece;
    };
    for (GEOSGeometry* shape : shapes) {
        Query query{context, shape, &piece};
        GEOSSTRtree_query_r(
            context, tree, shape,
            [](void* item, void* data) {
                const auto& [context, shape, piece] = *static_cast<Query*>(data);
                GEOSGeometry* intersection = GEOSIntersection_r(context, shape, static_cast<GEOSGeometry*>(item));
                if (intersection)
                    (*piece)(*intersection);
                GEOSGeom_destroy_r(context, intersection);
            },
            &query);
    }
    GEOSSTRtree_destroy_r(context, tree);
}

} // namespace kib::bench
