#pragma once

#include "app/shell/dialogs/zarno_dialog.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace kib {

class TGis_OLHs;
class TParcelModelSelector;
class Tgis_Katastr;
class Tgis_Majitel;
class Tgis_Majitele;
class Tgis_ParcelModel;
class Tgis_ParcelaCast;
class Tgis_SkupinaParcel;

/// What the parcel dialogs answer beside mrOk and mrCancel: the caller removes the area.
inline constexpr int kParcelAreaDeleted = 3;

/// The window of the parcel and parcel-group dialog.
class TKatastrPDialog_Form : public TZarnoDialog_Form {
public:
    TKatastrPDialog_Form();

    Tgis_ParcelModel* PModel() const;
    void SetPModel(Tgis_ParcelModel* model);
    /// Offers the owners' numbers and keeps what is typed.
    void SetMajitele(Tgis_Majitele* owners);
    void SetOLHs(TGis_OLHs* managers);
    void SetOnlyPSKManipulate(bool only);
    /// The names of the grid's rows.
    void SetDynamicProps(const QStringList& names);
    QString GetDynamicProp(const QString& name) const;
    void SetDynamicProp(const QString& name, const QString& value);
    QStringList DynamicNames() const;

    /// The kind code that the fields give.
    int Parskukn() const;
    void FillParskukn();
    /// Lists the groups and parcels of the area that the field names.
    void ChooseArea();

    bool NewObject = false;
    /// Group mode, where only the group's number may move it to another group.
    bool OnlyPSKManipulate = false;
    bool Parts = true;

    // Area panel.
    QLabel* l_Plocha;
    QLineEdit* ed_Vymera;
    QLabel* l_PocetCaption;
    QLabel* l_Pocet;
    QLabel* l_PlochaCasti;
    QLineEdit* ed_VymeraCasti;
    QLabel* l_CisloCasti;
    QWidget* PartRows;
    // Group panel.
    QComboBox* cb_Vlastnik;
    QLabel* l_VlastnikName;
    QCheckBox* cb_CeleKU;
    QComboBox* cb_SkupinaParcel;
    QComboBox* cb_Katastr;
    QLabel* l_KatastrName;
    QLineEdit* ed_Katpar;
    QComboBox* cb_OLH;
    QLineEdit* ed_OLH_PR_TIT;
    // Parcel panel.
    QWidget* ParcelPanel;
    QLineEdit* ed_Cislo;
    QLineEdit* ed_Podlomeni;
    QCheckBox* cb_Stavebni;
    QComboBox* cb_Parcely;
    QLineEdit* ed_LV;
    QLineEdit* ed_LVc;
    QLineEdit* ed_PKCislo;
    QLineEdit* ed_PKPodlomeni;
    QLineEdit* ed_PK_Dil;
    QLineEdit* ed_Kultura;
    QLineEdit* ed_SuperID;
    QLabel* l_ParSkuKn;
    QLineEdit* ed_Poznamka;
    QLineEdit* ed_KATUZE_KOD_PUV;
    QLineEdit* ed_ATR_PUV;
    QCheckBox* cb_PUPFL;
    QCheckBox* cb_PUPFLc;
    QCheckBox* cb_ParZar;
    QCheckBox* cb_GP;
    QCheckBox* cb_NEP;
    // Area-only and dynamic panels.
    QCheckBox* cb_AreaOnly;
    QTableWidget* DynamicGrid;
    QPushButton* b_Delete;

protected:
    /// In group mode the area number must be a whole number before anything is written.
    bool CanAccept() override;

private:
    void ChooseGroup();
    void ChooseParcel();
    void NumberEdited();
    void BuildingClicked();
    void ShowOwner();
    void ShowManager();

    Ref<Tgis_ParcelModel> model_;
    Ref<Tgis_Majitele> owners_;
    Ref<TGis_OLHs> managers_;
};

