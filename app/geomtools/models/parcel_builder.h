#pragma once

#include "app/geomtools/models/model_from_layer.h"

namespace kib {

class Tgis_Majitele;
class TGis_OLHs;
class Tgis_ParcelModel;

/// Builds the cadastral parcel model (cadastral areas, parcel groups, parcels and their parts, with owners
/// and forest owners) from a line layer of parcel boundaries and an area layer whose areas carry the
/// cadastral designation. Every attribute is named by a property, so one builder serves any layout.
///
/// Before anything is built, the parcel areas are checked: an attribute that the layer lacks, or a number
/// attribute holding a text, is named with the record in a message, and the model stays as it was.
class TCreateParcelModel : public TCreateModelFromLayer {
    KIB_CLASS(TCreateParcelModel, TCreateModelFromLayer)
public:
    void CreateModel() override;

    Tgis_ParcelModel* GetParcelModel() const;
    void SetParcelModel(Tgis_ParcelModel* model);
    void SetPARSKUKNasText(bool asText);

    /// "57/4" gives 57 and 4; "S12/5b" gives -12 and 5, a leading mark making the number negative.
    static std::pair<int, int> SplitParcelNumber(const QString& text);

    Ref<TElement> FMajitele;
    Ref<TElement> FOLHs;
    int FKatastrGroup = 0;
    int FParcelaGroup = 0;
    int FSkupinaParcelGroup = 0;
    int FKatastrID = 0;
    QString FKatastrPropertyName;
    QString FKatastrPropertyName1;
    QString FSkupinaParcelPropertyName;
    bool FSKPByComment = false;
    QString FParcisPropertyName;
    QString FParpodPropertyName;
    bool FParcisPodInOne = false;
    QString FKATUZE_KOD_PUVPropertyName;
    QString FPARSKUKNPropertyName;
    bool FPARSKUKNasText = false;
    QString FPKText;
    QString FGPText;
    QString FVlastnikPropertyName;
    QString FOLHPropertyName;
    QString FOLH_PR_TITPropertyName;
    int FStavebniParcelaValue = 0;
    bool FChangeLinesToKavon = false;
    bool FFindLinesInAreas = false;
    bool FDontSumVym = false;
    // Accepted for scripts; this builder does not read them.
    QString FKatastrNazevPropertyName;
    int FLineGroup = 0;
    int FLineColor = 0;
    int FLineSymbol = 0;

private:
    void TransferLines(TEntity& lines);
    bool CheckAreas(const TEntity& areas);
};

} // namespace kib
