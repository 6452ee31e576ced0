#pragma once

#include "app/gis/cadastre/cadastral_element.h"

namespace kib {

/// A cadastral unit: the district within which parcels are numbered.
class Tgis_Katastr : public Tgis_KatastralElement {
    KIB_CLASS(Tgis_Katastr, Tgis_KatastralElement)
public:
    // The two lists are null until something is added.
    Tgis_SkupinyParcel* GetSkupinyParcel() const { return groups_.Find(); }
    void SetSkupinyParcel(Tgis_SkupinyParcel* list) { groups_.Replace(list); }
    bool GetNoSkupinaParcel() const { return groups_.IsEmpty(); }
    void AddSkupinaParcel(Tgis_SkupinaParcel* group);

    Tgis_KParcely* GetParcely() const { return parcels_.Find(); }
    void SetParcely(Tgis_KParcely* list) { parcels_.Replace(list); }
    bool GetNoParcela() const { return parcels_.IsEmpty(); }
    void AddParcela(Tgis_Parcela* parcel);

    /// `formerUnit` is the code of the unit that the parcel was recorded in before; a negative one means any.
    Tgis_Parcela* GetParcelaCislo(int number, int subNumber, int formerUnit) const;
    /// Finds or creates. A new parcel joins the group, if that is one of this unit's.
    Tgis_Parcela* CreateParcelaCislo(int number, int subNumber, int formerUnit, Tgis_SkupinaParcel* group);

    Tgis_SkupinaParcel* GetSkupinaParcelCislo(int number) const;
    Tgis_SkupinaParcel* CreateSkupinaParcelCislo(int number);
    /// An empty comment, or "0", means group 0. A new group is numbered by its position.
    Tgis_SkupinaParcel* GetSkupinaParcelComment(const QString& comment) const;
    Tgis_SkupinaParcel* CreateSkupinaParcelComment(const QString& comment);

    /// Exchanges the number and the second code.
    void SwapCislo() { SetCislo(std::exchange(FCislo_, GetCislo())); }

    /// The second code.
    int FCislo_ = 0;
    QString FNazev;
    /// The municipality with extended powers, and the region.
    int FORP = 0;
    QString FORP_Nazev;
    QString FKraj;
    QString FKraj_Nazev;
    QString FPoznamka;

private:
    ChildList<Tgis_SkupinyParcel> groups_{*this};
    ChildList<Tgis_KParcely> parcels_{*this};
};

} // namespace kib
