/*
 * Sums up, corrects or filters a compartment by owner. The first walker turns each stand into a
 * record under its owner and adds its figures to the totals, with two hashes that stand in for
 * repeated searches of the lists. The second passes an owner from non-forest land up to a stand
 * without groups. The filter works from the bottom of the tree upwards and reads the transformed
 * owners, so these must be set before it runs.
 */
#include "app/forest/stands/owner_walkers.h"

#include "app/codelists/books/owners.h"
#include "app/codelists/tables/lookups.h"
#include "app/forest/base/text_helpers.h"
#include "app/forest/tree/all.h"
#include "app/forest/tree/publishing.h"
#include "kernel/reflection/publisher.h"

namespace kib {

namespace {

// The separator keeps the parts apart: kind 1 with code 23 and kind 12 with code 3 would otherwise
// give the same key.
QString OwnerKey(const QString& kind, const QString& code)
{
    return TrimControls(kind) + u'\x1f' + TrimControls(code);
}

// Records already in the list and stands met on the walk both get their key here, so that they can
// be compared. The owner is part of it.
QString StandKey(int kind, const QString& code, int compartment, const QString& subCompartment,
                 const QString& stand)
{
    return QString::number(kind) + u'\x1f' + code + u'\x1f' + QString::number(compartment) + u'\x1f' +
           subCompartment + u'\x1f' + stand;
}

/// Frees, from the last to the first, the elements of the collection that match.
template <class T>
void FreeFromLast(TypedSet<T>* set, const std::function<bool(T&)>& matches)
{
    // The loop runs over its own copy of the pointers, so freeing an element does not disturb it.
    const std::vector<T*> items = set->Items();
    for (auto item = items.rbegin(); item != items.rend(); ++item) {
        if (matches(**item))
            set->FreeElement(*item);
    }
}

} // namespace

KIB_PUBLISH(TVyberMajiteleOr, "Dtb_les")
{
    p.Property("MajetkyMN", &Self::GetMajetkyMN, &Self::SetMajetkyMN).NotStored();
}

KIB_PUBLISH(TPresunMajiteleZBezlesiDoPorostu, "Dtb_les")
{
    p.Field("BylaProvedenaZmenaMajitele", &Self::FBylaProvedenaZmenaMajitele).NotStored();
}

// Both caches hold pointers to owners of the list, so they are dropped whenever a list is set. An
// owner must not be freed while the walker still uses the list; setting the list again rebuilds
// the cache.
void TVyberMajiteleOr::SetMajetkyMN(TmajetkyMN* owners)
{
    FMajetkyMN = owners;
    owners_.clear();
    stands_.clear();
    if (!owners)
        return;
    // Later records win, as a search from the end would find them.
    for (Tmajetky* owner : owners->Items())
        owners_.insert(OwnerKey(owner->FMAJ_DRUH, owner->FMAJ_KOD), owner);
}

// Looks in the cache first. A new owner is entered in both the list and the cache, so the next
// stand with the same kind and code finds it.
Tmajetky& TVyberMajiteleOr::OwnerOf(int kind, const QString& code, const TPorost& stand)
{
    const QString kindText = QString::number(kind);
    const QString key = OwnerKey(kindText, code);
    if (Tmajetky* listed = owners_.value(key))
        return *listed;
    Tmajetky* owner = FMajetkyMN->AddNew(kindText + "-" + code);
    owner->FMAJ_DRUH = kindText;
    owner->FMAJ_KOD = code;
    // The manager comes from the stand that caused the entry; later stands of this owner do not
    // change it.
    owner->FODB_SPR = const_cast<TPorost&>(stand).GetPropertyStringByName("OLH_XML");
    if (Dataset* table = CodeTableOf(const_cast<TPorost&>(stand), CodeTable::TB_Majetky))
        owner->FMAJ_NAZ = HodnotaZCiselniku(table, "MAJ_KOD", code, "MAJ_NAZ");
    owners_.insert(key, owner);
    return *owner;
}

// Filled from the owner's existing records on first use, so stands recorded before this walk are
// not counted again. The reference is good only until another owner is entered in the hash.
QSet<QString>& TVyberMajiteleOr::StandsOf(Tmajetky& owner)
{
    const auto found = stands_.find(&owner);
    if (found != stands_.end())
        return *found;
    QSet<QString>& stands = stands_[&owner];
    for (const TMajPoPorostech* record : owner.MajPoPorostechMN()->Items())
        stands.insert(
            StandKey(record->FMAJ_DRUH, record->FMAJ_KOD, record->FODD, record->FDIL, record->FPOR));
    return stands;
}

void TVyberMajiteleOr::Process(TElement* element)
{
    auto* stand = As<TPorost>(element);
    if (!stand || !FMajetkyMN)
        return;
    const TDilec* subCompartment = stand->OwnerDilec();
    const TOddeleni* compartment = stand->OwnerOddeleni();
    // A stand outside a compartment is recorded under 0, one outside a sub-compartment under an
    // empty letter.
    const int number = compartment ? compartment->FODD : 0;
    const QString letter = subCompartment ? subCompartment->FDIL : QString();

    Tmajetky& owner = OwnerOf(stand->FMAJ_DRUH, stand->FMAJ_KOD, *stand);
    const QString key = StandKey(stand->FMAJ_DRUH, stand->FMAJ_KOD, number, letter, stand->FPOR);
    QSet<QString>& counted = StandsOf(owner);
    // This has to come before the record and the totals, or a stand met twice would be added
    // twice.
    if (counted.contains(key))
        return;
    counted.insert(key);

    TMajPoPorostech* record =
        owner.MajPoPorostechMN()->AddNew(QString::number(number) + "-" + letter + "-" + stand->FPOR);
    record->FMAJ_DRUH = stand->FMAJ_DRUH;
    record->FMAJ_KOD = stand->FMAJ_KOD;
    record->FODD = number;
    record->FDIL = letter;
    record->FPOR = stand->FPOR;

    const auto sum = [stand](const char* property) { return stand->GetPropertyFloatByName(property); };
    // Each stand is rounded before it is added, so two stands of 1.4 add 2 to the total, not 3.
    const auto whole = [&](const char* property) { return RoundToInt(sum(property)); };
    // The two areas are computed, not published, so they are asked of the stand itself.
    owner.FLesniPoz += stand->PlochaLesnichPozemku();
    owner.FJinePoz += stand->PlochaJinychPozemku();
    owner.FTEZB_VYP += whole("TezbyCelkem");
    owner.FTEZB_MAX += whole("TezbyCelkem");
    owner.FTEZB_VYCH += whole("TezbyVychovne");
    owner.FZAS_CEL += whole("ZasobaCelkem");
}

// The change flag is raised only when the owner really differs. Nothing in this class lowers it
// again, so after several walks it tells whether any of them changed a stand.
void TPresunMajiteleZBezlesiDoPorostu::Process(TElement* element)
{
    auto* stand = As<TPorost>(element);
    if (!stand || !stand->Groups().empty() || stand->BezlesiMN()->NoElements())
        return;
    const TBezlesi* land = stand->BezlesiMN()->At(0);
    if (land->FMAJ_KODtransf == stand->FMAJ_KOD && land->FMAJ_DRUHtransf == stand->FMAJ_DRUH)
        return;
    stand->FMAJ_KOD = land->FMAJ_KODtransf;
    stand->FMAJ_DRUH = land->FMAJ_DRUHtransf;
    FBylaProvedenaZmenaMajitele = true;
}

// The kind must be equal; the code is compared without spaces, so "1 2" matches "12".
void PonechJenMajitele(int kind, const QString& code, TOddeleni& compartment)
{
    const QString wanted = BezMezer(code);
    const auto others = [&](TLesniPlosnyPrvek& part) {
        return BezMezer(part.FMAJ_KODtransf) != wanted || part.FMAJ_DRUHtransf != kind;
    };
    // Each stand is judged after its parts have been freed, and each sub-compartment after its
    // stands. A stand or sub-compartment that was empty from the start goes too.
    FreeFromLast<TDilec>(compartment.DilecMN(), [&](TDilec& subCompartment) {
        FreeFromLast<TPorost>(subCompartment.PorostMN(), [&](TPorost& stand) {
            FreeFromLast<TPorostniSkupina>(stand.PorostniSkupinaMN(), others);
            FreeFromLast<TBezlesi>(stand.BezlesiMN(), others);
            FreeFromLast<TJinyPozemek>(stand.JinyPozemekMN(), others);
            return stand.PorostniSkupinaMN()->NoElements() && stand.BezlesiMN()->NoElements() &&
                   stand.JinyPozemekMN()->NoElements();
        });
        return subCompartment.PorostMN()->NoElements();
    });
}

} // namespace kib
