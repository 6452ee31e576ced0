#pragma once

#include "kernel/tool.h"

namespace kib {

/// Removes the parcels of one colour from a parcel layer, and then the boundary lines that no longer bound
/// any area. An import gives unwanted parcels a colour of their own for this. The layer may hold parcels or
/// their parts; a part goes with its colour, and its parcel with its last part.
///
/// A run that removes neither a parcel nor a line, also one without both layers or with no parcel at all, ends
/// with Error kNothingRemoved, one that removed something with Error 0: a script marks the project changed only then.
class TTestTool : public TTool {
    KIB_CLASS(TTestTool, TTool)
public:
    void DoIt() override;

    Ref<TEntity> FAreasEntity;
    Ref<TEntity> FLinesEntity;
    int FAreaColor = 0;
};

/// The Error of a clean-up that found nothing to remove.
constexpr int kNothingRemoved = 2;

} // namespace kib
