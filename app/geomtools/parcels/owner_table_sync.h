#pragma once

#include "app/geomtools/parcels/table_sync.h"

namespace kib {

class Tgis_Majitele;

/// The window of the owner synchronisation.
class TSynchronize_TABLE_Majitele_Form : public TableSyncForm {
public:
    TSynchronize_TABLE_Majitele_Form();

    Ref<Tgis_Majitele> Majitele;

    QComboBox* cb_Cislo;
    QComboBox* cb_MAJ_DRUH;
    QComboBox* cb_Prijmeni;
    QComboBox* cb_Jmeno;
    QComboBox* cb_MAJ_KOD;
    QComboBox* cb_Adresa;
    QComboBox* cb_Comment;
    QCheckBox* cb_FixMaj;
    QCheckBox* cb_Create;

protected:
    bool Check() override;
    void DoIt() override;
};

/// Fills the owners' names, addresses, comments and codes from a table keyed by owner number, and can make the
/// owners that the list lacks. Owner numbers are texts: "0012" is not "12".
class TSynchronize_Table_Majitele : public TSynchronize_Table_Model {
    KIB_CLASS(TSynchronize_Table_Majitele, TSynchronize_Table_Model)
public:
    void DoIt() override;
    TSynchronize_TABLE_Majitele_Form* Form() const
    {
        return static_cast<TSynchronize_TABLE_Majitele_Form*>(TSynchronize_Table_Model::Form());
    }
    /// Keeps a list already given; else that of the project's data.
    void FindMajitele();

    Ref<Tgis_Majitele> FMajitele;

protected:
    TableSyncForm* CreateForm() override { return new TSynchronize_TABLE_Majitele_Form; }
};

} // namespace kib
