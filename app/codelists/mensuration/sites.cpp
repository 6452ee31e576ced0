/*
 * Holds the lists of target management sets and forest type sets and answers lookups in them by
 * code. The first list is a plain constant; the second is built on first use from a string of
 * codes, each paired with the name of its series. That name comes from the second character of the
 * code through RadaDleSLT, after SeriesOfSet has dealt with the variants that depart from it.
 */
#include "app/codelists/mensuration/sites.h"

#include "app/forest/base/text_helpers.h"

#include <vector>

namespace kib {
namespace {

// From "12" on, the entries repeat earlier sets for special-purpose forests, each numbered one
// below its counterpart: "12" goes with "13" and "78" with "79". Lookup is by code, so the order
// matters only to those who list the table.
const radekTabulkaCilHS kTargetSets[] = {
    {"00", "cilový HS nevyplněn"},
    {"01", "mimořádně nepříznivá stanoviště"},
    {"02", "Vysokohorské lesy pod hranicí stromové vegetace"},
    {"03", "Lesy v klečovém vegetačním stupni"},
    {"13", "Přirozená borová stanoviště"},
    {"19", "Lužní stanoviště"},
    {"21", "Exponovaná stanoviště nižších poloh"},
    {"23", "Kyselá stanoviště nižších poloh"},
    {"25", "Živná stanoviště nižších poloh"},
    {"27", "Oglejená chudá stanoviště nižších a středních poloh"},
    {"29", "Olšová stanoviště na podmáčených půdách"},
    {"31", "Vysychavá a sušší acerozní a bazická stanoviště středních poloh"},
    {"35", "Živná bazická stanoviště středních poloh"},
    {"39", "Podmáčená chudá stanoviště"},
    {"41", "Exponovaná stanoviště středních poloh"},
    {"43", "Kyselá stanoviště středních poloh"},
    {"45", "Živná stanoviště středních poloh"},
    {"47", "Oglejená stanoviště středních poloh"},
    {"51", "Exponovaná stanoviště vyšších poloh"},
    {"53", "Kyselá stanoviště vyšších poloh"},
    {"55", "Živná stanoviště vyšších poloh"},
    {"57", "Oglejená stanoviště vyšších poloh"},
    {"59", "Podmáčená stanoviště vyšších a středních poloh"},
    {"71", "Exponovaná stanoviště horských poloh"},
    {"73", "Kyselá stanoviště horských poloh"},
    {"75", "Živná stanoviště horských poloh"},
    {"77", "Oglejená stanoviště horských poloh"},
    {"79", "Podmáčená stanoviště horských poloh"},
    {"12", "Přirozená borová stanoviště, les zvláštního určení"},
    {"18", "Lužní stanoviště, les zvláštního určení"},
    {"20", "Exponovaná stanoviště nižších poloh, les zvláštního určení"},
    {"22", "Kyselá stanoviště nižších poloh, les zvláštního určení"},
    {"24", "Živná stanoviště nižších poloh, les zvláštního určení"},
    {"26", "Oglejená chudá stanoviště nižších a středních poloh, les zvl. urč."},
    {"28", "Olšová stanoviště na podmáčených půdách, les zvláštního určení"},
    {"30", "Vysychavá a sušší acerozní a bazická stan. středních p., les zvl.urč."},
    {"34", "Živná bazická stanoviště středních poloh, les zvláštního určení"},
    {"38", "Podmáčená chudá stanoviště, les zvláštního určení"},
    {"40", "Exponovaná stanoviště středních poloh, les zvláštního určení"},
    {"42", "Kyselá stanoviště středních poloh, les zvláštního určení"},
    {"44", "Živná stanoviště středních poloh, les zvláštního určení"},
    {"46", "Oglejená stanoviště středních poloh, les zvláštního určení"},
    {"50", "Exponovaná stanoviště vyšších poloh, les zvláštního určení"},
    {"52", "Kyselá stanoviště vyšších poloh, les zvláštního určení"},
    {"54", "Živná stanoviště vyšších poloh, les zvláštního určení"},
    {"56", "Oglejená stanoviště vyšších poloh, les zvláštního určení"},
    {"58", "Podmáčená stanoviště vyšších a středních poloh, les zvláštního určení"},
    {"70", "Exponovaná stanoviště horských poloh, les zvláštního určení"},
    {"72", "Kyselá stanoviště horských poloh, les zvláštního určení"},
    {"74", "Živná stanoviště horských poloh, les zvláštního určení"},
    {"76", "Oglejená stanoviště horských poloh, les zvláštního určení"},
    {"78", "Podmáčená stanoviště horských poloh, les zvláštního určení"},
};

// The pieces join into one string that is split at single spaces, so each line but the last must
// end in a space. Without it two codes would merge; a doubled space would add an empty one.
constexpr char kForestTypeSetCodes[] =
    "0X 1X 2X 3X 4X 0Z 1Z 2Z 3Z 4Z 5Z 6Z 7Z 8Z 9Z 0Y 2Y 3Y 4Y 5Y 6Y 7Y 8Y 1J 3J "
    "5J 6J 0N 1N 2N 3N 4N 5N 6N 7N 8N 0F 1F 2F 3F 4F 5F 6F 7F 8F 1A 2A 3A 4A 5A "
    "6A 8A 0C 1C 2C 3C 4C 5C 0K9 1K9 2K9 3K9 4K9 5K9 6K9 7K9 8K9 9K9 2S9 3S9 4S9 5S9 6S9 7S9 8S9 "
    "0M9 1M9 2M9 3M9 4M9 5M9 6M9 7M9 8M9 1B9 2B9 3B9 4B9 5B9 6B9 7B9 1D9 2D9 3D9 4D9 5D9 6D9 5U 0M 1M "
    "2M 3M 4M 5M 6M 7M 8M 0K 1K 2K 3K 4K 5K 6K 7K 8K 9K 1I 2I 3I 4I 5I 6I 1S 2S "
    "3S 4S 5S 6S 7S 8S 1B 2B 3B 4B 5B 6B 7B 1H 2H 3H 4H 5H 6H 1D 2D 3D 4D 5D 6D "
    "1W 2W 3W 4W 5W 1V 2V 3V 4V 5V 6V 7V 8V 0O 1O 2O 3O 4O 5O 6O 7O 8O 0P 1P 2P "
    "3P 4P 5P 6P 7P 8P 0Q 1Q 2Q 3Q 4Q 5Q 6Q 7Q 8Q 0T 1T 2T 3T 5T 6T 7T 8T 0G 1G "
    "2G 3G 4G 5G 6G 7G 8G 1V9 2V9 3V9 4V9 5V9 6V9 7V9 8V9 0R 3R 4R 5R 6R 7R 8R 9R 1L 2L "
    "3L 5L 6L 1U 3U";

// This and the next constant must stand above kSeries, which copies them while the program's
// static objects are set up from top to bottom.
const QString kExposed = "EXPONOVANÁ";
const QString kWaterlogged = "PODMÁČENÁ";

struct Series {
    QString letters;
    QString name;
};

// Each letter occurs in one entry only, so the order of the entries does not affect the result.
const Series kSeries[] = {{"XZYJ", "EXTRÉMNÍ"}, {"NFAC", kExposed},   {"MKI", "KYSELÁ"},  {"SBHDW", "ŽIVNÁ"},
                          {"VOPQ", "OGLEJENÁ"}, {"TG", kWaterlogged}, {"R", "RAŠELINNÁ"}, {"LU", "LUŽNÍ"}};

/// The variants 9 are the steep slopes of their set or, on moist sites, its waterlogged form.
QString SeriesOfSet(const QString& code)
{
    // Has to come before the general test for 9: "5V9" is waterlogged, while "5K9" is exposed.
    // RadaDleSLT alone would judge both by their letter.
    if (code.endsWith("V9"))
        return kWaterlogged;
    return code.endsWith('9') || code == "5U" ? kExposed : RadaDleSLT(code);
}

} // namespace

std::span<const radekTabulkaCilHS> TargetManagementSets()
{
    return kTargetSets;
}

std::span<const radekTabulkaSLT> ForestTypeSets()
{
    // Built once, on the first call; later calls share the same vector, so the returned span stays
    // valid.
    static const std::vector<radekTabulkaSLT> sets = [] {
        std::vector<radekTabulkaSLT> result;
        for (const QString& code : QString(kForestTypeSetCodes).split(' '))
            result.push_back({code, SeriesOfSet(code)});
        return result;
    }();
    return sets;
}

QString NazevCilovehoHS(int code)
{
    for (const radekTabulkaCilHS& set : kTargetSets) {
        // Codes are compared as numbers, so 1 finds "01". The caller passes an int, which has no
        // leading zero.
        if (TextNaInt(set.kCilHS) == code)
            return set.kNazevCilHS;
    }
    return {};
}

int CilHSzKodu(const QString& code)
{
    // Keeps the hundreds and tens digits: 4531 leaves 531 after the remainder and 53 after the
    // division.
    return TextNaInt(code) % 1000 / 10;
}

QString RadaDleSLT(const QString& forestType)
{
    // A code without a second character has no series, and the check keeps the subscript below in
    // range.
    if (forestType.size() < 2)
        return {};
    for (const Series& series : kSeries) {
        // The comparison is case-sensitive, so a small letter finds no series and gives an empty
        // name. Characters after the second are ignored: "5K" and "5K9" get the same answer here.
        if (series.letters.contains(forestType[1]))
            return series.name;
    }
    return {};
}

} // namespace kib
