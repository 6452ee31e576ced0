/*
 * Holds the owners and forest managers of the cadastre and the lists that find, create or copy
 * them. Each search in a list also records its result as the actual one, null if nothing matched,
 * and the Create methods rely on that: they search, fill the gap if needed and return the actual
 * entry. Owners are found by a hashed key, so their number changes through SetCislo; managers are
 * found by walking the list, so their identifier is a plain field.
 */
#include "app/gis/cadastre/owners.h"

#include "app/gis/cadastre/register_records.h"
#include "app/gis/support/model_tree.h"
#include "app/gis/support/publishing.h"
#include "kernel/class_registry.h"
#include "platform/core/collation.h"
#include "platform/core/numbers.h"

namespace kib {
namespace {

size_t OwnerKey(const TElement& element)
{
    const auto* owner = As<Tgis_Majitel>(&element);
    // Different numbers can share a hash, so GetMajitelCislo compares the numbers too.
    return owner ? qHash(owner->GetCislo()) : 0;
}

} // namespace

KIB_PUBLISH(Tgis_Majitel, "e_KatastrModel")
{
    p.Computed("FullName", &Self::GetFullName);
    p.Property("Cislo", &Self::GetCislo, &Self::SetCislo);
    p.Property("MAJ_DRUH", &Self::GetMAJ_DRUH, &Self::SetMAJ_DRUH);
    p.Property("MAJ_KOD", &Self::GetMAJ_KOD, &Self::SetMAJ_KOD);
    p.Field("Jmeno", &Self::FJmeno);
    p.Field("Prijmeni", &Self::FPrijmeni);
    p.Field("Adresa", &Self::FAdresa);
    p.Field("Comment", &Self::FComment);
    p.Field("SwapJmeno", &Self::FSwapJmeno);
    p.Field("FullNameToName", &Self::FFullNameToName);
    p.Field("AdresaToName", &Self::FAdresaToName);
    p.Field("FixMaj", &Self::FFixMaj);
    p.Computed("Tel", &Self::GetTel);
    p.Computed("Multimajitel", &Self::GetMultimajitel);
    p.Command("SetBy", &Self::SetBy);
}

void Tgis_Majitel::SetCislo(const QString& number)
{
    // Has to stand before the assignment, while the old number still gives the old key.
    const KeyChange change(*this);
    FCislo = number;
}

int Tgis_Majitel::GetMAJ_DRUH() const
{
    // Unless FFixMaj is set, the kind is the first character of the number and the code is the
    // rest: "3125" gives 3 and "125". An empty number, or one that starts with a letter, gives
    // kind 0.
    return FFixMaj ? FMAJ_DRUH : StrToIntDef(FCislo.left(1), 0);
}

QString Tgis_Majitel::GetMAJ_KOD() const
{
    if (FFixMaj)
        return FMAJ_KOD;
    // A number of one character has no code left, so "3" gives "0".
    return FCislo.size() > 1 ? FCislo.mid(1) : "0";
}

QString Tgis_Majitel::GetFullName() const
{
    return FSwapJmeno ? FPrijmeni + u' ' + FJmeno : FJmeno + u' ' + FPrijmeni;
}

QString Tgis_Majitel::GetName() const
{
    if (!FFullNameToName)
        return FCislo;
    // FAdresaToName has an effect just together with FFullNameToName.
    return FAdresaToName ? GetFullName() + u' ' + FAdresa : GetFullName();
}

tgis_Tel* Tgis_Majitel::GetTel() const
{
    return OwnerOf<tgis_Tel>(this);
}

bool Tgis_Majitel::GetMultimajitel() const
{
    return GetTel() && GetTel()->GetOwnersCount() > 1;
}

void Tgis_Majitel::SetBy(TElement* source)
{
    // An ownership record leads to the person that owns it; otherwise the source has to be a
    // person itself. With neither, the owner stays unchanged.
    const auto* person =
        Is<Tgis_Vlastnictvi>(source) ? OwnerOf<Tgis_Person>(source) : As<Tgis_Person>(source);
    if (!person)
        return;
    // Through the setter, so that an owner already in a list can be found by the new number.
    SetCislo(person->GetName());
    // FNAZEV, where there is one, takes the place of the first name.
    FJmeno = person->FNAZEV.isEmpty() ? person->FJMENO : person->FNAZEV;
    FPrijmeni = person->FPRIJMENI;
    FAdresa = person->GetAdresa_Full();
}

KIB_PUBLISH(Tgis_Majitele, "e_KatastrModel")
{
    // A command gives nothing back; the result is read from ActualMajitel.
    p.Command("FindMajitelCislo", &Self::GetMajitelCislo);
    p.Field("ActualMajitel", &Self::FActualMajitel).NotStored();
    PublishSwitch(p, "SortByCislo", &Self::SortByCislo);
    p.Method("GetMajitelCislo", &Self::GetMajitelCislo, {"Value"});
    p.Method("CreateMajitelCislo", &Self::CreateMajitelCislo, {"Value"});
    p.Method("CreateMajitelByMajitel", &Self::CreateMajitelByMajitel, {"Value"});
}

Tgis_Majitel* Tgis_Majitele::GetMajitelCislo(const QString& number)
{
    FActualMajitel = FindIndexed<Tgis_Majitel>(
        OwnerKey, qHash(number), [&](const Tgis_Majitel& owner) { return owner.GetCislo() == number; });
    return FActualMajitel;
}

Tgis_Majitel* Tgis_Majitele::CreateMajitelCislo(const QString& number)
{
    // The search has already set FActualMajitel, so a hit needs no more work.
    if (!GetMajitelCislo(number)) {
        FActualMajitel = Add<Tgis_Majitel>();
        FActualMajitel->SetCislo(number);
    }
    return FActualMajitel;
}

Tgis_Majitel* Tgis_Majitele::CreateMajitelByMajitel(Tgis_Majitel* owner)
{
    // An owner already in this list is returned as it is, and FActualMajitel does not change.
    if (!owner || Contains(owner))
        return owner;
    // The number decides. An entry that has it is returned with its own name and address;
    // otherwise a copy joins the list and the source stays where it was.
    if (!GetMajitelCislo(owner->GetCislo()))
        FActualMajitel = As<Tgis_Majitel>(Adopt(CreateElementCopy(owner)));
    return FActualMajitel;
}

void Tgis_Majitele::SortByCislo()
{
    // Numbers of owners are texts and are compared as such.
    SortChildren<Tgis_Majitel>(this, &Tgis_Majitel::GetCislo, TextLess());
}

KIB_PUBLISH(TGis_OLH, "e_KatastrModel")
{
    p.Field("OLH_ID", &Self::FOLH_ID);
    p.Field("OLH_PR_TIT", &Self::FOLH_PR_TIT);
    p.Computed("FullName", &Self::GetFullName);
    p.Field("Jmeno", &Self::FJmeno);
    p.Field("Prijmeni", &Self::FPrijmeni);
    p.Field("Adresa", &Self::FAdresa);
    p.Field("Comment", &Self::FComment);
}

KIB_PUBLISH(TGis_OLHs, "e_KatastrModel")
{
    p.Command("FindOLH_ID", &Self::GetOLH_ID);
    p.Field("ActualOLH", &Self::FActualOLH);
    p.Method("GetOLH_ID", &Self::GetOLH_ID, {"Value"});
    p.Method("CreateOLH_ID", &Self::CreateOLH_ID, {"Value"});
    p.Method("CreateOLHByOLH", &Self::CreateOLHByOLH, {"Value"});
}

TGis_OLH* TGis_OLHs::GetOLH_ID(const QString& id)
{
    // The comparison is exact, and of several managers with one identifier the first wins.
    FActualOLH = FirstChild<TGis_OLH>(this, [&](const TGis_OLH& manager) { return manager.FOLH_ID == id; });
    return FActualOLH;
}

TGis_OLH* TGis_OLHs::CreateOLH_ID(const QString& id)
{
    if (!GetOLH_ID(id)) {
        FActualOLH = Add<TGis_OLH>();
        FActualOLH->FOLH_ID = id;
    }
    return FActualOLH;
}

TGis_OLH* TGis_OLHs::CreateOLHByOLH(TGis_OLH* manager)
{
    if (!manager || Contains(manager))
        return manager;
    // As with owners, the identifier alone decides whether a copy is made.
    if (!GetOLH_ID(manager->FOLH_ID))
        FActualOLH = As<TGis_OLH>(Adopt(CreateElementCopy(manager)));
    return FActualOLH;
}

} // namespace kib
