/*
 * Implements a parcel of the register, the searches among its parts, and the search for a parcel
 * in a list. Lookups by land register number or piece end in NextPart, which walks the elements in
 * order and tests them against a PartKey; their Create variants add a part only on a miss. The
 * group and the cadastral unit are read off the lists that hold the parcel, so a move means
 * leaving one list and joining another. Owner and manager lie on the parts: getters ask the first
 * part, setters write to all.
 */
#include "app/gis/cadastre/parcel.h"

#include "app/gis/cadastre/land_properties.h"
#include "app/gis/cadastre/parcel_group.h"
#include "app/gis/cadastre/parcel_part.h"

namespace kib {

using namespace land_properties;

namespace {

using Part = Tgis_ParcelaCast;

/// What a part is searched by; what is absent does not matter.
struct PartKey {
    std::optional<ParcelNumber> landRegister = {};
    std::optional<int> piece = {};
    std::optional<bool> gp = {};

    bool Matches(const Part& part) const
    {
        return (!landRegister || part.GetPKNumber() == *landRegister) && (!piece || part.FPK_Dil == *piece) &&
               (!gp || part.FGP == *gp);
    }
};

std::optional<bool> GpFilter(bool gp, bool useGP)
{
    // Without `useGP` the value of `gp` is dropped, so a caller passing false, false gets parts of
    // either kind.
    return useGP ? std::optional(gp) : std::nullopt;
}

Part* NextPart(const Tgis_Parcela& parcel, const Part* after, const PartKey& key)
{
    // A null or foreign `after` has no index here, so the walk starts at element 0; after the part
    // at index 2 it goes on at 3.
    for (TElement* element : parcel.ElementsView().subspan(parcel.IndexOf(after) + 1)) {
        if (auto* part = As<Part>(element); part && key.Matches(*part))
            return part;
    }
    return nullptr;
}

Part* FindOrCreatePartBy(Tgis_Parcela& parcel, const PartKey& key)
{
    Part* part = NextPart(parcel, nullptr, key);
    if (!part) {
        part = parcel.CreateParCast();
        // What the key leaves open becomes 0: CreateParcastDil(3) on a miss yields a part numbered
        // 0/0 with piece 3. On a hit the part is returned unchanged.
        part->SetPKNumber(key.landRegister.value_or(ParcelNumber()));
        part->FPK_Dil = key.piece.value_or(0);
    }
    return part;
}

template <class Holder>
bool HaveSame(const std::vector<Part*>& parts, Holder* (Part::*holderOf)() const)
{
    const Holder* reference = nullptr;
    for (const Part* part : parts) {
        const Holder* holder = (part->*holderOf)();
        // The reference stays null until a part has a holder, so leading gaps are skipped, but a
        // later gap counts as a difference. Holders null, A, A give true, while A, null gives
        // false. No parts at all give true.
        if (reference && holder != reference)
            return false;
        reference = holder;
    }
    return true;
}

size_t HashOf(ParcelNumber number)
{
    // The former unit is left out of the hash, because a search may not name one. Parcels that
    // differ only in it share a hash, and Matches tells them apart.
    return qHashMulti(0, number.number, number.subNumber);
}

size_t ParcelKey(const TElement& element)
{
    const auto* parcel = As<Tgis_Parcela>(&element);
    return parcel ? HashOf(parcel->GetNumber()) : 0;
}

} // namespace

Tgis_Parcela* FindParcel(ChildIndex* parcels, ParcelNumber number, std::optional<int> formerUnit)
{
    const auto matches = [&](const Tgis_Parcela& parcel) { return parcel.Matches(number, formerUnit); };
    // ParcelKey and HashOf must hash a number alike, or indexed parcels would not be found. The
    // sign counts in the hash, so a building plot is searched for by its negative number.
    return parcels ? parcels->FindIndexed<Tgis_Parcela>(ParcelKey, HashOf(number), matches) : nullptr;
}

KIB_PUBLISH(Tgis_Parcela, "e_KatastrModel")
{
    p.Field("KATUZE_KOD_PUV", &Self::FKATUZE_KOD_PUV);
    p.Alias("PARCIS", "Cislo");
    p.Computed("PARCISAbs", [](Self& parcel) { return std::abs(parcel.GetCislo()); });
    // Goes through the setter, unlike the plain fields around it, because the sub-number is part
    // of the search key.
    p.Property("PARPOD", &Self::GetPARPOD, &Self::SetPARPOD);
    p.Field("DRUH_CISLOVANI_PAR", &Self::FDRUH_CISLOVANI_PAR);
    p.Property("PAR_SKU_KN", &Self::GetPAR_SKU_KN, &Self::SetPAR_SKU_KN).NotStored();
    p.Field("LV", &Self::FLV);
    p.Property("SkupinaParcel", &Self::GetSkupinaParcel, &Self::SetSkupinaParcel).NotStored();
    p.Field("Kultura", &Self::FKultura);
    p.Field("Zpusob_Vyuziti", &Self::FZpusob_Vyuziti);
    p.Field("ParZar", &Self::FParZar);
    p.Field("PUPFL", &Self::FPUPFL);
    PublishFlagText(p, "ParZar_Text", &Self::FParZar);
    PublishFlagText(p, "PUPFL_Text", &Self::FPUPFL);
    p.Field("PK", &Self::FPK);

    p.Method("CreateParCast", &Self::CreateParCast);
    p.Method("GetFirstParCast", &Self::GetFirstParCast);
    p.Method("GetParcastPKCislo", &Self::GetParcastPKCislo, {"PKCis", "PKPod", "GP", "UseGP"});
    p.Method("GetParcastPKCisloDil", &Self::GetParcastPKCisloDil, {"PKCis", "PKPod", "PKDil", "GP", "UseGP"});
    p.Method("GetParcastDil", &Self::GetParcastDil, {"PKDil", "GP", "UseGP"});
    p.Method("GetParcastID", &Self::GetParcastID, {"ID"});
    p.Method("GetNextParcastPKCislo", &Self::GetNextParcastPKCislo,
             {"Parcast", "PKCis", "PKPod", "GP", "UseGP"});
    p.Method("GetNextParcastPKCisloDil", &Self::GetNextParcastPKCisloDil,
             {"Parcast", "PKCis", "PKPod", "PKDil", "GP", "UseGP"});
    p.Method("GetNextParcastDil", &Self::GetNextParcastDil, {"Parcast", "PKDil", "GP", "UseGP"});
    p.Method("CreateParcastPKCislo", &Self::CreateParcastPKCislo, {"PKCis", "PKPod"});
    p.Method("CreateParcastPKCisloDil", &Self::CreateParcastPKCisloDil, {"PKCis", "PKPod", "PKDil"});
    p.Method("CreateParcastDil", &Self::CreateParcastDil, {"PKDil"});
    p.Method("CreateParcastID", &Self::CreateParcastID, {"ID"});
    p.Method("GetParCastByXY", &Self::GetParCastByXY, {"X", "Y"});
}

Tgis_Parcela::Tgis_Parcela(ParcelNumber number, int formerUnit)
    : FKATUZE_KOD_PUV(formerUnit), FPARPOD(number.subNumber)
{
    // The number goes in while the parcel is still in no list, so no index can hold an older key
    // for it.
    SetCislo(number.number);
}

void Tgis_Parcela::SetPARPOD(int subNumber)
{
    // The guard has to exist before the assignment and last until after it, since the sub-number
    // is half of the key by which FindParcel looks.
    const KeyChange change(*this);
    FPARPOD = subNumber;
}

void Tgis_Parcela::SetName(const QString& name)
{
    const ParcelNumber parsed = ParcelNumber::Parse(name);
    SetPARPOD(parsed.subNumber);
    SetCislo(parsed.number);
}

bool Tgis_Parcela::Matches(ParcelNumber number, std::optional<int> formerUnit) const
{
    // A former unit of 0 is a value like any other here; only an absent one matches every parcel
    // of that number.
    return GetNumber() == number && (!formerUnit || FKATUZE_KOD_PUV == *formerUnit);
}

void Tgis_Parcela::SetPAR_SKU_KN(quint8 kind)
{
    // The kind is kept as the sign of the number plus FPK. Number 15 set to kind 4 becomes -15
    // with FPK true, and kind 2 turns it back into 15 with FPK false. Kinds 4 and 6 leave the same
    // state, so reading cannot tell them apart. Set the number first: a later SetCislo brings its
    // own sign.
    const bool buildingPlot = kind == 1 || kind == 4 || kind == 6;
    SetCislo(buildingPlot ? -std::abs(GetCislo()) : std::abs(GetCislo()));
    FPK = kind > 2;
}

Tgis_SkupinaParcel* Tgis_Parcela::GetSkupinaParcel() const
{
    return OwnerThrough<Tgis_Parcely, Tgis_SkupinaParcel>(this);
}

void Tgis_Parcela::SetSkupinaParcel(Tgis_SkupinaParcel* group)
{
    Tgis_SkupinaParcel* former = GetSkupinaParcel();
    // Setting the same group again must not take the parcel out and add it anew.
    if (group == former)
        return;
    // The parcel leaves its former group first, so that it never stands in two groups and
    // GetSkupinaParcel has one answer. A null `group` only takes it out.
    if (former)
        former->RemoveParcela(this);
    if (group)
        group->AddParcela(this);
}

Tgis_Katastr* Tgis_Parcela::GetKatastr() const
{
    return OwnerThrough<Tgis_KParcely, Tgis_Katastr>(this);
}

void Tgis_Parcela::SetKatastr(Tgis_Katastr* unit)
{
    const Tgis_Katastr* former = GetKatastr();
    if (unit == former)
        return;
    // The list needs no null check, because GetKatastr found the unit through that very list.
    if (former)
        former->GetParcely()->RemoveElement(this);
    if (unit)
        unit->AddParcela(this);
}

std::vector<Part*> Tgis_Parcela::Parts() const
{
    return ElementsOf<Part>();
}

Part* Tgis_Parcela::CreateParCast()
{
    // Adds a part without looking for an existing one; it has no number, piece or identifier from
    // here.
    return Add<Part>();
}

Part* Tgis_Parcela::GetFirstParCast() const
{
    // An empty key matches any part. The result is null for a parcel without parts.
    return NextPart(*this, nullptr, {});
}

Part* Tgis_Parcela::GetParCastByXY(double x, double y) const
{
    // Where parts overlap, the first in element order wins.
    return FirstChild<Part>(this, [&](Part& part) { return part.IsHitByXY(x, y, 0); });
}

Part* Tgis_Parcela::GetParcastID(const QString& id) const
{
    return FirstChild<Part>(this, [&](const Part& part) { return part.FaID == id; });
}

Part* Tgis_Parcela::GetParcastPKCislo(int number, int subNumber, bool gp, bool useGP) const
{
    return GetNextParcastPKCislo(nullptr, number, subNumber, gp, useGP);
}

Part* Tgis_Parcela::GetParcastPKCisloDil(int number, int subNumber, int piece, bool gp, bool useGP) const
{
    return GetNextParcastPKCisloDil(nullptr, number, subNumber, piece, gp, useGP);
}

Part* Tgis_Parcela::GetParcastDil(int piece, bool gp, bool useGP) const
{
    return GetNextParcastDil(nullptr, piece, gp, useGP);
}

Part* Tgis_Parcela::GetNextParcastPKCislo(Part* after, int number, int subNumber, bool gp, bool useGP) const
{
    // The piece is left open, so parts of the number match whatever their piece. To visit them
    // all, pass each result back as `after` until null comes.
    return NextPart(*this, after,
                    {.landRegister = ParcelNumber{number, subNumber}, .gp = GpFilter(gp, useGP)});
}

Part* Tgis_Parcela::GetNextParcastPKCisloDil(Part* after, int number, int subNumber, int piece, bool gp,
                                             bool useGP) const
{
    // The values are given by position and must follow the field order of PartKey: number, piece,
    // GP.
    return NextPart(*this, after, {ParcelNumber{number, subNumber}, piece, GpFilter(gp, useGP)});
}

Part* Tgis_Parcela::GetNextParcastDil(Part* after, int piece, bool gp, bool useGP) const
{
    return NextPart(*this, after, {.piece = piece, .gp = GpFilter(gp, useGP)});
}

Part* Tgis_Parcela::CreateParcastPKCislo(int number, int subNumber)
{
    // A part of that number with any piece will do; only a new one is sure to have piece 0.
    return FindOrCreatePartBy(*this, {.landRegister = ParcelNumber{number, subNumber}});
}

Part* Tgis_Parcela::CreateParcastPKCisloDil(int number, int subNumber, int piece)
{
    return FindOrCreatePartBy(*this, {.landRegister = ParcelNumber{number, subNumber}, .piece = piece});
}

Part* Tgis_Parcela::CreateParcastDil(int piece)
{
    return FindOrCreatePartBy(*this, {.piece = piece});
}

Part* Tgis_Parcela::CreateParcastID(const QString& id)
{
    Part* part = GetParcastID(id);
    if (!part) {
        part = CreateParCast();
        part->FaID = id;
    }
    return part;
}

double Tgis_Parcela::GetPlocha() const
{
    return SumOverChildren<Part>(this, &Part::GetPlocha);
}

double Tgis_Parcela::GetMultiVymera() const
{
    // Sums the stored FVymera of the parts, whereas GetPlocha sums what each part's own GetPlocha
    // returns.
    return SumOverChildren<Part>(this, &Part::FVymera);
}

Tgis_Majitel* Tgis_Parcela::GetMajitel() const
{
    // Only the first part is asked. With owners A and B this returns A, and GetSameMajitel tells
    // that it does not hold for the whole parcel.
    return Via(&Self::GetFirstParCast, &Part::GetMajitel)(*this);
}

void Tgis_Parcela::SetMajitel(Tgis_Majitel* owner)
{
    // The owner is kept on the parts alone: a parcel without parts remembers nothing, and a part
    // created later does not receive it.
    for (Part* part : Parts())
        part->SetMajitel(owner);
}

TGis_OLH* Tgis_Parcela::GetOLH() const
{
    return Via(&Self::GetFirstParCast, &Part::GetOLH)(*this);
}

void Tgis_Parcela::SetOLH(TGis_OLH* manager)
{
    for (Part* part : Parts())
        part->SetOLH(manager);
}

bool Tgis_Parcela::GetSameMajitel() const
{
    return HaveSame(Parts(), &Part::GetMajitel);
}

bool Tgis_Parcela::GetSameOLH() const
{
    return HaveSame(Parts(), &Part::GetOLH);
}

} // namespace kib
