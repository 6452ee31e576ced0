/*
 * Answers questions about a tree species from one constant table, reached through two hash indexes
 * that are built on first use. The first index holds the table's own codes; the second starts as a
 * copy of it, drops the dead trees and adds the renamed codes. The group lookups, the conifer test
 * and the bark conversions all go through the second index, so they accept old abbreviations,
 * while the growth class reads the first and does not. Nothing changes once the indexes are built.
 */
#include "app/codelists/mensuration/species.h"

#include "app/forest/base/text_helpers.h"
#include "platform/core/numbers.h"

#include <QHash>

namespace kib {
namespace {

// The first number after the real classes 0 to 3, so it serves both as the answer for "none" and
// as the upper bound in SkupinaDleTridy.
constexpr int kNoGrowthClass = 4;

// clang-format off
const SpeciesRow kSpecies[] = {
    {"SM", 0, 0, 0, 0}, {"SMP", 0, 0, 0, 0}, {"SMC", 0, 0, 0, 0}, {"SMS", 0, 0, 0, 0},
    {"SMO", 0, 0, 0, 0}, {"SME", 0, 0, 0, 0}, {"SMX", 0, 0, 0, 0}, {"JD", 3, 0, 3, 3},
    {"JDO", 3, 0, 3, 3}, {"JDJ", 3, 0, 3, 3}, {"JDK", 3, 0, 3, 3}, {"JDV", 3, 0, 3, 3},
    {"JDX", 3, 0, 3, 3}, {"DG", 12, 0, 12, 12}, {"BO", 1, 1, 1, 1}, {"BOC", 1, 1, 1, 1},
    {"BKS", 1, 1, 1, 1}, {"VJ", 1, 1, 1, 1}, {"LMB", 1, 1, 1, 1}, {"BOP", 1, 1, 1, 1},
    {"BOX", 1, 1, 1, 1}, {"KOS", 14, 4, 1, 14}, {"BL", 1, 1, 1, 1}, {"MD", 2, 1, 2, 2},
    {"MDX", 2, 1, 2, 2}, {"TS", 14, 4, 1, 3}, {"JAL", 14, 4, 0, 14}, {"JX", 0, 0, 0, 0},
    {"DB", 4, 3, 4, 4}, {"DBS", 4, 3, 4, 4}, {"DBZ", 4, 3, 4, 4}, {"DBC", 4, 3, 4, 4},
    {"DBP", 4, 3, 4, 4}, {"DBB", 4, 3, 4, 4}, {"DBX", 4, 3, 4, 4}, {"CER", 4, 3, 4, 4},
    {"BK", 5, 2, 5, 5}, {"HB", 10, 2, 10, 10}, {"JV", 5, 2, 5, 5}, {"KL", 5, 2, 5, 5},
    {"BB", 5, 2, 5, 5}, {"JVJ", 5, 2, 5, 5}, {"JVX", 5, 2, 5, 5}, {"JS", 6, 2, 6, 6},
    {"JSA", 6, 2, 6, 6}, {"JSU", 6, 2, 6, 6}, {"JL", 4, 3, 4, 4}, {"JLH", 4, 3, 4, 4},
    {"JLV", 4, 3, 4, 4}, {"AK", 11, 2, 11, 11}, {"BR", 7, 2, 7, 7}, {"BRP", 7, 2, 7, 7},
    {"JR", 7, 2, 7, 7}, {"BRK", 7, 2, 7, 7}, {"MK", 7, 2, 7, 7}, {"OR", 4, 3, 4, 4},
    {"ORC", 4, 3, 4, 4}, {"PL", 5, 2, 4, 4}, {"TR", 5, 2, 5, 4}, {"STR", 5, 2, 5, 4},
    {"HR", 5, 2, 5, 4}, {"JB", 5, 2, 5, 4}, {"LTX", 5, 2, 5, 4}, {"LP", 5, 2, 5, 5},
    {"LPV", 5, 2, 5, 5}, {"LPS", 5, 2, 5, 5}, {"OL", 8, 2, 8, 8}, {"OLS", 8, 2, 8, 8},
    {"OLZ", 8, 2, 8, 8}, {"OS", 9, 2, 9, 13}, {"TP", 9, 2, 9, 9}, {"TPC", 9, 2, 9, 9},
    {"TPX", 9, 2, 9, 9}, {"TPS", 9, 2, 9, 9}, {"JIV", 9, 2, 9, 9}, {"VR", 9, 2, 9, 9},
    {"KS", 5, 2, 5, 5}, {"KJ", 5, 2, 5, 8}, {"PJ", 9, 2, 9, 6}, {"LMX", 9, 2, 9, 9},
    {"KR", 14, 4, 5, 14}, {"SOU", 0, 4, 0, 0}, {"SOL", 4, 4, 4, 4}, {"SOJ", 0, 4, 0, 0},
};

const QHash<QString, QString> kRenamedSpecies = {
    {"BOB", "BOX"}, {"BOH", "BOX"}, {"BOK", "BOX"}, {"BON", "BOX"}, {"BOM", "BOX"}, {"PIN", "BOX"},
    {"BOS", "BOX"}, {"BRC", "LTX"}, {"JRD", "LTX"}, {"OSK", "LTX"}, {"PAV", "LTX"}, {"LO", "LTX"},
    {"LTU", "LTX"}, {"CDA", "JX"}, {"CDL", "JX"}, {"CES", "DBX"}, {"DBJ", "DBX"}, {"DBK", "DBX"},
    {"DBT", "DBX"}, {"JDR", "JDX"}, {"JDS", "JDX"}, {"MDJ", "MDX"}, {"MDE", "MDX"}, {"MDS", "MDX"},
    {"SMI", "SMX"}, {"STO", "STR"}, {"STP", "STR"}, {"TPK", "TPX"}, {"TPE", "TPX"}, {"VRC", "LMX"},
    {"VRD", "LMX"}, {"VRK", "LMX"}, {"VRH", "LMX"}, {"VRL", "LMX"}, {"VRN", "LMX"}, {"VRP", "LMX"},
    {"VRO", "LMX"}, {"VRS", "LMX"}, {"VRE", "LMX"}, {"VRT", "LMX"}, {"VRU", "LMX"}, {"JRX", "JR"},
    {"JSP", "JS"}, {"VRX", "VR"}, {"DBM", "DB"},
};
// clang-format on

using SpeciesIndex = QHash<QString, const SpeciesRow*>;

// The index holds pointers into kSpecies. They stay valid for the whole run because the array is
// static and constant.
const SpeciesIndex& SpeciesByCode()
{
    static const SpeciesIndex index = [] {
        SpeciesIndex result;
        for (const SpeciesRow& row : kSpecies)
            result.insert(row.code, &row);
        return result;
    }();
    return index;
}

// Spaces are removed and letters raised before the search, so "brc " is looked up as "BRC" and
// finds the row of LTX. Null when neither index source has the code.
const SpeciesRow* FindTranslated(const QString& species)
{
    static const SpeciesIndex index = [] {
        SpeciesIndex result = SpeciesByCode();
        result.remove("SOU"); // Dead standing trees have a row for the statistics, yet do not grow.
        // Each old code points at the row of its successor, so a caller that reads row->code gets
        // the current abbreviation without a second step.
        for (const auto& [old, current] : kRenamedSpecies.asKeyValueRange())
            result.insert(old, SpeciesByCode().value(current));
        return result;
    }();
    return index.value(AsciiUpper(BezMezer(species)));
}

// The column is a pointer to a member of SpeciesRow, so one lookup with one rule for unknown
// species serves all three families of tables.
int GroupOf(const QString& species, int SpeciesRow::*column)
{
    const SpeciesRow* row = FindTranslated(species);
    return row ? row->*column : kUnknownGroup;
}

// The factors are 1/1.1 and 1/1.15, cut to five digits. An unknown species is no conifer and so
// takes the second.
double BarkFactor(const QString& species)
{
    return JeJehlicnan(species) ? 0.90909 : 0.86956;
}

} // namespace

std::span<const SpeciesRow> SpeciesTable()
{
    return kSpecies;
}

QString PrevedZkratkuDreviny(const QString& species)
{
    const SpeciesRow* row = FindTranslated(species);
    return row ? row->code : QString();
}

int SkupinaDrevinyRT(const QString& species)
{
    return GroupOf(species, &SpeciesRow::group);
}

int SkupinaDrevinyObjem(const QString& species)
{
    return GroupOf(species, &SpeciesRow::volumeGroup);
}

int SkupinaDrevinyCis(const QString& species)
{
    return GroupOf(species, &SpeciesRow::siteClassGroup);
}

int TridaDreviny(const QString& species)
{
    // This goes to the untranslated index and strips only trailing spaces: "BRC" gives 4 here,
    // although its successor LTX has class 2.
    const SpeciesRow* row = SpeciesByCode().value(AsciiUpper(OdstranKoncoveZnaky(species, ' ')));
    return row ? row->growthClass : kNoGrowthClass;
}

int SkupinaDleTridy(int growthClass)
{
    // Ordered by growth class, not by group number: class 2 is beech (group 5) and class 3 is oak
    // (group 4).
    constexpr int kGroups[] = {kSpruceGroup, kPineGroup, kBeechGroup, kOakGroup};
    return growthClass >= 0 && growthClass < kNoGrowthClass ? kGroups[growthClass] : kUnknownGroup;
}

QString ZkratkaSkupiny(int group)
{
    static const QStringList names = {"SM ", "BO ", "MD ", "JD ", "DB ", "BK ", "JS ", "BR ",
                                      "OL ", "TP ", "HB ", "AK ", "DG ", "",    "KR ", "XXX"};
    // An index outside the list yields an empty string, the same as the unnamed aspen group at 13.
    return names.value(group);
}

bool JeJehlicnan(const QString& species)
{
    const int group = SkupinaDrevinyRT(species);
    // Relies on the four conifer groups coming first in SpeciesGroup; Douglas fir stands apart at
    // 12. Shrubs and unknown species count as not coniferous.
    return group <= kFirGroup || group == kDouglasFirGroup;
}

int OdectiKuru(double volume, const QString& species)
{
    return RoundToEven(volume * BarkFactor(species));
}

int PrictiKuru(double volume, const QString& species)
{
    // For spruce, 5 over bark becomes 4.55 and rounds to 5, and 5 turned back becomes 5.50 and
    // rounds to 6.
    return RoundToEven(volume / BarkFactor(species));
}

} // namespace kib
