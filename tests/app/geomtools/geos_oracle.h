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
            GEOSCoordSequence* points =
                GEOSCoordSeq_copyFromBuffer_r(context_, &line.front().X, unsigned(line.size()), 0, 0);
            strings.push_back(GEOSGeom_createLineString_r(context_, points));
        }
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
        noded_ = GEOSUnaryUnion_r(context_, lines_);
        faces_ = GEOSPolygonize_r(context_, &noded_, 1);
    }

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

} // namespace kib::test
