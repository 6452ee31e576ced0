#pragma once

#include "app/gis/cadastre/parcel_model.h"
#include "app/gis/forest/forest_model.h"
#include "app/shell/forms/zarno_form.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QTabWidget;

namespace kib {

/// The finder's window: a list for each level of the forest and of the cadastre, and beside it what lies
/// under the mouse. Picking in a list fills the one below.
class TLHCFinder_Form : public TZARNOForm {
public:
    TLHCFinder_Form();

    /// These fill the top lists. Both take null.
    void SetForestModel(Tgis_ForestModel* model);
    void SetParcelModel(Tgis_ParcelModel* model);

    /// What lies under the mouse; null for nothing.
    void ShowForestUnit(TElement* unit);
    void ShowLand(Tgis_ParcelaCast* part, Tgis_Katastr* unit);

    QTabWidget* PageControl1;
    QCheckBox* cb_ZAK;
    QComboBox *ed_LHC, *ed_LS, *ed_Oddeleni, *ed_Dilec, *ed_Porost, *ed_Skupina;
    QComboBox *ed_KU, *ed_KUNazev, *ed_SkParc, *ed_Parcela, *ed_ParcelaSK;
    QLabel *l_LHC, *l_LS, *l_Oddeleni, *l_Dilec, *l_Porost, *l_Skupina;
    QLabel *l_KU, *l_SKP, *l_PAR;

protected:
    bool CloseQuery() override;
    bool FormKeyDown(int key, TShiftState shift) override;

private:
    using Handler = void (TLHCFinder_Form::*)();

    QGridLayout& AddPage(const QString& caption);
    void BuildForestPage();
    void BuildParcelPage();
    QComboBox* AddList(QGridLayout& grid, const QString& caption, Handler picked = nullptr);
    void AddButtons(QGridLayout& grid, TElement* (TLHCFinder_Form::*target)());
    void SetSwitch(const QString& property, bool value) const;

    void ForestUnitPicked();
    void DistrictPicked();
    void CompartmentPicked();
    void SubCompartmentPicked();
    void StandPicked();
    void ListLand();
    void CadastralCodePicked();
    void CadastralNamePicked();
    void ParcelGroupPicked();
    void GroupParcelPicked();

    /// Make the texts of the lists current in the model, and answer the deepest element that they name.
    TElement* SelectForestUnit();
    TElement* SelectLand();
    void ShowOnMap(TElement* target, bool zoom) const;

    Ref<Tgis_ForestModel> FForestModel;
    Ref<Tgis_ParcelModel> FParcelModel;
};

} // namespace kib
