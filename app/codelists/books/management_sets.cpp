/*
 * Interprets the codes of management sets, tells what is due in a stand at an age, and builds the
 * rules on ameliorating species from the MZD table. Rules arise from a set alone (AddRulesOf),
 * from a set and a forest type (Expand), or by splitting compound rules (TransformujSe). The last
 * two add the new rules first and free the old ones afterwards, because the old ones are still
 * being read. Rows of the MZD table are numbered from 1, which leaves 0 to mean "no row".
 */
#include "app/codelists/books/management_sets.h"

#include "app/codelists/mensuration/felling_percentages.h"
#include "app/codelists/mensuration/minimum_shares.h"
#include "app/forest/base/text_helpers.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/prompt.h"
#include "platform/core/pump.h"

#include <ranges>

namespace kib {
namespace {

/// The rows of the MZD table that share their forest types lie this near to each other.
constexpr int kVariantReach = 8;

QString MainSpeciesOf(const QString& managementSet)
{
    switch (KodBezJednotek(managementSet)) {
    case 3:
        return "BO";
    case 5:
        return "DB";
    case 6:
        return "BK";
    default:
        return {};
    }
}

/// The number of the last row near `row`, and not beyond `lastRow`, that is for the same forest types and for
/// the main species; 0 when there is none.
int VariantOf(int row, const QString& mainSpecies, int lastRow)
{
    // Types are compared as whole text, so a row that lists the same types in another order is no
    // variant. The row itself lies within the reach and may be the answer. Going downwards makes
    // the highest number win.
    const QString types = RadekTabulkyMZD(row).LT;
    for (int i = std::min(row + kVariantReach, lastRow); i >= std::max(row - kVariantReach, 1); --i) {
        if (const strlt_MZD variant = RadekTabulkyMZD(i); variant.LT == types && variant.hdr == mainSpecies)
            return i;
    }
    return 0;
}

/// The number of the last row that is for the forest type, or 0.
int LastRowFor(const QString& forestType)
{
    // The comma ends the type, so "5K1" does not match "5K1e,". It also means that each list in
    // the table needs a comma after its last type for that type to be found.
    const QString key = forestType + u',';
    int row = kMzdRowCount;
    while (row > 0 && !RadekTabulkyMZD(row).LT.contains(key))
        --row;
    return row;
}

QStringList CommaItems(const QString& list)
{
    return list.split(u',', Qt::SkipEmptyParts);
}

/// Never empty, so that a rule without species or types is not lost.
QStringList Alternatives(const QString& list)
{
    const QStringList items = list.split(u'$', Qt::SkipEmptyParts);
    return items.isEmpty() ? QStringList{QString()} : items;
}

} // namespace

int ZakladniHSzKodu(const QString& code)
{
    // Thousands are dropped and the last digit is cut off: "421" gives 42, which is even and
    // becomes 43, while "431" gives 43 at once.
    const int sites = TextNaInt(code) % 1000 / 10;
    return sites % 2 == 0 ? sites + 1 : sites;
}

int KodBezJednotek(const QString& code)
{
    return TextNaInt(code) / 10;
}

int JednotkyKodu(const QString& code)
{
    return TextNaInt(code) % 10;
}

double NormalitaObnovy(int age, int rotation, int regenerationPeriod)
{
    double standing = 100;
    // Each decade's percentage is taken from what the earlier ones left: 20 and then 25 leave 100
    // * 0.8 * 0.75 = 60. The decade that the age lies in is not yet counted, so up to the age of
    // 10 the result is 100, and the first felling step counts from 11.
    for (int earlier = 1; earlier <= age - 10; earlier += 10)
        standing *= 1 - ProcentoTOzTabulky(earlier, rotation, regenerationPeriod) / 100.0;
    return standing;
}

KIB_PUBLISH(TCisHs, "LesCisOr")
{
    p.Field("CISLO_HS", &Self::FCISLO_HS);
    p.Field("NAZEV_HS", &Self::FNAZEV_HS);
    p.Field("HOSP_ZP", &Self::FHOSP_ZP);
    p.Field("OBMYTI", &Self::FOBMYTI);
    p.Field("OBN_DOBA", &Self::FOBN_DOBA);
    p.Field("MZD", &Self::FMZD);
    p.Alias("POD_MEL_DR", "MZD");
    p.Field("POC_PROR", &Self::FPOC_PROR);
    p.Field("POC_PROB", &Self::FPOC_PROB);
    p.Field("POC_MYTKLID", &Self::FPOC_MYTKLID);
    p.Field("ODVOZ_TEZ", &Self::FODVOZ_TEZ);
    p.Property("JdeDoSestavDTO", &Self::FJdeDoSestavDTO, &Self::SetJdeDoSestavDTO);
    p.Alias("SEST_DTO", "JdeDoSestavDTO");
    p.Field("PovolenaTezbapod60DleObmyti", &Self::FPovolenaTezbapod60DleObmyti);
    p.Alias("PovTezpod60", "PovolenaTezbapod60DleObmyti");
    p.Alias("LHC_KOD", "LHC_KODOwnEnt");
    // Computed at each read from the rotation and the regeneration period. The divisions are
    // whole-numbered and round down to a decade: 120 and 30 give (120 - 15) / 10 * 10 + 1 = 101.
    p.Computed("POC_OBNOVY", &Self::POC_OBNOVY);
    p.Method("zasahDlePHS", &Self::zasahDlePHS, {"vek"});
}

void TCisHs::SetJdeDoSestavDTO(const QString& text)
{
    // Storing just "N" or "A" lets HScoNejdouDoSestavDTO compare with "N" exactly. "ne" becomes
    // "N", and an empty text becomes "A".
    FJdeDoSestavDTO = BezMezer(text).startsWith(u'N', Qt::CaseInsensitive) ? "N" : "A";
}

QString TCisHs::zasahDlePHS(int age) const
{
    // A start of 0 means that the set has no such phase. Without this check it would count as
    // reached at every age.
    const auto reached = [&](int start) { return start > 0 && age >= start; };
    // Felling goes before all tending, and the phases are then tried from the latest to the
    // earliest, since an old stand has reached them all. With starts of 5, 25 and 90 and no
    // felling due, the age 30 gives "v10" and 95 gives "o". With no thinning start, cleaning goes
    // on until 90.
    if (const int felling = ProcentoTOzTabulky(age, FOBMYTI, FOBN_DOBA); felling > 0)
        return "t" + QString::number(felling);
    if (reached(FPOC_MYTKLID))
        return "o";
    if (reached(FPOC_PROB))
        return "v10";
    return reached(FPOC_PROR) ? "p1" : "o";
}

KIB_PUBLISH(TCisHsMN, "LesCisOr")
{
    p.Method("HScoNejdouDoSestavDTO", &Self::HScoNejdouDoSestavDTO);
}

QString TCisHsMN::HScoNejdouDoSestavDTO() const
{
    QStringList codes;
    for (const TCisHs* set : Items()) {
        if (set->FJdeDoSestavDTO == "N")
            codes << set->FCISLO_HS;
    }
    return codes.join(u',');
}

KIB_PUBLISH(TMZDHospSoub, "LesCisOr")
{
    p.Field("CISLO_HS", &Self::FCISLO_HS);
    p.Field("MZD", &Self::FMZD);
    p.Field("DR_ZKR", &Self::FDR_ZKR);
    p.Field("LT_SLT", &Self::FLT_SLT);
    p.Computed("CISLOHS_LTSLT", &Self::CISLOHS_LTSLT);
}

QString TMZDHospSoub::CISLOHS_LTSLT() const
{
    // Fixed widths make the text sort by set and then by type: set "431" and type "5K" give
    // "00000431" followed by "5K" and three spaces.
    return DoplnZleva(FCISLO_HS, 8, u'0') + DoplnZprava(FLT_SLT, 5, u' ');
}

KIB_PUBLISH(TMZDHospSoubMN, "LesCisOr")
{
    p.Method("TransformujSe", &Self::TransformujSe);
}

void TMZDHospSoubMN::AddRule(const QString& managementSet, int share, const QString& species,
                             const QString& forestType, const QString& name)
{
    TMZDHospSoub* rule = AddNew(name);
    rule->FCISLO_HS = managementSet;
    rule->FMZD = share;
    rule->FDR_ZKR = species;
    rule->FLT_SLT = forestType;
}

void TMZDHospSoubMN::TransformujSe()
{
    const auto isCompound = [](TElement* element) {
        const auto* rule = As<TMZDHospSoub>(element);
        return rule && (rule->FDR_ZKR.contains(u'$') || rule->FLT_SLT.contains(u'$'));
    };
    // The loop adds to the set, so it walks a copy of the list and does not meet its own new
    // rules.
    const std::vector<TMZDHospSoub*> rules = Items();
    for (const TMZDHospSoub* rule : rules | std::views::reverse | std::views::filter(isCompound)) {
        // Every species is paired with every type: "BK$JD" on "5K$5S" gives four rules, all with
        // the share of the old one. An empty list counts as one empty item, so types without
        // species still give their rules.
        for (const QString& species : Alternatives(rule->FDR_ZKR)) {
            for (const QString& type : Alternatives(rule->FLT_SLT))
                AddRule(rule->FCISLO_HS, rule->FMZD, species, type,
                        ShortName(*rule) + u'_' + species + u'_' + type);
        }
        PumpWithoutInput();
    }
    // The new rules hold no "$", because the splitting removed it, so this frees just the compound
    // ones.
    FreeElementsIf(isCompound);
}

void TMZDHospSoubMN::AddRulesOf(const QString& managementSet, Sites sites)
{
    const QString mainSpecies = MainSpeciesOf(managementSet);
    const int basicSet = ZakladniHSzKodu(managementSet);
    for (int row = 1; row <= kMzdRowCount; ++row) {
        const strlt_MZD general = RadekTabulkyMZD(row);
        // Rows with a main species are variants of a general row and are reached through
        // VariantOf, not on their own.
        if (!general.hdr.isEmpty() || (sites == Sites::OfBasicSet && general.oHS != basicSet))
            continue;
        // A set without a main species keeps the species of the general row. The forest types and
        // the share come from the general row in either case.
        const int variant = mainSpecies.isEmpty() ? 0 : VariantOf(row, mainSpecies, kMzdRowCount - 1);
        const QStringList counted = CommaItems(variant ? RadekTabulkyMZD(variant).Dr : general.Dr);
        for (const QString& type : CommaItems(general.LT)) {
            for (const QString& species : counted)
                AddRule(managementSet, general.p, species, type);
        }
    }
}

void TMZDHospSoubMN::Expand()
{
    const std::vector<TMZDHospSoub*> rules = Items();
    for (const TMZDHospSoub* rule : rules)
        AddExpansionOf(*rule);
    // The old rules are known by their addresses, because by content a new rule may look just like
    // an old one. A rule for which the table gave nothing is freed as well.
    const QSet<TElement*> replaced(rules.begin(), rules.end());
    FreeElementsIf([&](TElement* rule) { return replaced.contains(rule); });
}

void TMZDHospSoubMN::AddExpansionOf(const TMZDHospSoub& rule)
{
    QString type = rule.FLT_SLT;
    int target = LastRowFor(type);
    if (!target) {
        // A type that the table does not list falls back to its first two characters, as "5K1" to
        // "5K". The new rules then carry the shortened type too.
        type.truncate(2);
        target = LastRowFor(type);
    }
    if (!target)
        return;

    // The row for the main species is preferred, and the general row, whose main species is empty,
    // is the second choice. Both are sought around `target`, which may itself be a variant for
    // another species.
    int chosen = VariantOf(target, MainSpeciesOf(rule.FCISLO_HS), kMzdRowCount);
    if (!chosen)
        chosen = VariantOf(target, {}, kMzdRowCount);
    if (!chosen) {
        ShowMessage("Často proto, že LT nejsou (ale musí) být stejné pro různé dreviny a jeden ridHS");
        ShowMessage(" pro hlRozvin=" + QString::number(target) + "  LT=" + RadekTabulkyMZD(target).LT +
                    "  ssHDR=\"\" nebylo nalezeno ir :");
        return;
    }
    // Share and species come from the same chosen row, unlike in AddRulesOf, where a variant
    // supplies only the species.
    const strlt_MZD row = RadekTabulkyMZD(chosen);
    for (const QString& species : CommaItems(row.Dr))
        AddRule(rule.FCISLO_HS, row.p, species, type);
}

} // namespace kib
