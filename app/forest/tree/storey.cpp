/*
 * Implements a storey, the layer of a stand group that holds species rows and afforestation
 * records, and the set that storeys live in. Questions about protection, management and felling
 * evidence are answered by climbing to the owning group, stand and unit, while copies and edit
 * marks go down to the rows and records. Designations pass through UpravOzn both when a storey is
 * named and when the set looks one up, so the two forms match. The evidence rows are looked up
 * once and then kept in the storey.
 */
#include "app/forest/tree/storey.h"

#include "app/codelists/books/code_books.h"
#include "app/codelists/mensuration/felling_percentages.h"
#include "app/codelists/support/designations.h"
#include "app/forest/base/environment.h"
#include "app/forest/tree/publishing.h"
#include "app/forest/tree/unit.h"
#include "platform/core/numbers.h"
#include "platform/core/prompt.h"

namespace kib {

// While this is on, a blank species row added by pridejDrevinuProKolDotAMaly is offered the share
// still missing to 100.
bool NastavNabizetZast100 = false;

namespace {

bool SameSpecies(const QString& a, const QString& b)
{
    // Spaces and letter case don't count, so "sm " and "SM" are the same species.
    return AsciiUpper(BezMezer(a)) == AsciiUpper(BezMezer(b));
}

bool IsStrictlyProtected(const TPorostniSkupina& group)
{
    const auto hasCode = [&](MultiCode kind) {
        // The codes themselves are the test: a list counts as soon as one entry is not zero, and
        // an empty list or one of zeros does not.
        return std::ranges::any_of(group.Codes(kind), std::identity());
    };
    // One hit is enough. Zones count only at their strictest: the numeric ones must be 1, and the
    // lettered national park zone must be A or B.
    return hasCode(MultiCode::NPP) || hasCode(MultiCode::NPR) || group.FPP_KOD > 0 || group.FPR_KOD > 0 ||
           group.FCHKO_Z_KOD == 1 || group.FNP_Z_KOD == 1 || group.FNP_Z_KOD_2020 == u"A" ||
           group.FNP_Z_KOD_2020 == u"B";
}

} // namespace

KIB_PUBLISH(TEtazMN, "E_LesOdd")
{
    p.Computed("Etaz", &Self::GetAktualniPrvek);
}

TPorostniSkupina* TEtaz::OwnerPorostniSkupina() const
{
    return OwnerTypu<TPorostniSkupina>();
}

TPorost* TEtaz::OwnerPorost() const
{
    return OwnerTypu<TPorost>();
}

QString TEtaz::CeleOznaceni() const
{
    const TPorostniSkupina* group = OwnerPorostniSkupina();
    // A storey outside a group still gets a text, made of the label and its own designation.
    return (group ? group->CeleOznaceni() : QString()) + " Etáž: " + FETAZ;
}

const CellNames& TEtaz::MarkedCells() const
{
    // Static because the method returns a reference: the list is built at the first call and
    // shared by all storeys.
    static const CellNames cells{"ETAZ",
                                 "ETAZ_PS",
                                 "MZDi",
                                 "ZAL_DRUH",
                                 "TO_DUVOD",
                                 "TO_ZPUSOB",
                                 "OMEZ_TEZ",
                                 "TO_NAL",
                                 "TV_NAL",
                                 "TV_POC",
                                 "PRO_NAL",
                                 "PRO_POC",
                                 "Rok_zjisteni_zasoby",
                                 "M_Z_ZASOBY",
                                 "KVAL_HS",
                                 "ZAKM",
                                 "VEK",
                                 "HS",
                                 "ETAZ_PP",
                                 "PODIL_ET",
                                 "OBMYTI",
                                 "OBN_DOBA",
                                 "Etaz_ZAS_HA",
                                 "Etaz_ZAS_CELK",
                                 "PRO_P",
                                 "TV_P_VOQ",
                                 "TO_P_VOQ",
                                 "TBH_P_VOQ",
                                 "ProcentoTBH",
                                 "EtazN_ObjemHaTV",
                                 "Etaz_TV",
                                 "Etaz_TO",
                                 "ZAL_P",
                                 "HOSP_TV",
                                 "EtVedle",
                                 "ZAL_P_VOQ",
                                 "MZDs"};
    return cells;
}

Owned<TEtaz> TEtaz::KopieEtaze()
{
    Owned<TEtaz> copy = CopyOf(*this);
    // Rows and records are copied one by one and handed over to the new storey, so the two share
    // none. The deleted sets are not gone through here.
    for (TDrevina* row : Rows())
        copy->DrevinaMN()->Adopt(row->KopieDreviny());
    for (TZalesneni* record : Afforestations())
        copy->ZalesneniMN()->Adopt(record->KopieZalesneni());
    return copy;
}

void TEtaz::NastavBylEditovan()
{
    SetBylEditovan(true);
    // A species row passes the mark on by its own method, while an afforestation record is simply
    // marked itself.
    for (TDrevina* row : Rows())
        row->NastavBylEditovan();
    for (TZalesneni* record : Afforestations())
        record->SetBylEditovan(true);
}

void TEtaz::SetETAZ(const QString& designation)
{
    // The alignment has to come first, since the element is named after the aligned text and
    // TEtazMN searches with text aligned in the same way.
    FETAZ = UpravOzn(designation);
    NameAfter(FETAZ);
}

void TEtaz::SetEtVedle(const QString& text)
{
    // Only an empty flag or "A" is taken over: " a" is stored as "A", while "N" leaves the old
    // value without a message.
    if (const QString flag = BezMezer(text).toUpper(); flag.isEmpty() || flag == u"A")
        FEtVedle = flag;
}

QString TEtaz::EtazPodleVeku() const
{
    // Joins the age class to the letters of the present designation: class 8 and "12a" give "8a",
    // which is then normalised.
    return NormalizovaneOzn(QString::number(VekovyStupen()) + JenPismena(FETAZ));
}

bool TEtaz::JeIndex_vxyz() const
{
    // One of the letters v, x, y or z anywhere is enough, and case matters: "5x" counts, "5X" does
    // not.
    return std::ranges::any_of(FETAZ, [](QChar letter) { return QStringView(u"vxyz").contains(letter); });
}

int TEtaz::IEtaze() const
{
    TPorostniSkupina* group = OwnerPorostniSkupina();
    // The position in the group's live set, or -1 for a storey without a group.
    return group ? group->EtazMN()->IndexOf(this) : -1;
}

bool TEtaz::JeHolina() const
{
    // Age zero and no species rows are not enough: the afforestation kind must also be exactly
    // "1", "4" or "-", so an empty kind is no clearing.
    return FVEK == 0 && Rows().empty() && (FZAL_DRUH == u"1" || FZAL_DRUH == u"4" || FZAL_DRUH == u"-");
}

int TEtaz::HSi() const
{
    return TextNaInt(FHS);
}

int TEtaz::PROC_HS() const
{
    return ProcentoTOzTabulky(FVEK, FOBMYTI, FOBN_DOBA);
}

TCisHs* TEtaz::ManagementSet()
{
    TCiselZarno* books = CodeBooksOf(*this);
    // Null when there are no code books; callers must check the result before using it.
    return books ? books->cisHsMN()->PrvekPodleHodnotyProperty("CISLO_HS", FHS) : nullptr;
}

QString TEtaz::ODVOZ_TEZzHS()
{
    const TCisHs* set = ManagementSet();
    // "D" also serves as the answer when no management set is found.
    return set ? set->FODVOZ_TEZ : "D";
}

QString TEtaz::GetODVOZ_TEZ()
{
    // The switch chooses the source: the management set's table, or else the protection of the
    // forest, where "I" stands for protected and "D" for the rest.
    if (PhsSwitches.ODVOZ_TEZzHS)
        return ODVOZ_TEZzHS();
    return IsProtectedForest() ? "I" : "D";
}

bool TEtaz::IsProtectedForest() const
{
    const TPorostniSkupina* group = OwnerPorostniSkupina();
    TPorost* stand = OwnerPorost();
    // The group's own protection decides before the stand is looked at, so it counts even for a
    // group without a stand.
    if (group && IsStrictlyProtected(*group))
        return true;
    if (!stand)
        return false;
    const auto isProtective = [](const TKategorie1* row) {
        // The category has to begin with "21" once spaces are gone: " 21a" counts, "12" does not.
        return BezMezer(row->FKATEGORIE).startsWith(u"21");
    };
    const auto isProtecting = [this](const TZvlSt* row) {
        // Statuses 6, 10 and 11 count in all cases. Status 2 counts too, unless the storey has a
        // unit in which VerzeProDolVras is set.
        const int status = TextNaInt(row->FZVL_STATUT);
        return status == 6 || status == 10 || status == 11 ||
               (status == 2 && !(Unit() && Unit()->VerzeProDolVras));
    };
    return std::ranges::any_of(stand->Kategorie1MN()->Items(), isProtective) ||
           std::ranges::any_of(stand->ZvlStMN()->Items(), isProtecting);
}

QString TEtaz::GetMZDs() const
{
    // -1 means that nothing was entered and shows as an empty text, so that a real zero can still
    // be told apart as "0". SetMZDs turns an empty text back into -1.
    return FMZD == -1 ? QString() : QString::number(FMZD);
}

void TEtaz::SetMZDs(const QString& text)
{
    FMZD = text.isEmpty() ? -1 : StrToInt(text);
}

QString TEtaz::GetTO_NAL() const
{
    return BezMezer(FTO_NAL);
}

QString TEtaz::GetTO_DUVOD() const
{
    return BezMezer(FTO_DUVOD);
}

QString TEtaz::GetTO_ZPUSOB() const
{
    // A stored "0" means no method and reads as empty.
    return FTO_ZPUSOB == u"0" ? QString() : BezMezer(FTO_ZPUSOB);
}

bool TEtaz::MusiBytDTO() const
{
    const int reason = TextNaInt(FTO_DUVOD);
    // Below the age of 60, any felling counts. From 60 on, it takes a reason from 1 to 6 or an
    // FTO_P above 1.001: at age 80 without a reason, 0.5 gives false and 1.2 gives true.
    const bool premature = FVEK < 60 && (Etaz_TO() > 0 || FTO_P > 0.001);
    return premature || (reason >= 1 && reason <= 6) || FTO_P > 1.001;
}

int TEtaz::DruhVykonu() const
{
    // The order decides. Felling that outweighs tending gives 10 whatever the areas are. Otherwise
    // FTV_P must exceed FPRO_P by more than 0.005 for 11, and failing that FPRO_P alone gives 12:
    // 1.5 against 0.5 is 11, and 0.5 against 0.5 is 12.
    if (Etaz_TO() > Etaz_TV())
        return 10;
    if (FTV_P - FPRO_P > 0.005)
        return 11;
    return FPRO_P > 0.005 ? 12 : 0;
}

TDrevina* TEtaz::DrevinaDleDR_ZKR(const QString& species) const
{
    // If a species stands in several rows, the last of them is taken.
    return LastThat(Rows(), [&](const TDrevina* row) { return SameSpecies(row->GetDR_ZKR(), species); });
}

TZalesneni* TEtaz::ZalesneniDleDR_ZKR(const QString& species) const
{
    return LastThat(Afforestations(),
                    [&](const TZalesneni* record) { return SameSpecies(record->FZAL_DR, species); });
}

QString TEtaz::DrevinaSMaxZast() const
{
    // Species rows take precedence, and afforestation records are asked only when there are none.
    // On equal shares the first wins. "xxx" is returned when the storey has neither.
    if (const std::vector<TDrevina*> rows = Rows(); !rows.empty())
        return std::ranges::max(rows, {}, &TDrevina::FZAST)->GetDR_ZKR();
    if (const std::vector<TZalesneni*> records = Afforestations(); !records.empty())
        return std::ranges::max(records, {}, &TZalesneni::FZAL_DR_P)->GetZAL_DR();
    return "xxx";
}

TRadekLHEvidenceMN* TEtaz::RadekLHEvidenceMN()
{
    // The set found at the first call is kept, so later calls return it even if the designation
    // has changed in the meantime.
    if (FRadekLHEvidenceMN)
        return FRadekLHEvidenceMN.Get();
    TLHC* unit = Unit();
    TRadekLHEvidenceMN* evidence = unit ? unit->RadekLHEvidenceMN() : nullptr;
    const TPorost* stand = OwnerPorost();
    const TOddeleni* compartment = stand ? stand->OwnerOddeleni() : nullptr;
    if (evidence && compartment) {
        // The key joins the designations from sub-compartment down to storey without separators,
        // just as they are held; the compartment goes in separately.
        const QString designation =
            stand->OwnerDilec()->FDIL + stand->FPOR + OwnerPorostniSkupina()->FPSK + FETAZ;
        FRadekLHEvidenceMN = evidence->RowsAt(EvidenceKey(compartment->FODD, designation));
    } else {
        // Without a unit or a compartment the storey gets an empty set of its own, so callers need
        // no null check. This set is kept as well.
        FRadekLHEvidenceMN = New<TRadekLHEvidenceMN>();
    }
    return FRadekLHEvidenceMN.Get();
}

bool TEtaz::HasCarrier(bool TDrevina::*carries, const char* complaint) const
{
    const auto carriers = std::ranges::count(Rows(), true, carries);
    // Counting starts at 1, so there is one message for each carrier beyond the first: three
    // carriers give two messages, one or none gives no message. The result says only whether there
    // is a carrier.
    for (int further = 1; further < carriers; ++further)
        ShowMessage("Pozor v etáži \"" + CeleOznaceni() + u'"' + complaint);
    return carriers > 0;
}

void TEtaz::PresunDoSmazDrevina(TDrevina* row)
{
    // A storey that is itself newly created is not marked as edited when it loses a row.
    if (!BylNoveVytvoren())
        SetBylEditovan(true);
    MoveToDeleted(row, DrevinaMN(), SmazanyDrevinaMN());
}

void TEtaz::PresunDoSmazZalesneni(TZalesneni* record)
{
    MoveToDeleted(record, ZalesneniMN(), SmazanyZalesneniMN());
}

void TEtaz::SrovnejDrevinyPodleZastoupeni()
{
    DrevinaMN()->setridPodlePropertyLongInt("ZAST", false);
    // Fetched after the sort, because the code below relies on the front row being the first in
    // the new order.
    const std::vector<TDrevina*> rows = Rows();
    for (const auto carries : {&TDrevina::FJedinaProTO_P, &TDrevina::FJedinaProTV_P}) {
        // A flag that no row carries stays unset everywhere. Otherwise it passes to the first row
        // alone: if the third row carried it, the first has it afterwards and the third has not.
        if (std::ranges::none_of(rows, carries))
            continue;
        for (TDrevina* row : rows)
            row->*carries = row == rows.front();
    }
}

void TEtaz::SrovnejZalesneniPodleZastoupeni()
{
    ZalesneniMN()->setridPodlePropertyLongInt("ZAL_DR_P", false);
}

void TEtaz::SmazVicenezJednuJedinouProTV_P()
{
    const std::vector<TDrevina*> rows = Rows();
    for (size_t i = 1; i < rows.size(); ++i)
        rows[i]->FJedinaProTV_P = false;
}

void TEtaz::pridejDrevinuProKolDotAMaly()
{
    const QString blank = "   ";
    // The call below either selects an existing blank row or adds one, and only the count tells
    // which. An unchanged count means that the blank row was there already; it is then left as it
    // is and the user is told.
    const int countBefore = DrevinaMN()->Count();
    DrevinaMN()->SetNovyNeboAktualniPrvek(blank);
    if (DrevinaMN()->Count() == countBefore)
        return PipniAZobraz("Prázdný dřevinný řádek existuje. Zobrazuji existujicí dřevinný řádek.");

    TDrevina& row = *DrevinaMN()->GetAktualniPrvek();
    row.SetDR_ZKR(blank);
    // Ties the new row to this storey by the storey's identifier.
    row.FVazba = FRId;
    if (NastavNabizetZast100) {
        // Offers what is missing to 100: existing shares of 70 give 30.
        row.FZAST = 100 - ZastoupeniDrevin();
        row.VlastnostiMNCreate();
        row.SetBarva("ZAST", clAqua);
    }
}

void TEtazMN::SetNovyPrvek(const QString& shortName)
{
    // Aligned in the same way as in SetETAZ, so that names in the set and designations in the
    // storeys agree.
    Inherited::SetNovyPrvek(UpravOzn(shortName));
}

void TEtazMN::SetJmenoAktualnihoPrvku(const QString& shortName)
{
    Inherited::SetJmenoAktualnihoPrvku(UpravOzn(shortName));
}

void TEtazMN::SetNovyNeboAktualniPrvek(const QString& shortName)
{
    // The look-up and the making take the designation aligned once.
    SelectOrAddShort(UpravOzn(shortName));
}

int CisloZOznaceniEtaze(const QString& designation)
{
    // Only the first two characters are read, so "12a" gives 12. Text that yields no number gives
    // -2 and no error.
    return StrToIntDef(BezMezerNeboNula(designation.left(2)), -2);
}

} // namespace kib
