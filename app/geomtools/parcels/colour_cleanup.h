#pragma once

#include "kernel/tool.h"

namespace kib {

/// Removes the parcels of one colour from a parcel layer, and then the boundary lines that no longer bound
/// any area. An import gives unwanted parcels a colour of their own for this. The layer may hold parcels or
/// their parts; a part goes with its colour, and its parcel with its last part.
///
/// Removed counts the parcels, parts and lines that the last run removed: a script marks the project
/// changed only where it is above 0. A run that finds nothing to remove has done its work: Error stays 0.
class TTestTool : public TTool {
    KIB_CLASS(TTestTool, TTool)
public:
    void DoIt() override;

    Ref<TEntity> FAreasEntity;
    Ref<TEntity> FLinesEntity;
    int FAreaColor = 0;
    int FRemoved = 0;
};

} // namespace kib
