#pragma once

#include "app/gis/inventory/records.h"

/// What an inventory measures in the field. Azimuths are degrees from north, distances metres from the plot's
/// centre. A name that ends in _PRED holds the value of the previous measurement.
namespace kib {

/// Whether a position text (GGEOM, GEOM_PNO) would put its record off the map. Such a text is "X$Y" of
/// S-JTSK's own coordinates, both positive, southwards first; one that lies elsewhere (a number of no place
/// such as 1E300, the signs of the map, the axes swapped) would place the record hundreds of kilometres away.
/// A text without "$", or of two zeros or no numbers, only says that the record has no position yet.
bool IsPositionOffTheMap(const QString& text);

/// A record with a place. The three operations only clear it here.
class Tpil_StratumPlochaLokalitaElement_XY : public Tpil_StratumPlochaLokalitaElement {
    KIB_CLASS(Tpil_StratumPlochaLokalitaElement_XY, Tpil_StratumPlochaLokalitaElement)
public:
    /// The place on the map, from what was measured.
    virtual void RecalculateXY() { SetPosition({}); }
    /// The offset from the plot's centre, with true north upwards.
    virtual void RecalculateRelXY() { SetOffset({}); }
    /// What would have been measured, from that offset.
    virtual void RecalculateFromRelXY() { SetPosition({}); }

    TDoubleCoord GetPosition() const { return {FX, FY}; }
    void SetPosition(TDoubleCoord position);
    TDoubleCoord GetOffset() const { return {FRelX, FRelY}; }
    void SetOffset(TDoubleCoord offset);

    double FX = 0;
    double FY = 0;
    double FRelX = 0;
    double FRelY = 0;
};

/// A sample plot. It is in the lists of both its stratum and its campaign.
class Tpil_IP : public Tpil_StratumPlochaLokalitaElement_XY {
    KIB_CLASS(Tpil_IP, Tpil_StratumPlochaLokalitaElement_XY)
public:
    Tpil_VZ_Collection* GetVZ() { return &trees_.Ensure(); }
    Tpil_PNO_Collection* GetPNO() { return &points_.Ensure(); }
    Tpil_OBN_Collection* GetOBN() { return &regeneration_.Ensure(); }

    Tpil_VS* Get_VS() const { return OwnerThrough<Tpil_IP_Collection, Tpil_VS>(this); }

    /// From GGEOM; then its trees and points follow.
    void RecalculateXY() override;
    void RecalcGGeomFromXY();
    void Recalculate_VZRelXY();
    void Recalculate_PNORelXY();

    int FODD = 0;
    QString FDIL;
    QString FPOR;
    QString FHOS;
    TDateTime FDATUM_M = 0;
    TDateTime FDATUM_M_PRED = 0;
    double FMDCEL = 0;
    QString FGGEOM;
    QString FGEOM_GNSS;
    double FAZIMUT_STAB = 0;
    double FVZD_STAB = 0;
    int FCIL_ZASOBA = 0;
    double FCBP = 0;
    int FVYR_DOBA = 0;
    QString FMERIC;
    QString FPOZN_PLOCHA;
    int FSTATUS = 0;
    int FPRIST = 0;
    int FSTAB = 0;
    int FIDENTIFIKACE = 0;
    int FDUV_NEOB = 0;
    int FKAT_POZ = 0;
    int FPOZ_LES = 0;
    QString FLT;
    int FPRIST_PRED = 0;
    int FKAT_POZ_PRED = 0;
    int FPOZ_LES_PRED = 0;
    int FOBN_POZ = 0;
    int FDONE = 0;

private:
    ChildList<Tpil_VZ_Collection> trees_{*this};
    ChildList<Tpil_PNO_Collection> points_{*this};
    ChildList<Tpil_OBN_Collection> regeneration_{*this};
};

/// An auxiliary point, which helps to find a plot again.
class Tpil_PNO : public Tpil_StratumPlochaLokalitaElement_XY {
    KIB_CLASS(Tpil_PNO, Tpil_StratumPlochaLokalitaElement_XY)
public:
    Tpil_IP* Get_IP() const { return OwnerThrough<Tpil_PNO_Collection, Tpil_IP>(this); }

