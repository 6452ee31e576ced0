#pragma once

#include "kernel/tool.h"

namespace kib {

class Tgis_Majitele;
class Tgis_ParcelModel;

/// Merges a second parcel model (ParcelModel1) into the target (ParcelModel, the input): units, parcels,
/// parts, groups and owners. A source part that falls on a part of the target parcel updates that part,
/// so joining the same model again adds nothing. With ForestOnly only parts of groups tied to the forest
/// come; with SKPOnly the groups arrive with their numbers negated. Copies share their shapes and property
/// sets with the source. Changed counts what the last run added to the target or changed in it: a script
/// marks the project changed only where it is above 0.
class TJoinParcelModel : public TTool {
    KIB_CLASS(TJoinParcelModel, TTool)
public:
    void DoIt() override;
    QStringList PositionalProperties() const override { return {"ParcelModel1", "ForestOnly", "SKPOnly"}; }

    Tgis_ParcelModel* GetParcelModel() const;
    void SetParcelModel(Tgis_ParcelModel* model);

    Ref<Tgis_ParcelModel> FParcelModel1;
    Ref<Tgis_Majitele> FMajitele;
    bool FForestOnly = false;
    bool FSKPOnly = false;
    int FChanged = 0;
};

/// Copies the parcel parts of Select into the target model with their units, parcels and groups, and with
/// their owners into Majitele when that is given; each copy also goes into PARAreas. A part of the target
/// model itself is refused.
class TDuplicateParcelModelForSelect : public TJoinParcelModel {
    KIB_CLASS(TDuplicateParcelModelForSelect, TJoinParcelModel)
public:
    void DoIt() override;
    QStringList PositionalProperties() const override { return {"Select", "Majitele", "PARAreas", "ForestOnly"}; }

    Ref<TEntity> FSelect;
    Ref<TEntity> FPARAreas;
};

} // namespace kib
