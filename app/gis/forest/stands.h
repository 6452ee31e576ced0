#pragma once

#include "app/gis/forest/forest_unit.h"

namespace kib {

class Tgis_Majitel;
class TGis_OLH;
class Tgis_SkupinaParcel;

class Tgis_PorostCollection : public Tgis_ForestModelCollection {
    KIB_CLASS(Tgis_PorostCollection, Tgis_ForestModelCollection)
public:
    Tgis_PorostCollection() : Inherited("Porosty") {}
};

class Tgis_PorostniSkupinaCollection : public Tgis_ForestModelCollection {
    KIB_CLASS(Tgis_PorostniSkupinaCollection, Tgis_ForestModelCollection)
public:
    Tgis_PorostniSkupinaCollection() : Inherited("Skupiny") {}
};

/// The harvest areas of a stand group.
class Tgis_TezbaCollection : public Tgis_ForestModelCollection {
    KIB_CLASS(Tgis_TezbaCollection, Tgis_ForestModelCollection)
public:
    Tgis_TezbaCollection() : Inherited("TEZ") {}
};

/// The areas that the user has marked in a stand group.
class Tgis_UserCollection : public Tgis_ForestModelCollection {
    KIB_CLASS(Tgis_UserCollection, Tgis_ForestModelCollection)
public:
    Tgis_UserCollection() : Inherited("USER") {}

    /// The lowest number from 1 that is no element's name.
    int FindUserID();
};

/// A stand: the part of a sub-compartment with one owner and one set of forest categories.
class Tgis_Porost : public Tgis_ItemsForestUnit {
    KIB_CLASS(Tgis_Porost, Tgis_ItemsForestUnit)
public:
    const ClassInfo* ItemCollectionClass() const override;
    const ClassInfo* ItemElementClass() const override;
    Tgis_ForestUnit* GetParentUnit() const override;

    /// Of its own shape; without one, of its groups.
    double GetPlocha() const override;
    /// Of its own shape only.
    double GetVymera() const override { return GeometryFixedArea(); }

    /// The letter; a blank without a name.
    QChar GetPorost() const { return FName.isEmpty() ? u' ' : FName.front(); }

    /// The parcel group that it stands on, and that group's owner and forest manager.
    Tgis_SkupinaParcel* GetSkupinaParcel() const;
    void SetSkupinaParcel(Tgis_SkupinaParcel* group);
    Tgis_Majitel* GetMajitel() const;
    TGis_OLH* GetOLH() const;

    int GetHOS_Number() const;
    void SetHOS_Number(int number);

    /// The main category, which is the first of the list.
    QString GetKAT() const { return FKATS.section(u',', 0, 0); }
    void SetKAT(const QString& category);
    /// These append an entry that is not in the list yet.
    void AddKAT(const QString& category);
    void AddZVL_STATUT(const QString& statute);

    /// The management set.
    QString FHOS;
    quint8 FKVAL_P = 0;
    /// The forest categories and the special statutes, separated by commas.
    QString FKATS;
    QString FZVL_STATUT;
    QString FKAT_Poznamka;
    /// Whether its groups lie on several parcel groups.
    bool FMultiKatastr = false;

protected:
    const char* SurveyLevel() const override { return "POR"; }
};

/// A stand group: the area that a forest map shows in one colour. By name it also answers for its stand, and
/// for the land, the owner and the forest manager of its parcel group.
class Tgis_PorostniSkupina : public Tgis_ForestUnit {
    KIB_CLASS(Tgis_PorostniSkupina, Tgis_ForestUnit)
public:
    int GetGroup() const override { return 110; }

    Tgis_ForestUnit* GetParentUnit() const override { return Get_Porost(); }
    Tgis_Porost* Get_Porost() const override;
    /// Moves it to that stand. After null it belongs to the caller, unless it has another owner.
    void Set_Porost(Tgis_Porost* stand) override;

    double GetPlocha() const override { return GeometryHectares(); }
    double GetVymera() const override { return GeometryFixedArea(); }

    /// The designation, such as "5a" or "5a.2".
    virtual QString GetSkupina() const { return GetName(); }
    virtual void SetSkupina(const QString& designation) { SetName(designation); }
    /// Without what follows the dot.
    QString GetPureSkupina() const { return GetName().section(u'.', 0, 0).trimmed(); }

    /// The parcel group that it is linked to by itself, or else that of its stand.
    Tgis_SkupinaParcel* GetSkupinaParcel() const;
    /// The first group that is linked links its whole stand; one that lies elsewhere gets a link of its own.
    void SetSkupinaParcel(Tgis_SkupinaParcel* group);
    Tgis_Majitel* GetMajitel() const;
    TGis_OLH* GetOLH() const;

    bool HasPropertyByName(const QString& name) override;
    /// What is unknown or empty here is asked of the stand.
    Value GetPropertyByName(const QString& name) override;

    /// The age class.
    quint8 FVEK_ST = 0;
    quint8 FLVS = 0;
    int FStav = 0;
    int FStav_ID = 0;
    int FStav_ROK = 0;
    int FStav_Mesic = 0;

protected:
    const char* SurveyLevel() const override { return "PSK"; }
};

} // namespace kib
