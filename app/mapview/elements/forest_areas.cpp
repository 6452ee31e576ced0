/*
 * Publishes the areas and points of a forest map for reflection and works out which stand group a
 * marked area belongs to. That link is not a field: it is read from the area's owners, by way of
 * the collection class that CollectionClass() names, and it changes when the area moves to another
 * collection. The designation and the stand are then asked of the group found this way.
 */
#include "app/mapview/elements/forest_areas.h"

#include "kernel/reflection/publisher.h"

namespace kib {

KIB_PUBLISH(Tgis_UserAreaElement, "e_UserArea")
{
    p.Field("Druh", &Self::FDruh);
    p.Field("UserID", &Self::FUserID);
    // A file keeps the membership in the group's list.
    p.Property("_Skupina", &Self::Get_Skupina, &Self::Set_Skupina).NotStored();
    // Druh carries it.
    p.Redeclare("Group").NotStored();
}

KIB_PUBLISH(TTEZPlocha, "e_Tezba")
{
    p.Field("Zpusob", &Self::FZpusob);
    p.Field("Nalehavost", &Self::FNalehavost);
}

KIB_PUBLISH(TTEZBod, "e_Tezba")
{
    p.Field("Nalehavost", &Self::FNalehavost);
}

KIB_PUBLISH(TSRFPlocha, "e_Srafy") {}

KIB_PUBLISH(TSRFBod, "e_Srafy")
{
    p.Field("VEK_ST", &Self::FVEK_ST);
}

KIB_PUBLISH(Tgis_LT, "e_LT")
{
    p.Computed("Plocha", &Self::GetPlocha);
    p.Field("Vymera", &Self::FVymera);
    p.Field("LT", &Self::FLT);
    p.Field("SLT", &Self::FSLT);
    p.Field("LES_OBL", &Self::FLES_OBL);
    p.Field("LO_CAST", &Self::FLO_CAST);
    p.Field("Udrzba", &Self::FUdrzba);
    p.Field("Zmena", &Self::FZmena);
    p.Field("TVL", &Self::FTVL);
    p.Field("PLT", &Self::FPLT);
    // The part of PLT before its first hyphen: "12-3" gives "12", and a text without a hyphen
    // comes back whole.
    p.Computed("PLT_", &Self::GetPLT_);
    p.Field("PLT_Nazev", &Self::FPLT_Nazev);
    p.Field("CHS", &Self::FCHS);
    p.Field("PCHS", &Self::FPCHS);
}

TEntity* Tgis_UserAreaElement::Collection() const
{
    const auto owners = Owners();
    // An area can have several owners, so the first one of the right class counts; for a
    // TTEZPlocha that is a Tgis_TezbaCollection.
    const auto found = std::ranges::find_if(
        owners, [this](TEntity* owner) { return owner->InheritsFrom(CollectionClass()); });
    return found == owners.end() ? nullptr : *found;
}

Tgis_PorostniSkupina* Tgis_UserAreaElement::Get_Skupina() const
{
    return OwnerOf<Tgis_PorostniSkupina>(Collection());
}

void Tgis_UserAreaElement::Set_Skupina(Tgis_PorostniSkupina* group)
{
    TElement* collection = group ? group->FindElementClass(CollectionClass()) : nullptr;
    // The group gets its collection on first need. With a null group the target stays null, and
    // the area only leaves its old collection.
    if (group && !collection)
        collection = group->Adopt(CollectionClass().New());
    MoveElement(*this, Collection(), As<TEntity>(collection));
}

Tgis_Porost* Tgis_UserAreaElement::Get_Porost() const
{
    const Tgis_PorostniSkupina* group = Get_Skupina();
    return group ? group->Get_Porost() : nullptr;
}

QString Tgis_UserAreaElement::GetSkupina() const
{
    const Tgis_PorostniSkupina* group = Get_Skupina();
    return group ? group->GetSkupina() : QString();
}

double Tgis_LT::GetPlocha() const
{
    return ShapeArea(*this);
}

} // namespace kib
