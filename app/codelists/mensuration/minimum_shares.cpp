/*
 * Finds the rule on the minimum species share that governs a site, in either the built-in table or
 * one handed over at run time. MZDDleHSaLT normalises the query and tries it under up to three
 * spellings, from exact to general; for each spelling the rules naming it are scored and the best
 * is taken. The species test and the target set lookup only read that result. The table in force
 * and the per-type cache are shared state and must change together. Lookups write to the cache
 * too, so even plain queries must not overlap on several threads.
 */
#include "app/codelists/mensuration/minimum_shares.h"

#include "app/forest/base/text_helpers.h"

#include <QHash>

namespace kib {
namespace {

// clang-format off
const strlt_MZD kBuiltInRules[kMzdRowCount] = {
    {13, "0M,0K,0N,", "", 5, ",BK,BR,DBC,DB,DBZ,DG,JD,JR,MD,OS,", 0},
    {13, "0M,0K,0N,", "", 5, ",BK,BR,DBC,DB,DBZ,DG,JR,MD,OS,", 1},
    {13, "0O,0P,0Q,", "", 10, ",BR,DB,DBZ,DG,JD,JR,MD,OS,", 0},
    {13, "0O,0P,0Q,", "", 10, ",BR,DB,DBZ,DG,JR,MD,OS,", 1},
    {13, "0C,", "", 5, ",BR,BK,DB,DBZ,DG,JD,MD,OS,", 0},
    {13, "0C,", "", 5, ",BR,BK,DB,DBZ,DG,MD,OS,", 1},
    {13, "1M,", "", 30, ",BR,BK,DB,DBZ,DG,HB,JR,LP,MD,OS,", 0},
    {19, "1L,", "", 50, ",BB,DB,HB,JL,JLV,JV,JS,JSU,KL,LP,OL,TP,TPC,TR,", 0},
    {19, "1L7,1L8,", "", 50, ",DB,JL,JLV,JS,JSU,JV,KL,LP,OL,TP,TPC,TR,VR,", 0},
    {19, "1L5,2L,", "", 50, ",BB,DB,HB,JL,JLV,JS,JSU,JV,KL,LP,OL,TR,", 0},
    {21, "1N,2N,1Ke,2Ke,2Me,", "", 50, ",BK,BR,DB,DBZ,DG,CER,JD,LP,MD,OS,", 0},
    {21, "1N,2N,1Ke,2Ke,2Me,", "", 50, ",BK,BR,DB,DBZ,DG,CER,LP,MD,OS,", 1},
    {21, "1C,2C,1F,2F,1Se,2Se,", "", 50, ",BB,BK,BR,BRK,DB,DBZ,DG,CER,HB,JD,JS,JV,KL,LP,MD,MK,OS,TR,", 0},
    {21, "1C,2C,1F,2F,1Se,2Se,", "", 50, ",BB,BK,BR,BRK,DB,DBZ,DG,CER,HB,JS,JV,KL,LP,MD,MK,OS,TR,", 1},
    {21, "1A,2A,1Be,1De,2D7,2D9,2De,2Be,1He,2He,", "", 50, ",BB,BK,BRK,DB,DBZ,DG,CER,HB,JD,JL,JLH,JS,JV,KL,LP,LPV,MD,MK,OS,TR,TS,", 0},
    {21, "1A,2A,1Be,1De,2D7,2D9,2De,2Be,1He,2He,", "", 50, ",BB,BK,BRK,DB,DBZ,DG,CER,HB,JL,JLH,JS,JV,KL,LP,LPV,MD,MK,OS,TR,TS,", 1},
    {21, "1C6,1C8,1C9,2C8,2C9,1A9,2A8,2A9,2We,", "", 50, ",BB,BK,BRK,DB,DBP,DBZ,DG,CER,HB,JL,JLH,JS,JV,KL,LP,LPV,MD,MK,OS,TR,TS,", 1},
    {21, "1C6,1C8,1C9,2C8,2C9,1A9,2A8,2A9,2We,", "", 50, ",BB,BK,BRK,DB,DBP,DBZ,DG,CER,HB,JD,JL,JLH,JS,JV,KL,LP,LPV,MD,MK,OS,TR,TS,", 0},
    {23, "1K,2K,1I,2I,2M,", "", 45, ",BK,BR,DB,DBZ,DG,CER,HB,JD,LP,MD,OS,", 0},
    {23, "1K,2K,1I,2I,2M,", "", 45, ",BK,BR,DB,DBZ,DG,CER,HB,LP,MD,OS,", 1},
    {23, "1S1,1S2,1S9,2S2,2S4,", "", 50, ",BK,BR,DB,DBZ,DG,CER,HB,JD,KJ,LP,MD,OS,", 0},
    {23, "1S1,1S2,1S9,2S2,2S4,", "", 50, ",BK,BR,DB,DBZ,DG,CER,HB,KJ,LP,MD,OS,", 1},
    {25, "1S,2S,", "", 45, ",BB,BK,DB,DBZ,DG,CER,HB,JD,JV,KJ,KL,LP,MD,OS,", 0},
    {25, "1S,2S,", "", 45, ",BB,BK,DB,DBZ,DG,CER,HB,JV,KJ,KL,LP,MD,OS,", 1},
    {25, "1O,1H,1B,1D,2H,2B,2D,2W,1V,2V,2O,", "", 45, ",BB,BK,BRK,DB,DBZ,DG,CER,HB,JL,JLH,JLV,JS,JV,KJ,KL,LP,LPV,MD,MK,OL,OS,TR,", 1},
    {25, "1O,1H,1B,1D,2H,2B,2D,2W,1V,2V,2O,", "", 45, ",BB,BK,BRK,DB,DBZ,DG,CER,HB,JD,JL,JLH,JLV,JS,JV,KJ,KL,LP,LPV,MD,MK,OL,OS,TR,", 0},
    {27, "1P,1Q,2P,2Q,3Q,4Q,", "", 35, ",BK,BR,DB,DBZ,DG,JD,LP,OL,MD,OS,", 0},
    {29, "1G,", "", 80, ",DB,JS,OL,OLS,OS,TP,TPC,VR,", 0},
    {29, "1T,", "", 80, ",BR,BRP,DB,OL,OLS,OS,", 0},
    {29, "1R,", "", 80, ",BR,BRP,DB,OL,OS,VR,", 0},
    {29, "3L,", "", 80, ",DB,JLH,JLV,JS,JV,KL,OL,OS,VR,", 0},
    {29, "4L1,", "", 80, ",JLH,JLV,JS,JV,KL,LP,LPV,OL,OLS,OS,VRE,", 0},
    {29, "5L,", "", 80, ",JLH,JS,KL,OL,OLS,OS,", 0},
    {29, "3U,", "", 80, ",BB,BK,DB,HB,JD,JL,JLH,JLV,JS,JV,KL,LP,LPV,OL,OS,", 0},
    {29, "5U5,", "", 80, ",BK,JD,JLH,JS,JV,KL,LP,LPV,OL,OLS,OS,", 0},
    {39, "0T,0G2,0G7,", "", 5, ",BR,BRP,DB,JD,OL,OLS,OS,", 0},
    {39, "2T,3T,4T,5T,", "", 25, ",BR,BRP,DB,JD,OL,OLS,OS,", 0},
    {39, "3R,5R,", "", 5, ",BR,BRP,OL,OLS,OS,", 0},
    {41, "3N,3Ke,3Me,4N,4Ke,4Me,", "", 40, ",BK,BR,DB,DBZ,DG,JD,JR,KL,LP,MD,OS,", 0},
    {41, "3F,3Se,3He,4F,4Se,4He,", "", 40, ",BK,BR,DB,DBZ,DG,HB,JD,JL,JLH,JLV,JR,JS,JV,KL,LP,LPV,MD,OS,TR,TS,", 0},
    {41, "3C,4C,5C,", "", 45, ",BK,BRK,DB,DBZ,DG,HB,JD,JR,JV,KL,LP,LPV,MD,OS,TR,", 0},
    {41, "3C8,3C9,4C8,4C9,5C9,", "", 45, ",BB,BK,BRK,DB,DBZ,DG,HB,JD,JR,JS,JV,KL,LP,LPV,MD,MK,OS,TR,", 0},
    {41, "3A,4A,3Be,4Be,3D7,3D9,3De,4D7,4D9,4De,", "", 45, ",BB,BK,BRK,DB,DBZ,DG,HB,JD,JL,JLH,JLV,JR,JS,JV,KL,LP,LPV,MD,OS,TR,TS,", 0},
    {41, "3We,4We,3A9,4A9,5A9,", "", 45, ",BB,BK,BRK,DB,DBZ,DG,HB,JD,JL,JLH,JLV,JR,JS,JV,KL,LP,LPV,MD,MK,OS,TR,TS,", 0},
    {41, "3U7,", "", 60, ",BB,DB,DBZ,HB,JD,JL,JLH,JLV,JR,JS,JV,KL,LP,LPV,OL,OLS,OS,", 0},
    {43, "3K,3I,3S2,4K,4I,4S2,", "", 35, ",BK,BR,DB,DBZ,DG,JD,JR,KJ,KL,LP,MD,OS,OL,OLS,", 0},
    {43, "3M,3K2,3I2,3I8,", "", 35, ",BK,BR,DB,DBZ,DG,JD,JR,KJ,MD,OLS,OS,", 0},
    {43, "4M,4K2,4I2,", "", 35, ",BK,BR,DB,DBZ,DG,JD,JR,KJ,MD,OLS,OS,", 0},
    {45, "3S,3H,3B,3D,", "", 35, ",BB,BK,BR,DB,DBZ,DG,HB,JD,JL,JLH,JLV,JR,JS,JV,KJ,KL,LP,LPV,MD,OL,OS,TR,TS,", 0},
    {45, "4S,4H,4B,4D,", "", 35, ",BK,BR,DB,DBZ,DG,HB,JD,JL,JLH,JLV,JR,JS,JV,KJ,KL,LP,LPV,MD,OL,OS,TR,TS,", 0},
    {45, "3W,4W,", "", 35, ",BB,BK,BRK,DB,DBZ,DG,HB,JD,JL,JLH,JLV,JS,JV,KJ,KL,LP,LPV,MD,MK,OS,TR,TS,", 0},
    {47, "3V,4V,3O,4O,", "", 35, ",BB,BK,BR,DB,DBZ,DG,HB,JD,JL,JLH,JLV,JR,JS,JV,KL,LP,LPV,MD,OL,OLS,OS,", 0},
    {47, "3P,4P,", "", 35, ",BK,BR,DB,DBZ,DG,JD,JR,LP,MD,OL,OLS,OS,", 0},
    {51, "5N,6N,5K9,5Ke,6N,6K9,6Ke,", "", 35, ",BK,BR,DB,DBZ,DG,JD,JR,KL,LP,MD,OS,", 5},
    {51, "5N,6N,5K9,5Ke,6N,6K9,6Ke,", "", 35, ",BK,BR,DG,JD,JR,KL,LP,MD,OS,", 0},
    {51, "5N2,6N2,6N9,5Me,6Me,", "", 35, ",BK,DB,DBZ,BR,DG,JD,JR,MD,OS,", 5},
    {51, "5N2,6N2,6N9,5Me,6Me,", "", 35, ",BK,BR,DG,JD,JR,MD,OS,", 0},
    {51, "5F,5A,5Se,5Be,5He,5D7,5D9,5De,5We,6F,6A,6Se,6Be,6He,6De,", "", 40, ",BK,DB,DBZ,DG,JD,JLH,JR,JS,JV,KL,LP,LPV,MD,OS,TR,TS,", 5},
    {51, "5F,5A,5Se,5Be,5He,5D7,5D9,5De,5We,6F,6A,6Se,6Be,6He,6De,", "", 40, ",BK,DG,JD,JLH,JR,JS,JV,KL,LP,LPV,MD,OS,TR,TS,", 0},
    {51, "5U7,", "", 60, ",BK,DB,DBZ,JD,JLH,JR,JS,JV,KL,LP,LPV,OL,OLS,OS,", 0},
    {53, "5K,5I,5S2,6K,6I,6S2,", "", 30, ",BK,BR,DB,DBZ,DG,JD,JR,KL,LP,MD,OL,OLS,OS,", 5},
    {53, "5K,5I,5S2,6K,6I,6S2,", "", 30, ",BK,BR,DG,JD,JR,KL,LP,MD,OL,OLS,OS,", 0},
    {53, "5M,6M,5K2,6K2,5I2,", "", 30, ",BK,BR,DB,DBZ,DG,JD,JR,MD,OL,OLS,OS,", 5},
    {53, "5M,6M,5K2,6K2,5I2,", "", 30, ",BK,BR,DG,JD,JR,MD,OL,OLS,OS,", 0},
    {55, "5S,5H,5B,5D,5W,", "", 35, ",BK,BR,DB,DBZ,DG,JD,JLH,JR,JS,JV,KL,LP,LPV,MD,OL,OLS,OS,TR,TS,", 5},
    {55, "5S,5H,5B,5D,5W,", "", 35, ",BK,BR,DG,JD,JLH,JR,JS,JV,KL,LP,LPV,MD,OL,OLS,OS,TR,TS,", 0},
    {55, "6S,6H,6B,6D,", "", 30, ",BK,BR,DB,DBZ,DG,JD,JLH,JR,JS,JV,KL,LP,LPV,MD,OL,OLS,OS,TR,TS,", 5},
    {55, "6S,6H,6B,6D,", "", 30, ",BK,BR,DG,JD,JLH,JR,JS,JV,KL,LP,LPV,MD,OL,OLS,OS,TR,TS,", 0},
    {57, "5V,5O,", "", 35, ",BK,BR,DB,DG,JD,JLH,JR,JS,JV,KL,LP,LPV,MD,OL,OLS,OS,", 5},
    {57, "5V,5O,", "", 35, ",BK,BR,DG,JD,JLH,JR,JS,JV,KL,LP,LPV,MD,OL,OLS,OS,", 0},
    {57, "5U,", "", 45, ",BK,BR,DB,DG,JD,JLH,JR,JS,JV,KL,LP,LPV,MD,OL,OLS,OS,", 5},
    {57, "5U,", "", 45, ",BK,BR,JD,DG,JLH,JR,JS,JV,KL,LP,LPV,MD,OL,OLS,OS,", 0},
    {57, "6V,6O,", "", 35, ",BK,BR,DB,DG,JD,JLH,JR,JS,JV,KL,LP,LPV,MD,OL,OLS,OS,", 5},
    {57, "6V,6O,", "", 35, ",BK,BR,DG,JD,JLH,JR,JS,JV,KL,LP,LPV,MD,OL,OLS,OS,", 0},
    {57, "5P,6P,5Q,6Q,", "", 30, ",BK,BR,DB,DG,JD,JR,MD,OL,OLS,OS,", 5},
    {57, "5P,6P,5Q,6Q,", "", 30, ",BK,BR,DG,JD,JR,MD,OL,OLS,OS,", 0},
    {59, "2G,3G,4G,3V9,4V9,", "", 35, ",BK,BR,DB,JD,JS,JV,KL,LP,LPV,OL,OS,", 0},
    {59, "5G,5V9,6V9,", "", 25, ",BK,BR,DB,JD,JS,KL,OL,OLS,OS,", 5},
    {59, "5G,5V9,6V9,", "", 25, ",BK,BR,JD,JS,KL,OL,OLS,OS,", 0},
    {59, "0G,", "", 5, ",BR,BRP,DB,JD,JR,OL,OLS,OS,", 0},
    {59, "6T,6G,", "", 15, ",BR,BRP,JD,JR,OL,OLS,OS,", 0},
    {59, "4R,6R,", "", 10, ",BR,BRP,JD,JR,OL,OLS,OS,", 0},
    {71, "7N,7Me,7Ke,7Se,7F,7A,", "", 20, ",BK,BR,BRC,JD,JR,KL,MD,OS,", 0},
    {73, "7M,7K,", "", 20, ",BK,BR,BRC,JD,JR,KL,MD,OS,", 0},
    {75, "7S,", "", 20, ",BK,BR,BRC,JD,JR,KL,MD,OS,", 0},
    {77, "7V,7O,7P,7Q,", "", 15, ",BK,BR,BRP,JD,JR,KL,OLS,OS,", 0},
    {77, "8V,8O,8P,8Q,7L1,", "", 5, ",BK,BR,BRP,JD,JR,KL,OLS,OS,", 0},
    {79, "7T,7G,7V9,8G,8Q9,8V9,7R,", "", 10, ",BK,BR,BRP,JD,JR,KL,OLS,OS,", 0},
    {1, "0X,", "", 10, ",BB,BK,BR,BRK,DBP,DBZ,HB,LP,MK,OS,", 0},
    {1, "0Z,", "", 5, ",BK,BR,DBZ,MD,OS,", 0},
    {1, "0Y,", "", 5, ",BK,BR,BRC,DBZ,JD,MD,OS,", 0},
    {1, "0M2,0M9,0N2,", "", 5, ",BK,BR,DBZ,DG,MD,OS,", 0},
    {1, "0Q4,", "", 5, ",BR,DB,DBZ,JD,OS,", 0},
    {1, "0C4,", "", 5, ",BK,BR,DBZ,MD,OS,", 0},
    {1, "1X,", "", 90, ",BB,BRK,DBP,DBZ,HB,JL,JS,JV,LP,MK,OS,", 0},
    {1, "2X,", "", 90, ",BB,BK,BRK,DB,DBP,DBZ,HB,JL,JS,JV,LP,MD,MK,OS,", 0},
    {1, "3X,4X,", "", 80, ",BB,BK,BRK,DB,DBZ,HB,JD,JL,JS,JV,KL,LP,LPV,MD,MK,OS,TS,", 0},
    {1, "1Z,", "", 80, ",BR,BRK,DBZ,HB,LP,MD,MK,OS,", 0},
    {1, "2Z,2Y,", "", 70, ",BK,BR,DBZ,HB,JV,LP,MD,OS,", 0},
    {1, "3Z,4Z,3Y,4Y,", "", 60, ",BK,BR,DB,DBZ,HB,JD,JV,KL,LP,MD,OS,", 0},
    {1, "5Z,5Y,", "", 50, ",BK,BR,JD,JR,JV,KL,LP,MD,OS,", 0},
    {1, "6Z,6Y,", "", 50, ",BK,BR,BRC,JD,JR,KL,MD,OS,", 0},
    {1, "7Z,7Y,7K9,7N9,", "", 20, ",BK,BR,BRC,JD,JR,KL,MD,OS,", 0},
    {1, "1J,", "", 90, ",BB,BRK,DB,DBZ,HB,JL,JS,JV,KL,LP,MD,MK,TR,OS,TS,", 0},
    {1, "3J,", "", 90, ",BK,BRK,DB,DBZ,DG,HB,JD,JL,JLH,JS,JV,KL,LP,LPV,MD,MK,OS,TS,", 0},
    {1, "5J,", "", 80, ",BK,DG,JD,JLH,JS,JV,KL,LP,LPV,MD,OS,TS,", 0},
    {1, "6J,", "", 70, ",BK,DG,JD,JLH,JS,KL,MD,OS,", 0},
    {1, "4L9,", "", 90, ",OLS,VR,VRE,VRH,VRN,", 0},
    {1, "6L,", "", 70, ",BR,BRP,JD,JIV,JR,JS,KL,OL,OLS,OS,", 0},
    {1, "7L9,", "", 5, ",BR,BRP,JD,JIV,JR,KL,OL,OLS,OS,", 0},
    {1, "0R,", "", 5, ",BL,BRP,JR,OS,", 0},
    {1, "0R4,0R5,", "", 1, ",BRP,KOS,OS,", 0},
    {1, "0R9,", "", 1, ",BRP,", 0},
    {1, "8T,8R,7R9,", "", 1, ",BRP,JR,KOS,", 0},
    {1, "9R,", "", 1, ",BRP,JR,", 0},
    {2, "8Z,8Y,8N,8F,8M,8K,8S,", "", 1, ",BK,BRC,JD,JR,KL,", 0},
    {2, "8V,8O,8P,8Q,8G,8V9,8Q9,8T,8R,", "", 1, ",BK,BRP,JD,JR,KL,OLS,", 8},
    {3, "9K,9Z,", "", 1, ",BRC,JR,", 0},
    {3, "9R,", "", 1, ",BRC,JR,", 9},
};
// clang-format on

std::vector<strlt_MZD> loadedRules;

/// A plan has few forest types and asks for each of them with every storey.
QHash<QString, std::vector<const strlt_MZD*>> rulesByType;

// Collects the rules whose LT lists the type, in table order, which BestRuleNaming needs to settle
// ties. The type must already be in upper case, as only the rule's side is converted here. The
// stored pointers lead into the table in force. Use the returned reference at once: a call for a
// new type inserts into the hash and may move the stored lists.
const std::vector<const strlt_MZD*>& RulesNaming(const QString& type)
{
    auto known = rulesByType.find(type);
    // A type that no rule names gets an empty list stored, so the next query for it does not scan
    // the table again.
    if (known == rulesByType.end()) {
        known = rulesByType.insert(type, {});
        for (const strlt_MZD& rule : MzdTable()) {
            // The trailing comma ends the match: "5K" looks for "5K," and so passes over "5K9,"
            // and "5K2,". The rule text is converted because entries such as "5Ke" hold a small
            // letter, while the type arrives as "5KE".
            if (AsciiUpper(rule.LT).contains(type + ','))
                known->push_back(&rule);
        }
    }
    return *known;
}

/// 0 for a rule that does not apply; else the higher, the more specific.
int Specificity(const strlt_MZD& rule, const QString& mainSpecies, int zone)
{
    // QString::contains finds an empty string in any text, so without the emptiness check a
    // missing main species would match every species restriction.
    const bool forSpecies = !mainSpecies.isEmpty() && rule.hdr.contains(mainSpecies);
    // A restriction that is not met excludes the rule altogether. An absent one (empty hdr, LVS 0)
    // is no obstacle and merely earns no extra points below.
    if ((!forSpecies && !rule.hdr.isEmpty()) || (rule.LVS != 0 && rule.LVS != zone))
        return 0;
    // Gives 1 for a rule without restrictions, 2 for a matching zone, 3 for a matching species and
    // 4 for both, so a species match outweighs a zone match.
    return 1 + (rule.LVS != 0) + 2 * forSpecies;
}

// Returns a pointer into the table in force, or null when no rule applies. It is good only until
// the table is replaced, which is why MZDDleHSaLT hands out a copy.
const strlt_MZD* BestRuleNaming(const QString& type, const QString& mainSpecies, int zone)
{
    const strlt_MZD* best = nullptr;
    // Starting at 1 keeps out rules that score 0, while an unrestricted rule can still win.
    int bestSpecificity = 1;
    for (const strlt_MZD* rule : RulesNaming(type)) {
        const int specificity = Specificity(*rule, mainSpecies, zone);
        // With >= a later row replaces an equal one: scores of 2, 1 and 2 choose the third row,
        // not the first. Reordering the table can therefore change results.
        if (specificity >= bestSpecificity) {
            best = rule;
            bestSpecificity = specificity;
        }
    }
    return best;
}

} // namespace

// Takes over the rows and drops what was derived from the former table. A span that MzdTable gave
// over an earlier loaded table must not be used after this call.
void SetLoadedMzdTable(std::vector<strlt_MZD> rows)
{
    // The mark is looked for in the first row alone, and any rows after it are dropped with it.
    if (!rows.empty() && rows.front().LT == "PRAZDNY")
        rows.clear();
    loadedRules = std::move(rows);
    // The cached pointers lead into the former rules. If they stayed, lookups would follow them
    // into storage already given up, or go on answering from the built-in rules after a plan's own
    // were loaded.
    rulesByType.clear();
}

std::span<const strlt_MZD> MzdTable()
{
    // Emptiness is the only sign that no plan rules are loaded. The span copies nothing: it views
    // either the constant array or loadedRules.
    if (loadedRules.empty())
        return kBuiltInRules;
    return loadedRules;
}

strlt_MZD RadekTabulkyMZD(int number)
{
    const std::span<const strlt_MZD> rules = MzdTable();
    // Number 1 reads rules[0]. std::ssize is signed, so zero and negative numbers compare properly
    // and never reach the subscript. The blank rule has p at 0, unlike the -1 with which
    // MZDDleHSaLT reports that no rule applies.
    return number >= 1 && number <= std::ssize(rules) ? rules[number - 1] : strlt_MZD();
}

// Stops at the first spelling that yields an applicable rule. A rule that names the type but is
// barred by its species or zone counts as none, so the search moves on to the next spelling.
strlt_MZD MZDDleHSaLT(const QString& forestType, const QString& mainSpecies, int zone)
{
    const QString type = AsciiUpper(BezMezer(forestType));
    const strlt_MZD* rule = BestRuleNaming(type, mainSpecies, zone);
    // Leaves out the third character: "5K1e", by now "5K1E", is retried as "5KE", which the entry
    // "5Ke" answers. The size check also guards type[3].
    if (!rule && type.size() == 4)
        rule = BestRuleNaming(type.left(2) + type[3], mainSpecies, zone);
    // Falls back to the first two characters: "5K7", which the built-in rules do not list, takes
    // the rules for "5K". A two-character type has already been tried as it stands, and other
    // lengths get no fallback.
    if (!rule && (type.size() == 3 || type.size() == 4))
        rule = BestRuleNaming(type.left(2), mainSpecies, zone);
    // The -1 tells "no rule" from a rule that asks for 0 percent. The empty Dr makes JeDrevinaMZD
    // answer false.
    return rule ? *rule : strlt_MZD{0, {}, {}, -1, {}, 0};
}

bool JeDrevinaMZD(const QString& species, const QString& forestType, const QString& mainSpecies, int zone)
{
    // Both commas are part of the search text, so "BR" looks for ",BR," and is not found in
    // ",BRK,". Dr is compared as stored, so its codes must be in upper case with a comma at both
    // ends of the list.
    return MZDDleHSaLT(forestType, mainSpecies, zone).Dr.contains(',' + AsciiUpper(BezMezer(species)) + ',');
}

int CilHSdleLT(const QString& forestType, int zone)
{
    // Without a main species, Specificity excludes every rule restricted to one, so the answer
    // comes from unrestricted and zone rules alone.
    return MZDDleHSaLT(forestType, {}, zone).oHS;
}

} // namespace kib
