/*
 * Puts questions about paths to GEOS through its C interface. Each class opens its own GEOS
 * context and closes it in its destructor, after destroying the geometries made in it. GeosFaces
 * gathers its lines into one collection, Build cuts and polygonizes that, and Faces reads the
 * result. Geos hands out plain pointers that it goes on owning, so callers pass them back to the
 * same object and do not free them.
 */
#pragma once

#include "geo/space/plane/shapes.h"

#include <geos_c.h>

#include <memory>

namespace kib::test {

/// Finds the faces of a set of lines with GEOS, to compare with our own results and speed.
class GeosFaces {
public:
    explicit GeosFaces(const std::vector<Path>& lines)
    {
        std::vector<GEOSGeometry*> strings;
        for (const Path& line : lines) {
            // Copies size() pairs of doubles from the first X onwards, so a path needs at least
            // one point, and its coordinates must lie in memory as X, Y, X, Y.
            GEOSCoordSequence* points =
                GEOSCoordSeq_copyFromBuffer_r(context_, &line.front().X, unsigned(line.size()), 0, 0);
            strings.push_back(GEOSGeom_createLineString_r(context_, points));
        }
        // The collection takes over the line strings, as each of them took over its points, but
        // not the array. Destroying lines_ therefore frees them all.
        lines_ = GEOSGeom_createCollection_r(context_, GEOS_MULTILINESTRING, strings.data(),
                                             unsigned(strings.size()));
    }
    GeosFaces(const GeosFaces&) = delete;
    ~GeosFaces()
    {
        for (GEOSGeometry* geometry : {lines_, noded_, faces_})
            GEOSGeom_destroy_r(context_, geometry);
        GEOS_finish_r(context_);
    }

    /// Once, before Faces.
    void Build()
    {
        // Polygonizing joins lines only at their ends, so the union first cuts them wherever they
        // cross and drops doubled stretches.
        noded_ = GEOSUnaryUnion_r(context_, lines_);
        faces_ = GEOSPolygonize_r(context_, &noded_, 1);
    }

    // The area leaves out the holes: a 10 by 10 square around a separate 2 by 2 square gives a
    // face of 96 with one hole and a face of 4 with none.
    struct Face {
        double area;
        int holes;
    };

    std::vector<Face> Faces() const
    {
        std::vector<Face> faces;
        for (int i = 0; i < GEOSGetNumGeometries_r(context_, faces_); ++i) {
            const GEOSGeometry* polygon = GEOSGetGeometryN_r(context_, faces_, i);
            Face& face = faces.emplace_back(0, GEOSGetNumInteriorRings_r(context_, polygon));
            GEOSArea_r(context_, polygon, &face.area);
        }
        return faces;
    }

private:
    GEOSContextHandle_t context_ = GEOS_init_r();
    GEOSGeometry* lines_ = nullptr;
    GEOSGeometry* noded_ = nullptr;
    GEOSGeometry* faces_ = nullptr;
};

/// Single questions about shapes, answered by GEOS.
class Geos {
public:
    Geos() = default;
    Geos(const Geos&) = delete;
    ~Geos()
    {
        for (GEOSGeometry* geometry : made_)
            GEOSGeom_destroy_r(context_, geometry);
        GEOS_finish_r(context_);
    }

    GEOSGeometry* Line(const Path& points)
    {
        return Keep(GEOSGeom_createLineString_r(context_, Sequence(points)));
    }
    /// The ring closes by itself.
    GEOSGeometry* Polygon(Path ring)
    {
        if (ring.front() != ring.back())
            ring.push_back(ring.front());
        // The polygon takes over its ring, so only the polygon goes to Keep; keeping both would
        // destroy the ring twice.
        return Keep(GEOSGeom_createPolygon_r(context_, GEOSGeom_createLinearRing_r(context_, Sequence(ring)),
                                             nullptr, 0));
    }
    GEOSGeometry* Point(TDoubleCoord at) { return Keep(GEOSGeom_createPointFromXY_r(context_, at.X, at.Y)); }

    bool Contains(GEOSGeometry* a, GEOSGeometry* b) { return GEOSContains_r(context_, a, b) == 1; }
    /// The area that two polygons share.
    double SharedArea(GEOSGeometry* a, GEOSGeometry* b)
    {
        double area = 0;
        GEOSArea_r(context_, Keep(GEOSIntersection_r(context_, a, b)), &area);
        return area;
    }
    double Hausdorff(GEOSGeometry* a, GEOSGeometry* b)
    {
        double distance = 0;
        GEOSHausdorffDistance_r(context_, a, b, &distance);
        return distance;
    }
    /// The points where two lines cross.
    std::vector<TDoubleCoord> Crossings(GEOSGeometry* a, GEOSGeometry* b)
    {
        GEOSGeometry* points = Keep(GEOSIntersection_r(context_, a, b));
        std::vector<TDoubleCoord> found;
        for (int i = 0; i < GEOSGetNumGeometries_r(context_, points); ++i) {
            const GEOSGeometry* point = GEOSGetGeometryN_r(context_, points, i);
            // Lines that overlap share whole stretches, which are passed over here, as is the
            // empty result of lines that do not meet.
            if (GEOSGeomTypeId_r(context_, point) != GEOS_POINT || GEOSisEmpty_r(context_, point))
                continue;
            TDoubleCoord& at = found.emplace_back();
            GEOSGeomGetX_r(context_, point, &at.X);
            GEOSGeomGetY_r(context_, point, &at.Y);
        }
        return found;
    }

private:
    GEOSCoordSequence* Sequence(const Path& points)
    {
        return GEOSCoordSeq_copyFromBuffer_r(context_, &points.front().X, unsigned(points.size()), 0, 0);
    }
    GEOSGeometry* Keep(GEOSGeometry* geometry)
    {
        made_.push_back(geometry);
        return geometry;
    }

    GEOSContextHandle_t context_ = GEOS_init_r();
    std::vector<GEOSGeometry*> made_;
};

} // namespace kib::test
