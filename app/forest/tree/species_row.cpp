/*
 * Derives what a species row shows from its stored fields: the species code, site index and class,
 * volumes, seed class and area. Most of the methods start from GetDR_ZKR, whose answer depends on
 * the percentage of dead trees as well as on the stored code. Volumes are stored over bark and
 * converted on reading and writing while ZasobyBezKury is on, so the species has a part in both.
 * Age and area come from the owning storey; without one the age is 0 and the areas are left alone.
 */
#include "app/forest/tree/species_row.h"

#include "app/codelists/mensuration/site_index.h"
#include "app/codelists/mensuration/species.h"
#include "app/codelists/support/designations.h"
#include "app/codelists/tables/lookups.h"
#include "app/forest/base/bark_switch.h"
#include "app/forest/stock/row_stock.h"
#include "app/forest/tree/publishing.h"
#include "app/forest/tree/storey.h"
#include "platform/core/numbers.h"
#include "platform/core/prompt.h"

namespace kib {
namespace {

// Also the border between the two scales: 1 to 9 is read as a relative class, higher numbers as an
// absolute index.
constexpr int kWorstSiteClass = 9;
constexpr int kHighestSiteIndex = 50;
/// No species has an abbreviation this long.
constexpr int kOverlongCode = 5;

/// The age from which a species can be a source of seed.
int SeedingAge(const QString& species)
{
    // Codes are matched whole, so the caller removes blanks first.
    static const QStringList kEarly =
        QString(
            "OL OLZ OLS BR BRX BRP BRC JRD JRX MK JR JRO OSK BRK VRX VR JIV VRH VRC VRK VRD VRN VRP VRL VRO "
            "VRS VRE VRT VRU HR JB TPE TPK TP TPC TPS TPX OS")
            .split(u' ');
    static const QStringList kMiddling = {"JL", "ORC", "DG", "JDO", "VJ", "TR", "KJ"};
    if (kEarly.contains(species))
        return 20;
    // A code in neither list, an empty one included, gets 60.
    return kMiddling.contains(species) ? 40 : 60;
}

/// The text without the blanks and control characters at its ends, as TrimControls leaves it.
QStringView ControlsTrimmed(QStringView text)
{
    // Works on a view and copies nothing, so the result lives only as long as the text behind it.
    // The test for emptiness comes first because an empty view has no front.
    while (!text.isEmpty() && text.front() <= u' ')
        text = text.sliced(1);
    while (!text.isEmpty() && text.back() <= u' ')
        text.chop(1);
    return text;
}

} // namespace

KIB_PUBLISH(TDrevinaMN, "E_LesOdd")
{
    // Takes the getters and not the fields, so that the sums follow the bark switch as the rows
    // do.
    const auto sum = [](int (TDrevina::*volume)() const, bool conifers) {
        return [=](Self& set) {
            return SumOf(set.Items(),
                         [=](TDrevina* row) { return row->Jehlicnaty() == conifers ? (row->*volume)() : 0; });
        };
    };
    p.Computed("Drevina", &Self::GetAktualniPrvek);
    p.Computed("TV_jehlicnata", sum(&TDrevina::GetDR_TV, true));
    p.Computed("TO_jehlicnata", sum(&TDrevina::GetDR_TO, true));
    p.Computed("TV_listnata", sum(&TDrevina::GetDR_TV, false));
    p.Computed("TO_listnata", sum(&TDrevina::GetDR_TO, false));
    p.Method("VypocitejPlochyDrevin", &Self::VypocitejPlochyDrevin);
    p.Method("Dopln1procentoDoRadkuBezZastoupeni", &Self::Dopln1procentoDoRadkuBezZastoupeni);
}

TEtaz* TDrevina::OwnerEtaz() const
{
    return OwnerTypu<TEtaz>();
}

int TDrevina::StoreyAge() const
{
    const TEtaz* storey = OwnerEtaz();
    return storey ? storey->FVEK : 0;
}

QString TDrevina::CeleOznaceni() const
{
    const TEtaz* storey = OwnerEtaz();
    return (storey ? storey->CeleOznaceni() : QString()) + " Drev: " + GetDR_ZKR();
}

const CellNames& TDrevina::MarkedCells() const
{
    static const CellNames cells{"DR_ZKR",
                                 "ZAST",
                                 "TLOUSTKA",
                                 "VYSKA",
                                 "BON_A",
                                 "ZAS_TAB_HA",
                                 "DR_ZAS_HA",
                                 "DR_ZAS_CEL",
                                 "POCET_KMENU",
                                 "VYCETNI_ZAKLADNA",
                                 "GEN_KLAS",
                                 "DR_PUVOD",
                                 "IMISE",
                                 "PROC_SOUS",
                                 "DR_KVAL",
                                 "VYB_STR",
                                 "N_ProcentoTV",
                                 "N_ObjemHaTV",
                                 "DR_TV",
                                 "DR_TO",
                                 "Poskozeni_Ciselne_Prelamane",
                                 "GEN_PUVOD",
                                 "GEN_PUVOD_OBLAST",
                                 "RS_KLON"};
    return cells;
}

Owned<TDrevina> TDrevina::KopieDreviny()
{
    Owned<TDrevina> copy = CopyOf(*this);
    // The damage records are copied one by one into the copy's own set, so that the two rows share
    // none.
    for (TPoskozeni* damage : Damages())
        copy->PoskozeniMN()->Adopt(damage->KopiePoskozeni());
    return copy;
}

void TDrevina::NastavBylEditovan()
{
    SetBylEditovan(true);
    for (TPoskozeni* damage : Damages())
        damage->SetBylEditovan(true);
}

void TDrevina::PresunDoSmazPoskozeni(TPoskozeni* record)
{
    MoveToDeleted(record, PoskozeniMN(), SmazanyPoskozeniMN());
}

QString TDrevina::GetDR_ZKR() const
{
    // The stored code is untouched: once the percentage drops below 100, the row reads as its
    // species again.
    if (FPROC_SOUS == kAllDead)
        return Jehlicnaty() ? "SOJ" : "SOL";
    return TrimControls(FDR_ZKR);
}

void TDrevina::SetDR_ZKR(const QString& species)
{
    SetAlignedDR_ZKR(UpravZkrDreviny(species));
}

void TDrevina::SetAlignedDR_ZKR(const QString& code)
{
    // Volumes entered under bark before the species was known were given a broadleaf's bark.
    if (ZasobyBezKury && FDR_ZKR.isEmpty() && FDR_ZAS_CEL2 > 0) {
        // Takes off the bark that the empty code stood for and puts on that of the new species.
        // The total stock decides for all five volumes.
        for (int* volume : {&FDR_ZAS_CEL2, &FZAS_TAB_HA2, &FDR_ZAS_HA2, &FDR_TV2, &FDR_TO2})
            *volume = PrictiKuru(OdectiKuru(*volume, {}), code);
    }
    // Written only after the conversion, whose condition needs the old, empty code.
    FDR_ZKR = code;
    NameAfter(code);
}

bool TDrevina::ChangeDR_ZKR(const QString& species)
{
    return ChangeAlignedDR_ZKR(UpravZkrDreviny(species));
}

bool TDrevina::ChangeAlignedDR_ZKR(const QString& code)
{
    // Such a row reads only "SOJ" or "SOL", so a change from one conifer to another is no change
    // here, while one from conifer to broadleaf is.
    if (FPROC_SOUS == kAllDead) {
        const QString before = GetDR_ZKR();
        SetAlignedDR_ZKR(code);
        return GetDR_ZKR() != before;
    }
    // The getter trims the stored code, and the write leaves FPROC_SOUS as it is: the codes are compared
    // without the copies that the getter makes.
    const QString before = FDR_ZKR;
    SetAlignedDR_ZKR(code);
    return ControlsTrimmed(FDR_ZKR) != ControlsTrimmed(before);
}

bool TDrevina::Jehlicnaty() const
{
    // Reads the field and not GetDR_ZKR, which calls this method for a row of dead trees; the two
    // would otherwise call each other without end.
    return JeJehlicnan(TrimControls(FDR_ZKR));
}

int TDrevina::drevVoqTab() const
{
    return SkupinaDrevinyRT(GetDR_ZKR());
}

int TDrevina::DR_KOD()
{
    // A code without a number, or with a text that is none, gives -1. A look-up that throws is
    // reported to the user and gives 1.
    try {
        const auto number =
            FindCodeValue(CodeTableOf(*this, CodeTable::TB_DrevCis), "CKOD", GetDR_ZKR(), "NKOD");
        return number ? StrToIntDef(BezMezerNeboNula(*number), -1) : -1;
    } catch (const Error&) {
        ShowMessage("Dřevina: " + CeleOznaceni() + " není v pořádku.");
        return 1;
    }
}

QString TDrevina::DR_NAZ()
{
    return Ciselnik() ? SpeciesColumn(*this, GetDR_ZKR(), "POPIS_CS") : GetDR_ZKR();
}

bool TDrevina::MaNejvyssiZastZEtaze() const
{
    const TEtaz* storey = OwnerEtaz();
    // Rows of the same species never count against this one, whatever their share. Another species
    // with an equal share does: at 40 and 40 neither row is the highest. A row without a storey
    // passes.
    return !storey || std::ranges::all_of(storey->Rows(), [this](const TDrevina* row) {
        return row->FZAST < FZAST || row->GetDR_ZKR() == GetDR_ZKR();
    });
}

void TDrevina::SetBON_A(int siteIndex)
{
    // Converts a class to an index at entry, so that the field holds one scale; 0 and anything
    // from 10 up is stored as it is.
    if (siteIndex >= 1 && siteIndex <= kWorstSiteClass)
        SetBON_RVyhl(siteIndex);
    else
        FBON_A = siteIndex;
}

int TDrevina::GetBON_RVyhl() const
{
    // A class exists only for an index from 10 to 50, a group below the shrubs and a code of fewer
    // than five characters.
    if (drevVoqTab() >= kShrubGroup || FBON_A > kHighestSiteIndex || FBON_A <= kWorstSiteClass ||
        GetDR_ZKR().size() >= kOverlongCode)
        return 0;
    return RoundToInt(RelativniBonita(drevVoqTab(), FBON_A));
}

void TDrevina::SetBON_RVyhl(int siteClass)
{
    // An invalid class clears the site index instead of keeping the old one.
    const bool valid = siteClass >= 0 && siteClass <= kWorstSiteClass && GetDR_ZKR().size() < kOverlongCode;
    FBON_A = valid ? RoundToInt(AbsolutniBonita(drevVoqTab(), siteClass)) : 0;
}

int TDrevina::GetBON_R() const
{
    return RelBonitaDleTabulek(GetDR_ZKR(), StoreyAge(), FBON_A);
}

int TDrevina::BON_AVypoctena() const
{
    return AbsBonitaDleVyskyAVeku(GetDR_ZKR(), StoreyAge(), FVYSKA).siteIndex;
}

bool TDrevina::VyskaAVekVPoradku() const
{
    return !(AbsBonitaDleVyskyAVeku(GetDR_ZKR(), StoreyAge(), FVYSKA).difference >= 2);
}

bool TDrevina::BON_AvPoradku() const
{
    // Both arrays are indexed by the yield table group and must keep the same order. The first
    // group accepts the even numbers from 14 to 38, so 15 and 40 fail.
    static constexpr int kLowest[kTabledGroupCount] = {14, 12, 14, 18, 12, 16, 18, 12, 16, 16, 10, 10, 26};
    static constexpr int kHighest[kTabledGroupCount] = {38, 34, 40, 40, 34, 38, 34, 30, 30, 30, 22, 24, 40};
    // Shrubs are in order only without a site index. IsTabledGroup must be tested before the
    // arrays are read, as it guards the index.
    const int group = drevVoqTab();
    if (group >= kShrubGroup)
        return FBON_A == 0;
    return IsTabledGroup(group) && FBON_A % 2 == 0 && FBON_A >= kLowest[group] && FBON_A <= kHighest[group];
}

double TDrevina::GetPLOCHA_DREVINY()
{
    // Reading has a side effect: the areas of all rows in the storey are computed anew.
    if (TEtaz* storey = OwnerEtaz())
        storey->DrevinaMN()->VypocitejPlochyDrevin();
    return FPLOCHA_DREVINY;
}

int TDrevina::Volume(int TDrevina::*volume) const
{
    // The bark is that of GetDR_ZKR, so a row of dead trees is converted as "SOJ" or "SOL".
    return ZasobyBezKury ? OdectiKuru(this->*volume, GetDR_ZKR()) : this->*volume;
}

void TDrevina::SetVolume(int TDrevina::*volume, int value)
{
    this->*volume = ZasobyBezKury ? PrictiKuru(value, GetDR_ZKR()) : value;
}

int TDrevina::GetOBJ_SOUS() const
{
    // The cast keeps the product out of int and the fraction alive: 130 with 25 percent is 32.5,
    // rounded to 32.
    return RoundToInt(double(GetDR_ZAS_CEL()) * FPROC_SOUS / 100);
}

void TDrevina::SetOBJ_SOUS(int volume)
{
    const int stock = GetDR_ZAS_CEL();
    // A volume equal to the stock gives 100 percent, and from then on GetDR_ZKR names the row as
    // dead trees.
    FPROC_SOUS = stock == 0 ? 0 : RoundToInt(double(volume) / stock * 100);
}

void TDrevina::TakeTableStock()
{
    FZAS_TAB_HA2 = VypoctenaTabulkovaZasoba(*this);
}

int TDrevina::ThinnedDiameter(double fraction) const
{
    // Runs from 0.7 of the mean diameter up to all of it: half the stock at 20 cm gives 17. The
    // test of the stock also catches callers that divided by it to get the fraction.
    return GetDR_ZAS_CEL() == 0 || fraction == 0 ? 0 : RoundToInt((fraction * 0.3 + 0.7) * FTLOUSTKA);
}

bool TDrevina::MamodrouBarvuVZasobach()
{
    static const QString kCells[] = {"ZAST", "DR_ZAS_CEL", "DR_ZAS_HA", "POCET_KMENU", "VYCETNI_ZAKLADNA"};
    return std::ranges::any_of(kCells, [this](const QString& cell) { return JeBarvaModra(GetBarva(cell)); });
}

QString TDrevina::GetGEN_KLAS() const
{
    const QString entered = FGEN_KLAS.toUpper();
    if (entered == u"A" || entered == u"B" || entered == u"D" || FGEN_KLAS == u"S")
        return entered;
    // The row must be older than the limit: with a limit of 20, age 20 gives an empty text and 21
    // gives "C". An entered "C" is not kept above, so it too depends on the age.
    return StoreyAge() > SeedingAge(BezMezer(GetDR_ZKR())) ? "C" : "";
}

QString TDrevina::GetIMISE()
{
    // The field itself is rewritten without blanks, which is why this getter is not const.
    FIMISE = BezMezer(FIMISE);
    const bool olderCodes = GetTypDatLHP() == TTypDatLHP::voq99;
    if (FIMISE == u"01")
        return "0/1";
    if (olderCodes && (FIMISE == u"4a" || FIMISE == u"4b"))
        return "4";
    return FIMISE.isEmpty() || (olderCodes && FIMISE == u"hol") ? "0" : FIMISE;
}

void TDrevina::SetIMISE(const QString& zone)
{
    // The reverse of the getter for "0/1" alone; other zones are stored as given, blanks included.
    FIMISE = BezMezer(zone) == u"0/1" ? "01" : zone;
}

void TDrevinaMN::VypocitejPlochyDrevin()
{
    const auto* storey = OwnerTypu<TEtaz>();
    if (!storey)
        return;
    const std::vector<TDrevina*> rows = Items();
    // Percent times hectares are hundredths. For 1.50 with shares 50, 25 and 25 the rows get 0.75,
    // 0.38 and 0.38.
    for (TDrevina* row : rows)
        row->FPLOCHA_DREVINY = RoundToInt(row->FZAST * storey->FETAZ_PP) / 100.0;
    // That adds up to 1.51, so the largest row drops to 0.74. The storey's area is not rounded
    // first, so this row also takes any decimals beyond the second.
    BalanceOnLargest(rows, &TDrevina::FPLOCHA_DREVINY, storey->FETAZ_PP, &TDrevina::FPLOCHA_DREVINY);
}

void TDrevinaMN::Dopln1procentoDoRadkuBezZastoupeni()
{
    GiveEveryRowAShare(Items(), &TDrevina::FZAST);
}

} // namespace kib
