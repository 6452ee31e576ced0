#pragma once

#include "app/geomtools/parcels/table_sync.h"

namespace kib {

class Tgis_Katastr;
class Tgis_ParcelModel;

/// The window of the parcel synchronisation. Each model attribute has a choice of the table's column that
/// carries it; an empty choice leaves the attribute alone.
class TSynchronize_Table_ParcelModel_Form : public TableSyncForm {
public:
    TSynchronize_Table_ParcelModel_Form();

    Tgis_ParcelModel* GetParcelModel() const;
    /// Fills the list of cadastral areas.
    void SetParcelModel(Tgis_ParcelModel* model);
    Tgis_Katastr* OneKU() const;

    Ref<TEntity> LayerForSelect;

    // Address fields.
    QComboBox* cb_KU;
    QComboBox* cb_PARCIS;
    QComboBox* cb_PARPOD;
    QComboBox* cb_Kind;
    QComboBox* cb_FormerKU;
    QComboBox* cb_aID;
    QComboBox* cb_PKCIS;
    QComboBox* cb_PKPOD;
    QComboBox* cb_PKDil;
    // Internal and other properties.
    QComboBox* cb_Vymera;
    QComboBox* cb_LVC;
    QComboBox* cb_LV;
    QComboBox* cb_KATPAR;
    QComboBox* cb_Kultura;
    QComboBox* cb_PUPFL;
    QComboBox* cb_Owner;
    std::array<QLineEdit*, 3> ed_FreeName;
    std::array<QComboBox*, 3> cb_FreeField;

    QCheckBox* cb_CompareOnly;
    QCheckBox* cb_OneKU;
    QComboBox* cb_KUList;
    QCheckBox* cb_ByAID;
    QCheckBox* cb_LogicalAsText;
    QCheckBox* cb_PUPFLc;
    QCheckBox* cb_NoMissing;
    QCheckBox* cb_ToSelection;
    QCheckBox* cb_Katastry;
    QCheckBox* cb_Skupiny;
    QCheckBox* cb_FillPK0;
    QCheckBox* cb_SumParts;

protected:
    bool Check() override;
    void DoIt() override;

private:
    /// Relabels and hides the fields for the mode that the options give.
    void ShowMode();

    struct Caption {
        QLabel* label;
        QString text;
        QString colour;
    };
    void SetCaption(QComboBox* choice, const QString& text, const QString& colour);
    Caption& CaptionOf(QComboBox* choice);

    Ref<Tgis_ParcelModel> model_;
    Ref<Tgis_Katastr> oneKU_;
    std::vector<std::pair<QComboBox*, Caption>> captions_;
    QWidget* internal_;
    QWidget* other_;
    std::vector<QComboBox*> landRegister_;
};

/// Keeps the parcel model in step with a dBase or Paradox table of parcels or parts: it finds each row's
/// parcel, part, parcel group or cadastral area and writes the mapped values into it, or only lists where the
/// two differ. The model of the project's data is taken; without one it does nothing.
class TSynchronize_Table_ParcelModel : public TSynchronize_Table_Model {
    KIB_CLASS(TSynchronize_Table_ParcelModel, TSynchronize_Table_Model)
public:
    void DoIt() override;
    TSynchronize_Table_ParcelModel_Form* Form() const
    {
        return static_cast<TSynchronize_Table_ParcelModel_Form*>(TSynchronize_Table_Model::Form());
    }
    void FindParcelModel();

    Ref<Tgis_ParcelModel> FParcelModel;
    Ref<TEntity> FLayerForSelect;
    // Kept for scripts and model files.
    QString Fdb_KatastrPropertyName;
    QString Fdb_ParcisPropertyName;
    QString Fdb_ParpodPropertyName;
    QString Fdb_DruhParcelyPropertyName;

protected:
    TableSyncForm* CreateForm() override { return new TSynchronize_Table_ParcelModel_Form; }
};

} // namespace kib
