/*
 * Publishes forest owners under their column names, looks them up, and keeps track of which
 * manager has a stand. A stand's record sits in its owner's MajPoPorostechMN and, once handed
 * over, also in a part named after the further manager's number. SetNamePorostuOLH checks a typed
 * list and passes the records to HandOver, which moves them between those parts; ManagerOf reads
 * the parts to choose the manager. The set finds owners by kind and code, and both OLH_DLE_MAJ and
 * the merging of duplicate owners rest on that lookup.
 */
#include "app/codelists/books/owners.h"

#include "app/codelists/books/last_match.h"
#include "app/codelists/books/stand_designation.h"
#include "app/forest/base/text_helpers.h"
#include "kernel/class_registry.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/numbers.h"
#include "platform/core/prompt.h"

#include <algorithm>

namespace kib {
namespace {

/// Tables hold a longer name in two columns.
constexpr int kNameColumnWidth = 254;
// Exactly 300 stands are still listed; from 301 on NamePorostu gives a fixed phrase instead.
constexpr int kMostListedStands = 300;

// StandsOfManager and HandOver must both take the name from here, or a list made by one would not
// be found by the other. Manager 2 gives "MajPoPorostechOLH2MN".
QString ManagerSetName(int manager)
{
    return QString("MajPoPorostechOLH%1MN").arg(manager);
}

void PublishArea(Publisher<Tmajetky>& p, const char* name, double Tmajetky::*area)
{
    // Only reading rounds, to four decimals: 1.23456 becomes 12345.6, then 12346, and reads as
    // 1.2346. Writing goes straight to the field, which keeps the value as given.
    p.Property(
        name, [=](Tmajetky& owner) { return double(RoundToEven(owner.*area * 1e4)) / 1e4; }, area);
}

} // namespace

KIB_PUBLISH(Tmajetky, "LesCisOr")
{
    p.Field("MAJ_KOD_C", &Self::FMAJ_KOD);
    p.Field("MAJ_DRUH_C", &Self::FMAJ_DRUH);
    p.Field("KU_KOD_C", &Self::FKU_KOD);
    p.Field("MAJ_NAZ_C", &Self::FMAJ_NAZ);
    p.Field("OLH_C", &Self::FOLH);
    p.Field("LV_C", &Self::FLV);
    p.Field("PARCIS_C", &Self::FPARCIS);
    p.Field("PARPOD_C", &Self::FPARPOD);
    p.Field("PARDIL_C", &Self::FPARDIL);
    p.Field("PARVYM_C", &Self::FPARVYM);
    p.Field("DRUH_POZ_C", &Self::FDRUH_POZ);
    p.Field("PUPFL_C", &Self::FPUPFL);
    p.Field("TEZB_VYP_C", &Self::FTEZB_VYP);
    p.Field("TEZB_MAX_C", &Self::FTEZB_MAX);
    p.Field("RodneCis_C", &Self::FRodneCis);
    p.Field("JmePrijm_C", &Self::FJmePrijm);
    p.Field("ICO_C", &Self::FICO);
    p.Field("ObchodJm_C", &Self::FObchodJm);
    p.Field("Zastupce_C", &Self::FZastupce);
    p.Field("PSC_C", &Self::FPSC);
    p.Field("AdrObec_C", &Self::FAdrObec);
    p.Field("AdrUlice_C", &Self::FAdrUlice);
    p.Field("AdrCDomu_C", &Self::FAdrCDomu);
    p.Field("Obec_C", &Self::FObec);
    p.Field("OSTATNI_C", &Self::FOSTATNI);
    p.Field("KOD_C", &Self::FKOD);
    p.Field("DOPLKOD_C", &Self::FDOPLKOD);
    p.Field("CISJEDN_C", &Self::FCISJEDN);
    p.Field("DATVYDANI_C", &Self::FDATVYDANI);
    p.Field("UZIVATEL_C", &Self::FUZIVATEL);
    p.Field("ZADATEL_C", &Self::FZADATEL);
    p.Field("CISORG_C", &Self::FCISORG);
    p.Field("ODB_SPR_C", &Self::FODB_SPR);
    p.Field("NAJDATE_C", &Self::FNAJDATE);
    p.Field("NAJPLAT_C", &Self::FNAJPLAT);
    p.Field("CJ_ROZHOD_C", &Self::FCJ_ROZHOD);
    p.Field("NAHRADA_C", &Self::FNAHRADA);
    p.Field("POZN_C", &Self::FPOZN);
    p.Field("UZIV_C", &Self::FUZIV);
    p.Field("DOHODA_C", &Self::FDOHODA);
    p.Field("CjOU_C", &Self::FCjOU);
    p.Field("JmePrijmZpln_C", &Self::FJmePrijmZpln);
    p.Field("PSCZpln_C", &Self::FPSCZpln);
    p.Field("EMailZpln_C", &Self::FEMailZpln);
    p.Field("ObecZpln_C", &Self::FObecZpln);
    p.Field("TelefonZpln_C", &Self::FTelefonZpln);
    p.Field("UliceZpln_C", &Self::FUliceZpln);
    p.Field("CDomuZpln_C", &Self::FCDomuZpln);
    p.Field("FaxZpln_C", &Self::FFaxZpln);
    p.Field("VPred_C", &Self::FVPred);
    p.Field("DnePred_C", &Self::FDnePred);
    p.Field("PrilohyPred_C", &Self::FPrilohyPred);
    p.Field("ZastOU_C", &Self::FZastOU);
    p.Field("TEZB_VYCH_C", &Self::FTEZB_VYCH);
    p.Field("ZAS_CEL_C", &Self::FZAS_CEL);
    p.Field("PoznamkaDoMapy_C", &Self::FPoznamkaDoMapy);
    p.Field("OLH1_C", &Self::FOLH1);
    p.Field("OLH2_C", &Self::FOLH2);
    p.Field("OLH3_C", &Self::FOLH3);
    p.Field("LES_URAD_nazev_C1", &Self::FLES_URAD_nazev);
    PublishArea(p, "LesniPoz_C", &Self::FLesniPoz);
    PublishArea(p, "JinePoz_C", &Self::FJinePoz);

    // Reading pads the code with zeros to 15 places, but writing puts the text into FMAJ_KOD as it
    // comes, with any zeros it has.
    p.Property(
         "MAJ_KOD_C0", [](Self& owner) { return DoplnZleva(owner.FMAJ_KOD, 15, u'0'); }, &Self::FMAJ_KOD)
        .NotStored();
    p.Property(
         "MAJ_NAZ_C1", [](Self& owner) { return owner.FMAJ_NAZ.left(kNameColumnWidth); }, &Self::FMAJ_NAZ)
        .NotStored();
    // A name of 300 characters reads as 254 here above and 46 here. Writing the first column
    // replaces the whole name and writing this one appends, so the first must be written before
    // the second, and each just once. Stored, this property would add the tail again to a name
    // already restored through MAJ_NAZ_C.
    p.Property(
         "MAJ_NAZ_C2", [](Self& owner) { return owner.FMAJ_NAZ.mid(kNameColumnWidth); },
         [](Self& owner, const QString& rest) { owner.FMAJ_NAZ += rest; })
        .NotStored();
    p.Command("MAJ_NAZ_C_DBF",
              [](Self& owner, const QString& name) { owner.FMAJ_NAZ = OpravCestinuDbf(name); });
    // Without a written text there is nothing to store, as the getter makes one from FPSC, which
    // PSC_C stores.
    p.Property("PSC_txt_C", &Self::GetPSC_txt, &Self::SetPSC_txt).StoredIf([](Self& owner) {
        return !owner.FPSC_txt.isEmpty();
    });
    p.Computed("NamePorostu", &Self::NamePorostu);
    // The lambdas run after the loop has moved on, so they capture the manager's number by copy.
    for (int manager = 1; manager <= kFurtherManagerCount; ++manager) {
        const auto get = [=](Self& owner) { return owner.GetNamePorostuOLH(manager); };
        const auto set = [=](Self& owner, const QString& stands) {
            owner.SetNamePorostuOLH(manager, stands);
        };
        p.Property("NamePorostuOLH" + QString::number(manager), get, set).NotStored();
    }
    p.Computed("ParcelyMN", &Self::ParcelyMN).Public();
    p.Computed("MajPoPorostechMN", &Self::MajPoPorostechMN).Public();
}

QString Tmajetky::GetPSC_txt() const
{
    const QString text = FPSC_txt.isEmpty() ? QString::number(FPSC) : FPSC_txt;
    return BezMezer(text) == "0" ? QString() : text;
}

// The number is taken from the part before "@", so "12345@x" keeps the whole text and sets FPSC to
// 12345. During a restore FPSC is left alone, because it comes back through its own field.
void Tmajetky::SetPSC_txt(const QString& text)
{
    FPSC_txt = text;
    if (!IsRestoringProperties())
        FPSC = TextNaInt(CastPredZnakem(text, u'@'));
}

TMajPoPorostechMN* Tmajetky::StandsOfManager(int manager) const
{
    return As<TMajPoPorostechMN>(FindPart(TMajPoPorostechMN::StaticClass(), ManagerSetName(manager)));
}

// Searches from manager 3 down to 1, so the highest number would win if a stand were on several
// lists. Whether the stand is the owner's at all is not checked: whatever is on no list gets
// FODB_SPR.
QString Tmajetky::ManagerOf(int compartment, const QString& subCompartment, const QString& stand) const
{
    const QString further[] = {FOLH1, FOLH2, FOLH3};
    for (int manager = kFurtherManagerCount; manager > 0; --manager) {
        const TMajPoPorostechMN* stands = StandsOfManager(manager);
        if (stands && stands->FindStand(compartment, subCompartment, stand))
            return further[manager - 1];
    }
    return FODB_SPR;
}

QString Tmajetky::NamePorostu()
{
    return MajPoPorostechMN()->Count() > kMostListedStands ? "příliš mnoho" : MajPoPorostechMN()->StandList();
}

QString Tmajetky::GetNamePorostuOLH(int manager) const
{
    const TMajPoPorostechMN* stands = StandsOfManager(manager);
    return stands ? stands->StandList() : QString();
}

// Takes the whole new list, not just the additions. With "12Ab 12Ac" on the list, "12Ab 14Bc" is
// refused because 12Ac is gone, while "12Ab 12Ac 14Bc" hands over 14Bc. The kept stands are
// compared as text, so they must be spelled as StandList writes them.
void Tmajetky::SetNamePorostuOLH(int manager, const QString& stands)
{
    const QString current = GetNamePorostuOLH(manager);
    if (stands == current)
        return;
    const QStringList wanted = TrimControls(stands).split(u' ', Qt::SkipEmptyParts);
    const auto isKept = [&](const QString& stand) { return wanted.contains(stand); };
    if (!std::ranges::all_of(current.split(u' ', Qt::SkipEmptyParts), isKept)) {
        ShowMessage("V porostech OLH nelze mazat, pokud chcete ubrat porost, zapište jej k novému OLH. "
                    "Oddělujte mezerou.");
        return;
    }

    // Records are gathered before any is moved, so a designation with a mistake ends the call with
    // nothing changed. A well-formed stand that the owner does not have is only reported, and the
    // others still go ahead. A stand typed twice does no harm, as HandOver passes over one that is
    // already there.
    std::vector<TMajPoPorostech*> records;
    for (const QString& text : wanted) {
        const StandDesignation name = ParseStandDesignation(text);
        if (!name.mistake.isEmpty()) {
            ShowMessage("Chyba při vkládání porostu u OLH" + QString::number(manager) + ":\"" + name.mistake +
                        '"');
            return;
        }
        if (auto* record = MajPoPorostechMN()->FindStand(name.compartment, name.subCompartment, name.stand))
            records.push_back(record);
        else
            ShowMessage(" Porost \"" + text + "\" nepatří majiteli.");
    }
    for (TMajPoPorostech* record : records)
        HandOver(*record, manager);
}

// Keeps a stand on at most one of the further managers' lists. The record also stays in
// MajPoPorostechMN, since only these lists are changed.
void Tmajetky::HandOver(TMajPoPorostech& stand, int manager)
{
    auto* stands = NamedPart<TMajPoPorostechMN>(ManagerSetName(manager));
    if (stands->FindStand(stand.FODD, stand.FDIL, stand.FPOR))
        return;
    // The loop covers the target list too, so the stand must be added after it; added before, it
    // would be taken off again.
    for (int other = 1; other <= kFurtherManagerCount; ++other) {
        if (TMajPoPorostechMN* formerStands = StandsOfManager(other))
            formerStands->RemoveElement(&stand);
    }
    stands->AddElement(&stand);
}

KIB_PUBLISH(TmajetkyMN, "LesCisOr")
{
    p.Field("TridenoPodle", &Self::FTridenoPodle);
    p.Method("NajdiMAJ_DRUH_MAJ_KOD", &Self::NajdiMAJ_DRUH_MAJ_KOD, {"MAJ_DRUH", "MAJ_KOD"});
    p.Method("OLH_DLE_MAJ", &Self::OLH_DLE_MAJ, {"MAJ_DRUH", "MAJ_KOD", "POR", "DIL", "ODD"});
    p.Method("kdyzNeniMAJ_DRUH_MAJ_KODTakPridej", &Self::kdyzNeniMAJ_DRUH_MAJ_KODTakPridej, {"majetky"});
    // Callers of the published method get the record alone, without the owner that Holding pairs
    // with it.
    const auto findRecord = [](Self& owners, int compartment, const QString& subCompartment,
                               const QString& stand) {
        return owners.NajdiMajPoPorostech(compartment, subCompartment, stand).record;
    };
    p.Method("NajdiMajPoPorostech", findRecord, {"ODD", "DIL", "POR"});
}

Tmajetky* TmajetkyMN::NajdiMAJ_DRUH_MAJ_KOD(const QString& kind, const QString& code) const
{
    const QString wantedKind = TrimControls(kind);
    const QString wantedCode = TrimControls(code);
    return LastMatch(*this, [&](const Tmajetky& owner) {
        return TrimControls(owner.FMAJ_KOD) == wantedCode && TrimControls(owner.FMAJ_DRUH) == wantedKind;
    });
}

QString TmajetkyMN::OLH_DLE_MAJ(const QString& kind, const QString& code, const QString& stand,
                                const QString& subCompartment, int compartment) const
{
    const Tmajetky* owner = NajdiMAJ_DRUH_MAJ_KOD(kind, code);
    // The order of arguments is turned round here: this method takes stand before subCompartment,
    // ManagerOf the reverse. Both are strings, so the compiler would not notice a swap.
    return owner ? owner->ManagerOf(compartment, subCompartment, stand) : QString();
}

// Null is ignored. When the owner is already listed, the one passed in is neither added nor
// changed, and nothing but its manager is carried over: its stands and parcels are not.
void TmajetkyMN::kdyzNeniMAJ_DRUH_MAJ_KODTakPridej(Tmajetky* owner)
{
    if (!owner)
        return;
    Tmajetky* listed = NajdiMAJ_DRUH_MAJ_KOD(owner->FMAJ_DRUH, owner->FMAJ_KOD);
    if (!listed) {
        AddElement(owner);
        return;
    }
    MergeManagers(*listed, *owner);
}

// Codes are compared without spaces but stored as written. An empty manager and "12" give "12",
// "12" and an empty one keep "12", and "12" and "13" give "Více OLH". That text then counts as a
// manager of its own, so merging "12" into it again leaves it as it is. FOLH1 to FOLH3 are not
// merged.
void MergeManagers(Tmajetky& kept, const Tmajetky& duplicate)
{
    const QString keptManager = BezMezer(kept.FODB_SPR);
    const QString otherManager = BezMezer(duplicate.FODB_SPR);
    if (!otherManager.isEmpty() && otherManager != keptManager)
        kept.FODB_SPR = keptManager.isEmpty() ? duplicate.FODB_SPR : "Více OLH";
}

TmajetkyMN::Holding TmajetkyMN::NajdiMajPoPorostech(int compartment, const QString& subCompartment,
                                                    const QString& stand) const
{
    Holding found;
    // The test sets found.record as a side effect on each call. Record and owner therefore belong
    // together only as long as LastMatch makes its last call for the owner that it returns. When
    // no owner has the stand, the last call leaves the record null.
    found.owner = LastMatch(*this, [&](Tmajetky& owner) {
        found.record = owner.MajPoPorostechMN()->FindStand(compartment, subCompartment, stand);
        return found.record != nullptr;
    });
    return found;
}

} // namespace kib
