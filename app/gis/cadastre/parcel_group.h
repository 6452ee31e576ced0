#pragma once

#include "app/gis/cadastre/cadastral_element.h"

namespace kib {

class Tgis_ParcelaCast;

/// The stands that lie on a parcel group. They keep their place in the forest.
class TForest_ParcelConnectionEntity : public FixedName<TOwnerEntity> {
    KIB_CLASS(TForest_ParcelConnectionEntity, TOwnerEntity)
public:
    TForest_ParcelConnectionEntity() : FixedName("SKP_Porosty") {}
};

/// The stand groups that lie on a parcel group while their stands lie elsewhere.
class TForest_ParcelDetailConnectionEntity : public FixedName<TOwnerEntity> {
    KIB_CLASS(TForest_ParcelDetailConnectionEntity, TOwnerEntity)
public:
    TForest_ParcelDetailConnectionEntity() : FixedName("SKP_Skupiny") {}
};

/// The parcels, or single parts, that make one holding within a cadastral unit. It is the one place where the
/// forest is tied to the cadastre.
///
/// Its four lists are null until something is added. Removing from them frees nothing.
class Tgis_SkupinaParcel : public Tgis_ParcelaElement {
    KIB_CLASS(Tgis_SkupinaParcel, Tgis_ParcelaElement)
public:
    const QString& GetComment() const { return FComment; }
    void SetComment(const QString& comment);

    Tgis_Parcely* GetParcely() const { return parcels_.Find(); }
    void SetParcely(Tgis_Parcely* list) { parcels_.Replace(list); }
    bool GetNoParcela() const { return parcels_.IsEmpty(); }
    void AddParcela(Tgis_Parcela* parcel);
    void RemoveParcela(TElement* parcel) { parcels_.Remove(parcel); }
    /// All three must match: a negative code does not mean any here.
    Tgis_Parcela* GetParcelaCislo(int number, int subNumber, int formerUnit) const;
    /// Finds or creates. A new parcel is not added to the cadastral unit.
    Tgis_Parcela* CreateParcelaCislo(int number, int subNumber, int formerUnit);

    Tgis_ParCasti* GetParCasti() const { return parts_.Find(); }
    void SetParCasti(Tgis_ParCasti* list) { parts_.Replace(list); }
    bool GetNoParcast() const { return parts_.IsEmpty(); }
    void AddParCast(Tgis_ParcelaCast* part);
    void RemoveParCast(TElement* part) { parts_.Remove(part); }
    /// The part that speaks for the group: the first single one, or else that of the first parcel.
    Tgis_ParcelaCast* GetFirstParCast() const;
    /// The ownership sheets of that part's parcel and of the part itself.
    int GetLV() const;
    int GetLVc() const;

    TForest_ParcelConnectionEntity* GetPorosty() const { return stands_.Find(); }
    void SetPorosty(TForest_ParcelConnectionEntity* list) { stands_.Replace(list); }
    bool GetNoPorosty() const { return stands_.IsEmpty(); }
    /// Unless it is linked already.
    void AddPorost(TElement* stand);
    void RemovePorost(TElement* stand) { stands_.Remove(stand); }

    TForest_ParcelDetailConnectionEntity* GetSkupiny() const { return standGroups_.Find(); }
    void SetSkupiny(TForest_ParcelDetailConnectionEntity* list) { standGroups_.Replace(list); }
    bool GetNoSkupiny() const { return standGroups_.IsEmpty(); }
    /// Unless it is linked already.
    void AddSkupina(TElement* standGroup);
    void RemoveSkupina(TElement* standGroup) { standGroups_.Remove(standGroup); }

    bool GetForestConnected() const { return !GetNoPorosty() || !GetNoSkupiny(); }
    /// Ends all links to the forest.
    void Disconnect();

    Tgis_Katastr* GetKatastr() const override;
    void SetSKUPAR_CIS(int number) override { SetCislo(number); }
    void SetSKUPAR_Comment(const QString& comment) override { SetComment(comment); }
    Tgis_Majitel* GetMajitel() const override;
    void SetMajitel(Tgis_Majitel* owner) override;
    bool GetSameMajitel() const override;
    TGis_OLH* GetOLH() const override;
    void SetOLH(TGis_OLH* manager) override;
    bool GetSameOLH() const override;

protected:
    const Tgis_SkupinaParcel* ParcelGroup() const override { return this; }

private:
    /// The whole parcels, then the single parts.
    std::vector<Tgis_KatastralElement*> Members() const;

    QString FComment;
    ChildList<Tgis_Parcely> parcels_{*this};
    ChildList<Tgis_ParCasti> parts_{*this};
    ChildList<TForest_ParcelConnectionEntity> stands_{*this};
    ChildList<TForest_ParcelDetailConnectionEntity> standGroups_{*this};
};

} // namespace kib
