#pragma once

#include "app/gis/inventory/inventory_model.h"
#include "tables/query_element.h"

namespace kib {

/// Reads and writes the SQLite file of a field inventory, which SetDatabase opens first.
///
/// Every failure throws. One in an upgrade or a save leaves the file as it was, and is also kept in Error and
/// ErrorText.
class TPIL_SQLManager : public TDBQueryElement {
    KIB_CLASS(TPIL_SQLManager, TDBQueryElement)
public:
    /// The version of the file's schema; 0 if it names none.
    int CheckPILVersion();
    /// Upgrades the file from that version to the present one.
    void UpdateDB(int version);

    /// Upgrades an older file, and adds all its records to PIL. Without one it makes a model, which belongs
    /// to whoever takes it.
    TPil_Model* Load_PIL();
    // The steps of that, in order. A row whose parent is missing is passed over.
    void Load_META();
    void Load_IK();
    void Load_VS();
    void Load_KIL();
    void Load_KIP();
    void Load_IP();
    void Load_VZ();
    void Load_PNO();
    void Load_OBN();
    /// Copies the current row of the last opened result into the properties of the same names.
    void FillPillRecord(TElement* record);

    /// Inserts all records of PIL. Rows that the file has already are neither changed nor deleted.
    void Save_PIL();
    // Each inserts the record and those below it.
    void Save_IK(Tpil_IK* campaign) { Save(campaign); }
    void Save_VS(Tpil_VS* stratum) { Save(stratum); }
    void Save_KIL(Tpil_KIL* locality) { Save(locality); }
    void Save_KIP(Tpil_KIP* subPlot) { Save(subPlot); }
    void Save_IP(Tpil_IP* plot) { Save(plot); }
    void Save_VZ(Tpil_VZ* tree) { Save(tree); }
    void Save_PNO(Tpil_PNO* point) { Save(point); }
    void Save_OBN(Tpil_OBN* regeneration) { Save(regeneration); }

    // Each changes the one row with the record's key, or inserts it.
    void Update_IP(Tpil_IP* plot) { UpdateRow(plot); }
    void Update_VZ(Tpil_VZ* tree) { UpdateRow(tree); }
    void Update_PNO(Tpil_PNO* point) { UpdateRow(point); }
    void Update_OBN(Tpil_OBN* regeneration) { UpdateRow(regeneration); }

    void Delete_VZ(Tpil_VZ* tree) { DeleteRow(tree); }
    void Delete_PNO(Tpil_PNO* point) { DeleteRow(point); }
    void Delete_OBN(Tpil_OBN* regeneration) { DeleteRow(regeneration); }

    Ref<TPil_Model> FPIL;

private:
    SqliteConnection& File() const;
    TPil_Model& Model();
    void KeepingError(const std::function<void()>& operation);
    template <class Record, class Place>
    void LoadRows(Place place);
    void Save(TElement* record);
    void UpdateRow(TElement* record);
    void DeleteRow(TElement* record);
};

} // namespace kib
