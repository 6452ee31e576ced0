// The sets that sum stand-group areas by site: forest type by management set, forest-type sets, trophic
// series, vegetation zones, natural forest regions and target management sets with their target species.

#include "app/codelists/mensuration/sites.h"
#include "app/codelists/tables/code_tables.h"
#include "app/codelists/tables/lookups.h"
#include "app/forest/tree/publishing.h"
#include "app/reports/statistics/statistics_walk.h"
#include "kernel/class_registry.h"
#include "platform/core/numbers.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/dataset/database.h"
#include "platform/dataset/dataset.h"

#include <QFileInfo>

namespace kib {

using namespace statistics;

// Builds area totals by key: a collector function walks one compartment, takes a row of the set by
// its key through Radek and adds the group's or storey's area to that row's nPlocha. The row
// classes only publish named fields; the set classes hold the rows, and a few add methods of their
// own. SiteSetKinds ties the pieces together by class name: set, row, collector, table layouts
// and, for some, a preset that makes rows before areas arrive. Rows gather over successive
// compartments, so the species split in dopocitejDreviny has to come after the last one.
KIB_STATISTICS_ROW(TPlochyLesnichTypu, TStatistickyRadek)
KIB_PUBLISH(TPlochyLesnichTypu, "Statistiky")
{
    PublishFields(p, {{"nLT", F::Text}, {"nCHS", F::Text}, {"nPlocha", F::Real}});
    // Worked out from nLT at each read, not kept in the row: "3K5" gives "3K", and a text of two
    // characters or fewer comes back whole.
    p.Computed("nSLT", [](Self& row) { return row.Text("nLT").left(2); });
    // The width here is 3, while ByForestType keys its rows with width 8, so this text cannot be
    // used to look a row up.
    p.Computed("CHS_LT", [](Self& row) { return DoplnZleva(row.Text("nCHS"), 3, u'-') + row.Text("nLT"); });
}

KIB_STATISTICS_ROW(TPlochyLesnichTypuBelvak, TStatistickyRadek)
KIB_PUBLISH(TPlochyLesnichTypuBelvak, "Statistiky")
{
    PublishFields(
        p, {{"nLT", F::Text}, {"nNazevLT", F::Text}, {"nEkologickaRada", F::Text}, {"nPlocha", F::Real}});
}

KIB_STATISTICS_ROW(TPlochyTrofickychRad, TStatistickyRadek)
KIB_PUBLISH(TPlochyTrofickychRad, "Statistiky")
{
    PublishFields(p, {{"nTrofickaRada", F::Text}, {"nPlocha", F::Real}});
}

KIB_STATISTICS_ROW(TPlochyLvs, TStatistickyRadek)
KIB_PUBLISH(TPlochyLvs, "Statistiky")
{
    PublishFields(p, {{"nLvs", F::Text}, {"nPlocha", F::Real}});
}

KIB_STATISTICS_ROW(TPlochyPLO, TStatistickyRadek)
KIB_PUBLISH(TPlochyPLO, "Statistiky")
{
    PublishFields(p, {{"nPLO", F::Text}, {"nPLO_nazev", F::Text}, {"nPlocha", F::Real}});
}

KIB_STATISTICS_ROW(TPlochyCilHS, TStatistickyRadek)
KIB_PUBLISH(TPlochyCilHS, "Statistiky")
{
    PublishFields(p, {{"nCilHS", F::Text}, {"nNazevCilHS", F::Text}, {"nPlocha", F::Real}});
}

/// A target species of a target management set: its share of the set's area, and that area.
struct TDrevinaPlZast {
    QString drevina;
    // In percent, not a fraction. In the row of a target set it is the table's percentage rounded
    // to a whole number; in the total row it is worked out from the areas at the end and not
    // rounded.
    double podil = 0;
    // In the unit of the row's nPlocha, of which it is the part given by podil.
    double plocha = 0;
};

/// A target management set with the areas of its target species.
class TPlochyCilHSDrev : public TPlochyCilHS {
    KIB_CLASS(TPlochyCilHSDrev, TPlochyCilHS)

public:
    // Zero until dopocitejDreviny has filled the list, and still zero after it for a target set
    // that the species table does not name.
    int GetMaxDrev() const { return int(FPdrev.size()); }
    /// As many as the table of target species gives.
    std::vector<TDrevinaPlZast> FPdrev;
};
KIB_PUBLISH(TPlochyCilHSDrev, "Statistiky")
{
    p.Computed("MaxDrev", &Self::GetMaxDrev);
    // The three indexed methods count from 1 and answer an empty text or 0 outside the list, so a
    // report may ask past the last species. SpeciesOf below counts the same list from 0 and does
    // no such check.
    p.Method("Drevina",
             [](Self& row, int i) {
                 return i >= 1 && i <= row.GetMaxDrev() ? row.FPdrev[i - 1].drevina : QString();
             },
             {"Index"});
    p.Method("PodilDreviny",
             [](Self& row, int i) { return i >= 1 && i <= row.GetMaxDrev() ? row.FPdrev[i - 1].podil : 0.0; },
             {"Index"});
    p.Method(
        "PlochaDreviny",
        [](Self& row, int i) { return i >= 1 && i <= row.GetMaxDrev() ? row.FPdrev[i - 1].plocha : 0.0; },
        {"Index"});
}

// Sets.

namespace {

/// Groups without storeys are said and left out; the others by the category that `category` gives.
void ByForestType(TStatistickaMnozina& set, TOddeleni& compartment, QString (*category)(const At&))
{
    // The lambda takes its own copy of At, because it sets the storey in it before asking for the
    // category.
    ForEachGroup(compartment, [&](At at) {
        const std::vector<TEtaz*> storeys = at.group.Storeys();
        if (storeys.empty()) {
            ShowMessage(TextOf(at.group, "CeleOznaceni") + "neobsahuje žádnou etáž");
            return;
        }
        // Has to stand before the call of category: CategoryOfManagementSet reads the management
        // set of the storey chosen here.
        at.storey = storeys.front();
        const QString chs = category(at);
        const QString type = TextOf(at.group, "LT");
        // The fixed width of the category keeps the joined key unambiguous: without it category
        // "4" with type "13K" and category "41" with type "3K" would both give "413K" and share a
        // row.
        TStatistickyRadek& row = *set.Radek(DoplnZleva(chs, 8, u'-') + type);
        row.Set("nLT", type);
        row.Set("nCHS", chs);
        AddTo(row, "nPlocha", at.GroupArea());
    });
}

// Takes the last character but one: "45" gives "4" and "451" gives "5". A text of one character is
// its own category, and an empty one stays empty, so such groups still get a row.
QString CategoryOfManagementSet(const At& at)
{
    const QString set = at.Text("HS");
    return set.size() >= 2 ? set.mid(set.size() - 2, 1) : set;
}

QString TargetSet(const At& at)
{
    return QString::number(IntOf(at.group, "CIL_HS"));
}

} // namespace

/// Forest types by the category of the first storey's management set, or (PripoctiOddeleniCIL_HS) by the
/// group's target set.
class TPlochyLesnichTypuMN : public TStatistickaMnozina {
    KIB_CLASS(TPlochyLesnichTypuMN, TStatistickaMnozina)

public:
    // The second way to fill this class, called by name in place of PripoctiOddeleni, so it checks
    // for itself that the set is on and has a compartment. Both ways use the same kind of row key;
    // one set object should be fed by one of them only, or management categories and target sets
    // would mix in its rows.
    void PripoctiOddeleniCIL_HS()
    {
        if (Zapnuto() && inputOddeleni)
            ByForestType(*this, *inputOddeleni, TargetSet);
    }
};
KIB_PUBLISH(TPlochyLesnichTypuMN, "Statistiky")
{
    p.Method("PripoctiOddeleniCIL_HS", &Self::PripoctiOddeleniCIL_HS);
}

// Holds rows of two levels, single forest types and whole forest-type sets, told apart only by the
// code in nLT.
class TPlochyLesnichTypuBelvakMN : public TStatistickaMnozina {
    KIB_CLASS(TPlochyLesnichTypuBelvakMN, TStatistickaMnozina)

public:
    // Grows with each group in CollectForestTypeSets, beside the rows and not from them. Code that
    // changes a row's nPlocha elsewhere has to change this too if the two are to agree.
    double FSumaPlochy = 0;
    // Goes through all rows at each call and compares the series name exactly, case included. A
    // name that no row has gives 0.
    double PlochaEkolRady(const QString& series)
    {
        double sum = 0;
        for (TStatistickyRadek* row : Radky())
            if (row->Text("nEkologickaRada") == series)
                sum += row->Real("nPlocha");
        return sum;
    }
};
KIB_PUBLISH(TPlochyLesnichTypuBelvakMN, "Statistiky")
{
    p.Field("SumaPlochy", &Self::FSumaPlochy).NotStored();
    p.Method("PlochaEkolRady", &Self::PlochaEkolRady, {"HlEkolRada"});
}

// `key` finds the row, `label` is what the reader sees, and `letters` are the second letters of
// the forest types that belong to the series.
struct TrophicSeries {
    const char* key;
    const char* label;
    const char* letters;
};

// No letter stands in two series, so the order here does not affect which one a type falls into;
// it sets the order in which inicializace asks for the rows. The labels hold accented letters and
// must be read as UTF-8, while the letters are plain ASCII.
constexpr TrophicSeries kTrophicSeries[] = {
    {"Extremni", "Extrémní řada  (X,Z,Y)", "XZY"},
    {"Kysela", "Kyselá řada  (M,K,N,I)", "MKNI"},
    {"Zivna", "Živná řada  (S,F,C,B,W,H)", "SFCBWH"},
    {"ObohHumus", "Řada obohacená humusem /javorová/(D,A,J)", "DAJ"},
    {"ObohVodou", "Řada obohacená vodou /jasanová/(L,U,V)", "LUV"},
    {"Oglejena", "Oglejená řada  (O,P,Q)", "OPQ"},
    {"Podmacena", "Podmáčená řada  (T,G)", "TG"},
    {"Raselina", "Rašelinná řada  (R)", "R"},
};

class TPlochyTrofickychRadMN : public TStatistickaMnozina {
    KIB_CLASS(TPlochyTrofickychRadMN, TStatistickaMnozina)

public:
    // Makes a row for each series before any area comes, so that a series without a group has its
    // row too. It sets no area. The call is optional: CollectTrophicSeries uses the same keys and
    // sets the label itself.
    void inicializace()
    {
        for (const TrophicSeries& series : kTrophicSeries)
            Radek(series.key)->Set("nTrofickaRada", QString::fromUtf8(series.label));
    }
};
KIB_PUBLISH(TPlochyTrofickychRadMN, "Statistiky")
{
    p.Method("inicializace", &Self::inicializace);
}

// These sets have no members of their own; what they collect and write is given by their entries
// in SiteSetKinds.
KIB_STATISTICS_SET(TPlochyLvsMN)
KIB_STATISTICS_SET(TPlochyPLOMN)
/// The target management sets, each preset in the order of the national table.
KIB_STATISTICS_SET(TPlochyCilHSpMN)
KIB_STATISTICS_SET_OF(TPlochyCilHSzLTMN, TPlochyCilHSpMN)
KIB_STATISTICS_SET_OF(TPlochyCilHSzHSMN, TPlochyCilHSpMN)

/// The target management sets of the groups, split after the run into areas of their target species.
class TPlochyCilHSDrevMN : public TStatistickaMnozina {
    KIB_CLASS(TPlochyCilHSDrevMN, TStatistickaMnozina)

public:
    // VPhsZdroj is the folder where the table of target species is looked for, and made if it is
    // not there.
    void dopocitejDreviny(const QString& VPhsZdroj);
};
KIB_PUBLISH(TPlochyCilHSDrevMN, "Statistiky")
{
    p.Method("dopocitejDreviny", &Self::dopocitejDreviny, {"VPhsZdroj"});
}

namespace {

/// The target species of each target set that a plan starts with, until the user edits the table.
constexpr std::pair<int, const char*> kDefaultTargetSpecies[] = {
    {1, "BO 25, DB 30, SM 15, BK 30"},
    {13, "BO 80, DB 10, SM 3, BR 3, BK 4"},
    {19, "DB 70, JS 20, LP 4, JV 3, OL 3"},
    {21, "BO 60, DB 20, LP 8, JV 2, BK 10"},
    {23, "BO 70, DB 20, BR 2, LP 4, BK 4"},
    {25, "DB 80, JS 4, LP 4, JV 4, BK 4, JD 4"},
    {27, "BO 70, DB 8, SM 3, BR 3, BK 8, JD 8"},
    {29, "SM 5, BR 5, JS 30, OL 60"},
    {43, "BO 30, DB 15, SM 30, LP 5, BK 15, JD 5"},
    {45, "DB 10, SM 70, JS 2, LP 3, JV 3, BK 10, JD 2"},
};

// The input table that the user may edit, not the result table CilHSDr, whose layout comes from
// the TargetSpeciesTable without parameters.
const QString kTargetSpeciesTable = QStringLiteral("cilHSDrev");

/// The table of target species in the folder, made with the default shares when it is missing.
DatabasePtr TargetSpeciesTable(const QString& folder)
{
    DatabasePtr database = Database::Paradox(folder);
    // A table that is there is handed back untouched, so the defaults never overwrite the user's
    // shares.
    if (database->HasTable(kTargetSpeciesTable))
        return database;
    database->CreateTable(
        {.name = kTargetSpeciesTable,
         .columns = {TextColumn("CilHS", 3), TextColumn("DREV", 3), FloatColumn("Procento")}});
    Dataset table(database, kTargetSpeciesTable);
    table.Open();
    // Each entry becomes one record: target 1 with "BO 25, DB 30, SM 15, BK 30" gives four, the
    // first being CilHS "1", DREV "BO", Procento 25. The split relies on exactly ", " between
    // entries and one space before the number.
    for (const auto& [target, species] : kDefaultTargetSpecies)
        for (const QString& entry : QString::fromLatin1(species).split(", ")) {
            table.Insert();
            table.FieldByName("CilHS").SetString(QString::number(target));
            table.FieldByName("DREV").SetString(entry.section(u' ', 0, 0));
            table.FieldByName("Procento").SetFloat(entry.section(u' ', 1, 1).toDouble());
            table.Post();
        }
    table.Close();
    return database;
}

} // namespace

// Reads the shares, splits each row's area by them and adds a total row "Celkem". Run it once,
// after the last compartment: it appends to the species lists without clearing them and makes a
// new total row at each call.
void TPlochyCilHSDrevMN::dopocitejDreviny(const QString& VPhsZdroj)
{
    // A set that is off has nothing to split, and makes no table of species in the plan's folder.
    if (!Zapnuto())
        return;
    struct Record {
        int target;
        QString species;
        double percent;
    };
    // The whole table is read and closed before any row is split, since each row goes through all
    // the records again.
    std::vector<Record> records;
    {
        Dataset table(TargetSpeciesTable(VPhsZdroj), kTargetSpeciesTable);
        table.Open();
        for (table.First(); !table.Eof(); table.Next())
            records.push_back({TextNaInt(table.FieldByName("CilHS").AsString()),
                               table.FieldByName("DREV").AsString(),
                               table.FieldByName("Procento").AsFloat()});
        table.Close();
    }
    // The list is copied before the total row is made, so the loop below does not split the total
    // itself.
    const std::vector<TStatistickyRadek*> rows = Radky();
    // The cast here and the one in the loop hold because SiteSetKinds names TPlochyCilHSDrev as
    // the row class of this set.
    auto* total = static_cast<TPlochyCilHSDrev*>(NovyRadek(QStringLiteral("Celkem")));
    total->Set("nCilHS", QStringLiteral("Celkem"));
    double totalArea = 0;
    for (TStatistickyRadek* row : rows) {
        auto& split = static_cast<TPlochyCilHSDrev&>(*row);
        // Targets are compared as numbers, so the way a code is written in the row or in the table
        // does not have to match letter for letter.
        const int target = TextNaInt(split.Text("nCilHS"));
        for (const Record& record : records) {
            if (record.target != target)
                continue;
            // The share is rounded to a whole percent before it is used, so the area agrees with
            // the percentage shown: 24.8 becomes 25, and a set of 40 gives the species 10.
            const double share = double(RoundToEven(record.percent));
            const double area = split.Real("nPlocha") * share / 100;
            split.FPdrev.push_back({record.species, share, area});
            // The total row has one entry per species, whichever target sets it comes from. Its
            // share stays 0 until the loop at the end, as it can be worked out only when the whole
            // area is known.
            const auto same = std::ranges::find(total->FPdrev, record.species, &TDrevinaPlZast::drevina);
            if (same != total->FPdrev.end())
                same->plocha += area;
            else
                total->FPdrev.push_back({record.species, 0, area});
            // Sums the split areas, not the rows' nPlocha. A target set without species adds
            // nothing, and one whose shares make 90 percent adds only nine tenths of its area.
            totalArea += area;
        }
    }
    // The total's species shares refer to this sum: with BO 6 and DB 2 as the only areas, the
    // total is 8 and the shares are 75 and 25.
    total->Set("nPlocha", totalArea);
    // With nothing split, each share is nothing.
    for (TDrevinaPlZast& species : total->FPdrev)
        species.podil = totalArea > 0 ? species.plocha / totalArea * 100 : 0;
}

namespace {

// Adds each group to one row only, the most detailed there is, and to the set's overall sum.
void CollectForestTypeSets(TStatistickaMnozina& set, TOddeleni& compartment)
{
    auto& sets = static_cast<TPlochyLesnichTypuBelvakMN&>(set);
    ForEachGroup(compartment, [&](const At& at) {
        set.Ukaz(at.group);
        const QString type = TextOf(at.group, "LT");
        const QString typeSet = TextOf(at.group, "SLT");
        // The type's own row wins over the row of its set. With rows for both "3K5" and "3K", a
        // group of type "3K5" goes to the first; a type without a row, such as "3K7", falls to
        // "3K".
        TStatistickyRadek* row = set.NajdiRadek(type);
        if (!row)
            row = set.NajdiRadek(typeSet);
        if (!row) {
            // Neither code was preset, so the row is made for the forest-type set, not the type.
            // Its name comes from the code table of the group's own data, while
            // PresetForestTypeSets reads the default code lists.
            row = set.Radek(typeSet);
            row->Set("nLT", typeSet);
            row->Set("nNazevLT",
                     HodnotaZCiselniku(CodeTableOf(at.group, CodeTable::TB_SLT), "Kod", typeSet, "POPIS"));
            row->Set("nEkologickaRada", RadaDleSLT(typeSet));
        }
        set.SetAktualniPrvek(row);
        AddTo(*row, "nPlocha", at.GroupArea());
        sets.FSumaPlochy += at.GroupArea();
    });
}

// Makes the rows that CollectForestTypeSets looks for first. Leaving a type out of ForestTypeSets
// sends its area to the row of its set.
void PresetForestTypeSets(TStatistickaMnozina& set)
{
    tciselnik& codes = DefaultCiselnik();
    for (const radekTabulkaSLT& entry : ForestTypeSets()) {
        TStatistickyRadek& row = *set.Radek(entry.kLT);
        row.Set("nLT", entry.kLT);
        row.Set("nEkologickaRada", entry.kEkologickaRada);
        row.Set("nPlocha", 0.0);
        // The length of the code tells its level: two characters such as "3K" are looked up among
        // the sets, any other length among the types.
        const CodeTable table = entry.kLT.size() == 2 ? CodeTable::TB_SLT : CodeTable::TB_LT;
        row.Set("nNazevLT", HodnotaZCiselniku(codes.Table(table), "Kod", entry.kLT, "POPIS"));
    }
}

void CollectTrophicSeries(TStatistickaMnozina& set, TOddeleni& compartment)
{
    ForEachGroup(compartment, [&](const At& at) {
        set.Ukaz(at.group);
        const QString type = TextOf(at.group, "LT");
        // A forest type without a second letter, or none, has no series either: left out, and said.
        const auto series = std::ranges::find_if(kTrophicSeries, [&](const TrophicSeries& entry) {
            // The length is tested first, so type[1] is never read from a shorter text. The match
            // minds case: "3K5" falls into "Kysela", but "3k5" into no series.
            return type.size() >= 2 && QString::fromLatin1(entry.letters).contains(type[1]);
        });
        // The area of such a group enters no row, so the series may add up to less than the area
        // of the compartment.
        if (series == std::end(kTrophicSeries)) {
            set.Protokol(TextOf(at.group, "CeleOznaceni") + ": lesní typ " +
                         (type.trimmed().isEmpty() ? QStringLiteral("(žádný)") : type) +
                         " nepatří do žádné trofické řady");
            return;
        }
        TStatistickyRadek& row = *set.Radek(series->key);
        AddTo(row, "nPlocha", at.GroupArea());
        // Set with each group, because the row may have been made just above and not by
        // inicializace.
        row.Set("nTrofickaRada", QString::fromUtf8(series->label));
    });
}

void CollectZones(TStatistickaMnozina& set, TOddeleni& compartment)
{
    ForEachGroup(compartment, [&](const At& at) {
        set.Ukaz(at.group);
        // The number written as text is both the row's key and the value shown, so groups with the
        // same LVS share a row.
        const QString zone = QString::number(IntOf(at.group, "LVS"));
        TStatistickyRadek& row = *set.Radek(zone);
        row.Set("nLvs", zone);
        AddTo(row, "nPlocha", at.GroupArea());
    });
}

void CollectRegions(TStatistickaMnozina& set, TOddeleni& compartment)
{
    // The name is the code list's for the stand's region: read once a stand.
    TPorost* named = nullptr;
    // Kept outside the lambda so that it lasts from one group of a stand to the next.
    QString name;
    ForEachGroup(compartment, [&](const At& at) {
        set.Ukaz(at.group);
        const QString region = at.Stand("LES_OBL");
        TStatistickyRadek& row = *set.Radek(region);
        row.Set("nPLO", region);
        // Stores the current stand and compares it with the one before in one step. The pointer
        // starts null for each compartment, so the first group always reads the name; groups of
        // the same stand that follow reuse it. It is only compared, never followed.
        if (std::exchange(named, &at.stand) != &at.stand)
            name = at.Stand("LES_OBL_nazev");
        row.Set("nPLO_nazev", name);
        AddTo(row, "nPlocha", at.GroupArea());
    });
}

// Gives every set of the national table a row, with its name and no area. The collectors reach
// these rows through TargetRow, whose key is Zero(target, 2), so an area lands in a preset row
// only when kCilHS is written in that form.
void PresetTargetSets(TStatistickaMnozina& set)
{
    for (const radekTabulkaCilHS& entry : TargetManagementSets()) {
        TStatistickyRadek& row = *set.Radek(entry.kCilHS);
        row.Set("nCilHS", entry.kCilHS);
        row.Set("nNazevCilHS", entry.kNazevCilHS);
        row.Set("nPlocha", 0.0);
    }
}

// The one place where the key of a target set is formed, shared by the three collectors below. The
// key comes from Zero(target, 2), but nCilHS is shown as the plain number. The row is returned so
// that a caller can add more to it.
TStatistickyRadek& TargetRow(TStatistickaMnozina& set, int target, double area)
{
    TStatistickyRadek& row = *set.Radek(Zero(target, 2));
    row.Set("nCilHS", QString::number(target));
    AddTo(row, "nPlocha", area);
    return row;
}

void CollectTargetSetsOfGroups(TStatistickaMnozina& set, TOddeleni& compartment)
{
    ForEachGroup(compartment, [&](const At& at) {
        set.Ukaz(at.group);
        TargetRow(set, IntOf(at.group, "CIL_HS"), at.GroupArea());
    });
}

// Counts by storeys: each brings its own target set, CIL_HSzHS, and its own area, ETAZ_PP. A group
// with two storeys therefore adds twice, perhaps to two rows, where CollectTargetSetsOfGroups adds
// its area once.
void CollectTargetSetsOfStoreys(TStatistickaMnozina& set, TOddeleni& compartment)
{
    ForEachStorey(compartment, [&](const At& at) {
        set.Ukaz(*at.storey);
        TargetRow(set, at.Int("CIL_HSzHS"), at.Real("ETAZ_PP"));
    });
}

void CollectTargetSpecies(TStatistickaMnozina& set, TOddeleni& compartment)
{
    ForEachGroup(compartment, [&](const At& at) {
        set.Ukaz(at.group);
        const int target = IntOf(at.group, "CIL_HS");
        // This set has no preset in SiteSetKinds, so the name is filled in here, and only target
        // sets that occur get a row.
        TargetRow(set, target, at.GroupArea()).Set("nNazevCilHS", NazevCilovehoHS(target));
    });
}

TableLayout TargetSetTable()
{
    return {"CilHS.db", {{"CilHS", 'S', 3, "nCilHS"}, {"PLOCHA", 'F', 0, "nPlocha"}}, "CilHS"};
}

// Counts from 0 and checks nothing: the row must be a TPlochyCilHSDrev and i below its GetMaxDrev,
// which the layout's `records` gives as the number of records.
TDrevinaPlZast& SpeciesOf(TStatistickyRadek& row, int i)
{
    return static_cast<TPlochyCilHSDrev&>(row).FPdrev[std::size_t(i)];
}

TableLayout TargetSpeciesTable()
{
    // The total row "Celkem" stands in the table as "Cel".
    TableLayout layout{"CilHSDr.db",
                       {{"CilHS", 'S', 3, "nCilHS", {}, {}, true},
                        {"DREV",
                         'S',
                         3,
                         nullptr,
                         {},
                         [](TStatistickyRadek& row, int i) -> QVariant { return SpeciesOf(row, i).drevina; }},
                        {"PlochaCHS", 'F', 0, "nPlocha"},
                        {"ProcDr",
                         'F',
                         0,
                         nullptr,
                         {},
                         [](TStatistickyRadek& row, int i) -> QVariant { return SpeciesOf(row, i).podil; }},
                        {"PlochaDr",
                         'F',
                         0,
                         nullptr,
                         {},
                         [](TStatistickyRadek& row, int i) -> QVariant { return SpeciesOf(row, i).plocha; }}},
                       "CilHS;DREV"};
    layout.texts = {"CilHSdr.db", "CilHSDr.db", "CilHSDr.db", "CilHSdr.db", "CilHSdr.db"};
    // A row writes one record per species: a target set with five species gives five, each
    // repeating CilHS and PlochaCHS. A row without species writes none.
    layout.records = [](TStatistickyRadek& row) { return static_cast<TPlochyCilHSDrev&>(row).GetMaxDrev(); };
    return layout;
}

TableLayout ForestTypeTable()
{
    return {"CHS_LT.db",
            {{"CHS", 'S', 10, "nCHS"}, {"LT", 'S', 10, "nLT"}, {"PLOCHA", 'F', 0, "nPlocha"}},
            "CHS;LT"};
}

} // namespace

// The classes are named by text, so a renamed class has to be changed here as well. The row class
// must also be the one that the collector, the layout and the set's methods cast to. The two sets
// TPlochyCilHSzLTMN and TPlochyCilHSzHSMN share rows, layout and preset and differ only in their
// collector.
std::vector<SetKind> SiteSetKinds()
{
    TableLayout forestTypeSets{"LT_LT.db",
                               {{"LT", 'S', 5, "nLT"},
                                {"NazevLT", 'S', 60, "nNazevLT"},
                                {"EkolRada", 'S', 20, "nEkologickaRada"},
                                {"PLOCHA", 'F', 0, "nPlocha"}},
                               ""};
    forestTypeSets.texts = {nullptr, nullptr, nullptr, "LT.db", "LT.db"};
    // Keeps preset rows that received no area out of the table: an area of 0 or 0.0001 gives no
    // record, 0.01 gives one.
    forestTypeSets.records = [](TStatistickyRadek& row) { return row.Real("nPlocha") > 0.0001 ? 1 : 0; };
    TableLayout trophic{
        "TROF.db", {{"TROF_RAD", 'S', 45, "nTrofickaRada"}, {"PLOCHA", 'F', 0, "nPlocha"}}, ""};
    trophic.texts.create = "Trof.db";
    return {
        {"TPlochyLesnichTypuMN",
         "TPlochyLesnichTypu",
         "CHS_LT",
         [](TStatistickaMnozina& set, TOddeleni& compartment) {
             ByForestType(set, compartment, CategoryOfManagementSet);
         },
         {{"DoTabulky", ForestTypeTable()}}},
        {"TPlochyLesnichTypuBelvakMN",
         "TPlochyLesnichTypuBelvak",
         "LT",
         CollectForestTypeSets,
         {{"DoTabulky", forestTypeSets}},
         PresetForestTypeSets},
        {"TPlochyTrofickychRadMN",
         "TPlochyTrofickychRad",
         "Trof",
         CollectTrophicSeries,
         {{"DoTabulky", trophic}}},
        {"TPlochyLvsMN",
         "TPlochyLvs",
         "LVS",
         CollectZones,
         {{"DoTabulky", {"LVS.db", {{"LVS", 'S', 3, "nLvs"}, {"PLOCHA", 'F', 0, "nPlocha"}}, "LVS"}}}},
        {"TPlochyPLOMN",
         "TPlochyPLO",
         "PLO",
         CollectRegions,
         {{"DoTabulky",
           {"PLO.db",
            {{"PLO", 'S', 3, "nPLO"}, {"PLO_nazev", 'S', 40, "nPLO_nazev"}, {"PLOCHA", 'F', 0, "nPlocha"}},
            "PLO"}}}},
        {"TPlochyCilHSzLTMN",
         "TPlochyCilHS",
         "CilHS",
         CollectTargetSetsOfGroups,
         {{"DoTabulky", TargetSetTable()}},
         PresetTargetSets},
        {"TPlochyCilHSzHSMN",
         "TPlochyCilHS",
         "CilHS",
         CollectTargetSetsOfStoreys,
         {{"DoTabulky", TargetSetTable()}},
         PresetTargetSets},
        {"TPlochyCilHSDrevMN",
         "TPlochyCilHSDrev",
         "cHSDr",
         CollectTargetSpecies,
         {{"DoTabulky", TargetSpeciesTable()}}},
    };
}

// Makes the row and set classes known by name. SetOf in the statistics finds a set's class that
// way and answers null for a name it does not find, so a new set needs a place here as well as in
// SiteSetKinds. TPlochyCilHSpMN is not listed, as it serves here only as a base.
void RegisterSiteSets()
{
    RegisterZarnoClasses<TPlochyLesnichTypu, TPlochyLesnichTypuBelvak, TPlochyTrofickychRad, TPlochyLvs,
                         TPlochyPLO, TPlochyCilHS, TPlochyCilHSDrev>();
    RegisterZarnoClasses<TPlochyLesnichTypuMN, TPlochyLesnichTypuBelvakMN, TPlochyTrofickychRadMN,
                         TPlochyLvsMN, TPlochyPLOMN, TPlochyCilHSzLTMN, TPlochyCilHSzHSMN,
                         TPlochyCilHSDrevMN>();
}

} // namespace kib
