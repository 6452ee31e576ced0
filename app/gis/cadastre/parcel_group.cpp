/*
 * Implements the group of parcels and single parts that links the cadastre to forest stands. Its
 * four lists come into being with the first addition, so readers must expect null lists and the
 * add methods go through Ensure. Questions about the sheet are answered by one representative
 * part; owner and manager come from the cadastral unit if it names one, and otherwise from that
 * part. Setters and uniformity checks run over Members, the parcels and parts together.
 */
#include "app/gis/cadastre/parcel_group.h"

#include "app/gis/cadastre/cadastral_unit.h"
#include "app/gis/cadastre/parcel.h"
#include "app/gis/cadastre/parcel_part.h"
#include "app/gis/support/publishing.h"

namespace kib {
namespace {

template <class List>
void AddOnce(ChildList<List>& links, TElement* element)
{
    // The null test comes first so that a null element does not bring an empty list into being. A
    // repeated element is ignored, which keeps one removal enough to end a link.
    if (element && !links.Ensure().Contains(element))
        links.Ensure().AddElement(element);
}

} // namespace

KIB_PUBLISH(TForest_ParcelConnectionEntity, "e_LHCModelSupport") {}
KIB_PUBLISH(TForest_ParcelDetailConnectionEntity, "e_LHCModelSupport") {}

KIB_PUBLISH(Tgis_SkupinaParcel, "e_KatastrModel")
{
    p.Property("Parcely", &Self::GetParcely, &Self::SetParcely).NotStored();
    // The four Next commands are the add methods: each use adds one element and leaves the rest of
    // the list in place.
    p.Command("NextParcela", &Self::AddParcela);
    p.Property("ParCasti", &Self::GetParCasti, &Self::SetParCasti).NotStored();
    p.Command("NextParCast", &Self::AddParCast);
    p.Property("Porosty", &Self::GetPorosty, &Self::SetPorosty).NotStored();
    p.Property("Skupiny", &Self::GetSkupiny, &Self::SetSkupiny).NotStored();
    p.Command("NextPorost", &Self::AddPorost);
    p.Command("NextSkupina", &Self::AddSkupina);
    PublishSwitch(p, "Disconnect", &Self::Disconnect);
    p.Computed("ForestConnected", &Self::GetForestConnected);
    p.Computed("NoPorosty", &Self::GetNoPorosty);
    p.Computed("NoSkupiny", &Self::GetNoSkupiny);
    p.Property("Comment", &Self::GetComment, &Self::SetComment);
    p.Computed("NoParcela", &Self::GetNoParcela);
    p.Computed("NoParcast", &Self::GetNoParcast);
    p.Computed("LV", &Self::GetLV);
    p.Computed("LVc", &Self::GetLVc);

    p.Method("GetParcelaCislo", &Self::GetParcelaCislo, {"Parcis", "Parpod", "KatuzeKodPuv"});
    p.Method("CreateParcelaCislo", &Self::CreateParcelaCislo, {"Parcis", "Parpod", "KatuzeKodPuv"});
    p.Method("GetFirstParCast", &Self::GetFirstParCast);
    p.Method("RemoveParcela", &Self::RemoveParcela, {"E"});
    p.Method("RemoveParCast", &Self::RemoveParCast, {"E"});
    p.Method("RemovePorost", &Self::RemovePorost, {"E"});
    p.Method("RemoveSkupina", &Self::RemoveSkupina, {"E"});
}

void Tgis_SkupinaParcel::SetComment(const QString& comment)
{
    // Groups are looked up by comment as well as by number, so the change is guarded like the
    // sub-number of a parcel.
    const KeyChange change(*this);
    FComment = comment;
}

void Tgis_SkupinaParcel::AddParcela(Tgis_Parcela* parcel)
{
    // This does not take the parcel out of another group; Tgis_Parcela::SetSkupinaParcel does that
    // before it calls here.
    if (parcel)
        parcels_.Ensure().AddAndUpdateRect(parcel);
}

Tgis_Parcela* Tgis_SkupinaParcel::GetParcelaCislo(int number, int subNumber, int formerUnit) const
{
    // The plain int always fills the optional, so -1 searches for a former unit of -1.
    return FindParcel(GetParcely(), {number, subNumber}, formerUnit);
}

Tgis_Parcela* Tgis_SkupinaParcel::CreateParcelaCislo(int number, int subNumber, int formerUnit)
{
    Tgis_Parcela* found = GetParcelaCislo(number, subNumber, formerUnit);
    // A parcel that differs only in the former unit is no match: with 15/2 of unit 0 present,
    // asking for 15/2 of unit 7 creates a second parcel.
    return found ? found : parcels_.Ensure().Add<Tgis_Parcela>(ParcelNumber{number, subNumber}, formerUnit);
}

void Tgis_SkupinaParcel::AddParCast(Tgis_ParcelaCast* part)
{
    if (part)
        parts_.Ensure().AddAndUpdateRect(part);
}

Tgis_ParcelaCast* Tgis_SkupinaParcel::GetFirstParCast() const
{
    // Single parts take precedence over whole parcels. Of the parcels only the first is asked, so
    // if it has no parts the result is null, even when the second has some.
    if (!GetNoParcast())
        return As<Tgis_ParcelaCast>(GetParCasti()->Get(0));
    const auto* parcel = GetNoParcela() ? nullptr : As<Tgis_Parcela>(GetParcely()->Get(0));
    return parcel ? parcel->GetFirstParCast() : nullptr;
}

int Tgis_SkupinaParcel::GetLV() const
{
    // Goes from the part up to its parcel, even where the group holds that parcel as a whole.
    return Via(&Self::GetFirstParCast, Via(&Tgis_ParcelaCast::GetParcela, &Tgis_Parcela::FLV))(*this);
}

int Tgis_SkupinaParcel::GetLVc() const
{
    return Via(&Self::GetFirstParCast, &Tgis_ParcelaCast::FLVC)(*this);
}

void Tgis_SkupinaParcel::AddPorost(TElement* stand)
{
    AddOnce(stands_, stand);
}

void Tgis_SkupinaParcel::AddSkupina(TElement* standGroup)
{
    AddOnce(standGroups_, standGroup);
}

void Tgis_SkupinaParcel::Disconnect()
{
    // Dropping the lists ends the links, and GetForestConnected turns false. A later AddPorost or
    // AddSkupina starts a new list.
    SetPorosty(nullptr);
    SetSkupiny(nullptr);
}

Tgis_Katastr* Tgis_SkupinaParcel::GetKatastr() const
{
    return OwnerThrough<Tgis_SkupinyParcel, Tgis_Katastr>(this);
}

std::vector<Tgis_KatastralElement*> Tgis_SkupinaParcel::Members() const
{
    // Either list may be null and then contributes nothing. The result is a copy of the pointers,
    // so the setters can walk it whatever happens to the lists meanwhile.
    auto members = ChildrenOf<Tgis_KatastralElement>(GetParcely());
    std::ranges::copy(ChildrenOf<Tgis_KatastralElement>(GetParCasti()), std::back_inserter(members));
    return members;
}

Tgis_Majitel* Tgis_SkupinaParcel::GetMajitel() const
{
    // An owner given for the cadastral unit overrides those of the parts.
    Tgis_Majitel* ofUnit = GetKUMajitel();
    return ofUnit ? ofUnit : Via(&Self::GetFirstParCast, &Tgis_ParcelaCast::GetMajitel)(*this);
}

void Tgis_SkupinaParcel::SetMajitel(Tgis_Majitel* owner)
{
    // Writes to the parcels and parts only. While GetKUMajitel returns an owner, GetMajitel goes
    // on returning that one.
    for (Tgis_KatastralElement* member : Members())
        member->SetMajitel(owner);
}

bool Tgis_SkupinaParcel::GetSameMajitel() const
{
    // Both tests are needed. If one parcel belongs wholly to A and the next wholly to B, each is
    // uniform in itself, and only the comparison with the group's owner gives false. An empty
    // group counts as uniform.
    return std::ranges::all_of(Members(), [owner = GetMajitel()](const Tgis_KatastralElement* member) {
        return member->GetSameMajitel() && member->GetMajitel() == owner;
    });
}

TGis_OLH* Tgis_SkupinaParcel::GetOLH() const
{
    TGis_OLH* ofUnit = GetKUOLH();
    return ofUnit ? ofUnit : Via(&Self::GetFirstParCast, &Tgis_ParcelaCast::GetOLH)(*this);
}

void Tgis_SkupinaParcel::SetOLH(TGis_OLH* manager)
{
    for (Tgis_KatastralElement* member : Members())
        member->SetOLH(manager);
}

bool Tgis_SkupinaParcel::GetSameOLH() const
{
    return std::ranges::all_of(Members(), [manager = GetOLH()](const Tgis_KatastralElement* member) {
        return member->GetSameOLH() && member->GetOLH() == manager;
    });
}

} // namespace kib
