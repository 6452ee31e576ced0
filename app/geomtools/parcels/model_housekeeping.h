#pragma once

#include "kernel/tool.h"

namespace kib {

class Tgis_ParcelModel;

/// Removes what has become empty in a parcel model: parts without a shape, parcels without parts, groups
/// without content and cadastral units without anything, and owners left with no part. Remaining parts are
/// added to PARAreas when it is given. EmptyUnits counts what went.
class TSolveParcelModelMishMash : public TTool {
    KIB_CLASS(TSolveParcelModelMishMash, TTool)
public:
    void DoIt() override;
    Tgis_ParcelModel* GetParcelModel() const;
    void SetParcelModel(Tgis_ParcelModel* model);
    void SetFreeEmptyItems(bool on) { FFreeEmptyItems = FFreeEmptyMajitel = on; }

    Ref<TEntity> FPARAreas;
    bool FSilentMode = false;
    bool FFreeEmptyItems = false;
    bool FFreeEmptyMajitel = false;
    int FEmptyUnits = 0;
};

/// Removes empty parcel groups and numbers the others of each cadastral unit 1, 2, 3 ..., group 0 first.
/// Changed counts the groups that the last run removed, numbered anew or moved: a script marks the project
/// changed only where it is above 0.
class TRenumberSkupinyParcel : public TTool {
    KIB_CLASS(TRenumberSkupinyParcel, TTool)
public:
    void DoIt() override;
    Ref<Tgis_ParcelModel> FParcelModel;
    int FChanged = 0;
};

/// Colours the groups of each cadastral unit alike, unit by unit, from the cycle 1 to 12 and 14. Changed
/// counts the groups whose colour the last run changed.
class TSetPSKColorByKatastr : public TTool {
    KIB_CLASS(TSetPSKColorByKatastr, TTool)
public:
    void DoIt() override;
    Ref<Tgis_ParcelModel> FParcelModel;
    int FChanged = 0;
};

} // namespace kib
