#pragma once

#include "app/gis/forest/forest_unit.h"
#include "app/gis/inventory/collections.h"

/// The records of a field inventory that describe how it is laid out and what it has found. Fields are named
/// as the field application's columns, and their codes are that application's. A record's lists are made on
/// first use.
namespace kib {

class Tpil_Element : public TOwnerEntity {
    KIB_CLASS(Tpil_Element, TOwnerEntity)
};

class Tpil_GeometryElement : public Tgis_ForestUnit {
    KIB_CLASS(Tpil_GeometryElement, Tgis_ForestUnit)
};

class Tpil_HOSElement : public Tpil_Element {
    KIB_CLASS(Tpil_HOSElement, Tpil_Element)
public:
    QString FHOS;
};

/// The share of a forest type in a management complex.
class Tpil_TLT : public Tpil_HOSElement {
    KIB_CLASS(Tpil_TLT, Tpil_HOSElement)
public:
    int FTLT = 0;
    int FTLT_SPOD_HRA = 0;
    int FTLT_ZAS = 0;
    int FTLT_KM_POC = 0;
    QString FTLT_TEXT;
};

/// The share of a species in a management complex.
class Tpil_DRH : public Tpil_HOSElement {
    KIB_CLASS(Tpil_DRH, Tpil_HOSElement)
public:
    QString FDRH_ZKR;
    QString FDRH_NAZ;
    int FDRH_ZAS = 0;
    int FDRH_KM_POC = 0;
    int FDRH_ZAST = 0;
};

/// A management complex on the map.
class Tgis_HOS : public Tpil_GeometryElement {
    KIB_CLASS(Tgis_HOS, Tpil_GeometryElement)
};

/// A management complex with the inventory's results.
class Tpil_HOS : public Tgis_HOS {
    KIB_CLASS(Tpil_HOS, Tgis_HOS)
public:
    Tpil_TLT_Collection* GetTLT() { return &forestTypes_.Ensure(); }
    Tpil_DRH_Collection* GetDRH() { return &species_.Ensure(); }

    QString FHOS;
    double FHOS_V = 0;
    int FINV_ZAS_PRED_CEL = 0;
    int FINV_ZAS_PRED_HA = 0;
    int FINV_ZAS_SOUC_CEL = 0;
    int FINV_ZAS_SOUC_HA = 0;
    int FC_TEZBA_INVOBD_LHE_CEL = 0;
    int FC_TEZBA_INVOBD_LHE_HA = 0;
    int FPPR_INVOBD_CEL = 0;
    int FPPR_INVOBD_HA = 0;
    QString FHOS_TEXT;

private:
    ChildList<Tpil_TLT_Collection> forestTypes_{*this};
    ChildList<Tpil_DRH_Collection> species_{*this};
};

class Tpil_KampanElement : public Tpil_Element {
    KIB_CLASS(Tpil_KampanElement, Tpil_Element)
public:
    QString FKAMPAN;
};

/// A campaign: one round of measuring.
class Tpil_IK : public Tpil_KampanElement {
    KIB_CLASS(Tpil_IK, Tpil_KampanElement)
public:
    Tpil_VS_Collection* GetVS() { return &strata_.Ensure(); }
    Tpil_IP_Global_Collection* GetIP() { return &plots_.Ensure(); }

    TDateTime FKAMPAN_OD = 0;
    TDateTime FKAMPAN_DO = 0;

private:
    ChildList<Tpil_VS_Collection> strata_{*this};
    ChildList<Tpil_IP_Global_Collection> plots_{*this};
};

/// A stratum on the map.
class Tgis_Stratum : public Tpil_GeometryElement {
    KIB_CLASS(Tgis_Stratum, Tpil_GeometryElement)
};

/// A stratum of a campaign: forest that is sampled alike.
class Tpil_VS : public Tgis_Stratum {
    KIB_CLASS(Tpil_VS, Tgis_Stratum)
public:
    Tpil_KIL_Collection* GetKIL() { return &localities_.Ensure(); }
    Tpil_IP_Collection* GetIP() { return &plots_.Ensure(); }

    QString FKAMPAN;
    QString FSTRATUM;
    QString FSTRATUM_POPIS;
    double FPRIST_POR_PUDA = 0;

private:
    ChildList<Tpil_KIL_Collection> localities_{*this};
    ChildList<Tpil_IP_Collection> plots_{*this};
};

class Tpil_StratumPlochaElement : public Tpil_KampanElement {
    KIB_CLASS(Tpil_StratumPlochaElement, Tpil_KampanElement)
public:
    QString FSTRATUM;
    int FPLOCHA = 0;
};

/// A locality: the layout that a stratum's plots follow.
class Tpil_KIL : public Tpil_StratumPlochaElement {
    KIB_CLASS(Tpil_KIL, Tpil_StratumPlochaElement)
public:
    Tpil_KIP_Collection* GetKIP() { return &subPlots_.Ensure(); }

    double FAZIMUT_PID = 0;
    double FVZD_PID = 0;
    int FRF = 0;

private:
    ChildList<Tpil_KIP_Collection> subPlots_{*this};
};

/// A circle of SP_R metres around a plot's centre, in which trees from the diameter MIN_D13 are measured.
class Tpil_KIP : public Tpil_StratumPlochaElement {
    KIB_CLASS(Tpil_KIP, Tpil_StratumPlochaElement)
public:
    int FPODPLOCHA = 0;
    double FSP_R = 0;
    int FMIN_D13 = 0;
};

class Tpil_StratumPlochaLokalitaElement : public Tpil_StratumPlochaElement {
    KIB_CLASS(Tpil_StratumPlochaLokalitaElement, Tpil_StratumPlochaElement)
public:
    int FLOKALITA = 0;
};

/// The regeneration found on a plot.
class Tpil_OBN : public Tpil_StratumPlochaLokalitaElement {
    KIB_CLASS(Tpil_OBN, Tpil_StratumPlochaLokalitaElement)
public:
    int FOBN = 0;
    int FOBN_DR = 0;
    QString FDR_ZKR;
    int FOBN_PUV = 0;
    int FOBN_OCHR = 0;
    int FOBN_VT = 0;
    int FTYP_POSK = 0;
    int FSTARI_POSK = 0;
    int FN_POSK = 0;
};

} // namespace kib
