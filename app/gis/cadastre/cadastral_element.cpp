/*
 * Publishes what the pieces of the cadastre, and the parcels among them, hold or derive, and finds
 * parcel groups by number or comment. Owner and manager are found from the element's place in the
 * model and not copied, so moving an element changes what these properties give. Getters that lead
 * through the unit or the group use Via, with a fallback for a missing link where one is named.
 * The group searches use keys, which must change together with the values they are made from.
 */
#include "app/gis/cadastre/cadastral_element.h"

#include "app/gis/cadastre/land_properties.h"
#include "app/gis/cadastre/parcel_group.h"
#include "app/gis/support/units.h"
#include "kernel/reflection/name_map.h"
#include "platform/core/collation.h"

namespace kib {

using namespace land_properties;

namespace {

// An element that is no group gets 0, which is also the key of group 0, so FindNumber compares the
// number as well.
size_t GroupNumberKey(const TElement& element)
{
    const auto* group = As<Tgis_SkupinaParcel>(&element);
    return group ? group->GetCislo() : 0;
}

// The hash has to agree with SameText in FindComment: comments that it holds equal need the same
// key, or the search would miss them.
size_t GroupCommentKey(const TElement& element)
{
    const auto* group = As<Tgis_SkupinaParcel>(&element);
    return group ? NameHash()(group->GetComment()) : 0;
}

} // namespace

KIB_PUBLISH(Tgis_KatastralElement, "e_KatastrModel")
{
    p.Field("aID", &Self::FaID);
    p.Property("Cislo", &Self::GetCislo, &Self::SetCislo);
    p.Field("Barva", &Self::FBarva);
    p.Field("Znacka", &Self::FZnacka);
    PublishOwnerNumber(p, "Vlastnik");
    p.Property("Majitel", &Self::GetMajitel, &Self::SetMajitel).NotStored();
    p.Computed("SameMajitel", &Self::GetSameMajitel);
    PublishOwnerDetails(p);
    p.Property("OLH", &Self::GetOLH, &Self::SetOLH).NotStored();
    PublishManagerDetails(p);
    p.Computed("SameOLH", &Self::GetSameOLH);
}

void Tgis_KatastralElement::SetCislo(int number)
{
    // The same number keeps every key that the element has in its lists' indexes.
    if (number == FCislo)
        return;
    // Made before the assignment and alive until after it, so that it spans the old key and the
    // new one.
    const KeyChange change(*this);
    FCislo = number;
}

Tgis_Majitel* Tgis_KatastralElement::GetMajitel() const
{
    return OwnerOf<Tgis_Majitel>(this);
}

void Tgis_KatastralElement::SetMajitel(Tgis_Majitel* owner)
{
    // No field holds the owner. The move between the two is the whole change, and GetMajitel then
    // finds the new one.
    MoveElement(*this, OwnerOf<Tgis_Majitel>(this), owner);
}

TGis_OLH* Tgis_KatastralElement::GetOLH() const
{
    return OwnerOf<TGis_OLH>(this);
}

void Tgis_KatastralElement::SetOLH(TGis_OLH* manager)
{
    MoveElement(*this, OwnerOf<TGis_OLH>(this), manager);
}

KIB_PUBLISH(Tgis_ParcelaElement, "e_KatastrModel")
{
    PublishDerived(p, "Plocha", &Self::GetPlocha);
    PublishDerived(p, "Plocha_ha", &Self::GetPlocha_ha);
    p.Field("Vymera", &Self::FVymera);
    // Adds where Vymera replaces: 100 and then 50 written to an area of 0 give 150.
    p.Command("AddVymera", [](Self& self, double area) { self.FVymera += area; });
    PublishDerived(p, "KU_KOD", &Self::GetKU_KOD);
    PublishDerived(p, "KU_KOD_", &Self::GetKU_KOD_);
    PublishCadastralNames(p, &Self::GetKatastr);
    p.Computed("KU_Poznamka", Via(&Self::GetKatastr, &Tgis_Katastr::FPoznamka));
    p.Field("KATPAR_KOD", &Self::FKATPAR_KOD);
    // The setters do nothing in this class. They are virtual, and a member pointer calls the
    // override, so this publication also serves derived classes that take a new value.
    p.Property("SKUPAR_CIS", &Self::GetSKUPAR_CIS, &Self::SetSKUPAR_CIS).NotStored();
    p.Property("SKUPAR_Comment", &Self::GetSKUPAR_Comment, &Self::SetSKUPAR_Comment).NotStored();
    p.Field("KVAL_P", &Self::FKVAL_P);
    p.Property("Katastr", &Self::GetKatastr, &Self::SetKatastr).NotStored();
    p.Computed("Multiparcela", &Self::GetMultiparcela);
    p.Computed("MultiVymera", &Self::GetMultiVymera);
    p.Computed("KUOLH", &Self::GetKUOLH);
    p.Computed("IsKUOLH", [](Self& self) { return self.GetKUOLH() != nullptr; });
    p.Computed("KUMajitel", &Self::GetKUMajitel);
    p.Computed("IsKUMajitel", [](Self& self) { return self.GetKUMajitel() != nullptr; });
    p.Field("TEL_ID", &Self::FTEL_ID);
}

double Tgis_ParcelaElement::GetPlocha() const
{
    return ShapeArea(*this);
}

double Tgis_ParcelaElement::GetPlocha_ha() const
{
    // Goes through the virtual GetPlocha, so an override counts here too: 12 500 square metres
    // give 1.25.
    return GetPlocha() / kSquareMetresPerHectare;
}

int Tgis_ParcelaElement::GetKU_KOD() const
{
    // The fallback -1 keeps a missing unit apart from a unit whose number is still the default 0.
    return Via(&Self::GetKatastr, &Tgis_Katastr::GetCislo, -1)(*this);
}

int Tgis_ParcelaElement::GetKU_KOD_() const
{
    return Via(&Self::GetKatastr, &Tgis_Katastr::FCislo_, -1)(*this);
}

Tgis_Majitel* Tgis_ParcelaElement::GetKUMajitel() const
{
    // This is the unit's owner, whereas GetMajitel gives the parcel's own. IsKUMajitel tells
    // whether there is one.
    return Via(&Self::GetKatastr, &Tgis_Katastr::GetMajitel)(*this);
}

TGis_OLH* Tgis_ParcelaElement::GetKUOLH() const
{
    return Via(&Self::GetKatastr, &Tgis_Katastr::GetOLH)(*this);
}

int Tgis_ParcelaElement::GetSKUPAR_CIS() const
{
    // -1 rather than 0, because 0 is a number that a group can have.
    return Via(&Self::ParcelGroup, &Tgis_SkupinaParcel::GetCislo, -1)(*this);
}

QString Tgis_ParcelaElement::GetSKUPAR_Comment() const
{
    return Via(&Self::ParcelGroup, &Tgis_SkupinaParcel::GetComment)(*this);
}

KIB_PUBLISH(Tgis_SkupinyParcel, "e_KatastrModel") {}
KIB_PUBLISH(Tgis_KParcely, "e_KatastrModel") {}
KIB_PUBLISH(Tgis_Parcely, "e_KatastrModel") {}
KIB_PUBLISH(Tgis_ParCasti, "e_KatastrModel") {}

Tgis_SkupinaParcel* Tgis_SkupinyParcel::FindNumber(int number)
{
    return FindIndexed<Tgis_SkupinaParcel>(GroupNumberKey, number,
                                           [&](auto& group) { return group.GetCislo() == number; });
}

Tgis_SkupinaParcel* Tgis_SkupinyParcel::FindComment(const QString& comment)
{
    return FindIndexed<Tgis_SkupinaParcel>(GroupCommentKey, NameHash()(comment), [&](auto& group) {
        return SameText(group.GetComment(), comment);
    });
}

} // namespace kib
