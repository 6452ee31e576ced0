/*
 * Finds the decree's set for one species in three steps: a rule of the species-by-category table,
 * the row of sets that it names, and the column of the storey's forest type. The two public
 * look-ups differ in how they choose the rule, and share SetAt for the rest. While rules are
 * tried, the storey's FcisRadku_DrKtgPhs is overwritten, since a rule's condition may depend on
 * the row being tested. Whatever goes wrong comes back as text in the finding.
 */
#include "app/forest/planning/set_lookup.h"

#include "app/codelists/books/code_books.h"
#include "app/codelists/books/conditions.h"
#include "app/forest/tree/all.h"
#include "app/forest/tree/publishing.h"

namespace kib {

namespace {

/// In a column of nature protection: any area of that kind.
const QString kAny = "V";

// Spaces and empty parts are dropped, so "10 / 32a/" gives "10" and "32a". A blank list gives no
// members, which the all_of tests below take as no restriction.
QStringList Members(const QString& list)
{
    return BezMezer(list).split(u'/', Qt::SkipEmptyParts);
}

QString ForestTypeOf(const TEtaz& storey)
{
    const TPorostniSkupina* group = storey.OwnerPorostniSkupina();
    return group ? group->FLT : QString();
}

SetFinding UnknownForestType(const TEtaz& storey)
{
    return {.failure = "Lesni typ \"" + ForestTypeOf(storey) + "\" neni v BeraWin."};
}

int ColumnOf(const TEtaz& storey, TCiselZarno& books)
{
    return books.LesTypPhsMN()->CisloSloupeckuDleLT(ForestTypeOf(storey));
}

SetFinding SetAt(TCiselZarno& books, const TDrKtgPhs& rule, int column)
{
    // The rule holds the number of a row, which must first be turned into its position; a negative
    // position means that there is no such row.
    const int index = books.HospSoubPhsMN()->radekDleCisRadku(rule.FCisRadku);
    if (index < 0)
        return {.failure = "V Berawin neexistuje řádek číslo " + QString::number(rule.FCisRadku)};
    const QString code = books.HospSoubPhsMN()->At(index)->nejblizsiLevyHS(column);
    // This failure carries the code "9999" as well, so callers must test the failure and not
    // whether the code is empty.
    if (code.isEmpty() || code.size() > 10)
        return {.code = "9999", .failure = "  Hosp.soub=" + code + ". je divný."};
    return {.code = code, .minimumShare = rule.GetMinProcento()};
}

bool MeetsCondition(const TDrKtgPhs& rule, TEtaz& storey)
{
    return RuleConditionHolds(rule.FSpecPodminka, storey.Unit());
}

bool HasAllStatuses(TPorost& stand, const QString& list)
{
    return std::ranges::all_of(Members(list),
                               [&](const QString& status) { return stand.ZvlStMN()->ObsahujeZvlSt(status); });
}

/// For a list such as "10/32a:5,21b": any of its categories, and all of its statuses.
bool FitsCombinedList(const TDrKtgPhs& rule, TPorost& stand)
{
    bool hasCategory = false;
    for (const QString& alternative : rule.FKtg_ZvlSt.split(u',')) {
        const auto [categories, statuses] = RozdelNaPrvnim(alternative, ":");
        // One missing status rejects the rule, even if a category has already matched.
        if (!HasAllStatuses(stand, statuses))
            return false;
        for (const QString& category : Members(categories))
            hasCategory = hasCategory || stand.Kategorie1MN()->ObsahujeKategorii(category);
    }
    // A list that names statuses but no category never fits.
    return hasCategory;
}

bool LiesInAll(const std::vector<int>& codes, const QString& list)
{
    return std::ranges::all_of(Members(list), [&](const QString& member) {
        // With the codes 12 and 40, "12/40" and "V" fit, but "12/7" does not.
        return member == kAny ? !codes.empty() : std::ranges::count(codes, TextNaInt(member)) > 0;
    });
}

bool LiesIn(int code, const QString& wanted)
{
    // A code of 0 means no area of that kind. The comparison is by text, so "012" does not match
    // 12.
    return wanted.isEmpty() || (wanted == kAny ? code != 0 : wanted == QString::number(code));
}

bool FitsProtection(const TDrKtgPhs& rule, const TPorostniSkupina& group)
{
    // All nine columns must agree, but an empty one asks for nothing. A rule without any entry
    // therefore also fits a protected group, and a more specific rule has to stand after it to
    // win.
    return LiesInAll(group.Codes(MultiCode::EVL), rule.FEVLphs) &&
           LiesInAll(group.Codes(MultiCode::NPP), rule.FNPPphs) &&
           LiesInAll(group.Codes(MultiCode::NPR), rule.FNPRphs) && LiesIn(group.FPO_KOD, rule.FPOphs) &&
           LiesIn(group.FCHKO_KOD, rule.FCHKOphs) && LiesIn(group.FNP_KOD, rule.FNPphs) &&
           LiesIn(group.FPP_KOD, rule.FPPphs) && LiesIn(group.FPR_KOD, rule.FPRphs) &&
           LiesIn(group.FSCHU_KOD, rule.FSCHUphs);
}

bool FitsSeparateColumns(const TDrKtgPhs& rule, TPorost& stand, const TPorostniSkupina& group)
{
    const QStringList categories = Members(rule.FKtgPhs);
    const auto hasCategory = [&](const QString& category) {
        return stand.Kategorie1MN()->ObsahujeKategorii(category);
    };
    // Here the stand needs all the listed categories, whereas one is enough in a combined list. An
    // empty list is no free pass: the stand is asked for the empty category.
    return (categories.isEmpty() ? hasCategory({}) : std::ranges::all_of(categories, hasCategory)) &&
           HasAllStatuses(stand, rule.FZvlStPHS) && FitsProtection(rule, group);
}

const TDrKtgPhs* RuleForStand(TEtaz& storey, TDrKtgPhsMN& rules, const QString& species, bool supporting)
{
    const TPorostniSkupina* group = storey.OwnerPorostniSkupina();
    TPorost* stand = group ? group->OwnerPorost() : nullptr;
    // A storey without a group or a stand ends up with the same message as one that no rule fits.
    if (!stand)
        return nullptr;
    const bool combined = rules.FKTGaZvlStDohromady;
    // Going backwards lets the first fit be returned, which is the last one in the table.
    for (int i = rules.Count() - 1; i >= 0; --i) {
        const TDrKtgPhs& rule = *rules.At(i);
        // Has to be written before the condition is evaluated. It is the position in the table,
        // whereas RuleForKey stores the rule's FCisRadku.
        if (combined)
            storey.FcisRadku_DrKtgPhs = i;
        if (rule.obsahujeDrevinu(species, supporting) &&
            (combined ? FitsCombinedList(rule, *stand) : FitsSeparateColumns(rule, *stand, *group)) &&
            MeetsCondition(rule, storey))
            return &rule;
    }
    return nullptr;
}

const TDrKtgPhs* RuleForKey(TEtaz& storey, TDrKtgPhsMN& rules, const QString& categoryKey,
                            const QString& species, bool supporting)
{
    const TDrKtgPhs* taken = nullptr;
    for (const TDrKtgPhs* rule : rules.Items()) {
        if (!rule->obsahujeKategorii(categoryKey) || !rule->obsahujeDrevinu(species, supporting))
            continue;
        if (!IsBlank(rule->FSpecPodminka))
            storey.FcisRadku_DrKtgPhs = rule->FCisRadku;
        // The search goes on after a match, so if the third and the seventh rule fit, the seventh
        // is taken.
        if (MeetsCondition(*rule, storey))
            taken = rule;
    }
    return taken;
}

} // namespace

QString MissingDecreeTable(TCiselZarno& books)
{
    // The order decides which table is named when several are empty.
    const std::pair<const char*, TLesniMnozina*> tables[] = {{"LesTypPhsMN", books.LesTypPhsMN()},
                                                             {"DrKtgPhsMN", books.DrKtgPhsMN()},
                                                             {"HospSoubPhsMN", books.HospSoubPhsMN()}};
    for (const auto& [name, table] : tables) {
        if (table->NoElements())
            return QString("Chybí údaje v BERAWIN(%1).").arg(name);
    }
    return {};
}

SetFinding hsProDrevinuPostaru(TEtaz& storey, TCiselZarno& books, const QString& categoryKey,
                               const QString& species, bool supporting)
{
    // The forest type is checked before the rules, so an unknown one is reported even if no rule
    // would fit. hsProDrevinu does it the other way round. Empty tables are not reported
    // separately here.
    const int column = ColumnOf(storey, books);
    if (column < 0)
        return UnknownForestType(storey);
    if (const TDrKtgPhs* rule = RuleForKey(storey, *books.DrKtgPhsMN(), categoryKey, species, supporting))
        return SetAt(books, *rule, column);
    return {.failure = "Pro drevinu \"" + species + "\" a kategorii \"" + categoryKey +
                       "\" jsem v Berawin nenašel odpovídající řádek."};
}

SetFinding hsProDrevinu(TEtaz& storey, TCiselZarno& books, const QString& species, bool supporting)
{
    if (const QString missing = MissingDecreeTable(books); !missing.isEmpty())
        return {.failure = missing};
    const TDrKtgPhs* rule = RuleForStand(storey, *books.DrKtgPhsMN(), species, supporting);
    if (!rule)
        return {.failure =
                    "V BERAWIN jsem nenašel odpovídající řádek pro kategorii, zvl.st. a ochranu přírody."};
    const int column = ColumnOf(storey, books);
    return column < 0 ? UnknownForestType(storey) : SetAt(books, *rule, column);
}

} // namespace kib
