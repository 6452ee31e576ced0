#pragma once

#include "app/gis/cadastre/cadastral_element.h"
#include "app/gis/cadastre/parcel_numbers.h"

namespace kib {

/// The piece of a parcel that has one shape, one owner and one number in the former land register. By name it
/// also shows the values of its parcel.
class Tgis_ParcelaCast : public Tgis_ParcelaElement {
    KIB_CLASS(Tgis_ParcelaCast, Tgis_ParcelaElement)
public:
    Tgis_Parcela* GetParcela() const;
    void SetParcela(Tgis_Parcela* parcel);
    /// Its position in the parcel, from 1; 0 without a parcel.
    int GetPARCAST() const;
    /// The parcel's name and, where needed, a dot and the position. Writing it renames the parcel.
    QString GetName() const override;
    void SetName(const QString& name) override;

    /// The group that has the part by itself, or else that of its parcel.
    Tgis_SkupinaParcel* GetSkupinaParcel() const;
    /// A parcel belongs to a group as a whole exactly while all its parts do.
    void SetSkupinaParcel(Tgis_SkupinaParcel* group);

    ParcelNumber GetPKNumber() const { return {FPKCIS, FPKPOD}; }
    void SetPKNumber(ParcelNumber number);
    bool GetPK() const { return FPKCIS > 0; }
    /// See PartKind.
    quint8 GetPAR_SKU_KN() const;
    void SetPAR_SKU_KN(quint8 kind);

    Tgis_Katastr* GetKatastr() const override;
    /// Moves the whole parcel.
    void SetKatastr(Tgis_Katastr* unit) override;
    bool GetMultiparcela() const override;
    double GetMultiVymera() const override;
    Tgis_Majitel* GetMajitel() const override;
    TGis_OLH* GetOLH() const override;

    /// The part's own ownership sheet, kind of land and forest flag, beside those of the parcel.
    int FLVC = 0;
    int FKulturaC = 0;
    bool FPUPFLc = false;
    /// Number, sub-number and piece in the former land register.
    int FPKCIS = 0;
    int FPKPOD = 0;
    int FPK_Dil = 0;
    /// The parcel's identifier in the register's data.
    int FSuperID = 0;
    int FATR_PUV = 0;
    int FDRUH_CISLOVANI_PAR = 0;
    bool FParZar = false;
    bool FGP = false;
    bool FNEP = false;
    QString FZmena;
    QString FPoznamka;

protected:
    const Tgis_SkupinaParcel* ParcelGroup() const override { return GetSkupinaParcel(); }
};

} // namespace kib
