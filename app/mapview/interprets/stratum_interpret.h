#pragma once

#include "app/mapview/interprets/area_interprets.h"

namespace kib {

/// Draws a stratum of the field inventory with its sample plots: crosses from 1:100,000 on, then the plots'
/// circles, and at the largest scales their trees.
class Tpil_VSInterpret : public Tgis_ForestUnitInterpret {
    KIB_CLASS(Tpil_VSInterpret, Tgis_ForestUnitInterpret)
public:
    const ClassInfo& GetElementClass() const override;
    void Process(TElement* element) override;

protected:
    bool AllowNoGeometry() const override { return true; }
};

} // namespace kib