    /// From GEOM_PNO; the azimuth and the distance follow. Without GEOM_PNO, from the azimuth and the distance.
    void RecalculateXY() override;
    /// From the azimuth and the distance; GEOM_PNO and the offset follow.
    void RecalculateXY_FromAV();
    void RecalculateRelXY() override;
    void RecalculateFromRelXY() override;

    int FPOMNO = 0;
    QString FPOPIS;
    QString FFOTO;
    double FVZD_PNO = 0;
    double FAZIMUT_PNO = 0;
    QString FGEOM_PNO;
};

/// A sample tree. TLOUSTKA_KM is its diameter in centimetres.
class Tpil_VZ : public Tpil_StratumPlochaLokalitaElement_XY {
    KIB_CLASS(Tpil_VZ, Tpil_StratumPlochaLokalitaElement_XY)
public:
    Tpil_IP* Get_IP() const { return OwnerThrough<Tpil_VZ_Collection, Tpil_IP>(this); }

    void RecalculateXY() override;
    void RecalculateRelXY() override;
    void RecalculateFromRelXY() override;

    int FKMEN = 0;
    int FKMEN_PRED = 0;
    QString FDR_ZKR;
    double FVZD_KM = 0;
    double FAZIMUT_KM = 0;
    double FTLOUSTKA_KM = 0;
    double FTLOUSTKA_KM_PRED = 0;
    double FMOD_VYS = 0;
    double FMOD_VYS_PRED = 0;
    QString FVZORNIK2;
    QString FVZORNIK2_PRED;
    double FMVYSKA = 0;
    double FMVYSKA_PRED = 0;
    double FTO_MV_SK = 0;
    double FTO_MV_BK = 0;
    double FTO_MODV_SK = 0;
    double FTO_MODV_BK = 0;
    double FZZ1 = 0;
    double FZZ2 = 0;
    int FPNO = 0;
    double FTO_MV_SK_PRED = 0;
    double FTO_MV_BK_PRED = 0;
    double FTO_MODV_SK_PRED = 0;
    double FTO_MODV_BK_PRED = 0;
    double FZZ1_PRED = 0;
    double FZZ2_PRED = 0;
    int FPNO_PRED = 0;
    double FD13_DEPL = 0;
    double FMOD_VYS_DEPL = 0;
    double FTO_MODV_SK_DEPL = 0;
    double FTO_MODV_BK_DEPL = 0;
    double FZZ1_DEPL = 0;
    double FZZ2_DEPL = 0;
    QString FPOZN_KM;
    int FOPAK_IDENT_KM = 0;
    int FPAREZ = 0;
    int FPOL_PAREZ = 0;
    int FSOUS = 0;
    int FDVOJAK = 0;
    int FZLOM_VYVRAT = 0;
    int FKOMP_ZMENY = 0;
    int FVYKLIZENI_KM = 0;
    int FPAREZ_PRED = 0;
    int FSOUS_PRED = 0;
    int FZLOM_VYVRAT_PRED = 0;
    int FSTOJICI_LEZICI = 0;
    int FVYVRAT_ZLOM = 0;
    int FMECH_POSK = 0;
    int FST_MECH_POSK = 0;
    int FLOUPANI = 0;
    int FST_LOUPANI = 0;
    int FSTOJICI_LEZICI_PRED = 0;
    int FVYVRAT_ZLOM_PRED = 0;
    int FMECH_POSK_PRED = 0;
    int FST_MECH_POSK_PRED = 0;
    int FLOUPANI_PRED = 0;
    int FST_LOUPANI_PRED = 0;
};

} // namespace kib
