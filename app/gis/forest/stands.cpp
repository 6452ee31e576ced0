/*
 * Connects stands and stand groups to their place in the forest tree and to parcel groups. A stand
 * group sits in a stand and takes from it what it lacks: the parcel group when it has no link of
 * its own, and property values when its own are empty. Several published properties of a group
 * read and write fields of its stand, so a change through one group shows in its siblings.
 * GetMajitel and GetOLH get their answers through the parcel group. A stand's categories and
 * statutes are kept as comma-separated lists.
 */
#include "app/gis/forest/stands.h"

#include "app/gis/cadastre/cadastral_unit.h"
#include "app/gis/cadastre/land_properties.h"
#include "app/gis/cadastre/parcel_group.h"
#include "app/gis/forest/unit_properties.h"
#include "geo/space/area_element.h"
#include "kernel/class_registry.h"
#include "platform/core/numbers.h"

namespace kib {

using namespace land_properties;
using namespace unit_properties;

namespace {

// Splitting an empty text would give one empty entry rather than none, and SetKAT would then turn
// an empty list and "10" into "10,".
QStringList EntriesOf(const QString& list)
{
    return list.isEmpty() ? QStringList() : list.split(u',');
}

// Whole entries are compared, so "1" is still added to "10,11", giving "10,11,1". An entry that is
// already there keeps its place.
void AppendEntry(QString& list, const QString& entry)
{
    if (!entry.isEmpty() && !EntriesOf(list).contains(entry))
        list += list.isEmpty() ? entry : u',' + entry;
}

Tgis_SkupinaParcel* OwnParcelGroup(const Tgis_PorostniSkupina& group)
{
    return OwnerThrough<TForest_ParcelDetailConnectionEntity, Tgis_SkupinaParcel>(&group);
}

const TAreaElement* AreaOf(const Tgis_PorostniSkupina& group)
{
    return As<TAreaElement>(group.GetGeometry());
}

quint8 ParcelCategory(const Tgis_SkupinaParcel& group)
{
    return static_cast<quint8>(group.FKATPAR_KOD);
}

template <class T>
void PublishLandLinks(Publisher<T>& p)
{
    p.Property("SkupinaParcel", &T::GetSkupinaParcel, &T::SetSkupinaParcel).NotStored();
    p.Computed("Majitel", &T::GetMajitel);
    p.Computed("OLH", &T::GetOLH);
}

} // namespace

KIB_PUBLISH(Tgis_PorostCollection, "e_LHCModel") {}
KIB_PUBLISH(Tgis_PorostniSkupinaCollection, "e_LHCModel") {}
KIB_PUBLISH(Tgis_TezbaCollection, "e_LHCModel") {}

KIB_PUBLISH(Tgis_UserCollection, "e_LHCModel")
{
    p.Method("FindUserID", &Self::FindUserID);
}

int Tgis_UserCollection::FindUserID()
{
    // The lowest free number from 1 up is taken, so gaps are filled: with 1, 2 and 4 in use the
    // result is 3. Nothing is reserved, so a second call gives the same number until an element
    // with that name is added.
    int number = 1;
    while (FindElementName(QString::number(number)))
        ++number;
    return number;
}

KIB_PUBLISH(Tgis_Porost, "e_LHCModel")
{
    const auto land = &Self::GetSkupinaParcel;
    PublishUnitsAbove(p, 4);
    PublishSurveyor(p);
    PublishSurveyorDetails(p);
    PublishAreas(p);
    PublishLandLinks(p);
    PublishDerived(p, "LHC", kLhcNumber);
    PublishDerived(p, "LS_Kod", kDistrictNumber);
    p.Computed("LHC_KZL", kLhcEnterpriseNumber);
    PublishDerived(p, "Oddeleni", kCompartmentNumber);
    PublishDerived(p, "Dilec", kSubCompartmentLetter);
    p.Property("Porost", &Self::GetPorost, [](Self& stand, QChar letter) {
         // A null letter becomes an empty name, not a text of one null character.
         stand.SetName(letter.isNull() ? QString() : QString(letter));
     }).NotStored();
    p.Alias("POR", "Porost");
    p.Field("HOS", &Self::FHOS);
    p.Property("HOS_Number", &Self::GetHOS_Number, &Self::SetHOS_Number);
    PublishDerived(p, "SK_PARC", Via(land, &Tgis_SkupinaParcel::GetCislo));
    p.Field("KVAL_P", &Self::FKVAL_P);
    PublishDerived(p, "KU_KOD", Via(land, &Tgis_SkupinaParcel::GetKU_KOD));
    PublishOwnerNumber(p, "VLASTNIK");
    PublishDerived(p, "KATPAR_KOD", Via(land, ParcelCategory));
    p.Field("KATS", &Self::FKATS);
    p.Property("KAT", &Self::GetKAT, &Self::SetKAT).NotStored();
    p.Command("NextKAT", &Self::AddKAT);
    p.Field("ZVL_STATUT", &Self::FZVL_STATUT);
    p.Command("NextZVL_STATUT", &Self::AddZVL_STATUT);
    p.Field("KAT_Poznamka", &Self::FKAT_Poznamka);
    p.Field("MultiKatastr", &Self::FMultiKatastr);
}

const ClassInfo* Tgis_Porost::ItemCollectionClass() const
{
    return &Tgis_PorostniSkupinaCollection::StaticClass();
}

const ClassInfo* Tgis_Porost::ItemElementClass() const
{
    return &Tgis_PorostniSkupina::StaticClass();
}

Tgis_ForestUnit* Tgis_Porost::GetParentUnit() const
{
    return OwnerThrough<Tgis_PorostCollection, Tgis_Dilec>(this);
}

double Tgis_Porost::GetPlocha() const
{
    // The stand's own shape takes precedence. Without one, the areas of its groups are added up,
    // so groups of 1.5 and 2.25 hectares give 3.75.
    return GetNoGeometry() ? Inherited::GetPlocha() : GeometryHectares();
}

Tgis_SkupinaParcel* Tgis_Porost::GetSkupinaParcel() const
{
    return OwnerThrough<TForest_ParcelConnectionEntity, Tgis_SkupinaParcel>(this);
}

void Tgis_Porost::SetSkupinaParcel(Tgis_SkupinaParcel* group)
{
    Tgis_SkupinaParcel* former = GetSkupinaParcel();
    if (former && former != group)
        former->RemovePorost(this);
    if (group)
        group->AddPorost(this);
}

Tgis_Majitel* Tgis_Porost::GetMajitel() const
{
    return Via(&Self::GetSkupinaParcel, &Tgis_SkupinaParcel::GetMajitel)(*this);
}

TGis_OLH* Tgis_Porost::GetOLH() const
{
    return Via(&Self::GetSkupinaParcel, &Tgis_SkupinaParcel::GetOLH)(*this);
}

int Tgis_Porost::GetHOS_Number() const
{
    return StrToIntDef(FHOS, 0);
}

// While properties are being restored, a number equal to the one read from the text leaves the
// text alone: 43 keeps "043", and 0 keeps "45a", which is no integer and reads as 0. A differing
// number, or a write at another time, replaces the text.
void Tgis_Porost::SetHOS_Number(int number)
{
    // Files hold both forms, and the number must not spoil a code such as "043" or "45a".
    if (!IsRestoringProperties() || number != GetHOS_Number())
        FHOS = QString::number(number);
}

void Tgis_Porost::SetKAT(const QString& category)
{
    if (category.isEmpty())
        return;
    // The chosen category moves to the front without being doubled: "A,B,C" with "C" becomes
    // "C,A,B", and with "D" it becomes "D,A,B,C".
    QStringList entries = EntriesOf(FKATS);
    entries.removeOne(category);
    entries.prepend(category);
    FKATS = entries.join(u',');
}

void Tgis_Porost::AddKAT(const QString& category)
{
    AppendEntry(FKATS, category);
}

void Tgis_Porost::AddZVL_STATUT(const QString& statute)
{
    AppendEntry(FZVL_STATUT, statute);
}

KIB_PUBLISH(Tgis_PorostniSkupina, "e_LHCModel")
{
    using Land = Tgis_SkupinaParcel;
    using Stand = Tgis_Porost;
    const auto land = &Self::GetSkupinaParcel;
    const auto stand = &Self::Get_Porost;
    // These values live in the stand. The same member pointer serves for reading and writing, so
    // setting one through a group changes it for all groups of that stand.
    const auto standField = [&](const char* name, QString Stand::*field, const char* fallback = "") {
        PublishVia(p, name, stand, field, field, fallback).Stored();
    };

    PublishUnitsAbove(p, 4);
    // This is the stand itself, while "Porost" below gives its letter.
    p.Property("_Porost", stand, &Self::Set_Porost).NotStored();
    PublishSurveyor(p);
    PublishDerived(p, "Plocha", &Self::GetPlocha);
    PublishDerived(p, "Vymera", &Self::GetVymera).Stored();
    PublishLandLinks(p);
    PublishDerived(p, "LHC", kLhcNumber);
    p.Computed("LHC_KZL", kLhcEnterpriseNumber);
    PublishDerived(p, "LS_Kod", kDistrictNumber);
    PublishDerived(p, "Oddeleni", kCompartmentNumber);
    PublishDerived(p, "Dilec", kSubCompartmentLetter);
    PublishDerived(p, "Porost", Via(stand, &Stand::GetPorost, u' '));
    PublishDerived(p, "SK_PARC", Via(land, &Land::GetCislo));
    PublishDerived(p, "KVAL_P", Via(AreaOf, &TAreaElement::GetFixedAreaIndex)).Stored();
    p.Computed("SameKVAL_P", Via(AreaOf, &TAreaElement::SameFixedAreaIndex));
    PublishDerived(p, "KU_KOD", Via(land, &Land::GetKU_KOD));
    p.Computed("KU_KOD_", Via(land, &Land::GetKU_KOD_));
    PublishCadastralNames(p, Via(land, &Land::GetKatastr));
    PublishDerived(p, "KATPAR_KOD", Via(land, ParcelCategory));
    p.Property("Skupina", &Self::GetSkupina, &Self::SetSkupina).NotStored();
    for (const char* name : {"PSK", "BZL", "OP", "JP"})
        p.Alias(name, "Skupina");
    p.Computed("PureSkupina", &Self::GetPureSkupina);
    standField("HOS", &Stand::FHOS, "0");
    PublishVia(p, "HOS_Number", stand, &Stand::GetHOS_Number, &Stand::SetHOS_Number).Stored();
    p.Field("VEK_ST", &Self::FVEK_ST);
    p.Alias("KOD_SRF", "Znacka");
    PublishOwnerNumber(p, "VLASTNIK").Stored();
    PublishOwnerDetails(p);
    PublishManagerDetails(p);
    standField("KATS", &Stand::FKATS);
    PublishVia(p, "KAT", stand, &Stand::GetKAT, &Stand::SetKAT);
    p.Command("NextKAT", WriteVia<Self, QString>(stand, &Stand::AddKAT));
    standField("ZVL_STATUT", &Stand::FZVL_STATUT);
    p.Command("NextZVL_STATUT", WriteVia<Self, QString>(stand, &Stand::AddZVL_STATUT));
    standField("KAT_Poznamka", &Stand::FKAT_Poznamka);
    p.Computed("LV", Via(land, &Land::GetLV));
    p.Computed("LVc", Via(land, &Land::GetLVc));
    PublishSurveyorDetails(p);
    p.Field("LVS", &Self::FLVS);
    p.Field("Stav", &Self::FStav);
    p.Field("Stav_ID", &Self::FStav_ID);
    p.Field("Stav_ROK", &Self::FStav_ROK);
    p.Field("Stav_Mesic", &Self::FStav_Mesic);
}

Tgis_Porost* Tgis_PorostniSkupina::Get_Porost() const
{
    return OwnerThrough<Tgis_PorostniSkupinaCollection, Tgis_Porost>(this);
}

void Tgis_PorostniSkupina::Set_Porost(Tgis_Porost* stand)
{
    const Tgis_Porost* former = Get_Porost();
    // The new stand's collection is made if it is missing, while the old one is just looked up.
    // The group's own parcel link is not touched; a group without one takes on the parcel group of
    // the new stand.
    MoveElement(*this, former ? former->GetItems() : nullptr, stand ? &stand->CheckItems() : nullptr);
}

Tgis_SkupinaParcel* Tgis_PorostniSkupina::GetSkupinaParcel() const
{
    Tgis_SkupinaParcel* own = OwnParcelGroup(*this);
    return own ? own : Via(&Self::Get_Porost, &Tgis_Porost::GetSkupinaParcel)(*this);
}

// Keeps a link of the group's own just where it differs from the stand's. If the stand has no
// parcel group, setting G1 gives it to the stand, and its other groups without a link inherit it.
// Setting G2 on a sibling then leaves the stand at G1, stores G2 on the sibling and sets
// FMultiKatastr.
void Tgis_PorostniSkupina::SetSkupinaParcel(Tgis_SkupinaParcel* group)
{
    Tgis_SkupinaParcel* ownLink = group;
    if (Tgis_Porost* stand = Get_Porost()) {
        if (!stand->GetSkupinaParcel()) {
            stand->SetSkupinaParcel(group);
            stand->FMultiKatastr = false;
        }
        // The stand is asked again because the block above may just have linked it.
        if (stand->GetSkupinaParcel() == group)
            ownLink = nullptr;
        else
            stand->FMultiKatastr = true;
    }
    // An own link that is outdated or no longer needed must go, since GetSkupinaParcel would keep
    // preferring it to the stand's.
    if (Tgis_SkupinaParcel* former = OwnParcelGroup(*this); former && former != ownLink)
        former->RemoveSkupina(this);
    if (ownLink)
        ownLink->AddSkupina(this);
}

Tgis_Majitel* Tgis_PorostniSkupina::GetMajitel() const
{
    return Via(&Self::GetSkupinaParcel, &Tgis_SkupinaParcel::GetMajitel)(*this);
}

TGis_OLH* Tgis_PorostniSkupina::GetOLH() const
{
    return Via(&Self::GetSkupinaParcel, &Tgis_SkupinaParcel::GetOLH)(*this);
}

// Must agree with GetPropertyByName, so a name that the stand alone knows counts as present.
bool Tgis_PorostniSkupina::HasPropertyByName(const QString& name)
{
    return Inherited::HasPropertyByName(name) || (Get_Porost() && Get_Porost()->HasPropertyByName(name));
}

Value Tgis_PorostniSkupina::GetPropertyByName(const QString& name)
{
    Value own = Inherited::GetPropertyByName(name);
    // The number 0 does not count as empty and so hides the stand's value; a missing value or an
    // empty text lets it through.
    const bool empty = own.IsNone() || (own.GetType() == Value::Type::Text && own.ToText().isEmpty());
    if (Tgis_Porost* stand = empty ? Get_Porost() : nullptr) {
        if (Value inherited = stand->GetPropertyByName(name); !inherited.IsNone())
            return inherited;
    }
    return own;
}

} // namespace kib
