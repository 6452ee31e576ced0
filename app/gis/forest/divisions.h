#pragma once

#include "app/gis/forest/forest_unit.h"
#include "app/gis/support/child_index.h"

/// The upper levels of the forest's division: management unit, district, compartment and sub-compartment.
namespace kib {

class Tgis_LSCollection : public Tgis_ForestModelCollection {
    KIB_CLASS(Tgis_LSCollection, Tgis_ForestModelCollection)
public:
    Tgis_LSCollection() : Inherited("LS") {}
};

class Tgis_OddeleniCollection : public Indexed<Tgis_ForestModelCollection> {
    KIB_CLASS(Tgis_OddeleniCollection, Tgis_ForestModelCollection)
public:
    Tgis_OddeleniCollection() : Indexed("Oddeleni") {}
};

class Tgis_DilecCollection : public Tgis_ForestModelCollection {
    KIB_CLASS(Tgis_DilecCollection, Tgis_ForestModelCollection)
public:
    Tgis_DilecCollection() : Inherited("Dilce") {}
};

/// The forest management unit: the land of one plan.
class Tgis_LHC : public Tgis_CisloForestUnit {
    KIB_CLASS(Tgis_LHC, Tgis_CisloForestUnit)
public:
    const ClassInfo* ItemCollectionClass() const override { return &Tgis_LSCollection::StaticClass(); }
    const ClassInfo* ItemElementClass() const override;

    QString FNazev;
    /// The number that the state forest enterprise gives it.
    int FLHC_KZL = 0;
    int FROK = 0;
    QString FLHC_VOQ;
};

/// A sub-district. It has no children: compartments belong to the district.
class TGis_LU : public Tgis_CisloForestUnit {
    KIB_CLASS(TGis_LU, Tgis_CisloForestUnit)
public:
    Tgis_ForestUnit* GetParentUnit() const override;

    int FREVIR = 0;
    QString FLU_NAZ;
    int FLU_TYP = 0;
};

class TGis_LuCollection : public FixedName<TOwnerEntity> {
    KIB_CLASS(TGis_LuCollection, TOwnerEntity)
public:
    TGis_LuCollection() : FixedName("LU") {}
    TGis_LU* GetLu(int index) const { return As<TGis_LU>(Get(index)); }
};

/// A forest district or range. Its number is that of the range; FLS is that of the administration above it.
class Tgis_LS : public Tgis_CisloForestUnit {
    KIB_CLASS(Tgis_LS, Tgis_CisloForestUnit)
public:
    const ClassInfo* ItemCollectionClass() const override { return &Tgis_OddeleniCollection::StaticClass(); }
    const ClassInfo* ItemElementClass() const override;
    Tgis_ForestUnit* GetParentUnit() const override;

    TGis_LuCollection* GetLUs() const { return subDistricts_.Find(); }
    void SetLUs(TGis_LuCollection* list) { subDistricts_.Replace(list); }
    bool GetNoLus() const { return subDistricts_.IsEmpty(); }
    /// Finds or creates.
    TGis_LU* CreateLUName(const QString& name);

    QString FNazev;
    int FLS = 0;
    QString FLS_NAZ;
    int FREV_TYP = 0;
    int FKR = 0;
    QString FKR_NAZ;
    int FUSEK = 0;
    QString FUSEK_NAZ;
    QString FPoznamka;

private:
    ChildList<TGis_LuCollection> subDistricts_{*this};
};

/// A compartment.
class Tgis_Oddeleni : public Tgis_CisloForestUnit {
    KIB_CLASS(Tgis_Oddeleni, Tgis_CisloForestUnit)
public:
    const ClassInfo* ItemCollectionClass() const override { return &Tgis_DilecCollection::StaticClass(); }
    const ClassInfo* ItemElementClass() const override;
    Tgis_ForestUnit* GetParentUnit() const override;
    /// Also without a surveyor.
    QString GetVoqPro() const override { return SurveyLevel(); }

protected:
    const char* SurveyLevel() const override { return "ODD"; }
};

/// A sub-compartment, named by a letter.
class Tgis_Dilec : public Tgis_ItemsForestUnit {
    KIB_CLASS(Tgis_Dilec, Tgis_ItemsForestUnit)
public:
    const ClassInfo* ItemCollectionClass() const override;
    const ClassInfo* ItemElementClass() const override;
    Tgis_ForestUnit* GetParentUnit() const override;

    /// The letter; a blank without a name.
    QChar GetDilec() const { return FName.isEmpty() ? u' ' : FName.front(); }

protected:
    const char* SurveyLevel() const override { return "DIL"; }
};

} // namespace kib
