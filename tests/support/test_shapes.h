#pragma once

#include "geo/space/area_element.h"
#include "geo/space/collections.h"
#include "geo/space/geometry_element.h"

#include <ostream>

namespace kib::test {

/// An anticlockwise closed square.
inline Path Square(double x, double y, double side)
{
    return {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}, {x, y}};
}

/// A new element of the layer, carrying the shape.
inline TPropertyGeometryElement* AddShape(TRectEntity& layer, TGeometry& shape)
{
    auto* element = layer.Add<TPropertyGeometryElement>();
    element->SetGeometry(&shape);
    layer.UpdateRect(element);
    return element;
}

/// A layer with an element for each line.
inline Owned<TPolyLineCollection> LineLayer(const std::vector<Path>& lines)
{
    Owned<TPolyLineCollection> layer = New<TPolyLineCollection>();
    for (const Path& points : lines)
        AddShape(*layer, *NewPolyLine(points));
    return layer;
}

inline TPolyLineElement* LineAt(const TEntity& layer, int index)
{
    return GeometryOf<TPolyLineElement>(layer.Get(index));
}

/// The vertices of each line of the layer.
inline std::vector<Path> PathsOf(const TEntity& layer)
{
    std::vector<Path> paths;
    for (TElement* element : layer.ElementsView()) {
        const auto* line = GeometryOf<TPolyLineElement>(element);
        paths.push_back(line ? line->Coords() : Path());
    }
    return paths;
}

/// An area bounded by one closed line, as an import makes it.
inline Owned<TPolyLineAreaElement> RingArea(const Path& ring)
{
    Owned<TPolyLineAreaElement> area = New<TPolyLineAreaElement>();
    area->Adopt(NewPolyLine(ring));
    return area;
}

} // namespace kib::test
