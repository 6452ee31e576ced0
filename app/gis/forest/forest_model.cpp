/*
 * Keeps a current unit for each level of the forest tree and finds or creates units by number or
 * name, from the management unit down to the stand group. A lookup searches the current unit of
 * the level above, so calls must run from the top down. The top level searches the model's own
 * elements; the lower getters go through Select, and the lower creators pass the getter's result
 * to FoundOrNew, which adds what is missing. Other methods list compartments, refresh rectangles,
 * sort and pass on a restriction code.
 */
#include "app/gis/forest/forest_model.h"

#include "app/gis/support/publishing.h"
#include "platform/core/collation.h"

namespace kib {
namespace {

bool HasKey(const Tgis_CisloForestUnit& unit, int number)
{
    return unit.GetCislo() == number;
}

bool HasKey(const Tgis_ForestUnit& unit, const QString& name)
{
    return SameText(unit.GetName(), name);
}

// Sorts the children of one unit, then goes down into those that can have children themselves. The
// parent's class decides the key: districts and compartments are compared as integers, since as
// text "10" would come before "2".
void SortUnit(Tgis_ItemsForestUnit& unit)
{
    TEntity* items = unit.GetItems();
    if (Is<Tgis_Porost>(&unit))
        SortChildren<Tgis_PorostniSkupina>(items, &Tgis_PorostniSkupina::FVEK_ST);
    else if (Is<Tgis_LHC>(&unit) || Is<Tgis_LS>(&unit))
        SortChildren<Tgis_CisloForestUnit>(items, &Tgis_CisloForestUnit::GetCislo);
    else
        SortChildren<TElement>(items, &TElement::GetName, TextLess());
    for (Tgis_ItemsForestUnit* child : unit.ItemsOf<Tgis_ItemsForestUnit>())
        SortUnit(*child);
}

} // namespace

KIB_PUBLISH(Tgis_ForestModel, "e_LHCModel")
{
    const auto number = [](auto cursor) { return Via(cursor, &Tgis_CisloForestUnit::GetCislo, -1); };
    const auto name = [](auto cursor) { return Via(cursor, &TElement::GetName); };

    p.Property("ActualLHC", &Self::GetActualLHC, &Self::SetActualLHC).NotStored();
    p.Property("ActualLS", &Self::GetActualLS, &Self::SetActualLS).NotStored();
    p.Property("ActualOddeleni", &Self::GetActualOddeleni, &Self::SetActualOddeleni).NotStored();
    p.Property("ActualDilec", &Self::GetActualDilec, &Self::SetActualDilec).NotStored();
    p.Property("ActualPorost", &Self::GetActualPorost, &Self::SetActualPorost).NotStored();
    p.Property("ActualSkupina", &Self::GetActualSkupina, &Self::SetActualSkupina).NotStored();
    PublishSelector(p, "LHC_Cislo", number(&Self::GetActualLHC), &Self::GetLHCCislo, &Self::CreateLHCCislo);
    p.Computed("LHC_ROK", Via(&Self::GetActualLHC, &Tgis_LHC::FROK));
    PublishSelector(p, "LS_Cislo", number(&Self::GetActualLS), &Self::GetLSCislo, &Self::CreateLSCislo);
    PublishSelector(p, "Oddeleni_Cislo", number(&Self::GetActualOddeleni), &Self::GetOddeleniCislo,
                    &Self::CreateOddeleniCislo);
    PublishSelector(p, "Dilec_Name", name(&Self::GetActualDilec), &Self::GetDilecName,
                    &Self::CreateDilecName);
    PublishSelector(p, "Porost_Name", name(&Self::GetActualPorost), &Self::GetPorostName,
                    &Self::CreatePorostName);
    PublishSelector(p, "Skupina_Name", name(&Self::GetActualSkupina), &Self::GetSkupinaName,
                    &Self::CreateSkupinaName);
    PublishTrigger(p, "UpdateAll", &Self::UpdateAll);
    PublishTrigger(p, "Sort", &Self::Sort);
    p.Field("AutoCreate", &Self::FAutoCreate).NotStored();
    p.Command("Restriction", &Self::SetRestriction);

    p.Method("GetLHCCislo", &Self::GetLHCCislo, {"Value"});
    p.Method("CreateLHCCislo", &Self::CreateLHCCislo, {"Value"});
    p.Method("GetLSCislo", &Self::GetLSCislo, {"Value"});
    p.Method("CreateLSCislo", &Self::CreateLSCislo, {"Value"});
    p.Method("GetOddeleniCislo", &Self::GetOddeleniCislo, {"Value"});
    p.Method("CreateOddeleniCislo", &Self::CreateOddeleniCislo, {"Value"});
    p.Method("GetDilecName", &Self::GetDilecName, {"Value"});
    p.Method("CreateDilecName", &Self::CreateDilecName, {"Value"});
    p.Method("GetPorostName", &Self::GetPorostName, {"Value"});
    p.Method("CreatePorostName", &Self::CreatePorostName, {"Value"});
    p.Method("GetSkupinaName", &Self::GetSkupinaName, {"Value"});
    p.Method("CreateSkupinaName", &Self::CreateSkupinaName, {"Value"});
    p.Method("CreatePorost", &Self::CreatePorost, {"LHC", "LS", "Oddeleni", "Dilec", "Porost"});
    p.Method("CreateSkupina", &Self::CreateSkupina, {"LHC", "LS", "Oddeleni", "Dilec", "Porost", "Skupina"});
    p.Method("GetOddCount", &Self::GetOddCount);
    p.Method("FindOdds", &Self::FindOdds);
}

// Returns the current unit untouched when its key already matches, because setting the cursor
// again would clear the levels below. Otherwise the result of the search is stored even if it is
// null, so that a later call one level down cannot work in a stale unit.
template <class Unit, class Parent, class Key>
Unit* Tgis_ForestModel::Select(const Key& key)
{
    // A deleted unit lives on, without a parent, for as long as a surveyor or a parcel group holds it.
    if (Unit* current = cursors_.Get<Unit>(); current && current->GetParentUnit() && HasKey(*current, key))
        return current;
    const Parent* parent = cursors_.Get<Parent>();
    if (!parent)
        return nullptr;
    // The branch is chosen at compile time because each parent method takes one kind of key. As
    // turns a child of another class into null, which is then stored as a miss.
    if constexpr (std::is_same_v<Key, int>)
        return cursors_.Set(As<Unit>(parent->GetItemCislo(key)));
    else
        return cursors_.Set(As<Unit>(parent->GetItemName(key)));
}

// The test of found keeps duplicates out, since the parent's Create methods add a child without
// looking for an equal key. The new unit becomes current, so the next level down is created inside
// it.
template <class Unit, class Parent, class Key>
Unit* Tgis_ForestModel::FoundOrNew(Unit* found, const Key& key)
{
    Parent* parent = cursors_.Get<Parent>();
    if (found || !parent)
        return found;
    if constexpr (std::is_same_v<Key, int>)
        return cursors_.Set(As<Unit>(parent->CreateItemCislo(key)));
    else
        return cursors_.Set(As<Unit>(parent->CreateItemName(key)));
}

// Searches the model's own elements, as no level above can supply a parent. Contains rejects a
// cursor to a unit that has left the model; Select detects that through GetParentUnit instead.
Tgis_LHC* Tgis_ForestModel::GetLHCCislo(int number)
{
    if (Tgis_LHC* current = GetActualLHC(); Contains(current) && HasKey(*current, number))
        return current;
    return cursors_.Set(FirstChild<Tgis_LHC>(this, [&](Tgis_LHC& unit) { return HasKey(unit, number); }));
}

Tgis_LS* Tgis_ForestModel::GetLSCislo(int number)
{
    return Select<Tgis_LS, Tgis_LHC>(number);
}

Tgis_Oddeleni* Tgis_ForestModel::GetOddeleniCislo(int number)
{
    const Tgis_Oddeleni* current = GetActualOddeleni();
    // A current compartment with the right number is left alone, because SetActualLS would clear
    // it. Otherwise the districts are tried in list order: if the second and third both hold
    // compartment 12, the second becomes current. If none holds it, the district stays null and
    // Select returns null.
    if (!GetActualLS() && GetActualLHC() && !(current && HasKey(*current, number))) {
        const auto holdsIt = [number](Tgis_LS& district) { return district.GetItemCislo(number) != nullptr; };
        if (auto* district = FirstChild<Tgis_LS>(GetActualLHC()->GetItems(), holdsIt))
            SetActualLS(district);
    }
    return Select<Tgis_Oddeleni, Tgis_LS>(number);
}

Tgis_Dilec* Tgis_ForestModel::GetDilecName(const QString& name)
{
    return Select<Tgis_Dilec, Tgis_Oddeleni>(name);
}

Tgis_Porost* Tgis_ForestModel::GetPorostName(const QString& name)
{
    return Select<Tgis_Porost, Tgis_Dilec>(name);
}

Tgis_PorostniSkupina* Tgis_ForestModel::GetSkupinaName(const QString& name)
{
    return Select<Tgis_PorostniSkupina, Tgis_Porost>(name);
}

Tgis_LHC* Tgis_ForestModel::CreateLHCCislo(int number)
{
    Tgis_LHC* found = GetLHCCislo(number);
    // AddNamed takes a name, so the number goes in as text, which Tgis_CisloForestUnit::SetName
    // can read back. FoundOrNew does not fit here, because the parent is the model and not a
    // cursor.
    return found ? found : cursors_.Set(AddNamed<Tgis_LHC>(QString::number(number)));
}

Tgis_LS* Tgis_ForestModel::CreateLSCislo(int number)
{
    return FoundOrNew<Tgis_LS, Tgis_LHC>(GetLSCislo(number), number);
}

Tgis_Oddeleni* Tgis_ForestModel::CreateOddeleniCislo(int number)
{
    return FoundOrNew<Tgis_Oddeleni, Tgis_LS>(GetOddeleniCislo(number), number);
}

Tgis_Dilec* Tgis_ForestModel::CreateDilecName(const QString& name)
{
    return FoundOrNew<Tgis_Dilec, Tgis_Oddeleni>(GetDilecName(name), name);
}

Tgis_Porost* Tgis_ForestModel::CreatePorostName(const QString& name)
{
    return FoundOrNew<Tgis_Porost, Tgis_Dilec>(GetPorostName(name), name);
}

Tgis_PorostniSkupina* Tgis_ForestModel::CreateSkupinaName(const QString& name)
{
    return FoundOrNew<Tgis_PorostniSkupina, Tgis_Porost>(GetSkupinaName(name), name);
}

Tgis_Porost* Tgis_ForestModel::CreatePorost(int lhc, int district, int compartment,
                                            const QString& subCompartment, const QString& stand)
{
    // The order matters, because each step leaves its unit current for the next. Levels that match
    // are kept: after 1, 2, 15, "A", "b", a call with 1, 2, 15, "A", "c" reuses the four units
    // above and adds just the stand "c".
    CreateLHCCislo(lhc);
    CreateLSCislo(district);
    CreateOddeleniCislo(compartment);
    CreateDilecName(subCompartment);
    return CreatePorostName(stand);
}

Tgis_PorostniSkupina* Tgis_ForestModel::CreateSkupina(int lhc, int district, int compartment,
                                                      const QString& subCompartment, const QString& stand,
                                                      const QString& group)
{
    CreatePorost(lhc, district, compartment, subCompartment, stand);
    return CreateSkupinaName(group);
}

std::vector<Tgis_Oddeleni*> Tgis_ForestModel::Compartments()
{
    // Asking for the list can change state: with no current management unit, GetOddCount and
    // FindOdds move the cursor too, and the levels below it are cleared.
    const Tgis_LHC* unit = GetActualLHC() ? GetActualLHC() : cursors_.Set(FindElementClass<Tgis_LHC>());
    std::vector<Tgis_Oddeleni*> compartments;
    for (const Tgis_LS* district : ChildrenOf<Tgis_LS>(unit ? unit->GetItems() : nullptr))
        std::ranges::copy(district->ItemsOf<Tgis_Oddeleni>(), std::back_inserter(compartments));
    return compartments;
}

Owned<TOwnerEntity> Tgis_ForestModel::FindOdds()
{
    Owned<TOwnerEntity> list = New<TOwnerEntity>();
    list->SetName("ODDS");
    for (Tgis_Oddeleni* compartment : Compartments())
        list->AddElement(compartment);
    return list;
}

void Tgis_ForestModel::UpdateAll()
{
    if (NoElements())
        return;
    // The units fit their rectangles first, so that ResetAndUpdate on the model runs when theirs
    // are up to date.
    for (Tgis_LHC* unit : ElementsOf<Tgis_LHC>())
        unit->UpdateAll();
    ResetAndUpdate();
}

void Tgis_ForestModel::Sort()
{
    SortChildren<Tgis_LHC>(this, &Tgis_LHC::GetCislo);
    for (Tgis_LHC* unit : ElementsOf<Tgis_LHC>())
        SortUnit(*unit);
}

void Tgis_ForestModel::SetRestriction(int code)
{
    for (Tgis_ForestUnit* unit : ElementsOf<Tgis_ForestUnit>())
        unit->SetRestriction(code);
}

} // namespace kib
