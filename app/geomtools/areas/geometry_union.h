#pragma once

#include "geo/space/area_element.h"
#include "kernel/tool.h"

namespace kib {

/// The Error of a geometry tool.
enum GeometryToolError : int {
    geNone = 0,
    geUnsupported = 1,
    geMissing = 2,
    geDifferentClasses = 3,
    geNoCommonBorder = 4,
    geNoResult = 5,
    geNotAvailable = 6,
};

/// Makes one shape of two. It owns its output.
class TGeometryTool : public TTool {
    KIB_CLASS(TGeometryTool, TTool)
public:
    void SetOutput(TElement* output) override;
    /// Argument 0 names nothing.
    QStringList PositionalProperties() const override { return {"", "Geometry1", "Geometry2"}; }
    /// Sets Error, and answers whether the tool can run.
    virtual bool CHeckParameters();

    Ref<TGeometry> FGeometry1;
    Ref<TGeometry> FGeometry2;
};

/// Joins two line-bounded areas that share a border. The result is bounded by their other lines.
class TGeometryUnion : public TGeometryTool {
    KIB_CLASS(TGeometryUnion, TGeometryTool)
public:
    void DoIt() override;
    bool CHeckParameters() override;

    /// Of plain areas: not available.
    void AreaUnion() { FError = geNotAvailable; }
    void PolyLineAreaUnion(TAreaElement& first, TAreaElement& second);
};

/// Not available: Error is always 6.
class TGeometryDifference : public TGeometryTool {
    KIB_CLASS(TGeometryDifference, TGeometryTool)
public:
    void DoIt() override;
    bool CHeckParameters() override { return false; }
};

/// Not available: Error is always 6.
class TGeometryIntersection : public TGeometryDifference {
    KIB_CLASS(TGeometryIntersection, TGeometryDifference)
};

/// The lines around the area and around its holes.
std::vector<TPolyLineElement*> BorderLines(TAreaElement& area);

/// The first area of the list that the point hits, passing over `except`.
TAreaElement* FirstAreaAt(const TEntity* areas, TDoubleCoord point, const TAreaElement* except = nullptr);

} // namespace kib
