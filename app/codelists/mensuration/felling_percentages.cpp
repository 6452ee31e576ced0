/*
 * Looks up what percentage of a stand is to be felled, for regeneration by age, rotation and
 * regeneration period, and for thinning by species, stocking and age. For thinning, the species
 * code is normalised and found in kSpecies, its group and the site choose one of five tables, and
 * the value is interpolated between two decades. A species with a small share then has its
 * percentage changed by its class. The tables are constant, and numbers beyond their edges are
 * either clamped or answered with 0.
 */
#include "app/codelists/mensuration/felling_percentages.h"

#include "app/codelists/mensuration/species.h"
#include "app/forest/base/text_helpers.h"
#include "platform/core/numbers.h"
#include "platform/core/prompt.h"

#include <algorithm>
#include <optional>

namespace kib {
namespace {

using enum SmallShareClass;

// The code is stored as NormalizujKodDreviny returns it, in upper case and filled to three
// characters, because the two are compared exactly.
struct ThinningSpecies {
    QString code;
    int group;
    SmallShareClass smallShare;
};

// clang-format off
/// By decade of age, the fifth being the last before the rotation, and by regeneration period 10 ... 60.
constexpr int kRegenerationFelling[8][6] = {
    {  0,   0,   0,   0,   0,   0},
    {  0,   0,   0,   0,   2,   8},
    {  0,   0,   4,  12,  18,  18},
    { 12,  25,  30,  29,  25,  22},
    { 86,  67,  50,  40,  33,  29},
    {100, 100,  88,  67,  50,  40},
    {100, 100, 100, 100,  88,  67},
    {100, 100, 100, 100, 100, 100},
};

/// By table (poor spruce, rich spruce, pine, beech, oak), stocking 7 ... 10 and decade 1 ... 9.
constexpr int kThinning[5][4][9] = {
    {{ 0,  1,  2,  2,  2,  2,  2,  2,  2},
     { 0,  2,  3,  3,  2,  2,  2,  2,  2},
     { 0,  7,  4,  3,  3,  3,  3,  2,  2},
     { 0, 14, 12, 11,  9,  8,  7,  6,  6}},
    {{10,  4,  4,  4,  3,  2,  2,  2,  2},
     {29,  4,  4,  4,  4,  3,  3,  3,  2},
     {38, 16,  7,  5,  4,  4,  3,  3,  3},
     {47, 24, 17, 12, 10,  8,  7,  6,  6}},
    {{ 4,  4,  5,  5,  4,  3,  3,  3,  2},
     { 6,  4,  6,  6,  5,  4,  3,  3,  3},
     {14,  7,  7,  6,  6,  5,  4,  3,  3},
     {19, 15, 14, 12, 11, 10,  9,  8,  8}},
    {{ 0,  2,  1,  2,  2,  2,  1,  1,  1},
     { 0, 10,  4,  2,  2,  2,  2,  1,  1},
     { 0, 16, 13, 10,  6,  4,  2,  1,  1},
     { 0, 21, 21, 18, 16, 13, 11, 10,  9}},
    {{ 0,  3,  3,  3,  3,  2,  2,  2,  2},
     { 0,  8,  3,  4,  3,  3,  2,  2,  2},
     { 0, 17,  9,  3,  3,  3,  2,  2,  2},
     { 0, 26, 17, 12, 10,  8,  7,  6,  6}},
};

// IndexDreviny returns positions in this list, so a row put in or moved changes the numbers of
// those after it.
const ThinningSpecies kSpecies[] = {
    {"SM ", 0, Third}, {"SMP", 0, Third}, {"SMC", 0, Third}, {"SMS", 0, Third},
    {"SMO", 0, Third}, {"SME", 0, Third}, {"SMX", 0, Third}, {"JD ", 3, Third},
    {"JDO", 3, Third}, {"JDJ", 3, Third}, {"JDK", 3, Third}, {"JDV", 3, Third},
    {"JDX", 3, Third}, {"DG ", 12, Third}, {"BO ", 1, Third}, {"BOC", 1, Third},
    {"BKS", 1, None}, {"VJ ", 1, Third}, {"LMB", 1, Third}, {"BOP", 1, Third},
    {"BOX", 1, Third}, {"KOS", 14, None}, {"BL ", 1, Third}, {"MD ", 2, Third},
    {"MDX", 2, Third}, {"TS ", 14, None}, {"JAL", 14, None}, {"JX ", 14, Third},
    {"DB ", 4, Half}, {"DBS", 4, Half}, {"DBZ", 4, Half}, {"DBC", 4, Half},
    {"DBP", 4, Half}, {"DBB", 4, Half}, {"DBX", 4, Half}, {"CER", 4, Half},
    {"BK ", 5, Half}, {"HB ", 10, Half}, {"JV ", 5, Half}, {"KL ", 5, Half},
    {"BB ", 5, Half}, {"JVJ", 5, Half}, {"JVX", 5, Half}, {"JS ", 6, Half},
    {"JSA", 6, Half}, {"JSU", 6, Half}, {"JL ", 4, Half}, {"JLH", 4, Half},
    {"JLV", 4, Half}, {"AK ", 11, Double}, {"BR ", 7, Double}, {"BRP", 7, Double},
    {"JR ", 7, Double}, {"BRK", 7, Double}, {"MK ", 7, Double}, {"OR ", 4, Third},
    {"ORC", 4, Third}, {"PL ", 4, None}, {"TR ", 5, Double}, {"STR", 5, Double},
    {"HR ", 5, Double}, {"JB ", 5, Double}, {"LTX", 5, Half}, {"LP ", 5, Half},
    {"LPV", 5, Half}, {"LPS", 5, Half}, {"OL ", 8, Half}, {"OLS", 8, Half},
    {"OLZ", 8, Half}, {"OS ", 9, Double}, {"TP ", 9, Half}, {"TPC", 9, Half},
    {"TPX", 9, None}, {"TPS", 9, None}, {"JIV", 9, Double}, {"VR ", 9, Double},
    {"KS ", 5, None}, {"KJ ", 14, None}, {"PJ ", 9, None}, {"LMX", 9, None},
    {"KR ", 14, None}, {"SOU", 0, None},
};
// clang-format on

const ThinningSpecies& Find(const QString& species)
{
    // IndexDreviny gives one more than the list's length for a code that is not in it, which must
    // not be used as a subscript.
    static const ThinningSpecies unknown = {{}, kUnknownGroup, None};
    const int position = IndexDreviny(species);
    return position <= std::ssize(kSpecies) ? kSpecies[position - 1] : unknown;
}

// The result counts from 1, as ProcentoTVzTabulky expects. The site matters only for the first
// three groups: an index of 24 is rich and 23 is poor, and the letter is asked only when the index
// is 0.
std::optional<int> ThinningTableOf(int group, QChar siteLetter, int siteIndex)
{
    switch (group) {
    case kSpruceGroup:
    case kFirGroup:
    case kDouglasFirGroup: {
        const bool rich = siteIndex != 0 ? siteIndex > 23 : QStringView(u"BDGHLOPQRSTV").contains(siteLetter);
        return rich ? 2 : 1;
    }
    case kPineGroup:
    case kLarchGroup:
        return 3;
    case kOakGroup:
    case kLocustGroup:
        return 5;
    case kShrubGroup:
    case kUnknownGroup:
        return std::nullopt;
    default:
        return 4;
    }
}

// Weights the two neighbouring decades by the years between them. Table 4 at stocking 10 and age
// 47 takes decade 3 (21) three times and decade 4 (18) seven times: 189 / 10 = 18.9, rounded to
// 19. Ages below 20 count as 20, and from 100 on both decades clamp to the ninth.
int InterpolatedThinning(int table, int stocking, int age)
{
    age = std::max(age, 20);
    const int decade = age / 10 - 1;
    const int years = age % 10;
    return RoundToEven((ProcentoTVzTabulky(table, stocking, decade) * (10 - years) +
                        ProcentoTVzTabulky(table, stocking, decade + 1) * years) /
                       10.0);
}

} // namespace

int ProcentoTOzTabulky(int age, int rotation, int regenerationPeriod)
{
    // The period is rounded to decades before the check, so 64 still counts as 6, while 66 becomes
    // 7 and gives 0.
    const int decades = RoundToEven(regenerationPeriod / 10.0);
    if (decades < 1 || decades > 6)
        return 0;
    // In 64 bits, since a damaged plan may give any rotation.
    return kRegenerationFelling[std::clamp((qint64(age) - rotation + 49) / 10, qint64(0), qint64(7))]
                               [decades - 1];
}

int ProcentoTVzTabulky(int table, int stocking, int decade)
{
    if (stocking < 7 || table < 1 || table > 5)
        return 0;
    // Stocking above 10 reads as 10, and decades outside 1 to 9 read as the nearest: table 3,
    // stocking 8 and decade 2 give 4.
    return kThinning[table - 1][std::min(stocking, 10) - 7][std::clamp(decade, 1, 9) - 1];
}

QString NormalizujKodDreviny(const QString& species)
{
    const QString code = AsciiUpper(species);
    // The message does not end the call. The short code goes back unfilled, matches no row of the
    // list and is then handled as unknown.
    if (code.size() < 2)
        ShowMessage("Chybné zadání dřeviny");
    return code.size() == 2 ? code + ' ' : code;
}

int IndexDreviny(const QString& species)
{
    const auto row = std::ranges::find(kSpecies, NormalizujKodDreviny(species), &ThinningSpecies::code);
    return int(row - std::begin(kSpecies)) + 1;
}

int SkupinaDreviny(const QString& species)
{
    return Find(species).group;
}

SmallShareClass SmallShareClassOf(const QString& species)
{
    return Find(species).smallShare;
}

int AdjustedForSmallShare(int percentage, SmallShareClass smallShare, bool spareValuable)
{
    // Doubling does not depend on spareValuable and stops at 100, so 60 becomes 100. The divisions
    // below round down: 20 becomes 6 for a third, and 15 becomes 7 for a half.
    if (smallShare == Double)
        return std::min(percentage * 2, 100);
    if (smallShare == None || !spareValuable)
        return percentage;
    return percentage / (smallShare == Third ? 3 : 2);
}

int SpoctiProcentoTV(const QString& species, int stocking, int age, bool spareValuable, QChar siteLetter,
                     int siteIndex, int otherShare, int share)
{
    const ThinningSpecies& row = Find(species);
    const std::optional<int> table = ThinningTableOf(row.group, siteLetter, siteIndex);
    const int percentage = table ? InterpolatedThinning(*table, stocking, age) : 99;
    // Both limits are exclusive: a share of 25, or another share of 75, leaves the percentage as
    // it is. An unknown code has the class None, so its 99 stays whatever the shares are.
    const bool smallShare = share < 25 && otherShare > 75;
    return smallShare ? AdjustedForSmallShare(percentage, row.smallShare, spareValuable) : percentage;
}

} // namespace kib
