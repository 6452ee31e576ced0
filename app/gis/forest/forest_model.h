#pragma once

#include "app/gis/forest/divisions.h"
#include "app/gis/forest/stands.h"

namespace kib {

/// The root of the forest on the map; its elements are management units.
///
/// It has a current unit on each level, so that a builder or a script can go down the tree by numbers and
/// names. Each Get... looks in the current unit of the level above and makes what it finds current, even if
/// that is null. Each Create... does the same but adds a missing unit. Without a current unit above, both
/// answer null and change nothing.
class Tgis_ForestModel : public TRectEntity {
    KIB_CLASS(Tgis_ForestModel, TRectEntity)
public:
    // Setting one clears those below it.
    Tgis_LHC* GetActualLHC() const { return cursors_.Get<Tgis_LHC>(); }
    Tgis_LS* GetActualLS() const { return cursors_.Get<Tgis_LS>(); }
    Tgis_Oddeleni* GetActualOddeleni() const { return cursors_.Get<Tgis_Oddeleni>(); }
    Tgis_Dilec* GetActualDilec() const { return cursors_.Get<Tgis_Dilec>(); }
    Tgis_Porost* GetActualPorost() const { return cursors_.Get<Tgis_Porost>(); }
    Tgis_PorostniSkupina* GetActualSkupina() const { return cursors_.Get<Tgis_PorostniSkupina>(); }
    void SetActualLHC(Tgis_LHC* unit) { cursors_.Set(unit); }
    void SetActualLS(Tgis_LS* unit) { cursors_.Set(unit); }
    void SetActualOddeleni(Tgis_Oddeleni* unit) { cursors_.Set(unit); }
    void SetActualDilec(Tgis_Dilec* unit) { cursors_.Set(unit); }
    void SetActualPorost(Tgis_Porost* unit) { cursors_.Set(unit); }
    void SetActualSkupina(Tgis_PorostniSkupina* unit) { cursors_.Set(unit); }

    Tgis_LHC* GetLHCCislo(int number);
    Tgis_LS* GetLSCislo(int number);
    /// Without a current district, it first chooses the one that has the compartment.
    Tgis_Oddeleni* GetOddeleniCislo(int number);
    Tgis_Dilec* GetDilecName(const QString& name);
    Tgis_Porost* GetPorostName(const QString& name);
    Tgis_PorostniSkupina* GetSkupinaName(const QString& name);

    Tgis_LHC* CreateLHCCislo(int number);
    Tgis_LS* CreateLSCislo(int number);
    Tgis_Oddeleni* CreateOddeleniCislo(int number);
    Tgis_Dilec* CreateDilecName(const QString& name);
    Tgis_Porost* CreatePorostName(const QString& name);
    Tgis_PorostniSkupina* CreateSkupinaName(const QString& name);

    /// The whole way down at once.
    Tgis_Porost* CreatePorost(int lhc, int district, int compartment, const QString& subCompartment,
                              const QString& stand);
    Tgis_PorostniSkupina* CreateSkupina(int lhc, int district, int compartment, const QString& subCompartment,
                                        const QString& stand, const QString& group);

    /// The compartments of the current management unit; without one, the first becomes current.
    std::vector<Tgis_Oddeleni*> Compartments();
    int GetOddCount() { return static_cast<int>(Compartments().size()); }
    /// The same as the elements of an entity named "ODDS".
    Owned<TOwnerEntity> FindOdds();

    void UpdateAll();
    /// By numbers and names, and stand groups by age class.
    void Sort();
    void SetRestriction(int code);

    /// Whether writing a number or a name, such as LHC_Cislo, creates the unit that is missing.
    bool FAutoCreate = false;

private:
    template <class Unit, class Parent, class Key>
    Unit* Select(const Key& key);
    template <class Unit, class Parent, class Key>
    Unit* FoundOrNew(Unit* found, const Key& key);

    Cursors<Tgis_LHC, Tgis_LS, Tgis_Oddeleni, Tgis_Dilec, Tgis_Porost, Tgis_PorostniSkupina> cursors_;
};

} // namespace kib
