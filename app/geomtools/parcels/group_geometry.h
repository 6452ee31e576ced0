#pragma once

#include "kernel/tool.h"

#include <array>
#include <functional>

namespace kib {

class TPolyLineAreaElement;
class Tgis_ParcelaCast;
class Tgis_ParcelModel;
class Tgis_SkupinaParcel;

/// Draws the parcel groups: the parcel lines that part two groups, or lie on the edge of the parcel map,
/// are copied into LIN_SKP (sharing their geometry), areas are built from them, and each area goes to the
/// group whose parcels lie under its label point. A group in two pieces so gets both. The groups themselves
/// are collected in ARE_SKP.
///
/// Error is 1 to 4 for a missing LIN_PAR, ARE_SKP, LIN_SKP or parcel model (the highest wins), shown with
/// Comment. An empty model, a LIN_SKP that is no layer of the map and a "no" to replacing drawn groups end the
/// run before it changes anything, with Error kGroupsUnchanged: a script marks the project changed only at 0.
class TCreateSKPGeometry : public TTool {
    KIB_CLASS(TCreateSKPGeometry, TTool)
public:
    void DoIt() override;
    /// Empties both group layers and prepares the groups: with UseParZar, parts outside the plan go to group
    /// 0 of their unit; each group loses its shape and, unless it is empty and FreeEmptySKP is set, joins
    /// ARE_SKP with colour SKPColor.
    void ResetAll();

    Ref<TEntity> FLIN_PAR;
    Ref<TEntity> FARE_SKP;
    Ref<TEntity> FLIN_SKP;
    Ref<Tgis_ParcelModel> FParcelModel;
    QString FComment;
    int FSKPColor = 0;
    bool FFreeEmptySKP = false;
    bool FUseParZar = false;
};

/// The Error of a parcel-group tool whose run ended before it changed anything, though every input was given.
constexpr int kGroupsUnchanged = 5;

/// Sets the tool's Error to 1 to 4 for a missing first, second, third or fourth input (the last one missing
/// wins) and tells which with the comment: "Povinný parametr <name> chybí". False then.
bool HasRequiredInputs(TTool& tool, const QString& comment, const std::array<std::pair<bool, const char*>, 4>& inputs);

/// Whether the group borders can be drawn into linSkp: areas are built only from the lines of a layer of the
/// map. If not, says so after the comment, and the tool's Error is kGroupsUnchanged.
bool CanDrawGroupBordersInto(TTool& tool, const QString& comment, const TEntity& linSkp);

/// Each area of the entity with the group and part that the model has at its label point (by the parts'
/// shapes, through the index of `parts` when given); with useParZar, a part outside the plan gives no group.
/// Areas on no group are passed over.
void ForEachAreaOnGroup(Tgis_ParcelModel& model, const TEntity& areas, const TEntity* parts, bool useParZar,
                        const std::function<void(TPolyLineAreaElement&, Tgis_SkupinaParcel&, Tgis_ParcelaCast*)>& visit);

/// Copies the lines of LIN_PAR that border a parcel group (with useParZar, counting only parts of the plan)
/// into LIN_SKP, sharing their geometry, and answers the areas that the lines of LIN_SKP enclose, a new
/// entity; null when its lines could not be joined. Where LIN_SKP is no layer of the map nothing is copied.
Owned<TEntity> DrawGroupBorders(TTool& tool, TEntity& linPar, TEntity& linSkp, bool useParZar);

} // namespace kib
