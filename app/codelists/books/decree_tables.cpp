/*
 * Publishes the decree tables to the reflection layer and answers lookups in them: the column of a
 * forest type, the row of a number, the management set of a cell, and the thinning percentage for
 * an age. The searches by row number and by heading run from the end, so the last match wins, and
 * they answer -1 when there is none. Protection codes are normalised and checked as they are set
 * through their published properties; writing the fields directly skips that.
 */
#include "app/codelists/books/decree_tables.h"

#include "app/codelists/books/numbered_properties.h"
#include "app/forest/base/text_helpers.h"
#include "platform/core/numbers.h"
#include "platform/core/prompt.h"

#include <algorithm>

namespace kib {
namespace {

bool IsListed(const QString& value, const QString& commaList)
{
    // Blanks are taken out of the list but not out of the value, and case counts: "BO" is found in
    // "SM, BO", "bo" is not.
    const QString list = BezMezer(commaList);
    for (const QStringView item : QStringView(list).tokenize(u',')) {
        // Splitting an empty list still yields one empty item, which an empty value would match;
        // the test keeps an empty list from containing anything.
        if (item == value)
            return !list.isEmpty();
    }
    return false;
}

enum class Codes { One, Several };

void PublishProtection(Publisher<TDrKtgPhs>& p, const QString& kind, QString TDrKtgPhs::*field, Codes codes)
{
    p.Property(kind + "phs", field, [=](TDrKtgPhs& rule, const QString& text) {
        // With several codes allowed, backslashes become slashes and one at either end is dropped,
        // so "12\3/" is kept as "12/3". An empty text and "V" pass in both modes. Refused text
        // leaves the old value in place and the user gets a message.
        QString value = AsciiUpper(BezMezer(text));
        if (codes == Codes::Several) {
            value = OdstranKoncovyZnak(value.replace(u'\\', u'/'), u'/');
            if (value.startsWith(u'/'))
                value.remove(0, 1);
        }
        if (value.isEmpty() || value == "V" ||
            (codes == Codes::One ? JeCeleCislo(value) : JenCisliceALomitka(value)))
            rule.*field = value;
        else if (codes == Codes::One)
            ShowMessage(kind + " může být jen číslo nebo písmeno \"V\".");
        else
            ShowMessage(kind + " může být jen číslo, čísla oddělená lomítkem nebo písmeno \"V\".");
    });
}

} // namespace

KIB_PUBLISH(THospSoubPhs, "LesCisOr")
{
    p.Field("CisRad1", &Self::FCisRad1);
    PublishNumbered(p, "SlHospSoub", &Self::FSlHospSoub, 0);
    p.Method("nejblizsiLevyHS", &Self::nejblizsiLevyHS, {"sloupec"});
}

QString THospSoubPhs::nejblizsiLevyHS(int column) const
{
    if (column < 0 || column >= kDecreeColumnCount)
        return {};
    // A blank cell belongs to the nearest filled one on its left: with "45" in column 3 and blanks
    // in 4 and 5, column 5 gives "45". The walk ends at column 0, whose text is returned even if
    // blank.
    while (column > 0 && BezMezer(FSlHospSoub[column]).isEmpty())
        --column;
    return FSlHospSoub[column];
}

KIB_PUBLISH(THospSoubPhsMN, "LesCisOr")
{
    p.Method("radekDleCisRadku", &Self::radekDleCisRadku, {"CisRadku"});
}

int THospSoubPhsMN::radekDleCisRadku(int rowNumber) const
{
    int index = GetLastIndex();
    while (index >= 0 && At(index)->FCisRad1 != rowNumber)
        --index;
    return index;
}

KIB_PUBLISH(TLesTypPhs, "LesCisOr")
{
    PublishNumbered(p, "SlLesTyp", &Self::FSlLesTyp, 0);
}

KIB_PUBLISH(TLesTypPhsMN, "LesCisOr")
{
    p.Method("CisloSloupeckuDleLT", &Self::CisloSloupeckuDleLT, {"LT"});
}

int TLesTypPhsMN::LastColumnOf(const QString& heading) const
{
    for (int row = GetLastIndex(); row >= 0; --row) {
        const DecreeColumns& headings = At(row)->FSlLesTyp;
        for (int column = kDecreeColumnCount - 1; column >= 0; --column) {
            // The rightmost match in the lowest row is taken, and case does not count.
            if (headings[column].compare(heading, Qt::CaseInsensitive) == 0)
                return column;
        }
    }
    return -1;
}

int TLesTypPhsMN::CisloSloupeckuDleLT(const QString& forestType) const
{
    // Tries ever coarser headings. "4S1a" is looked for as it stands, then without its third
    // character as "4Sa", then as "4S". A type that begins with "10" and has more than three
    // characters goes to "10Z" and then to "10". Types of three characters or fewer skip the
    // middle try.
    QString type = BezMezer(forestType);
    int column = LastColumnOf(type);
    if (column < 0 && type.size() > 3) {
        type = type.startsWith("10") ? QString("10Z") : type.left(2) + type[3];
        column = LastColumnOf(type);
    }
    return column < 0 ? LastColumnOf(type.left(2)) : column;
}

KIB_PUBLISH(TDrKtgPhs, "LesCisOr")
{
    p.Field("CisRadku", &Self::FCisRadku);
    p.Field("Ktg_ZvlSt", &Self::FKtg_ZvlSt);
    p.Field("KtgPhs", &Self::FKtgPhs);
    p.Field("ZvlStPHS", &Self::FZvlStPHS);
    PublishProtection(p, "EVL", &Self::FEVLphs, Codes::Several);
    PublishProtection(p, "PO", &Self::FPOphs, Codes::One);
    PublishProtection(p, "CHKO", &Self::FCHKOphs, Codes::One);
    PublishProtection(p, "CHKO_Z", &Self::FCHKO_Zphs, Codes::One);
    PublishProtection(p, "NP", &Self::FNPphs, Codes::One);
    PublishProtection(p, "NP_Z", &Self::FNP_Zphs, Codes::One);
    PublishProtection(p, "NPP", &Self::FNPPphs, Codes::Several);
    PublishProtection(p, "NPR", &Self::FNPRphs, Codes::Several);
    PublishProtection(p, "PP", &Self::FPPphs, Codes::One);
    PublishProtection(p, "PR", &Self::FPRphs, Codes::One);
    PublishProtection(p, "SCHU", &Self::FSCHUphs, Codes::One);
    p.Field("SpecPodminka", &Self::FSpecPodminka);
    p.Field("ZkrDrev", &Self::FZkrDrev);
    p.Field("DrevPodpur", &Self::FDrevPodpur);
    p.Field("Priorita", &Self::FPriorita);
    p.Property("MinProcento", &Self::GetMinProcento, &Self::FMinProcento);
    p.Method("obsahujeDrevinu", &Self::obsahujeDrevinu, {"drevina", "podpurna"});
    p.Method("obsahujeKategorii", &Self::obsahujeKategorii, {"kategorie"});
}

bool TDrKtgPhs::obsahujeDrevinu(const QString& species, bool supporting) const
{
    return IsListed(species, supporting ? FDrevPodpur : FZkrDrev);
}

bool TDrKtgPhs::obsahujeKategorii(const QString& category) const
{
    return IsListed(category, FKtg_ZvlSt);
}

KIB_PUBLISH(TDrKtgPhsMN, "LesCisOr")
{
    // Files hold the flag as a number, so that one from before there was a flag reads as true.
    p.Property(
        "iKTGaZvlStDohromady", [](Self& rules) { return rules.FKTGaZvlStDohromady ? 3 : 2; },
        [](Self& rules, int value) { rules.FKTGaZvlStDohromady = value != 2; });
    // The plain flag is for callers in memory; the number above is what goes to the file.
    p.Field("KTGaZvlStDohromady", &Self::FKTGaZvlStDohromady).NotStored();
}

KIB_PUBLISH(TSpecPodHSPhs, "LesCisOr")
{
    p.Field("ZastoupHS", &Self::FZastoupHS);
    p.Field("MinZastoupHS", &Self::FMinZastoupHS);
    p.Field("UrciHS", &Self::FUrciHS);
    p.Field("PodminHS", &Self::FPodminHS);
}

KIB_PUBLISH(TSpecPodHSPhsMN, "LesCisOr")
{
    p.Method("jeVUrciHS", &Self::jeVUrciHS, {"HS"});
}

bool TSpecPodHSPhsMN::jeVUrciHS(const QString& managementSet) const
{
    return std::ranges::any_of(Items(),
                               [&](const TSpecPodHSPhs* row) { return row->FUrciHS == managementSet; });
}

KIB_PUBLISH(TProbirkaPhs, "LesCisOr")
{
    p.Field("Drevina", &Self::FDrevina);
    p.Field("Podminka", &Self::FPodminka);
    PublishNumbered(p, "ProcTV", &Self::FProcTV);
    p.Method("obsahujeDrevinu", &Self::obsahujeDrevinu, {"drevina"});
    p.Method("ProcTVPodleVeku", &Self::ProcTVPodleVeku, {"vek"});
    p.Method("ProcTVPodleVekuPostaru", &Self::ProcTVPodleVekuPostaru, {"vek"});
}

bool TProbirkaPhs::obsahujeDrevinu(const QString& species) const
{
    return IsListed(species, FDrevina);
}

int TProbirkaPhs::Percentage(int number) const
{
    // Numbers count from 1. Those beyond either end take the nearest percentage, so the callers
    // need not check ages that are very low or very high.
    return FProcTV[std::clamp(number, 1, int(FProcTV.size())) - 1];
}

int TProbirkaPhs::ProcTVPodleVeku(int age) const
{
    // Percentage n belongs to age 5 + 5n, and ages between are interpolated. Age 27 gives quotient
    // 4 and remainder 2, so with 10 for number 4 and 20 for number 5 the result is (10 * 3 + 20 *
    // 2) / 5 = 14. Below age 10 both numbers fall on the first percentage, which comes out
    // unchanged.
    const std::div_t step = std::div(age - 5, 5);
    return int(
        RoundToEven((Percentage(step.quot) * (5 - step.rem) + Percentage(step.quot + 1) * step.rem) / 5.0));
}

int TProbirkaPhs::ProcTVPodleVekuPostaru(int age) const
{
    // Carries on the slope of the step before instead of looking at the next one. At age 27, with
    // 8 for number 3 and 10 for number 4, it gives (10 * 7 - 8 * 2) / 5 = 10.8, rounded to 11. At
    // ages that are multiples of five the remainder is 0 and both methods agree.
    const std::div_t step = std::div(age - 5, 5);
    return int(
        RoundToEven((Percentage(step.quot) * (5 + step.rem) - Percentage(step.quot - 1) * step.rem) / 5.0));
}

KIB_PUBLISH(TProbirkaPhsMN, "LesCisOr") {}

} // namespace kib
