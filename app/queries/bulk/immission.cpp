// Degrees of damage by air pollution, from the stand's zone of threat, the species and the age. Each table
// was made for one mountain region.

#include "app/codelists/support/designations.h"
#include "app/forest/tree/publishing.h"
#include "app/queries/bulk/changes.h"
#include "app/queries/bulk/fill_ins.h"

namespace kib {
namespace {

/// The degree of trees older than `age`.
struct Band {
    // The limit itself is excluded: a band of 20 holds from age 21.
    int age;
    const char* degree;
};
// Lies below 0, so that the strict comparison also lets age 0 through.
constexpr int kAnyAge = -1;

/// Empty zones or species stand for all. A later rule, and a later band, wins over an earlier one.
struct Rule {
    // Each letter is one zone, so "AB" stands for zone A and zone B.
    QString zones;
    QStringList species;
    std::vector<Band> bands;
};
using Rules = std::vector<Rule>;

// Goes through all the rules without stopping at a match, and returns an empty string if none
// applies. By the table of DoplnImisToval1, BO aged 90 in zone B first gets "0/1" from the rule
// for all species, then "1" and finally "2" from the conifer bands.
QString DegreeOf(const TDrevina& row, const Rules& rules)
{
    const TEtaz& storey = *row.OwnerEtaz();
    const QString zone = storey.OwnerPorost()->GetPAS_OHR();
    const QString species = BezMezer(row.GetDR_ZKR());
    QString degree;
    for (const Rule& rule : rules) {
        // The size test is needed because contains() is true for an empty string and would also
        // accept "AB" as a zone.
        const bool inZone = rule.zones.isEmpty() || (zone.size() == 1 && rule.zones.contains(zone));
        if (!inZone || !(rule.species.isEmpty() || rule.species.contains(species)))
            continue;
        for (const Band& band : rule.bands) {
            // Bands have to be listed by rising age, or a lower degree would overwrite a higher
            // one.
            if (storey.FVEK > band.age)
                degree = band.degree;
        }
    }
    return degree;
}

// The degree found replaces the row's own only where PorovnejKody accepts the pair, with the new
// degree as its first argument.
void RaiseDegrees(TOddeleni& compartment, const Rules& rules)
{
    for (TDrevina* row : compartment.Rows()) {
        if (const QString degree = DegreeOf(*row, rules); PorovnejKody(degree, row->GetIMISE()))
            Assign(*row, "IMISE", degree);
    }
}

// Only rows whose degree is exactly "0" are touched, so degrees given earlier survive. Where no
// rule applies, the row receives the empty result of DegreeOf.
void FillMissingDegrees(TOddeleni& compartment, const Rules& rules)
{
    for (TDrevina* row : compartment.Rows()) {
        if (row->GetIMISE() == u"0")
            Assign(*row, "IMISE", DegreeOf(*row, rules));
    }
}

void DoplnImisToval(TOddeleni& compartment)
{
    const QStringList oaks = {"DB", "DBP", "DBZ"};
    // Builds one line of the table from three age limits. For SM in zone C the limits 20, 80 and
    // 120 give "0/1" at age 80 and "1" at 81. The first band gives "0" at any age, so a listed
    // species in a listed zone always has a degree.
    const auto bands = [](int slight, int first, int second) {
        return std::vector<Band>{{kAnyAge, "0"}, {slight, "0/1"}, {first, "1"}, {second, "2"}};
    };
    RaiseDegrees(compartment, {{"C", {"SM"}, bands(20, 80, 120)},
                               {"C", {"BO"}, bands(20, 70, 120)},
                               {"C", oaks, bands(40, 100, 130)},
                               {"B", {"SM"}, bands(20, 60, 120)},
                               {"B", {"BO"}, bands(20, 60, 110)},
                               {"B", oaks, bands(40, 90, 120)}});
}

void DoplnImisToval1(TOddeleni& compartment)
{
    const QStringList conifers = {"JD", "BO", "SM"};
    const QStringList broadleaves = {"DB", "BK", "JV", "OL", "BR"};
    // Rules for all species stand before those for conifers and broadleaves, so that the specific
    // ones win. In zone C, BO aged 75 gets "0/1" from the general rule and then "1" from its own.
    // KOS comes last and is judged alike in all zones.
    RaiseDegrees(compartment, {{"D", conifers, {{60, "0/1"}, {100, "1"}}},
                               {"D", broadleaves, {{100, "0/1"}}},
                               {"C", {}, {{50, "0/1"}}},
                               {"C", conifers, {{20, "0/1"}, {70, "1"}, {120, "2"}}},
                               {"C", broadleaves, {{40, "0/1"}, {100, "1"}, {130, "2"}}},
                               {"AB", {}, {{kAnyAge, "0/1"}}},
                               {"AB", conifers, {{50, "1"}, {80, "2"}, {120, "3a"}, {140, "3b"}}},
                               {"AB", broadleaves, {{60, "1"}, {100, "2"}}},
                               {"", {"KOS"}, {{kAnyAge, "0/1"}, {30, "1"}}}});
}

/// The two later tables differ only in zone C.
Rules LowlandRules(std::vector<Band> conifersInC, std::vector<Band> oaksInC)
{
    const QStringList conifers = {"BO", "BKS", "BOC", "SM", "VJ", "JD"};
    const QStringList oaks = {"DB", "DBZ"};
    // No zone and species meet in two of these rules, so here their order does not matter.
    return {{"C", conifers, std::move(conifersInC)},
            {"C", oaks, std::move(oaksInC)},
            {"D", conifers, {{60, "0/1"}}},
            {"D", oaks, {{70, "0/1"}}}};
}

void DoplnImisToval2(TOddeleni& compartment)
{
    // As limits are exclusive, 39 and 49 make the first bands begin at ages 40 and 50.
    FillMissingDegrees(compartment,
                       LowlandRules({{39, "0/1"}, {60, "1"}}, {{49, "0/1"}, {70, "1"}, {120, "2"}}));
}

void DoplnImisToval3(TOddeleni& compartment)
{
    FillMissingDegrees(compartment,
                       LowlandRules({{59, "0/1"}, {90, "1"}}, {{59, "0/1"}, {90, "1"}, {140, "2"}}));
}

void DoplnImisOrlHor(TOddeleni& compartment)
{
    // The first rule matches every row, so the result is never empty and species other than SM get
    // "0". SM aged 95 in zone A gets "1".
    const Rules rules = {{"", {}, {{kAnyAge, "0"}}},
                         {"A", {"SM"}, {{90, "1"}, {110, "2"}}},
                         {"B", {"SM"}, {{100, "1"}, {120, "2"}}},
                         {"C", {"SM"}, {{110, "1"}, {130, "2"}}}};
    for (TDrevina* row : compartment.Rows()) {
        const QString species = BezMezer(row->GetDR_ZKR());
        // BO is never touched and SM keeps a marked degree. Other species are overwritten even
        // where the cell is marked.
        if (species != u"BO" && !(species == u"SM" && IsMarked(*row, "IMISE")))
            Assign(*row, "IMISE", DegreeOf(*row, rules));
    }
}

} // namespace

void RegisterImmissionDegrees()
{
    Publisher<TOddeleni>::Extend([](Publisher<TOddeleni>& p) {
        p.Method("DoplnImisToval", DoplnImisToval);
        p.Method("DoplnImisToval1", DoplnImisToval1);
        p.Method("DoplnImisToval2", DoplnImisToval2);
        p.Method("DoplnImisToval3", DoplnImisToval3);
        p.Method("DoplnImisOrlHor", DoplnImisOrlHor);
    });
}

} // namespace kib
