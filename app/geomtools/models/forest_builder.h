#pragma once

#include "app/geomtools/models/model_from_layer.h"

#include <QHash>

namespace kib {

class TForestModelSelector;
class TParcelModelSelector;
class Tgis_ForestModel;
class Tgis_ForestUnit;
class Tgis_ParcelModel;

/// Builds the forest on the map (forest unit, district, compartment, sub-compartment, stand, stand group)
/// from layers whose areas, or whose label points inside areas drawn by lines, carry the designation of
/// their unit as attributes. The lowest unit takes the area; the stands can be linked to the parcel groups
/// of a parcel model.
///
/// Before anything is built, every area to be built is checked: an attribute that the layer lacks, or a
/// number attribute holding a text, is named with the record in a message, and the model stays as it was.
class TCreateForestModel : public TCreateModelFromLayer {
    KIB_CLASS(TCreateForestModel, TCreateModelFromLayer)
public:
    void CreateModel() override;
    void CreateModelFromLinesAndPoints();

    Tgis_ForestModel* GetForestModel() const;
    void SetForestModel(Tgis_ForestModel* model);
    TForestModelSelector* GetFMSelector();
    TParcelModelSelector* GetPMSelector();

    Ref<Tgis_ParcelModel> FParcelModel;
    int FSkupinaGroup = 0;
    int FPorostGroup = 0;
    QString FLHCPropertyName;
    QString FLSPropertyName;
    QString FOddeleniPropertyName;
    QString FDilecPropertyName;
    QString FPorostPropertyName;
    QString FSkupinaPropertyName;
    QString FKatastrPropertyName;
    QString FSkupinaParcelPropertyName;
    /// Read by the harvest-area builder.
    bool FUseAttributes = false;
    bool FCreateByLinesAndPoints = false;
    /// Accepted for scripts; these builders do not read it.
    bool FSKPByComment = false;
    bool FLHCTranslate = false;
    /// "A1=101,B2=102": forest-unit codes and their numbers.
    QString FLHCTranslateString;
    bool FJPRL_Translate_SK = false;

protected:
    /// Where one area or point goes.
    struct Designation {
        int lhc = 0;
        int district = 1;
        int compartment = 0;
        QString subCompartment;
        QString stand;
        QString group;
    };
    /// Null when the element is of no group that this builder takes.
    enum class Level { None, Group, Stand };
    Level LevelOf(const TElement& element) const;
    Designation DesignationOf(TElement& element, bool translate) const;
    /// The stand or stand group, made where it is missing; null when its parent cannot be made.
    Tgis_ForestUnit* TargetUnit(const Designation& designation, Level level, bool plainGroup);
    /// Refuses, naming them, the records whose attributes this builder cannot read: nothing is built then.
    bool CheckAttributes(const TEntity& elements, const QStringList& textNames, const QStringList& numberNames);
    void TransferLines();
    /// The unit's link to the parcel group of the area's numbers; the group is filled for a new model.
    void LinkToParcelGroup(TElement& area, Tgis_ForestUnit& unit, bool newParcelModel, bool fillGroup,
                           const QString& fixedArea, const QString& quality, const QString& parcelCode);

private:
    int TranslatedLHC(const QString& code) const;

    Ref<TForestModelSelector> FFMSelector;
    Ref<TParcelModelSelector> FPMSelector;
    QHash<QString, int> translation_;
};

/// Builds only the forest unit, compartment and sub-compartment levels, from areas drawn for them.
class TCreateSimpleHighLevelForestModel : public TCreateForestModel {
    KIB_CLASS(TCreateSimpleHighLevelForestModel, TCreateForestModel)
public:
    void CreateModel() override;

    int FLHCGroup = 0;
    int FOddeleniGroup = 0;
    int FDilecGroup = 0;
};

} // namespace kib
