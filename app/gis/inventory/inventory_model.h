#pragma once

#include "app/gis/inventory/plots.h"

namespace kib {

/// The root of a field inventory: a survey of the forest on sample plots.
///
/// It has a current record on each level. Setting one clears those below it; selecting one that does not
/// exist leaves none current.
class TPil_Model : public Tpil_Element {
    KIB_CLASS(TPil_Model, Tpil_Element)
public:
    Tpil_IK_Collection* GetIK() { return &campaigns_.Ensure(); }
    Tpil_HOS_Collection* GetHOS() { return &complexes_.Ensure(); }

    Tpil_IK* GetActualIK() const { return FActualIK; }
    Tpil_VS* GetActualVS() const { return FActualVS; }
    Tpil_KIL* GetActualKIL() const { return FActualKIL; }
    Tpil_IP* GetActualIP() const { return FActualIP; }
    void SetActualIK(Tpil_IK* campaign);
    /// Its first locality becomes current.
    void SetActualVS(Tpil_VS* stratum);
    void SetActualKIL(Tpil_KIL* locality);
    void SetActualIP(Tpil_IP* plot);

    void SetIK_Name(const QString& name);
    void SetVS_Name(const QString& name);
    void SetKIL_Cislo(int number);
    void SetKIP_Cislo(int number);
    /// A plot that the current stratum lacks is looked for in the whole campaign, and brings its stratum.
    void SetIP_Cislo(int number);
    void SetVZ_Cislo(int number);
    void SetPNO_Cislo(int number);

    /// Places all plots, trees and points, and widens each stratum's rectangle by its plots.
    void UpdateAll();

    Ref<Tpil_KIP> FActualKIP;
    Ref<Tpil_VZ> FActualVZ;
    Ref<Tpil_PNO> FActualPNO;
    /// Of the database that it was read from.
    QString Fpil_Version;
    QString Fpil_CodeName;

private:
    Ref<Tpil_IK> FActualIK;
    Ref<Tpil_VS> FActualVS;
    Ref<Tpil_KIL> FActualKIL;
    Ref<Tpil_IP> FActualIP;
    ChildList<Tpil_IK_Collection> campaigns_{*this};
    ChildList<Tpil_HOS_Collection> complexes_{*this};
};

} // namespace kib
