/*
 * Holds the behaviour shared by units at all levels of the forest tree: links upward, children,
 * areas, rectangles, surveyors and lookup by number. Questions about the levels above follow
 * GetParentUnit until a unit of the wanted class turns up. Work on the levels below goes through
 * the child collection, whose class a divided level supplies, and virtual calls carry it on from
 * child to child. Numbered units derive their name from the number, so the two cannot differ.
 */
#include "app/gis/forest/forest_unit.h"

#include "app/gis/forest/divisions.h"
#include "app/gis/forest/surveyors.h"
#include "app/gis/support/publishing.h"
#include "app/gis/support/units.h"
#include "platform/core/error.h"
#include "platform/core/numbers.h"

namespace kib {
namespace {

// The walk starts at the parent, so a unit is not found as its own ancestor. It ends with null at
// the first missing link.
template <class T>
T* UnitAbove(const Tgis_ForestUnit& unit)
{
    Tgis_ForestUnit* above = unit.GetParentUnit();
    while (above && !Is<T>(above))
        above = above->GetParentUnit();
    return static_cast<T*>(above);
}

// Elements without a number share key 0 with units numbered 0, so the key alone cannot identify a
// unit, and GetItemCislo passes an exact test with it.
size_t NumberKey(const TElement& element)
{
    const auto* unit = As<Tgis_CisloForestUnit>(&element);
    return unit ? unit->GetCislo() : 0;
}

} // namespace

KIB_PUBLISH(Tgis_ForestUnit, "e_LHCModel")
{
    p.Field("VOQ_ID", &Self::FVOQ_ID);
    p.Field("VOQ_IDS", &Self::FVOQ_IDS);
    p.Field("Barva", &Self::FBarva);
    p.Field("Znacka", &Self::FZnacka);
    p.Property("Restriction", &Self::GetRestriction, &Self::SetRestriction).NotStored();
}

KIB_PUBLISH(Tgis_Etaz, "e_LHCModel") {}

KIB_PUBLISH(Tgis_ForestModelCollection, "e_LHCModel")
{
    p.Method("GetForestUnit", &Self::GetForestUnit, {"Index"});
}

Tgis_Dilec* Tgis_ForestUnit::Get_Dilec() const
{
    return UnitAbove<Tgis_Dilec>(*this);
}

Tgis_Oddeleni* Tgis_ForestUnit::Get_Oddeleni() const
{
    return UnitAbove<Tgis_Oddeleni>(*this);
}

Tgis_LS* Tgis_ForestUnit::Get_LS() const
{
    return UnitAbove<Tgis_LS>(*this);
}

Tgis_LHC* Tgis_ForestUnit::Get_LHC() const
{
    return UnitAbove<Tgis_LHC>(*this);
}

double Tgis_ForestUnit::GeometryHectares() const
{
    // A shape of 25,000 square metres gives 2.5.
    return ShapeArea(*this) / kSquareMetresPerHectare;
}

double Tgis_ForestUnit::GeometryFixedArea() const
{
    return ShapeFixedArea(*this);
}

// The highest surveyor wins: when a compartment and a stand in it both have one, asking the stand
// yields the compartment. The recursion goes no higher than a parent without a survey level, and
// the unit's own surveyor counts if nothing above has one.
const Tgis_ForestUnit* Tgis_ForestUnit::GetSurveyedUnit() const
{
    const Tgis_ForestUnit* parent = GetParentUnit();
    if (const auto* above = parent && parent->SurveyLevel() ? parent->GetSurveyedUnit() : nullptr)
        return above;
    return OwnerOf<Tgis_Taxator>(this) ? this : nullptr;
}

Tgis_Taxator* Tgis_ForestUnit::Get_Taxator() const
{
    return OwnerOf<Tgis_Taxator>(GetSurveyedUnit());
}

QString Tgis_ForestUnit::GetVoqPro() const
{
    const Tgis_ForestUnit* unit = GetSurveyedUnit();
    return unit && unit->SurveyLevel() ? unit->SurveyLevel() : "?";
}

void Tgis_ForestUnit::PrefetchParts(int step) const
{
    if (step == 1)
        PrefetchBytes(this, sizeof(Tgis_ForestUnit));
    Inherited::PrefetchParts(step);
}

void Tgis_ForestUnit::Set_Taxator(Tgis_Taxator* surveyor)
{
    MoveElement(*this, OwnerOf<Tgis_Taxator>(this), surveyor);
}

void Tgis_ForestUnit::PriradTaxatora(Tgis_Taxator* surveyor, const ClassInfo& unitClass)
{
    // The class must be the same object, so a derived class does not match. Get_Taxator also sees
    // the surveyors of higher units, so a stand in a surveyed compartment is skipped.
    if (&Class() == &unitClass && !Get_Taxator())
        Set_Taxator(surveyor);
}

KIB_PUBLISH(Tgis_ItemsForestUnit, "e_LHCModel")
{
    p.Property("Items", &Self::GetItems, &Self::SetItems).NotStored();
    p.Computed("NoItems", &Self::GetNoItems);
    PublishSwitch(p, "UpdateAll", &Self::UpdateAll);
    p.Method("CheckItems", [](Self& unit) { unit.CheckItems(); });
    p.Method("GetItemName", &Self::GetItemName, {"Value"});
    p.Method("CreateItemName", &Self::CreateItemName, {"Value"});
}

Tgis_ForestModelCollection* Tgis_ItemsForestUnit::GetItems() const
{
    const ClassInfo* listClass = ItemCollectionClass();
    return listClass ? items_.Find(*listClass) : nullptr;
}

void Tgis_ItemsForestUnit::SetItems(Tgis_ForestModelCollection* items)
{
    if (const ClassInfo* listClass = ItemCollectionClass())
        items_.Replace(items, *listClass);
}

Tgis_ForestModelCollection& Tgis_ItemsForestUnit::CheckItems()
{
    const ClassInfo* listClass = ItemCollectionClass();
    if (!listClass)
        throw Error(ClassName() + " se dále nedělí");
    return items_.Ensure(*listClass);
}

bool Tgis_ItemsForestUnit::GetNoItems() const
{
    const TEntity* items = GetItems();
    return !items || items->NoElements();
}

Tgis_ForestUnit* Tgis_ItemsForestUnit::GetItemName(const QString& name) const
{
    TEntity* items = GetItems();
    return items ? As<Tgis_ForestUnit>(items->FindElementName(name)) : nullptr;
}

Tgis_ForestUnit* Tgis_ItemsForestUnit::CreateItemName(const QString& name)
{
    TEntity& items = CheckItems();
    // CheckItems tests the collection class, while the element class is dereferenced as it is, so
    // a level that overrides one must override both.
    return As<Tgis_ForestUnit>(items.AddNamed(*ItemElementClass(), name));
}

void Tgis_ItemsForestUnit::UpdateAll()
{
    if (GetNoItems())
        return;
    const bool followsChildren = GetNoGeometry();
    // Without the reset, the old extent of moved or removed children would stay in the rectangle.
    if (followsChildren)
        GetRect()->Reset();
    for (Tgis_ForestUnit* child : ItemsOf()) {
        // A child finishes its own rectangle before it is added to this one. Children are visited
        // even when this unit has a shape of its own.
        if (auto* divided = As<Tgis_ItemsForestUnit>(child))
            divided->UpdateAll();
        if (followsChildren)
            UpdateRect(child);
    }
}

double Tgis_ItemsForestUnit::GetPlocha() const
{
    return SumOverChildren<Tgis_ForestUnit>(GetItems(), &Tgis_ForestUnit::GetPlocha);
}

double Tgis_ItemsForestUnit::GetVymera() const
{
    return SumOverChildren<Tgis_ForestUnit>(GetItems(), &Tgis_ForestUnit::GetVymera);
}

void Tgis_ItemsForestUnit::SetRestriction(int code)
{
    Inherited::SetRestriction(code);
    for (Tgis_ForestUnit* child : ItemsOf())
        child->SetRestriction(code);
}

void Tgis_ItemsForestUnit::Set_Taxator(Tgis_Taxator* surveyor)
{
    Inherited::Set_Taxator(surveyor);
    // The call is virtual and repeats at each divided child, so the whole subtree is cleared, also
    // when surveyor is null.
    for (Tgis_ForestUnit* child : ItemsOf())
        child->Set_Taxator(nullptr);
}

void Tgis_ItemsForestUnit::PriradTaxatora(Tgis_Taxator* surveyor, const ClassInfo& unitClass)
{
    if (&Class() == &unitClass)
        return Inherited::PriradTaxatora(surveyor, unitClass);
    for (Tgis_ForestUnit* child : ItemsOf())
        child->PriradTaxatora(surveyor, unitClass);
}

KIB_PUBLISH(Tgis_CisloForestUnit, "e_LHCModel")
{
    p.Property("Cislo", &Self::GetCislo, &Self::SetCislo);
    p.Method("GetItemCislo", &Self::GetItemCislo, {"Value"});
    p.Method("CreateItemCislo", &Self::CreateItemCislo, {"Value"});
}

void Tgis_CisloForestUnit::SetCislo(int number)
{
    // This must exist before FCislo changes and last until after it, because the name and
    // NumberKey are both derived from that field.
    const KeyChange change(*this);
    FCislo = number;
}

void Tgis_CisloForestUnit::SetName(const QString& name)
{
    SetCislo(StrToIntDef(name, FCislo));
}

Tgis_CisloForestUnit* Tgis_CisloForestUnit::GetItemCislo(int number) const
{
    const auto matches = [number](const Self& unit) { return unit.FCislo == number; };
    // Compartments are found through the index on NumberKey, with no second try by scanning; other
    // lists are searched child by child.
    if (auto* compartments = As<Tgis_OddeleniCollection>(GetItems()))
        return compartments->FindIndexed<Self>(NumberKey, number, matches);
    return FirstChild<Self>(GetItems(), matches);
}

Tgis_CisloForestUnit* Tgis_CisloForestUnit::CreateItemCislo(int number)
{
    return As<Self>(CreateItemName(QString::number(number)));
}

} // namespace kib
