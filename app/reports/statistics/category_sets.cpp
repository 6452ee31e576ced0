// The sets that sum by organisation level, by category and management set, list the stands by category,
// status and protection, and sum felling volumes by species and age class.

#include "app/forest/base/bark_switch.h"
#include "app/forest/stock/increments.h"
#include "app/forest/stock/row_stock.h"
#include "app/reports/statistics/statistics_walk.h"
#include "kernel/class_registry.h"
#include "platform/core/error.h"
#include "platform/core/numbers.h"
#include "platform/core/prompt.h"

#include <cmath>

namespace kib {

using namespace statistics;

// Gathers forest figures into the rows of six statistics sets and describes the table each set is
// written to. CategorySetKinds ties a set class and its row class to a collector and a table
// layout, and RegisterCategorySets registers those classes. A collector takes a set and one
// compartment, walks its stands or storeys, and either adds to a row found by key (organisation
// levels, increments, felling volumes) or appends fresh rows (the category lists). Means are not
// kept as plain averages: the row holds weighted sums, or a mean with its volume, so later
// compartments can still join.
KIB_STATISTICS_ROW(TOddeleniPoOrgUrovnich, TStatistickyRadek)
KIB_PUBLISH(TOddeleniPoOrgUrovnich, "Statistiky")
{
    PublishFields(p, {{"NOdd", F::Int},
                      {"NORG_UROVEN1", F::Int},
                      {"NORG_UROVEN2A", F::Int},
                      {"NORG_UROVEN3", F::Int},
                      {"NPorostniPuda", F::Real},
                      {"NPlBezlesi", F::Real},
                      {"NLesniPuda", F::Real},
                      {"NPlJinePoz", F::Real},
                      {"NPlPUPFL", F::Real},
                      {"NPlOstatni", F::Real},
                      {"NPlCelk", F::Real}});
    // Joins the numbers in the order of the OddOrgUr.db key: three organisation levels, then the
    // compartment.
    p.Computed("ORG1ORG2ODD", [](Self& row) {
        return Zero(row.Int("NORG_UROVEN1"), 4) + Zero(row.Int("NORG_UROVEN2A"), 4) +
               Zero(row.Int("NORG_UROVEN3"), 4) + Zero(row.Int("NOdd"), 4);
    });
}

// One row per category and management set. The increments, NPrPlo and NSumVek are running sums
// filled by CollectIncrements; the mean age is derived from the last two when it is read.
KIB_STATISTICS_ROW(TPrirustyPoHS_ZvlSt_Ktg, TStatistickyRadek)
KIB_PUBLISH(TPrirustyPoHS_ZvlSt_Ktg, "Statistiky")
{
    PublishFields(p, {{"NHS", F::Text},
                      {"NZvlSt", F::Text},
                      {"NKtg", F::Text},
                      {"NCPP", F::Real},
                      {"NPMP", F::Real},
                      {"NCBP", F::Real},
                      {"NPrPlo", F::Real},
                      {"NSumVek", F::Real}});
    p.Computed("NPrumVek", [](Self& row) {
        // NSumVek is the sum of reduced area times age, so this is the area-weighted mean age:
        // area 2 at age 50 and area 1 at age 80 give 180 / 3 = 60. Under 0.002 of area the result
        // is 0, which also keeps an empty row from dividing by zero.
        return row.Real("NPrPlo") >= 0.002 ? row.Real("NSumVek") / row.Real("NPrPlo") : 0.0;
    });
    // Follows the key order of Prirust.db: category, NZvlSt, management set.
    p.Computed("KtgZvlStHs", [](Self& row) {
        return DoplnZleva(row.Text("NKtg"), 15, u'0') + DoplnZleva(row.Text("NZvlSt"), 15, u'0') +
               DoplnZleva(row.Text("NHS"), 8, u'0');
    });
}

// One row per stand and category. ByCategory fills either NPlocha or NPrekryv with the stand's
// area and sets the other to 0.
KIB_STATISTICS_ROW(TPorostyPoKategoriich, TStatistickyRadek)
KIB_PUBLISH(TPorostyPoKategoriich, "Statistiky")
{
    PublishFields(p, {{"NKategorie", F::Text},
                      {"NOdd", F::Int},
                      {"NDil", F::Text},
                      {"NPor", F::Text},
                      {"NPlocha", F::Real},
                      {"NPrekryv", F::Real}});
}

// The same shape as TPorostyPoKategoriich, but with four areas and an overlap field for each of
// them.
KIB_STATISTICS_ROW(TPorostyPoKategoriichBzlJP, TStatistickyRadek)
KIB_PUBLISH(TPorostyPoKategoriichBzlJP, "Statistiky")
{
    PublishFields(p, {{"NKategorie", F::Text},
                      {"NOdd", F::Int},
                      {"NDil", F::Text},
                      {"NPor", F::Text},
                      {"NPlochaPorostni", F::Real},
                      {"NPlochaBZL", F::Real},
                      {"NPlochaJP", F::Real},
                      {"NPlochaPUPFL", F::Real},
                      {"NPrekryvPorostni", F::Real},
                      {"NPrekryvBZL", F::Real},
                      {"NPrekryvJP", F::Real},
                      {"NPrekryvPUPFL", F::Real}});
    p.Computed("KategOddDilPor", [](Self& row) {
        return DoplnZleva(row.Text("NKategorie"), 5, u'0') + Zero(row.Int("NOdd"), 5) + row.Text("NDil") +
               row.Text("NPor");
    });
}

// A row carries a category, a status or a protection entry, and CollectCategoryList sets just the
// fields of that one kind. NZvlSt is a whole number here, while the increments row has it as text.
KIB_STATISTICS_ROW(TKategPor, TStatistickyRadek)
KIB_PUBLISH(TKategPor, "Statistiky")
{
    PublishFields(p, {{"NOdd", F::Int},
                      {"NId", F::Int},
                      {"NDil", F::Text},
                      {"NPor", F::Text},
                      {"NPskBzlJp", F::Text},
                      {"NKategorie", F::Text},
                      {"NZvlSt", F::Int},
                      {"NSpecOchr", F::Int},
                      {"NZona", F::Text},
                      {"NOchrPrir", F::Text},
                      {"NOchrJmeno", F::Text}});
}

// Holds two parallel results per species and age class: the volume from DR_TV and DR_TO with its
// mean diameter, and the volume from the SpocteneDR fields with its own. The means stay unrounded
// here, because each further species entry is weighed into them.
KIB_STATISTICS_ROW(TKubikyTezbyDleDrevin, TStatistickyRadek)
KIB_PUBLISH(TKubikyTezbyDleDrevin, "Statistiky")
{
    PublishFields(p, {{"Drev", F::Text},
                      {"Vek_st", F::Int},
                      {"Objem_TezSkut", F::Int},
                      {"ObjemTezDleProc", F::Int},
                      {"PrumTloustka", F::Real},
                      {"PrumTloustkaSpoc", F::Real}});
}

// Five sets need nothing beyond the common set class. The sixth carries sums of its own and is
// therefore written out below.
KIB_STATISTICS_SET(TOddeleniPoOrgUrovnichMN)
KIB_STATISTICS_SET(TPrirustyPoHS_ZvlSt_KtgMN)
KIB_STATISTICS_SET(TPorostyPoKategoriichMN)
KIB_STATISTICS_SET(TKategPorMN)
KIB_STATISTICS_SET(TKubikyTezbyDleDrevinMN)

/// Its sixteen sums are the category report's, which fills them as it writes its sheet.
class TPorostyPoKategoriichBzlJpMN : public TStatistickaMnozina {
    KIB_CLASS(TPorostyPoKategoriichBzlJpMN, TStatistickaMnozina)

public:
    // Starts at zero. A slot has no name here; its meaning comes from the same position in kNames,
    // the eight "kat" values first and the eight "sum" values after them.
    std::array<double, 16> sums{};
};
KIB_PUBLISH(TPorostyPoKategoriichBzlJpMN, "Statistiky")
{
    // The position of a name is its index into sums, so reordering the list makes a property read
    // another slot. The list must not grow past the 16 slots of the array.
    static constexpr const char* kNames[] = {
        "katPlochaPorostni",  "katPlochaBZL",  "katPlochaJP",  "katPlochaPUPFL",
        "katPrekryvPorostni", "katPrekryvBZL", "katPrekryvJP", "katPrekryvPUPFL",
        "sumPlochaPorostni",  "sumPlochaBZL",  "sumPlochaJP",  "sumPlochaPUPFL",
        "sumPrekryvPorostni", "sumPrekryvBZL", "sumPrekryvJP", "sumPrekryvPUPFL"};
    // The accessors capture i by value, so each keeps its own index after the loop has moved on.
    for (std::size_t i = 0; i < std::size(kNames); ++i)
        p.Property(
            kNames[i], [i](Self& set) { return set.sums[i]; },
            [i](Self& set, double value) { set.sums[i] = value; });
}

namespace {

/// An organisation level as a number: blanks left out, nothing is 0. Anything else stops the run, naming the
/// stand and the value.
int OrganisationLevel(TPorost& stand, const char* property)
{
    // The raw text is kept beside the stripped one so that the error message can show exactly what
    // the stand holds.
    const QString value = TextOf(stand, property);
    const QString plain = BezMezer(value);
    if (plain.isEmpty())
        return 0;
    // The whole text must be a number within the range of int: "1 2" becomes 12, while "1a" or a
    // number too large for int ends in the error.
    bool ok = false;
    const int number = plain.toInt(&ok);
    if (!ok)
        throw Error("Porost " + stand.CeleOznaceni() + ": " + QString::fromLatin1(property) + " \"" + value +
                    "\" není celé číslo.");
    return number;
}

// Sums the areas of the compartment's stands into one row per combination of the three levels. The
// compartment number is part of the key, so two compartments with equal levels stay apart.
void CollectOrganisationLevels(TStatistickaMnozina& set, TOddeleni& compartment)
{
    const int number = IntOf(compartment, "ODD");
    // The levels are read before the row is asked for, so a bad value throws before this stand has
    // created or changed a row.
    ForEachStand(compartment, [&](TDilec&, TPorost& stand) {
        const int levels[] = {OrganisationLevel(stand, "ORG_UROVEN1"),
                              OrganisationLevel(stand, "ORG_UROVEN2"),
                              OrganisationLevel(stand, "ORG_UROVEN3")};
        // Keyed by the numbers, so that " 1" and "1" are one row, as the table's key wants.
        TStatistickyRadek& row = *set.Radek(DoplnZleva(QString::number(levels[0]), 3, u'-') +
                                            DoplnZleva(QString::number(levels[1]), 2, u'-') +
                                            DoplnZleva(QString::number(levels[2]), 3, u'-') +
                                            DoplnZleva(QString::number(number), 4, u'-'));
        // These four are written again for each stand that shares the row. That changes nothing,
        // because the key is built from the same numbers.
        row.Set("NOdd", number);
        row.Set("NORG_UROVEN1", levels[0]);
        row.Set("NORG_UROVEN2A", levels[1]);
        row.Set("NORG_UROVEN3", levels[2]);
        const auto add = [&](const char* field, double amount) { AddTo(row, field, amount); };
        add("NPorostniPuda", RealOf(stand, "PorostniPuda"));
        add("NPlBezlesi", RealOf(stand, "PlochaBEZLESI"));
        add("NLesniPuda", RealOf(stand, "PlochaLesnichPozemku"));
        add("NPlJinePoz", RealOf(stand, "PlochaJinychPozemku"));
        add("NPlPUPFL", RealOf(stand, "PlochaPUPFL"));
        add("NPlOstatni", RealOf(stand, "PlochaOSTATNI"));
        // The total takes just two of the areas: 3.0 of PlochaPUPFL and 0.5 of PlochaOSTATNI give
        // 3.5. The other columns are not added in.
        add("NPlCelk", RealOf(stand, "PlochaPUPFL") + RealOf(stand, "PlochaOSTATNI"));
    });
}

// Sums increments and reduced area over every species of every storey, grouped by the stand's main
// category and the storey's management set. Compartment and age are not in the key, so rows fill
// up across both.
void CollectIncrements(TStatistickaMnozina& set, TOddeleni& compartment)
{
    ForEachStorey(compartment, [&](const At& at) {
        const QString category = at.stand.HlavniKATEGORIE();
        const QString managementSet = at.Text("HS");
        const int age = at.Int("VEK");
        // The row is fetched inside this loop, so a storey without species leaves no empty row
        // behind.
        for (TDrevina* species : at.storey->Rows()) {
            TStatistickyRadek& row =
                *set.Radek(DoplnZprava(category, 3, u'-') + DoplnZleva(managementSet, 8, u'-'));
            row.Set("NHS", managementSet);
            // Left empty on purpose of the grouping: NZvlSt plays no part in the key, so a value
            // here would describe just the last stand added.
            row.Set("NZvlSt", QString());
            row.Set("NKtg", category);
            const auto add = [&](const char* field, double amount) { AddTo(row, field, amount); };
            // BeznyPrirSkut, PMPSkut and CPPSkut, from one lookup of the growth table.
            const ReducedAreaIncrements increments = IncrementsOnReducedArea(*species);
            add("NCBP", increments.current);
            add("NPMP", increments.meanAtRotation);
            add("NCPP", increments.totalMean);
            const double reduced = RedukovanaPlocha(*species);
            add("NPrPlo", reduced);
            // The age is weighted by reduced area so that NPrumVek can divide by NPrPlo. Both sums
            // must be fed from the same species rows.
            add("NSumVek", reduced * age);
        }
    });
}

// Writes the three fields that identify a stand in a table. ByCategory and CollectCategoryList
// both use it, and their table keys contain these fields.
void Place(TStatistickyRadek& row, TOddeleni& compartment, TDilec& sub, TPorost& stand)
{
    row.Set("NOdd", IntOf(compartment, "ODD"));
    row.Set("NDil", TextOf(sub, "DIL"));
    row.Set("NPor", TextOf(stand, "POR"));
}

/// An area of the stand, and the fields of the row that take it as area and as overlap.
struct CategoryArea {
    // These pointers are kept by the collector that ByCategory returns, so they must outlive it,
    // as string literals do.
    const char* area;
    const char* property;
    const char* overlap;
};

/// A row per category of each stand, the first with the areas and the others with them as overlap; a stand
/// without a category gives one row "0" without areas.
auto ByCategory(std::initializer_list<CategoryArea> areas)
{
    // Copied because the array behind an initializer_list ends with the call that made it, while
    // the returned collector runs later and holds its own copy of the fields.
    const std::vector<CategoryArea> fields(areas);
    return [fields](TStatistickaMnozina& set, TOddeleni& compartment) {
        ForEachStand(compartment, [&](TDilec& sub, TPorost& stand) {
            const std::vector<TKategorie1*> categories = stand.Kategorie1MN()->Items();
            if (categories.empty()) {
                // NovyRadek is called without a key, so each stand and category gets a row of its
                // own and nothing is summed.
                TStatistickyRadek& row = *set.NovyRadek();
                row.Set("NKategorie", QStringLiteral("0"));
                Place(row, compartment, sub, stand);
                for (const CategoryArea& field : fields) {
                    row.Set(field.area, 0.0);
                    row.Set(field.overlap, 0.0);
                }
                // Leaves the lambda for this stand only; the walk goes on with the next one.
                return;
            }
            // Marks the one row that carries the real area, so that adding up the area column
            // counts a stand once. A stand of 4.2 with categories A and B gives A area 4.2 and
            // overlap 0, and B area 0 and overlap 4.2. The order of the stand's category list
            // decides which comes first.
            bool first = true;
            for (TKategorie1* category : categories) {
                TStatistickyRadek& row = *set.NovyRadek();
                row.Set("NKategorie", category->FKATEGORIE);
                Place(row, compartment, sub, stand);
                for (const CategoryArea& field : fields) {
                    const double value = RealOf(stand, field.property);
                    row.Set(field.area, first ? value : 0.0);
                    row.Set(field.overlap, first ? 0.0 : value);
                }
                first = false;
            }
        });
    };
}

/// The area element of a stand that carries its protection codes: its first group, else its first
/// non-stocked part, else its first part of other land.
TLesniPlosnyPrvek* ProtectionCarrier(TPorost& stand)
{
    // The order of the three checks is the order of preference. Only the front element is used, so
    // codes on further groups or parts do not reach the list.
    if (const auto groups = stand.Groups(); !groups.empty())
        return groups.front();
    if (const auto parts = stand.BezlesiMN()->ElementsOf<TLesniPlosnyPrvek>(); !parts.empty())
        return parts.front();
    if (const auto parts = stand.JinyPozemekMN()->ElementsOf<TLesniPlosnyPrvek>(); !parts.empty())
        return parts.front();
    // A stand with none of the three kinds has no carrier, and the caller must test for that.
    return nullptr;
}

// Lists for each stand its categories, then its statuses, then the protection entries of its
// carrier, one row per entry.
void CollectCategoryList(TStatistickaMnozina& set, TOddeleni& compartment)
{
    ForEachStand(compartment, [&](TDilec& sub, TPorost& stand) {
        // Starts again for each stand. The KategPor.db key is ODD;DIL;POR;ID, so the number tells
        // the rows of one stand apart.
        int id = 0;
        // Each call makes a row and uses up a number, so it must be called once per entry and only
        // after the entry has passed its test.
        const auto row = [&]() -> TStatistickyRadek& {
            TStatistickyRadek& made = *set.NovyRadek();
            made.Set("NId", ++id);
            Place(made, compartment, sub, stand);
            return made;
        };
        // Category "10" gets no row and no number in this list, whereas ByCategory does give it a
        // row.
        for (TKategorie1* category : stand.Kategorie1MN()->Items())
            if (category->FKATEGORIE != "10")
                row().Set("NKategorie", category->FKATEGORIE);
        for (TZvlSt* status : stand.ZvlStMN()->Items())
            row().Set("NZvlSt", TextNaInt(status->FZVL_STATUT));
        // The category and status rows are already written at this point, so a stand without a
        // carrier loses only the protection rows.
        TLesniPlosnyPrvek* carrier = ProtectionCarrier(stand);
        if (!carrier)
            return;
        // Builds on row(), so protection entries continue the stand's numbering. The reference is
        // returned so that the caller can add the zone.
        const auto protection = [&](const char* kind, int code, const QString& name) -> TStatistickyRadek& {
            TStatistickyRadek& made = row();
            made.Set("NOchrPrir", QString::fromLatin1(kind));
            made.Set("NSpecOchr", code);
            made.Set("NOchrJmeno", name);
            return made;
        };
        // These kinds can have several codes on one element, and each code becomes a row. The
        // first entry spells out std::pair so that the braced ones after it have a type to follow.
        for (const auto& [kind, name] :
             {std::pair{MultiCode::NPP, "NPP"}, {MultiCode::EVL, "EVL"}, {MultiCode::NPR, "NPR"}}) {
            const std::vector<int> codes = carrier->Codes(kind);
            const QStringList names = codes.empty() ? QStringList() : carrier->CodeNames(kind);
            // The names are matched to the codes by position. If there are fewer names, the code
            // keeps its row with an empty name: two codes and one name give a named row and an
            // unnamed one.
            for (std::size_t i = 0; i < codes.size(); ++i)
                protection(name, codes[i], int(i) < names.size() ? names[int(i)] : QString());
        }
        // These kinds have a single code each. A code of 0 or less means no entry, so no row is
        // made.
        for (const auto& [kind, code, name] : {std::tuple{"PR", "PR_KOD", "PR_Nazev"},
                                               {"PO", "PO_KOD", "PO_Nazev"},
                                               {"SCHU", "SCHU_KOD", "SCHU_Nazev"},
                                               {"CHKO", "CHKO_KOD", "CHKO_Nazev"}})
            if (const int value = IntOf(*carrier, code); value > 0) {
                TStatistickyRadek& made = protection(kind, value, TextOf(*carrier, name));
                // Both sides are wrapped because comparing two char pointers would compare
                // addresses, not text. Only this kind has a zone.
                if (QLatin1String(kind) == QLatin1String("CHKO"))
                    made.Set("NZona", QString::number(IntOf(*carrier, "CHKO_Z_KOD")));
            }
    });
}

// Shows a message when a mean diameter falls outside -1 to 100. It changes nothing, and the caller
// stores the mean all the same.
void ReportDiameter(TStatistickyRadek& row, double mean, int tending, int regeneration, int diameter)
{
    // Written as a negated range so that NaN, for which every comparison is false, is reported
    // too.
    if (!(mean >= -1 && mean <= 100))
        ShowMessage(row.Text("Drev") + "   " + QString::number(row.Int("Vek_st")) +
                    " DR_TV=" + QString::number(tending) + " DR_TO=" + QString::number(regeneration) +
                    " TLOUSTKA=" + QString::number(diameter));
}

/// The mean diameter of a row's volume so far and the tending and regeneration volumes that join it, each weighted
/// by its volume. Reckoned in floating point: a damaged plan's volumes and diameters at the ends of the range of
/// whole numbers would overflow their products and sums as ints.
double MeanDiameter(int volume, double mean, int tending, int tendingDiameter, int regeneration, int diameter)
{
    // Volume 30 with mean 20, joined by 10 at 12 and 20 at 30, gives (600 + 120 + 600) / 60 = 22.
    // The three volumes must not add up to zero; callers ask only when at least one joining volume
    // is above zero.
    return (volume * mean + double(tending) * tendingDiameter + double(regeneration) * diameter) /
           (double(volume) + tending + regeneration);
}

// Adds each species entry to the row of its species and age class, keeping the entered and the
// computed fellings apart. In both, the regeneration volume is weighted by TLOUSTKA, while the
// tending volume has a diameter of its own.
void CollectFellingVolumes(TStatistickaMnozina& set, TOddeleni& compartment)
{
    ForEachStorey(compartment, [&](const At& at) {
        const int ageClass = AgeClassOf(at);
        for (TDrevina* species : at.storey->Rows()) {
            const int tending = IntOf(*species, "DR_TV");
            const int regeneration = IntOf(*species, "DR_TO");
            const int computedTending = IntOf(*species, "SpocteneDR_TV");
            const int computedRegeneration = IntOf(*species, "SpocteneDR_TO");
            // A species with no felling of either sort is skipped before the row is looked up, so
            // it leaves no row of zeros.
            if (tending <= 0 && regeneration <= 0 && computedTending <= 0 && computedRegeneration <= 0)
                continue;
            const int diameter = IntOf(*species, "TLOUSTKA");
            const int tendingDiameter = IntOf(*species, "PrumerTloustTV");
            const int computedDiameter = IntOf(*species, "PrumerTloustTVzeSpoctenehoProcentaTV");
            const QString code = TextOf(*species, "DR_ZKR");
            // Species and age class, compared exactly.
            // Species codes that differ in case are different rows here; the hex of the code keeps them
            // apart.
            const QString key = QString::fromLatin1(code.toUtf8().toHex()) + u'_' + QString::number(ageClass);
            // The hex text contains no underscore, so code and age class cannot run together: "SM"
            // in class 7 has the key "534d_7" and "sm" has "736d_7". The lookup yields null for
            // the first entry of a pair, which is handled apart below.
            TStatistickyRadek* row = set.NajdiRadek(key);
            // The two sorts are tested separately because a species may have only one of them, and
            // the mean of the other must then be left alone.
            const bool entered = tending > 0 || regeneration > 0;
            const bool computed = computedTending > 0 || computedRegeneration > 0;
            if (!row) {
                row = set.NovyRadek(key);
                row->Set("Drev", code);
                row->Set("Vek_st", ageClass);
                // The sum is formed in qint64, so two large volumes cannot overflow before
                // SaturatedInt brings the result back to int.
                row->Set("Objem_TezSkut", SaturatedInt(qint64(tending) + regeneration));
                // Nothing is in the row yet, so the mean starts from volume 0: 10 at 12 and 30 at
                // 20 give 720 / 40 = 18. Without a volume it is set to 0.0, since the formula
                // would divide by zero.
                row->Set("PrumTloustka", entered ? MeanDiameter(0, 0, tending, tendingDiameter, regeneration, diameter)
                                                 : 0.0);
                row->Set("ObjemTezDleProc", SaturatedInt(qint64(computedTending) + computedRegeneration));
                row->Set("PrumTloustkaSpoc", computed ? MeanDiameter(0, 0, computedTending, computedDiameter,
                                                                     computedRegeneration, diameter)
                                                      : 0.0);
                continue;
            }
            // Read before the field is overwritten, because the old mean must be weighted by the
            // old volume. Taking the new total would count this entry twice.
            const int volume = row->Int("Objem_TezSkut");
            row->Set("Objem_TezSkut", SaturatedInt(qint64(volume) + tending + regeneration));
            if (entered) {
                const double mean =
                    MeanDiameter(volume, row->Real("PrumTloustka"), tending, tendingDiameter, regeneration, diameter);
                ReportDiameter(*row, mean, tending, regeneration, diameter);
                row->Set("PrumTloustka", mean);
            }
            if (computed) {
                // The same order as above: the previous volume is saved first, then the total is
                // raised, then the mean is formed from the saved value.
                const int before = row->Int("ObjemTezDleProc");
                row->Set("ObjemTezDleProc", SaturatedInt(qint64(before) + computedTending + computedRegeneration));
                row->Set("PrumTloustkaSpoc", MeanDiameter(before, row->Real("PrumTloustkaSpoc"), computedTending,
                                                          computedDiameter, computedRegeneration, diameter));
            }
        }
    });
}

QVariant UnlessOverlap(TStatistickyRadek& row, const char* overlap, const char* field)
{
    return row.Real(overlap) < 0.005 ? QVariant(row.Real(field)) : QVariant();
}

} // namespace

// Builds the description of the six sets. An entry names the set class, the row class and a short
// name, then gives the collector and the table with its columns and key. A column either names a
// row field or, with nullptr in its place, takes its value from a function of the row.
std::vector<SetKind> CategorySetKinds()
{
    // The volumes are whole numbers in the row but go out as floating point, hence the functions
    // instead of field names.
    TableLayout felling{
        "KubTezDr.db",
        {{"DREV", 'S', 4, "Drev"},
         {"VEK_ST", 'I', 0, "Vek_st"},
         {"TezSkut", 'F', 0, nullptr,
          [](TStatistickyRadek& row) -> QVariant { return double(row.Int("Objem_TezSkut")); }},
         {"TezProc", 'F', 0, nullptr,
          [](TStatistickyRadek& row) -> QVariant { return double(row.Int("ObjemTezDleProc")); }},
         {"PrumTlou", 'F', 0, nullptr,
          [](TStatistickyRadek& row) -> QVariant { return double(RoundToEven(row.Real("PrumTloustka"))); }},
         {"PrumTlVyp", 'F', 0, nullptr,
          [](TStatistickyRadek& row) -> QVariant {
              // Rounding happens only on the way to the table. The row keeps the full mean, so
              // rounding errors do not build up as entries are added.
              return double(RoundToEven(row.Real("PrumTloustkaSpoc")));
          }}},
        "DREV;VEK_ST"};
    felling.texts.noIndexText = true;
    // ZVL_STAT is part of the key although CollectIncrements leaves it empty, so category and
    // management set alone tell the rows apart. Bez_Kury does not come from the row: it shows the
    // ZasobyBezKury setting as it stands when the value is asked for.
    TableLayout increments{
        "Prirust.db",
        {{"KATEGORIE", 'S', 4, "NKtg"},
         {"ZVL_STAT", 'S', 3, "NZvlSt"},
         {"HS", 'S', 6, "NHS"},
         {"CPP", 'F', 0, "NCPP"},
         {"PMP", 'F', 0, "NPMP"},
         {"CBP", 'F', 0, "NCBP"},
         {"PrPlo", 'F', 0, "NPrPlo"},
         {"SumVek", 'F', 0, "NSumVek"},
         {"PrumVek", 'F', 0, "NPrumVek"},
         {"Bez_Kury", 'S', 3, nullptr,
          [](TStatistickyRadek&) -> QVariant { return QString(ZasobyBezKury ? "ANO" : "NE"); }}},
        "KATEGORIE;ZVL_STAT;HS"};
    // The layouts follow the collectors: the key columns are the fields that set the rows apart.
    // In PorKtgBzJ.db the overlap of PlochaPUPFL alone decides whether all four area cells are
    // left empty.
    return {
        {"TOddeleniPoOrgUrovnichMN",
         "TOddeleniPoOrgUrovnich",
         "OddOrgUr",
         CollectOrganisationLevels,
         {{"DoTabulky",
           {"OddOrgUr.db",
            {{"ORG_UR1", 'I', 0, "NORG_UROVEN1"},
             {"ORG_UR2", 'I', 0, "NORG_UROVEN2A"},
             {"ORG_UR3", 'I', 0, "NORG_UROVEN3"},
             {"ODD", 'I', 0, "NOdd"},
             {"PORPUDA", 'F', 0, "NPorostniPuda"},
             {"PLBZL", 'F', 0, "NPlBezlesi"},
             {"LESPUDA", 'F', 0, "NLesniPuda"},
             {"PLJINE", 'F', 0, "NPlJinePoz"},
             {"PLPUPFL", 'F', 0, "NPlPUPFL"},
             {"PLOST", 'F', 0, "NPlOstatni"},
             {"PLCElK", 'F', 0, "NPlCelk"}},
            "ORG_UR1;ORG_UR2;ORG_UR3;ODD"}}}},
        {"TPrirustyPoHS_ZvlSt_KtgMN",
         "TPrirustyPoHS_ZvlSt_Ktg",
         "Prirusty",
         CollectIncrements,
         {{"DoTabulky", increments}}},
        {"TPorostyPoKategoriichMN",
         "TPorostyPoKategoriich",
         "PorPoKtg",
         ByCategory({{"NPlocha", "PlochaPUPFL", "NPrekryv"}}),
         {{"DoTabulky",
           {"PorPoKtg.db",
            {{"KATEG", 'S', 4, "NKategorie"},
             {"ODD", 'I', 0, "NOdd"},
             {"DIL", 'S', 1, "NDil"},
             {"POR", 'S', 1, "NPor"},
             {"PLOCHA", 'F', 0, nullptr,
              [](TStatistickyRadek& row) { return UnlessOverlap(row, "NPrekryv", "NPlocha"); }},
             {"PREKRYV", 'F', 0, "NPrekryv"}},
            "KATEG;ODD;DIL;POR"}}}},
        {"TPorostyPoKategoriichBzlJpMN",
         "TPorostyPoKategoriichBzlJP",
         "PorPoKtgBzlJp",
         ByCategory({{"NPlochaPUPFL", "PlochaPUPFL", "NPrekryvPUPFL"},
                     {"NPlochaPorostni", "PorostniPuda", "NPrekryvPorostni"},
                     {"NPlochaBZL", "PlochaBEZLESI", "NPrekryvBZL"},
                     {"NPlochaJP", "PlochaJinychPozemku", "NPrekryvJP"}}),
         {{"DoTabulky",
           {"PorKtgBzJ.db",
            {{"KATEG", 'S', 4, "NKategorie"},
             {"ODD", 'I', 0, "NOdd"},
             {"DIL", 'S', 1, "NDil"},
             {"POR", 'S', 1, "NPor"},
             {"PLOCHPUPFL", 'F', 0, nullptr,
              [](TStatistickyRadek& row) { return UnlessOverlap(row, "NPrekryvPUPFL", "NPlochaPUPFL"); }},
             {"PLOCHPor", 'F', 0, nullptr,
              [](TStatistickyRadek& row) { return UnlessOverlap(row, "NPrekryvPUPFL", "NPlochaPorostni"); }},
             {"PLOCHBzl", 'F', 0, nullptr,
              [](TStatistickyRadek& row) { return UnlessOverlap(row, "NPrekryvPUPFL", "NPlochaBZL"); }},
             {"PLOCHJp", 'F', 0, nullptr,
              [](TStatistickyRadek& row) { return UnlessOverlap(row, "NPrekryvPUPFL", "NPlochaJP"); }},
             {"PREKRPUPFL", 'F', 0, "NPrekryvPUPFL"},
             {"PREKRPor", 'F', 0, "NPrekryvPorostni"},
             {"PREKRBzl", 'F', 0, "NPrekryvBZL"},
             {"PREKRJp", 'F', 0, "NPrekryvJP"}},
            "KATEG;ODD;DIL;POR"}}}},
        {"TKategPorMN",
         "TKategPor",
         "KategPor",
         CollectCategoryList,
         {{"DoTabulky",
           {"KategPor.db",
            {{"ODD", 'I', 0, "NOdd"},
             {"DIL", 'S', 1, "NDil"},
             {"POR", 'S', 1, "NPor"},
             {"ID", 'I', 0, "NId"},
             {"PskBzlJp", 'S', 25, "NPskBzlJp"},
             {"KATEGORIE", 'S', 5, "NKategorie"},
             {"Org_Ur2", 'I', 0, "NZvlSt"},
             {"SpecOchr", 'I', 0, "NSpecOchr"},
             {"ZONA", 'S', 4, "NZona"},
             {"OchrPrir", 'S', 10, "NOchrPrir"},
             {"OchrJmeno", 'S', 250, "NOchrJmeno"}},
            "ODD;DIL;POR;ID"}}}},
        {"TKubikyTezbyDleDrevinMN",
         "TKubikyTezbyDleDrevin",
         "KubTezDrev",
         CollectFellingVolumes,
         {{"DoTabulky", felling}}},
    };
}

void RegisterCategorySets()
{
    // The row classes and set classes are the ones CategorySetKinds names as text, so a kind added
    // there has to have both of its classes registered here.
    RegisterZarnoClasses<TOddeleniPoOrgUrovnich, TPrirustyPoHS_ZvlSt_Ktg, TPorostyPoKategoriich,
                         TPorostyPoKategoriichBzlJP, TKategPor, TKubikyTezbyDleDrevin>();
    RegisterZarnoClasses<TOddeleniPoOrgUrovnichMN, TPrirustyPoHS_ZvlSt_KtgMN, TPorostyPoKategoriichMN,
                         TPorostyPoKategoriichBzlJpMN, TKategPorMN, TKubikyTezbyDleDrevinMN>();
}

} // namespace kib
