/*
 * Edits, names, copies and sums up one stand, whose data lie in plain fields and in sets of rows
 * and parts. Several setters normalise or check their text, while those for lists and positions
 * refill a set or lengthen it row by row. Groups(), NonStandAreas() and Parts() flatten the sets
 * into vectors of pointers, and marking, area sums and the derived site codes run over these. A
 * withdrawn item goes to a parallel set of deleted ones and so drops out of these walks. The
 * prevailing values come from one template that adds up group areas by key.
 */
#include "app/forest/tree/stand.h"

#include "app/codelists/support/designations.h"
#include "app/forest/tree/publishing.h"
#include "app/forest/tree/unit.h"
#include "platform/core/prompt.h"

namespace kib {
namespace {

// The owner's code without the leading digit for its kind, so a whole owner text has 1 + 5
// characters.
constexpr int kOwnerCodeLength = 5;

// KeyOf may be a member function, a data member or a lambda, because std::invoke handles all
// three. Key is stripped of references and const so that the totals hold their own values.
template <class KeyOf>
auto Prevailing(const std::vector<TPorostniSkupina*>& groups, KeyOf keyOf)
{
    using Key = std::remove_cvref_t<std::invoke_result_t<KeyOf, TPorostniSkupina*>>;
    using Total = std::pair<Key, double>;
    // A vector rather than a map keeps the keys in the order in which they were met, and that
    // order decides ties.
    std::vector<Total> totals;
    for (TPorostniSkupina* group : groups) {
        const Key key = std::invoke(keyOf, group);
        // A default key means no value: empty text, or 0 for a numeric key. Its area counts for
        // nobody, however large it is.
        if (key == Key())
            continue;
        const auto known = std::ranges::find(totals, key, &Total::first);
        (known != totals.end() ? *known : totals.emplace_back(key, 0)).second += group->GetPlocha();
    }
    // max_element returns the first of equal maxima. Areas A 2, B 3, A 1 total 3 for both, and A
    // wins because it was met first. Without any key the answer is the default one.
    return totals.empty() ? Key() : std::ranges::max_element(totals, {}, &Total::second)->first;
}

/// Nothing follows a last separator.
QStringList PiecesOf(const QString& list)
{
    // A blank list needs its own case, since split would turn an empty text into one empty piece
    // and the callers would add a row for it. "a$b$" gives the two pieces "a" and "b".
    return IsBlank(list) ? QStringList() : OdstranKoncovyZnak(list, u'$').split(u'$');
}

// Runs over the groups, non-stocked land and other land; the areas of type TOstatni keep the codes
// they have.
template <class Fill>
void ForForestLand(const TPorost& stand, Fill fill)
{
    for (TLesniPlosnyPrvek* part : stand.Parts()) {
        if (!Is<TOstatni>(part))
            fill(*part);
    }
}

} // namespace

KIB_PUBLISH(TPorostMoje, "E_LesOdd") {}

KIB_PUBLISH(TPorostMN, "E_LesOdd")
{
    p.Computed("Porost", &Self::GetAktualniPrvek);
}

TDilec* TPorost::OwnerDilec() const
{
    return OwnerTypu<TDilec>();
}

TOddeleni* TPorost::OwnerOddeleni() const
{
    return OwnerTypu<TOddeleni>();
}

// A stand outside any subcompartment still gets a name, made of the prefix and its own
// designation.
QString TPorost::CeleOznaceni() const
{
    const TDilec* subCompartment = OwnerDilec();
    return "Porost: " + (subCompartment ? subCompartment->CeleOznaceni() : QString()) + FPOR;
}

QString TPorost::CeleOznaceniKratce() const
{
    const TDilec* subCompartment = OwnerDilec();
    return (subCompartment ? subCompartment->CeleOznaceniKratce() : QString()) + FPOR;
}

const CellNames& TPorost::MarkedCells() const
{
    static const CellNames cells{"POR",         "POR_P",      "ORG_UROVEN2", "ORG_UROVEN1", "PAS_OHR",
                                 "ZVL_STATUT",  "KAT_SPEC",   "MAJ_DRUH",    "MAJ_KOD",     "POR_V",
                                 "ORG_UROVEN3", "DRUH_POZ",   "SDR_POR",     "OLH_98",      "LES_OBL",
                                 "LES_PODOBL",  "CisHlKATEG", "POR_TEXT",    "HOS"};
    return cells;
}

// Each row copies itself and the new stand adopts the copy, so the two stands share no status or
// category row.
Owned<TPorost> TPorost::KopiePorostuBezPskJpBzl()
{
    Owned<TPorost> copy = CopyOf(*this);
    for (TZvlSt* row : ZvlStMN()->Items())
        copy->ZvlStMN()->Adopt(row->KopieElementu());
    for (TKategorie1* row : Kategorie1MN()->Items())
        copy->Kategorie1MN()->Adopt(row->KopieElementu());
    return copy;
}

// Builds on the copy without parts and then adds the four kinds of parts, each group bringing its
// storeys through its own copy method.
Owned<TPorost> TPorost::KopiePorostu()
{
    Owned<TPorost> copy = KopiePorostuBezPskJpBzl();
    for (TPorostniSkupina* group : Groups())
        copy->PorostniSkupinaMN()->Adopt(group->KopiePorostniSkupiny());
    for (TBezlesi* part : ItemsOf(FBezlesiMN))
        copy->BezlesiMN()->Adopt(part->KopieElementu());
    for (TJinyPozemek* part : ItemsOf(FJinyPozemekMN))
        copy->JinyPozemekMN()->Adopt(part->KopieElementu());
    for (TOstatni* part : ItemsOf(FOstatniMN))
        copy->OstatniMN()->Adopt(part->KopieElementu());
    return copy;
}

// A group passes the mark on to its storeys, whereas the other areas only take the flag
// themselves.
void TPorost::NastavBylEditovan()
{
    SetBylEditovan(true);
    for (TPorostniSkupina* group : Groups())
        group->NastavBylEditovan();
    for (TLesniPlosnyPrvek* part : NonStandAreas())
        part->SetBylEditovan(true);
}

void TPorost::SetPOR(const QString& designation)
{
    if (IsBlank(designation))
        return;
    FPOR = designation;
    NameAfter(designation, "POR");
}

// Only the reading is tidied: "b 1" reads as "B1" while the field keeps its text, so code that
// uses the field directly must expect both forms.
QString TPorost::GetPAS_OHR() const
{
    return BezMezer(FPAS_OHR).toUpper();
}

QString TPorost::GetLES_OBL()
{
    // The voq99 data type gets the first two characters and a space, so "10a" reads as "10 ".
    // Other types get the stored text whole.
    return GetTypDatLHP() == TTypDatLHP::voq99 ? FLES_OBL.left(2) + u' ' : FLES_OBL;
}

void TPorost::SetLES_OBL(const QString& region)
{
    FLES_OBL = NormalizujOznaceni(region);
}

void TPorost::SetLES_PODOBL(const QString& subRegion)
{
    FLES_PODOBL = NormalizujOznaceni(subRegion);
}

// Kind 2 with code "123" gives "200123". The padding keeps the code at a fixed place behind the
// kind.
QString TPorost::GetVLASTNIK() const
{
    return QString::number(FMAJ_DRUH) + DoplnZleva(FMAJ_KOD, kOwnerCodeLength, u'0');
}

void TPorost::SetVLASTNIK(const QString& text)
{
    // A text of any other length is reported and leaves the owner as it was, since the split below
    // relies on fixed places.
    if (text.size() != 1 + kOwnerCodeLength)
        return ShowMessage("U porostu " + CeleOznaceni() + " není vlastník \"" + text + "\" šestimístný.");
    FMAJ_DRUH = TextNaInt(text.left(1));
    // The zeros stay in the code: "200123" is stored as kind 2 and code "00123", which GetVLASTNIK
    // joins to the same text again.
    FMAJ_KOD = text.mid(1);
}

void TPorost::PRIDPOZN(const QString& text)
{
    if (text.isEmpty() || !FPOR_TEXT.contains(text))
        FPOR_TEXT += u' ' + text;
}

QString TPorost::GetStatus(int position)
{
    return position < ZvlStMN()->Count() ? ZvlStMN()->At(position)->FZVL_STATUT : QString();
}

void TPorost::SetStatus(int position, const QString& status)
{
    TZvlStMN& statuses = *ZvlStMN();
    // Filling the rows before one that stays missing would give the stand statuses that nobody entered.
    if (position >= statuses.Count() && IsBlank(status))
        return;
    // Writing position 2 of an empty set adds three rows of "0", and the last of them then takes
    // the status. A row that exists already may be overwritten with a blank.
    while (statuses.Count() <= position)
        statuses.AddNew()->SetZVL_STATUT("0");
    statuses.At(position)->SetZVL_STATUT(status);
}

void TPorost::SetZVL_STATUT_XML(const QString& list)
{
    // The old rows go first, so a blank list leaves the stand without statuses.
    ZvlStMN()->SmazVsechnyPrvkyVMnozine();
    for (const QString& status : PiecesOf(list))
        ZvlStMN()->AddNew()->SetZVL_STATUT(status);
}

void TPorost::ZVL_ST_Pridej(const QString& status)
{
    const QString code = BezMezer(status);
    if (code.isEmpty())
        return;
    ZvlStMN()->SetNovyPrvek(code);
    // The new row is reached as the set's current item, which can be null, so the status is
    // written only when there is one.
    if (TZvlSt* row = ZvlStMN()->GetAktualniPrvek())
        row->SetZVL_STATUT(code);
}

// The first row is the main category. The one exception needs a unit with VerzeProDolVras set:
// there "31a" or "31b" in front gives way to "31c" if the stand has that too.
QString TPorost::HlavniKATEGORIE()
{
    TKategorie1MN& categories = *Kategorie1MN();
    if (categories.NoElements())
        return {};
    const QString first = categories.At(0)->FKATEGORIE;
    const TLHC* unit = Unit();
    const bool yields =
        unit && unit->VerzeProDolVras && (first.toLower() == u"31a" || first.toLower() == u"31b");
    return yields && categories.ObsahujeKategorii("31c") ? "31c" : first;
}

QString TPorost::CisHlKATEG()
{
    const QString category = UpperTrimmed(HlavniKATEGORIE());
    if (category.size() != 2 && category.size() != 3)
        return {};
    // The text is in upper case here, so the letter counts from A as 1: "32c" gives 32 * 10 + 3 =
    // 323. Two characters leave the last digit at 0, so "10" gives "100".
    const int letter = category.size() == 3 ? category[2].unicode() - u'A' + 1 : 0;
    return QString::number(TextNaInt(category.left(2)) * 10 + letter);
}

void TPorost::KTG_Pridej(const QString& category)
{
    const QString code = BezMezer(category);
    if (code.isEmpty())
        return;
    // Clearing has to come before the new row is made, or that row would go as well. The test
    // looks at the main category, not at every row.
    if (HlavniKATEGORIE() == u"10")
        Kategorie1MN()->SmazVsechnyPrvkyVMnozine();
    Kategorie1MN()->SetNovyPrvek(code);
    if (TKategorie1* row = Kategorie1MN()->GetAktualniPrvek())
        row->FKATEGORIE = code;
}

void TPorost::KategNahrad(const QString& category)
{
    // KTG_Pridej ignores a blank category, so without this test the stand would lose its
    // categories and get none in return.
    if (BezMezer(category).isEmpty())
        return;
    Kategorie1MN()->SmazVsechnyPrvkyVMnozine();
    KTG_Pridej(category.toLower());
}

// Asks only for a set that exists already and takes a null one as having no levels, so reading
// works on a const stand.
QString TPorost::GetOrgLevel(int position) const
{
    const auto* levels = ExistingPart<TOrg_UrovenMN>();
    return levels && position < levels->Count() ? QString::number(levels->At(position)->FORG_UROVEN)
                                                : QString();
}

void TPorost::SetOrgLevel(int position, const QString& text)
{
    if (IsBlank(text))
        return;
    TOrg_UrovenMN& levels = *Org_UrovenMN();
    while (levels.Count() <= position) {
        // Rows before the wanted one are named "0", and the wanted one takes the text: position 2
        // of an empty set gives "0", "0", text. A row that was there before keeps its name and
        // original designation, and only its number changes.
        const QString name = levels.Count() == position ? text : "0";
        levels.AddNew(name)->FPuvodni_oznaceni = name;
    }
    levels.At(position)->FORG_UROVEN = TextNaInt(text);
}

void TPorost::SetORG_UROVEN(const QString& list)
{
    Org_UrovenMN()->SmazVsechnyPrvkyVMnozine();
    for (const QString& level : PiecesOf(list))
        Org_UrovenMN()->AddNew(level)->FORG_UROVEN = TextNaInt(level);
}

std::vector<TLesniPlosnyNeporostniPrvek*> TPorost::NonStandAreas() const
{
    std::vector<TLesniPlosnyNeporostniPrvek*> areas;
    std::ranges::copy(ItemsOf(FBezlesiMN), std::back_inserter(areas));
    std::ranges::copy(ItemsOf(FJinyPozemekMN), std::back_inserter(areas));
    std::ranges::copy(ItemsOf(FOstatniMN), std::back_inserter(areas));
    return areas;
}

// The order matters to PrvniLesniPrvek, which takes the front: a group if there is one, and
// otherwise the first of the other areas. The vector is a snapshot and does not follow later
// changes to the sets.
std::vector<TLesniPlosnyPrvek*> TPorost::Parts() const
{
    std::vector<TLesniPlosnyPrvek*> parts;
    std::ranges::copy(Groups(), std::back_inserter(parts));
    std::ranges::copy(NonStandAreas(), std::back_inserter(parts));
    return parts;
}

TLesniPlosnyPrvek* TPorost::PrvniLesniPrvek() const
{
    const std::vector<TLesniPlosnyPrvek*> parts = Parts();
    return parts.empty() ? nullptr : parts.front();
}

// Spaces are left out on both sides, so an aligned designation is found by its plain form.
TPorostniSkupina* TPorost::PorostniSkupinaJmenem(const QString& designation) const
{
    return LastThat(Groups(), [&](const TPorostniSkupina* group) {
        return BezMezer(group->FPSK) == BezMezer(designation);
    });
}

// Groups() and Parts() read only the live set, so a moved group no longer counts in the areas and
// prevailing values.
void TPorost::PresunDoSmazPorostniSkupinu(TPorostniSkupina* group)
{
    MoveToDeleted(group, PorostniSkupinaMN(), SmazanyPorostniSkupinaMN());
}

void TPorost::PresunDoSmazBezlesi(TBezlesi* part)
{
    MoveToDeleted(part, BezlesiMN(), SmazanyBezlesiMN());
}

void TPorost::PresunDoSmazJinyPozemek(TJinyPozemek* part)
{
    MoveToDeleted(part, JinyPozemekMN(), SmazanyJinyPozemekMN());
}

void TPorost::PresunDoSmazOstatni(TOstatni* part)
{
    MoveToDeleted(part, OstatniMN(), SmazanyOstatniMN());
}

void TPorost::PresunDoSmazKategorie1(TKategorie1* row)
{
    MoveToDeleted(row, Kategorie1MN(), SmazanyKategorie1MN());
}

void TPorost::PresunDoSmazZvlSt(TZvlSt* row)
{
    MoveToDeleted(row, ZvlStMN(), SmazanyZvlStMN());
}

void TPorost::PresunDoSmazOrg_Uroven(TOrg_Uroven* row)
{
    MoveToDeleted(row, Org_UrovenMN(), SmazanyOrg_UrovenMN());
}

// Rows are numbered from 1, which leaves 0 free to mean that a territory has no row yet. Areas 2
// and 3 in one territory and 4 in another give two rows, 5 and 4.
int TPorost::PlochyKatastruZeSkupin()
{
    FPocetVPoli = 0;
    for (const TPorostniSkupina* group : Groups()) {
        const QString territory = QString::number(group->FKU_KOD1);
        if (const int known = IndexVyuziti(territory)) {
            Pole().DejRadekPole(known).FProPlocha += group->GetPlocha();
        } else {
            TRadekPole& row = Pole().DejRadekPole(++FPocetVPoli);
            row.SetKlasifikator(territory);
            // The first area is assigned, not added, so that nothing left in the row from earlier
            // use gets into the sum.
            row.FProPlocha = group->GetPlocha();
        }
    }
    return FPocetVPoli;
}

QString TPorost::Prevladajici_SLT() const
{
    return PrevailingSiteSet(Groups());
}

QString TPorost::Prevladajici_LT() const
{
    return PrevailingForestType(Groups());
}

int TPorost::Prevladajici_LVS() const
{
    return PrevailingZone(Groups());
}

void TPorost::DoplnPLTzLT()
{
    ForForestLand(*this, [](TLesniPlosnyPrvek& part) { part.FPLT = part.GetPLTdleLT_z_tabulky(); });
}

void TPorost::DoplnPLTzLTAbyVyhovelVimbe()
{
    ForForestLand(*this,
                  [](TLesniPlosnyPrvek& part) { part.FPLT = part.GetPLTdleLT_z_tabulkyAbyVyhovelVimbe(); });
}

void TPorost::DoplnCIL_HSzLT()
{
    ForForestLand(*this, [](TLesniPlosnyPrvek& part) { part.FCIL_HS = part.GetCIL_HSdleLT_z_tabulky(); });
}

QString PrevailingSiteSet(const std::vector<TPorostniSkupina*>& groups)
{
    return Prevailing(groups, &TPorostniSkupina::GetSLT);
}

QString PrevailingForestType(const std::vector<TPorostniSkupina*>& groups)
{
    return Prevailing(groups, &TPorostniSkupina::FLT);
}

// Zones are summed on their own, so the result can differ from the zone of the prevailing site
// set. With 5K on 3, 5S on 2 and 4K on 4, the site set is 4K but the zone is 5, by 5 to 4.
int PrevailingZone(const std::vector<TPorostniSkupina*>& groups)
{
    return Prevailing(groups,
                      [](const TPorostniSkupina* group) { return TextNaInt(group->GetSLT().left(1)); });
}

int PrevailingTargetSet(const std::vector<TPorostniSkupina*>& groups)
{
    return Prevailing(groups, &TPorostniSkupina::FCIL_HS);
}

} // namespace kib
