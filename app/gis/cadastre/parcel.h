#pragma once

#include "app/gis/cadastre/cadastral_element.h"
#include "app/gis/cadastre/parcel_numbers.h"

#include <optional>

namespace kib {

class Tgis_ParcelaCast;

/// A parcel of the register. Its elements are its parts, which carry the shapes and the owners.
class Tgis_Parcela : public Tgis_ParcelaElement {
    KIB_CLASS(Tgis_Parcela, Tgis_ParcelaElement)
public:
    explicit Tgis_Parcela(ParcelNumber number = {}, int formerUnit = 0);

    ParcelNumber GetNumber() const { return {GetCislo(), FPARPOD}; }
    int GetPARPOD() const { return FPARPOD; }
    void SetPARPOD(int subNumber);
    /// "15/2", or "15".
    QString GetName() const override { return GetNumber().Text(); }
    void SetName(const QString& name) override;
    /// Without `formerUnit`, any will do.
    bool Matches(ParcelNumber number, std::optional<int> formerUnit) const;

    /// See ParcelKind. Setting it gives the number its sign.
    quint8 GetPAR_SKU_KN() const { return ParcelKind(GetCislo(), FPK); }
    void SetPAR_SKU_KN(quint8 kind);

    /// The group that has the parcel as a whole.
    Tgis_SkupinaParcel* GetSkupinaParcel() const;
    void SetSkupinaParcel(Tgis_SkupinaParcel* group);

    std::vector<Tgis_ParcelaCast*> Parts() const;
    Tgis_ParcelaCast* CreateParCast();
    Tgis_ParcelaCast* GetFirstParCast() const;
    Tgis_ParcelaCast* GetParCastByXY(double x, double y) const;
    Tgis_ParcelaCast* GetParcastID(const QString& id) const;

    // By the numbers of the former land register. With `useGP`, the part's GP must equal `gp` too.
    Tgis_ParcelaCast* GetParcastPKCislo(int number, int subNumber, bool gp, bool useGP) const;
    Tgis_ParcelaCast* GetParcastPKCisloDil(int number, int subNumber, int piece, bool gp, bool useGP) const;
    Tgis_ParcelaCast* GetParcastDil(int piece, bool gp, bool useGP) const;
    // The same after a part; from the start if that is none of this parcel's.
    Tgis_ParcelaCast* GetNextParcastPKCislo(Tgis_ParcelaCast* after, int number, int subNumber, bool gp,
                                            bool useGP) const;
    Tgis_ParcelaCast* GetNextParcastPKCisloDil(Tgis_ParcelaCast* after, int number, int subNumber, int piece,
                                               bool gp, bool useGP) const;
    Tgis_ParcelaCast* GetNextParcastDil(Tgis_ParcelaCast* after, int piece, bool gp, bool useGP) const;
    // These find or create.
    Tgis_ParcelaCast* CreateParcastPKCislo(int number, int subNumber);
    Tgis_ParcelaCast* CreateParcastPKCisloDil(int number, int subNumber, int piece);
    Tgis_ParcelaCast* CreateParcastDil(int piece);
    Tgis_ParcelaCast* CreateParcastID(const QString& id);

    double GetPlocha() const override;
    Tgis_Katastr* GetKatastr() const override;
    void SetKatastr(Tgis_Katastr* unit) override;
    bool GetMultiparcela() const override { return Parts().size() > 1; }
    double GetMultiVymera() const override;
    /// Read from the first part, and written to all.
    Tgis_Majitel* GetMajitel() const override;
    void SetMajitel(Tgis_Majitel* owner) override;
    TGis_OLH* GetOLH() const override;
    void SetOLH(TGis_OLH* manager) override;
    /// Parts before the first that has one do not count.
    bool GetSameMajitel() const override;
    bool GetSameOLH() const override;

    /// The cadastral unit that it was recorded in before.
    int FKATUZE_KOD_PUV = 0;
    int FDRUH_CISLOVANI_PAR = 0;
    /// The ownership sheet.
    int FLV = 0;
    /// The kind of land, and the way it is used.
    int FKultura = 0;
    int FZpusob_Vyuziti = 0;
    bool FParZar = false;
    /// Land designated for the functions of a forest.
    bool FPUPFL = false;
    /// Numbered as in the former land register.
    bool FPK = false;

protected:
    const Tgis_SkupinaParcel* ParcelGroup() const override { return GetSkupinaParcel(); }

private:
    int FPARPOD = 0;
};

/// The first parcel of the list that matches. Takes null.
Tgis_Parcela* FindParcel(ChildIndex* parcels, ParcelNumber number, std::optional<int> formerUnit);

/// For the searches in which a negative code of the former unit means any.
inline std::optional<int> UnlessNegative(int formerUnit)
{
    return formerUnit < 0 ? std::nullopt : std::optional(formerUnit);
}

} // namespace kib
