#pragma once

#include "app/geomtools/parcels/table_sync.h"

class QSpinBox;

namespace kib {

class Tgis_ForestModel;

/// The window of the forest synchronisation.
class TSynchronize_TABLE_ForestModel_Form : public TableSyncForm {
public:
    TSynchronize_TABLE_ForestModel_Form();

    Ref<Tgis_ForestModel> ForestModel;

    QComboBox* cb_LHC;
    QComboBox* cb_Oddeleni;
    QComboBox* cb_Dilec;
    QComboBox* cb_Porost;
    QComboBox* cb_Skupina;
    std::array<QLineEdit*, 5> ed_PropertyName;
    std::array<QComboBox*, 5> cb_PropertyField;
    QCheckBox* cb_CheckOnly;
    QCheckBox* cb_SkipAbove;
    QSpinBox* ed_Limit;

protected:
    bool Check() override;
    void DoIt() override;
    bool Writes() const override;
};

/// Fills free properties of the stand groups from a table whose rows name a compartment, a sub-compartment
/// and perhaps a stand and a stand group, or only checks them against it. A row for a sub-compartment or a
/// stand fills every stand group below it. The lists "Solved" and "NotSolved" of each run stay with the tool.
class TSynchronize_Table_ForestModel : public TSynchronize_Table_Model {
    KIB_CLASS(TSynchronize_Table_ForestModel, TSynchronize_Table_Model)
public:
    void DoIt() override;
    TSynchronize_TABLE_ForestModel_Form* Form() const
    {
        return static_cast<TSynchronize_TABLE_ForestModel_Form*>(TSynchronize_Table_Model::Form());
    }
    void FindForestModel();

    Ref<Tgis_ForestModel> FForestModel;

protected:
    TableSyncForm* CreateForm() override { return new TSynchronize_TABLE_ForestModel_Form; }
};

} // namespace kib
