#pragma once

#include "geo/kavon/elements.h"
#include "geo/space/geometry_element.h"

namespace kib::test {

/// A new point symbol of the layer at the place, turned by the angle.
inline TKavonPointElement* AddSymbol(TEntity& layer, TDoubleCoord at, double angle = 0)
{
    auto* element = layer.Add<TKavonPointElement>();
    Owned<TPointElement> shape = New<TPointElement>();
    shape->SetXY(at.X, at.Y);
    shape->SetAngle(angle);
    element->SetGeometry(shape.Release());
    return element;
}

} // namespace kib::test
