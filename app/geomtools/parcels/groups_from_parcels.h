#pragma once

#include "kernel/tool.h"

#include <optional>
#include <vector>

namespace kib {

class Tgis_ParcelaCast;
class Tgis_ParcelModel;
class TRectEntityQTree;
class PropertyInfo;

/// Builds the parcel groups of a parcel model anew from its parts. Every former group goes; each part of
/// the plan joins the group of its unit whose key it shares: the forest district it lies in (FrameAreas,
/// unless SimpleKatparMode), the attributes that the switches and ByPropertyList name, and its owner. Parts
/// outside the plan go to group 0 ("NPZ"). The groups are numbered 1, 2, 3 ... in each unit, or by the part
/// property NumberByProperty.
///
/// With SolveParZar, islands of less than 50 m² of a group, and with ParzarByKATPAR_KOD13 the parts of land
/// kind 13, leave the plan for group 0. With LIN_PAR the groups are drawn from the parcel lines that part
/// them; a group that lies in pieces apart becomes one group per piece, the later ones with a "+" after the
/// comment. Each failure is a message that begins with Comment, and comes before anything is changed: a refusal
/// leaves the parts' ParZar, the groups and ARE_SKP and LIN_SKP as they were. Error is 1 to 4 for a missing
/// input, kGroupsUnchanged for another refusal (no parcels, no units, a LIN_SKP that is no layer of the map).
class TCreateSKPfromPAR : public TTool {
    KIB_CLASS(TCreateSKPfromPAR, TTool)
public:
    void DoIt() override;

    bool CheckParcelyHierarchy();
    bool ResetSkupinyParcel();
    void FindParcelyNoParZar();
    void CreateSKPGeometry();
    void PrepareQTree();
    void DoResetParZar();
    /// The group key of the part: place, attributes and owner.
    QString KeyOf(Tgis_ParcelaCast& part);
    void SetQT(TRectEntityQTree* tree);

    Ref<Tgis_ParcelModel> FParcelModel;
    Ref<TEntity> FARE_PAR;
    Ref<TEntity> FLIN_PAR;
    Ref<TEntity> FARE_SKP;
    Ref<TEntity> FLIN_SKP;
    Ref<TEntity> FFrameAreas;
    QString FComment;
    int FSKPColor = 0;
    bool FSimpleKatparMode = false;
    bool FResetParZar = false;
    bool FSolveParZar = false;
    bool FParzarByKATPAR_KOD13 = false;
    bool FUseKATPAR_KOD = false;
    bool FUseSuperID = false;
    bool FUsePUPFL = false;
    bool FUsePUPFLc = false;
    QString FByPropertyList;
    QString FNumberByProperty;

private:
    /// Shows Comment, a line break and the text.
    void Tell(const QString& text) const;
    /// Whether the model has a unit to build groups in; if not, says so.
    bool HasUnits() const;

    /// A part property that the key reads by name: found once among the published properties of the parts'
    /// class. A part of another class, or a name that only its record has, is asked by name.
    struct PartProperty {
        QString name;
        const PropertyInfo* published = nullptr;

        explicit PartProperty(QString propertyName);
        QString Read(Tgis_ParcelaCast& part) const;
    };

    Ref<TRectEntityQTree> FQT;
    std::vector<PartProperty> properties_;
    std::optional<PartProperty> owner_;
};

} // namespace kib
