#pragma once

#include "app/gis/forest/forest_model.h"
#include "app/gis/forest/stands.h"
#include "tests/support/test_shapes.h"

namespace kib::test {

/// A square stand group of stand "a" in that compartment, put into the layer as an import would.
inline Tgis_PorostniSkupina* AddStandGroup(Tgis_ForestModel& forest, TRectEntity& layer, int compartment,
                                           const QString& name, TDoubleCoord corner, double side)
{
    Tgis_PorostniSkupina* group = forest.CreateSkupina(1, 1, compartment, "A", "a", name);
    const Owned<TPolyLineAreaElement> area = RingArea(Square(corner.X, corner.Y, side));
    area->CalculateLabelProps();
    group->AddGeometry(area);
    group->FZnacka = 1;
    if (!layer.Contains(group))
        layer.AddElement(group);
    layer.UpdateRect(group);
    return group;
}

} // namespace kib::test
