#pragma once

#include "geo/space/properties.h"

namespace kib {

/// A flat copy of what a parcel part answers, which tools may edit without touching the model.
class Tgis_ParcelaCast_Props : public TProperties {
    KIB_CLASS(Tgis_ParcelaCast_Props, TProperties)
public:
    /// From a part or another record; anything else is ignored.
    void Assign(TElement* source);

    QString FaID;
    double FVymera = 0;
    int FKU_KOD = 0;
    int FKU_KOD_ = 0;
    QString FKU_Nazev;
    int FORP = 0;
    QString FORP_Nazev;
    QString FKraj;
    QString FKraj_Nazev;
    int FKATPAR_KOD = 0;
    int FSKUPAR_CIS = 0;
    QString FSKUPAR_Comment;
    quint8 FKVAL_P = 0;
    QString FTEL_ID;
    int FKATUZE_KOD_PUV = 0;
    int FPARCIS = 0;
    int FPARPOD = 0;
    int FLV = 0;
    int FLVC = 0;
    double FPAR_Vymera = 0;
    int FKultura = 0;
    bool FParZar = false;
    bool FPUPFL = false;
    bool FPUPFLc = false;
    int FPKCIS = 0;
    int FPKPOD = 0;
    int FPK_Dil = 0;
    int FSuperID = 0;
    bool FGP = false;
    bool FNEP = false;
    QString FZmena;
    QString FPoznamka;
    int FATR_PUV = 0;
    QString FVlastnik;
    int FMAJ_DRUH = 0;
    QString FMAJ_KOD;
    QString FMAJ_Name;
    QString FMAJ_Adresa;
};

} // namespace kib