/// Describes a drawn or picked area of the cadastral map: with PAR a parcel part and its parcel, else a parcel
/// group. Its input is the area, its output the part or group, none for a new one; on OK the answers go into
/// the parcel model of the project's data, and the output becomes the element that holds them.
class TKatastrPDialog : public TZarnoDialog {
    KIB_CLASS(TKatastrPDialog, TZarnoDialog)
public:
    void DoIt() override;
    TKatastrPDialog_Form* Form() const { return static_cast<TKatastrPDialog_Form*>(aForm()); }
    bool GetNewObject() const { return GetOutput() == nullptr; }
    TParcelModelSelector* GetPMSelector();
    bool GetChangeAreaOnly() const;
    void SetChangeAreaOnly(bool only);
    /// Does nothing: the dialog keeps no settings of its own.
    void SetupFromIni() {}

    bool FPAR = true;
    bool FOnlyPSKManipulate = false;
    QString FDynamicProps;
    int FColor = 0;
    QString FNewObjectText;
    QString FOldObjectText;
    QString FComment;
    Ref<TElement> FFrame;
    QString FIniFile;

protected:
    void CreateForm() override;

private:
    void FillFromPart(Tgis_ParcelaCast& part);
    void FillFromGroup(Tgis_SkupinaParcel& group);
    TElement* WritePart(Tgis_ParcelModel& model);
    TElement* WriteGroup(Tgis_ParcelModel& model);
    Tgis_Majitel* TypedOwner() const;

    Ref<TParcelModelSelector> selector_;
    Ref<Tgis_Majitele> owners_;
    Owned<TElement> created_;
};

/// The window of the cadastral-area dialog.
class TKUPDialog_Form : public TZarnoDialog_Form {
public:
    TKUPDialog_Form();

    Tgis_ParcelModel* PModel() const;
    /// Fills both lists of areas, each sorted.
    void SetPModel(Tgis_ParcelModel* model);
    void SetMajitele(Tgis_Majitele* owners);
    /// Makes the area current and fills every field from it.
    void SetForKU(Tgis_Katastr* unit);

    bool NewObject = false;

    QLabel* l_Plocha;
    QLabel* l_Pocet;
    QLabel* l_Celkem;
    QComboBox* cb_Katastr;
    QComboBox* cb_Nazev;
    QLineEdit* ed_KU_KOD_;
    QLineEdit* ed_ORP;
    QLineEdit* ed_ORP_Nazev;
    QLineEdit* ed_Kraj;
    QLineEdit* ed_Kraj_Nazev;
    QComboBox* cb_Vlastnik;
    QLabel* l_VlastnikName;
    QCheckBox* cb_CeleKU;
    QCheckBox* cb_AreaOnly;
    QPushButton* b_Delete;

private:
    void Chosen(QComboBox* list);

    Ref<Tgis_ParcelModel> model_;
    Ref<Tgis_Majitele> owners_;
    bool KUSetting = false;
};

/// Describes a drawn or picked outline of a cadastral area (layer ARE_KU). Given the number of another area it
/// merges the outline into that one.
class TKUPDialog : public TZarnoDialog {
    KIB_CLASS(TKUPDialog, TZarnoDialog)
public:
    void DoIt() override;
    TKUPDialog_Form* Form() const { return static_cast<TKUPDialog_Form*>(aForm()); }
    bool GetNewObject() const { return GetOutput() == nullptr; }
    void FindPModel();
    bool GetChangeAreaOnly() const;
    void SetChangeAreaOnly(bool only);

    int FColor = 0;
    QString FNewObjectText;
    QString FOldObjectText;
    QString FComment;
    Ref<TElement> FFrame;
    Ref<Tgis_ParcelModel> FPModel;

protected:
    void CreateForm() override;
};

/// The parcel model and the owner list of the project's data; a message tells the user of what is missing.
bool FindParcelData(TElement& tool, Ref<Tgis_ParcelModel>& model, Ref<Tgis_Majitele>& owners);

} // namespace kib
