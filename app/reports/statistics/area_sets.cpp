// The sets that sum damage, managers, municipalities, tending, unit counts, age classes, spruce heights,
// volumes and afforestation, and the two selection lists of storeys and species.

#include "app/codelists/books/management_sets.h"
#include "app/codelists/mensuration/site_index.h"
#include "app/codelists/tables/lookups.h"
#include "app/forest/tree/publishing.h"
#include "app/reports/excel/excel_service.h"
#include "app/reports/statistics/statistics_walk.h"
#include "kernel/class_registry.h"
#include "platform/core/error.h"
#include "platform/core/ini_file.h"
#include "platform/core/numbers.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/workbook/workbook_files.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <span>

namespace kib {

using namespace statistics;

namespace {

/// Age classes and decades of the volume and damage sets: 1 to 17, the last holding all older ones.
constexpr int kClasses = 17;

// Builds the name of a numbered column from its stem and an index without padding: "Kub" and 3
// give "Kub3". Writers and readers both go through it, so a stem spelled differently on one side
// would address another column.
QString Numbered(const char* field, int index)
{
    return QString::fromLatin1(field) + QString::number(index);
}

// Blanks in the stored code are dropped before the comparison, so "SM " counts as "SM". The
// comparison keeps upper and lower case apart.
bool IsSpecies(TDrevina& species, const char* code)
{
    return BezMezer(TextOf(species, "DR_ZKR")) == QLatin1String(code);
}

/// The sum of the 17 classes of a volume row, held within the range of whole numbers.
int AllClasses(const TStatistickyRadek& row)
{
    // Seventeen whole numbers cannot overflow 64 bits, so the sum is exact here and is cut to the
    // range of int just once, at the end.
    qint64 sum = 0;
    for (int k = 1; k <= kClasses; ++k)
        sum += row.Int(Numbered("Kub", k));
    return SaturatedInt(sum);
}

} // namespace

// Rows.

/// Per species: bark-peeled reduced area and stock by age class ("Plocha1" ... "Zasoba17").
KIB_STATISTICS_ROW(TPlochyDR_Loupani, TStatistickyRadek)
KIB_PUBLISH(TPlochyDR_Loupani, "Statistiky")
{
    // The list has the species alone. The numbered areas and stocks are addressed by names built
    // with Numbered, in CollectBarkPeeling when they are added up and in PeeledClasses when they
    // are read.
    PublishFields(p, {{"nDR_ZKR", F::Text}});
}

// One row per protection zone and species, with an area and a stock for each immission class. The
// names here must agree with kImmissionColumns, through which CollectImmissions adds the amounts.
// PlochaZaPasmo stands apart from the classes: it takes the species' share of the storey area
// whatever its immission class.
KIB_STATISTICS_ROW(TPlochyDR_IMISE, TStatistickyRadek)
KIB_PUBLISH(TPlochyDR_IMISE, "Statistiky")
{
    PublishFields(p, {{"nDR_ZKR", F::Text},
                      {"nPAS_OHR", F::Text},
                      {"nPlocha0", F::Real},
                      {"nZasoba0", F::Int},
                      {"nPlocha01", F::Real},
                      {"nZasoba01", F::Int},
                      {"nPlocha1", F::Real},
                      {"nZasoba1", F::Int},
                      {"nPlocha2", F::Real},
                      {"nZasoba2", F::Int},
                      {"nPlocha3a", F::Real},
                      {"nZasoba3a", F::Int},
                      {"nPlocha3b", F::Real},
                      {"nZasoba3b", F::Int},
                      {"nPlocha4a", F::Real},
                      {"nZasoba4a", F::Int},
                      {"nPlocha4b", F::Real},
                      {"nZasoba4b", F::Int},
                      {"PlochaZaPasmo", F::Real}});
}

// One row per manager code. The texts describe the manager and are overwritten by each stand that
// has the code, while the two areas add up over those stands.
KIB_STATISTICS_ROW(TPlochyOLH, TStatistickyRadek)
KIB_PUBLISH(TPlochyOLH, "Statistiky")
{
    PublishFields(p, {{"Kod", F::Text},
                      {"POPIS", F::Text},
                      {"OLH_LIC", F::Text},
                      {"OLH", F::Text},
                      {"OLH_ID", F::Text},
                      {"OLH_PRAV_TIT", F::Text},
                      {"PorostniPuda", F::Real},
                      {"PlochaPUPFL", F::Real}});
}

// One row per storey. StoreyValues fills these fields by name, and StoreyListTable forms its
// sources by putting "n" before the column names, so renaming a field means changing it in all
// three places.
KIB_STATISTICS_ROW(TVybLHPPlesik, TStatistickyRadek)
KIB_PUBLISH(TVybLHPPlesik, "Statistiky")
{
    PublishFields(p,
                  {{"nOddeleni", F::Int}, {"nDilec", F::Text},  {"nPorost", F::Text},  {"nPsk", F::Text},
                   {"nEtaz", F::Text},    {"nPSK_P", F::Real},  {"nEtaz_PP", F::Real}, {"nEtaz_PS", F::Real},
                   {"nKateg", F::Text},   {"nZvl_St", F::Text}, {"nLT", F::Text},      {"nKU_KOD", F::Int},
                   {"nKU_NAZ", F::Text},  {"nHS", F::Text},     {"nVek", F::Int},      {"nZakm", F::Int},
                   {"nZAS_HA", F::Int},   {"nZAS_CEL", F::Int}, {"nTV_NAL", F::Text},  {"nTV_POC", F::Int},
                   {"nTV_ZAS", F::Int},   {"nTV_P", F::Real},   {"nTEZ_PROC", F::Int}, {"nOBMYTI", F::Int},
                   {"nOBN_DOBA", F::Int}, {"nTO_ZAS", F::Int},  {"nTO_P", F::Real},    {"nMZD", F::Text},
                   {"nPRO_NAL", F::Text}, {"nPRO_POC", F::Int}, {"nPRO_P", F::Real},   {"nZAL_DRUH", F::Text},
                   {"nZAL_P", F::Real}});
}

// A storey row extended by one species. It inherits the storey's fields, so areas and volumes that
// belong to the whole storey need care when rows are summed; CollectSpeciesList decides which row
// carries them.
KIB_STATISTICS_ROW(TVybLHPPlesikDreviny, TVybLHPPlesik)
KIB_PUBLISH(TVybLHPPlesikDreviny, "Statistiky")
{
    PublishFields(p, {{"nDR_ZKR", F::Text},
                      {"nZAST", F::Int},
                      {"nTLOUSTKA", F::Int},
                      {"nVYSKA", F::Int},
                      {"nCIL_HS", F::Int},
                      {"nLES_OBL", F::Text},
                      {"nORG_UROVEN", F::Text},
                      {"nORP", F::Int},
                      {"nGen_KLAS", F::Text},
                      {"nBON_A", F::Int},
                      {"nSkody", F::Int}});
}

// Areas of genetic classes A and B for one municipality, species and forest region.
KIB_STATISTICS_ROW(TPlochyORP_FenKlas, TStatistickyRadek)
KIB_PUBLISH(TPlochyORP_FenKlas, "Statistiky")
{
    PublishFields(p, {{"nORP", F::Int},
                      {"nORP_Nazev", F::Text},
                      {"nLES_OBL", F::Text},
                      {"nLES_OBL_Nazev", F::Text},
                      {"nDR_ZKR", F::Text},
                      {"nPlochaA", F::Real},
                      {"nPlochaB", F::Real}});
    // A joint key of municipality and region, each filled to a fixed width so that the two parts
    // cannot run into each other: the region "17" enters as "0017".
    p.Computed("ORP_LES_OBL", [](Self& row) {
        return Zero(row.Int("nORP"), 8) + DoplnZleva(row.Text("nLES_OBL"), 4, u'0');
    });
}

// Area per municipality by parcel code: 11 to 14 have columns of their own, and nPlochaJC takes
// the area of all other codes.
KIB_STATISTICS_ROW(TPlochyORP_KatParKod, TStatistickyRadek)
KIB_PUBLISH(TPlochyORP_KatParKod, "Statistiky")
{
    PublishFields(p, {{"nORP", F::Int},
                      {"nORP_Nazev", F::Text},
                      {"nPlocha11", F::Real},
                      {"nPlocha12", F::Real},
                      {"nPlocha13", F::Real},
                      {"nPlocha14", F::Real},
                      {"nPlochaJC", F::Real}});
}

// Area per municipality by kind of land. Each of the four amounts comes from one collection of the
// stand: groups, BezlesiMN, JinyPozemekMN and OstatniMN, in the order of the fields.
KIB_STATISTICS_ROW(TPlochyORP_SK_BzlJpOst, TStatistickyRadek)
KIB_PUBLISH(TPlochyORP_SK_BzlJpOst, "Statistiky")
{
    PublishFields(p, {{"nORP", F::Int},
                      {"nORP_Nazev", F::Text},
                      {"nPlochaSkup", F::Real},
                      {"nPlochaBzl", F::Real},
                      {"nPlochaJP", F::Real},
                      {"nPlochaOst", F::Real}});
}

KIB_STATISTICS_ROW(TPlochyVychZasah, TStatistickyRadek)
KIB_PUBLISH(TPlochyVychZasah, "Statistiky")
{
    PublishFields(p, {{"nVychZasah", F::Text}, {"nPlocha", F::Real}, {"nPlochaNaleh", F::Real}});
}

KIB_STATISTICS_ROW(TPlochyAPocetJPRL, TStatistickyRadek)
KIB_PUBLISH(TPlochyAPocetJPRL, "Statistiky")
{
    PublishFields(p, {{"nJPRL", F::Text}, {"nPocet", F::Int}, {"nPlocha", F::Real}});
}

// The meaning of two fields changes during a run. While CollectAgeClasses adds up, PrumVyska and
// PrumBonita hold sums of height and site index weighted by area; DoplnNormalituDoPlochyVEK_ST
// then divides them by plochaProVysku, and from then on they hold means.
KIB_STATISTICS_ROW(TPlochyVEK_ST, TStatistickyRadek)
KIB_PUBLISH(TPlochyVEK_ST, "Statistiky")
{
    PublishFields(p, {{"nVEK_ST", F::Int},
                      {"nPlocha1", F::Real},
                      {"NormalniPlocha", F::Real},
                      {"PodilKNormalite", F::Real},
                      {"PrumVyska", F::Real},
                      {"PrumBonita", F::Real},
                      {"plochaProVysku", F::Real}});
}

KIB_STATISTICS_ROW(TPlochyObmytObnDoba, TStatistickyRadek)
KIB_PUBLISH(TPlochyObmytObnDoba, "Statistiky")
{
    PublishFields(p, {{"nPlocha", F::Real}, {"nObmyti", F::Int}, {"nObnDoba", F::Int}});
    // A sort key by rotation, then by regeneration period; a rotation beyond two million years, which only a
    // damaged plan has, sorts to the end of its side.
    p.Computed("ObmytObnDoba", [](Self& row) {
        // Rotation 110 with period 30 gives 110030. The product is formed in 64 bits because a
        // large rotation times 1000 would overflow an int. The order holds for periods from 0 to
        // 999; a period of 1000 would equal the next rotation with period 0.
        return SaturatedInt(qint64(row.Int("nObmyti")) * 1000 + row.Int("nObnDoba"));
    });
}

// One row per pair of age and height. Add fills the first three fields; the percentage and its
// class depend on the total of the whole set, so they are filled afterwards by doplnProcRedPlochy.
KIB_STATISTICS_ROW(TPlochyVEK_Vyska, TStatistickyRadek)
KIB_PUBLISH(TPlochyVEK_Vyska, "Statistiky")
{
    PublishFields(p, {{"nVEK", F::Int},
                      {"nVyska", F::Int},
                      {"nRedPlocha", F::Real},
                      {"nProcRedPlochy", F::Real},
                      {"StRedPlochy", F::Int}});
}

/// Stock per age class ("Kub1" ... "Kub17"), of the growing stock or of dead trees.
KIB_STATISTICS_ROW(TKubikyVEK_STdrev, TStatistickyRadek)
KIB_PUBLISH(TKubikyVEK_STdrev, "Statistiky")
{
    PublishFields(p, {{"nDrev", F::Text}});
    p.Computed("celkem", [](Self& row) { return AllClasses(row); });
}

// Its total is published as nCelkem, where the row of growing stock calls the same sum celkem.
// VolumeTable therefore takes the name of the total as an argument.
KIB_STATISTICS_ROW(TKubikySousi, TStatistickyRadek)
KIB_PUBLISH(TKubikySousi, "Statistiky")
{
    PublishFields(p, {{"FdrevinaKub", F::Text}});
    p.Computed("nCelkem", [](Self& row) { return AllClasses(row); });
}

// The name of the kind is filled by PresetAfforestationKinds alone. A row made during collecting
// for a kind outside that table has its code and area but no name.
KIB_STATISTICS_ROW(TPlochyZAl_DRUH, TStatistickyRadek)
KIB_PUBLISH(TPlochyZAl_DRUH, "Statistiky")
{
    PublishFields(p, {{"nZAl_DRUH", F::Text}, {"nZAl_DRUH_nazev", F::Text}, {"nPlocha", F::Real}});
}

// Sets.

KIB_STATISTICS_SET(TPlochyDR_LoupaniMN)
KIB_STATISTICS_SET(TPlochyOLHMN)
KIB_STATISTICS_SET(TVybLHPPlesikMN)
KIB_STATISTICS_SET(TVybLHPPlesikDrevinyMN)
KIB_STATISTICS_SET(TPlochyORP_FenKlasMN)
KIB_STATISTICS_SET(TPlochyORP_KatParKodMN)
KIB_STATISTICS_SET(TPlochyORP_SK_BzlJpOstMN)
KIB_STATISTICS_SET(TKubikyVEK_STdrevMN)
KIB_STATISTICS_SET(TKubikySousiMN)
KIB_STATISTICS_SET(TPlochyZAl_DRUHMN)
KIB_STATISTICS_SET(TPlochyVEK_STMN)

class TPlochyDR_ImiseMN : public TStatistickaMnozina {
    KIB_CLASS(TPlochyDR_ImiseMN, TStatistickaMnozina)

public:
    /// Kept for the reports; the set itself leaves it alone.
    double FNascitPlochaZaPasmo = 0;
    // Adds up the storey areas that CollectImmissions shares out among species by ZAST, together
    // with the whole areas of storeys without species, which stand in the "-+-" rows.
    double SumPlochaZaPasmo() { return Suma("PlochaZaPasmo"); }
};
KIB_PUBLISH(TPlochyDR_ImiseMN, "Statistiky")
{
    p.Field("NascitPlochaZaPasmo", &Self::FNascitPlochaZaPasmo).NotStored();
    p.Method("SumPlochaZaPasmo", &Self::SumPlochaZaPasmo);
}

/// Finds or makes the fixed rows of a set in their order, each labelled with its key, and zeroes the amounts
/// of every row: a run lays them out first, so that they stand in order with their labels.
void LayOut(TStatistickaMnozina& set, std::span<const char* const> keys, const char* label,
            std::initializer_list<std::pair<const char*, QVariant>> amounts)
{
    for (const char* key : keys)
        set.Radek(key)->Set(label, QString::fromLatin1(key));
    for (TStatistickyRadek* row : set.Radky())
        for (const auto& [amount, zero] : amounts)
            row->Set(amount, zero);
}

// CollectTending finds its rows by these same texts. A key spelled differently there would make a
// new row, without a label and after the fixed ones. "CELKEM" is the total of the three rows
// before it.
constexpr const char* kTendingKeys[] = {"PROREZAVKA", "PROBIRKAdo40", "PROBIRKAnad40", "CELKEM"};
// The levels of division from compartment to species, in the order in which CollectUnitCounts
// walks down the plan and with the same keys.
constexpr const char* kUnitKeys[] = {"ODDELENI", "DILEC", "POROST", "SKUPINA", "ETAZ", "DREVINA"};

class TPlochyVychZasahMN : public TStatistickaMnozina {
    KIB_CLASS(TPlochyVychZasahMN, TStatistickaMnozina)

public:
    // Belongs before the collecting: it sets both areas to zero in every row, so a call after
    // CollectTending would wipe out the sums. The rows stay, so it can be called again before
    // another run.
    void Inicializace()
    {
        LayOut(*this, kTendingKeys, "nVychZasah", {{"nPlocha", 0.0}, {"nPlochaNaleh", 0.0}});
    }
};
KIB_PUBLISH(TPlochyVychZasahMN, "Statistiky")
{
    p.Method("Inicializace", &Self::Inicializace);
}

class TPlochyAPocetJPRLMN : public TStatistickaMnozina {
    KIB_CLASS(TPlochyAPocetJPRLMN, TStatistickaMnozina)

public:
    // Like the tending set, this has to run before the compartments are collected, since it resets
    // the counts as well as the areas.
    void Inicializace() { LayOut(*this, kUnitKeys, "nJPRL", {{"nPocet", 0}, {"nPlocha", 0.0}}); }
};
KIB_PUBLISH(TPlochyAPocetJPRLMN, "Statistiky")
{
    p.Method("Inicializace", &Self::Inicializace);
}

/// Its post-processing spreads its rotations over the age classes of a normal forest.
class TPlochyObmytObnDobaMN : public TStatistickaMnozina {
    KIB_CLASS(TPlochyObmytObnDobaMN, TStatistickaMnozina)

public:
    // Takes the set of age classes as a plain element, because reports call it by name with an
    // object of their own. Anything that is not a statistics set is ignored.
    void DoplnNormalituDoPlochyVEK_ST(TElement* ageClasses);

private:
    /// The age-class sets already folded: the step runs once per set.
    QList<Ref<TElement>> done_;
};
KIB_PUBLISH(TPlochyObmytObnDobaMN, "Statistiky")
{
    p.Method("DoplnNormalituDoPlochyVEK_ST", &Self::DoplnNormalituDoPlochyVEK_ST, {"VPlochyVEK_STmn"});
}

// Completes the age-class set from the rotations of this one, so both sets must be collected
// first. It spreads the area of each rotation over 30 classes, turns the weighted sums of height
// and site index into means, and folds classes above 17 into 17. Running it again on the same set
// would divide the means a second time, which is why done_ remembers the sets it has handled.
void TPlochyObmytObnDobaMN::DoplnNormalituDoPlochyVEK_ST(TElement* ageClasses)
{
    auto* set = As<TStatistickaMnozina>(ageClasses);
    if (!set)
        return;
    for (const Ref<TElement>& folded : done_)
        if (folded.Get() == set)
            return;
    // The set is noted before its rows are counted, so one that arrives with fewer than 30 rows is
    // passed over on later calls as well.
    done_.append(set);
    std::vector<TStatistickyRadek*> rows = set->Radky();
    // From here rows are addressed by position: rows[0] is age class 1 and rows[29] is class 30.
    // This relies on PresetAgeClasses having laid out all 30 in order, and fewer rows would be
    // indexed past their end.
    if (rows.size() < 30)
        return;
    // Shares of several rotations are added onto this field below, so it has to start from zero.
    for (TStatistickyRadek* row : rows)
        row->Set("NormalniPlocha", 0.0);
    for (TStatistickyRadek* rotation : Radky()) {
        std::array<double, 30> share{};
        double sum = 0;
        // Class k is sampled at age 10k - 5, the middle of its decade: 5 years for class 1, 295
        // for class 30. The values are kept as well as summed, since the sum is needed to scale
        // them.
        for (int k = 1; k <= 30; ++k)
            sum += share[k - 1] =
                NormalitaObnovy(10 * k - 5, rotation->Int("nObmyti"), rotation->Int("nObnDoba"));
        // A rotation that gives no share in any class, as may happen with unusable values, would
        // lead to a division by zero; it adds nothing to the normal areas.
        if (sum <= 0)
            continue;
        // Dividing by the sum makes the shares add up to one, so the whole area of the rotation is
        // handed out. A class with 0.5 out of a sum of 10 gets 5 percent, which is 10 ha of a
        // rotation covering 200 ha.
        for (int k = 1; k <= 30; ++k)
            rows[k - 1]->Set("NormalniPlocha",
                             rows[k - 1]->Real("NormalniPlocha") +
                                 share[k - 1] / sum * 100 * rotation->Real("nPlocha") / 100);
    }
    // Actual area over normal area: 12 ha where 10 ha would be normal give 1.2. A normal area of
    // practically nothing yields 0 instead of a huge or infinite ratio.
    const auto ratio = [](TStatistickyRadek& row) {
        const double normal = row.Real("NormalniPlocha");
        row.Set("PodilKNormalite", normal > 0.0001 ? row.Real("nPlocha1") / normal : 0.0);
    };
    for (TStatistickyRadek* row : rows) {
        ratio(*row);
        // The spruce area is the weight behind both sums. With 2 ha at 20 m and 1 ha at 26 m the
        // sum is 66, and divided by 3 ha it gives a mean height of 22 m. Classes without spruce
        // get 0.
        const double spruce = row->Real("plochaProVysku");
        row->Set("PrumVyska", spruce > 0.0001 ? row->Real("PrumVyska") / spruce : 0.0);
        row->Set("PrumBonita", spruce > 0.0001 ? row->Real("PrumBonita") / spruce : 0.0);
    }
    TStatistickyRadek& last = *rows[16];
    // Index 17 is class 18, the first to be folded into class 17. The index is unsigned, and
    // stopping at 17 keeps it from running below zero. The vector is a separate list of pointers,
    // so freeing a row does not shift the positions still to come.
    for (std::size_t i = rows.size() - 1; i >= 17; --i) {
        last.Set("nPlocha1", last.Real("nPlocha1") + rows[i]->Real("nPlocha1"));
        last.Set("NormalniPlocha", last.Real("NormalniPlocha") + rows[i]->Real("NormalniPlocha"));
        rows[i]->Free();
    }
    // Both areas of class 17 have grown since its ratio was taken, so it is taken once more. With
    // 30 ha actual and 40 ha normal after folding it becomes 0.75.
    ratio(last);
}

/// Spruce by age and height; its matrix of area by decade and site-index class feeds the height report.
class TPlochyVEK_VyskaMN : public TStatistickaMnozina {
    KIB_CLASS(TPlochyVEK_VyskaMN, TStatistickaMnozina)

public:
    int VyskaMedianu(int HlVek);
    void doplnProcRedPlochy();
    void PripoctiZXLXodZULMY();
    // Reads the matrix with decade and class counted from 1. Values outside 17 decades and 15
    // classes give 0 instead of reading beyond the array, so a report may loop further than the
    // matrix reaches. The matrix is all zeros until doplnProcRedPlochy has run.
    double ZastoupBonit(int decade, int siteClass) const
    {
        return decade >= 1 && decade <= kClasses && siteClass >= 1 && siteClass <= 15
                   ? zastoupBonit[decade - 1][siteClass - 1]
                   : 0;
    }

    /// Reduced spruce area by age decade 1 to 17 and site-index class 1 to 15.
    std::array<std::array<double, 15>, kClasses> zastoupBonit{};

    // Areas of the same age and height gather in one row, since the key is made of exactly these
    // two numbers. Both sources of the set, the plan and the growth-table workbook, come in
    // through here.
    void Add(int age, int height, double area)
    {
        TStatistickyRadek* row = Radek(Zero(age, 3) + u'_' + Zero(height, 3));
        row->Set("nVEK", age);
        row->Set("nVyska", height);
        row->Set("nRedPlocha", row->Real("nRedPlocha") + area);
    }
};
KIB_PUBLISH(TPlochyVEK_VyskaMN, "Statistiky")
{
    p.Method("VyskaMedianu", &Self::VyskaMedianu, {"HlVek"});
    p.Method("doplnProcRedPlochy", &Self::doplnProcRedPlochy);
    p.Method("PripoctiZXLXodZULMY", &Self::PripoctiZXLXodZULMY);
    p.Method("ZastoupBonit", &Self::ZastoupBonit, {"Dekada", "Bonita"});
}

// Gives the median height weighted by area, over rows whose age differs from HlVek by at most 5
// years. With 2 ha at 20 m, 1 ha at 22 m and 3 ha at 25 m the total is 6 and half of it is 3; the
// running sum reaches 3 at 22 m, which is the result. Without any area it returns -1, which cannot
// be mistaken for a height.
int TPlochyVEK_VyskaMN::VyskaMedianu(int HlVek)
{
    // Heights above 50 m count in the top bucket.
    std::array<double, 51> buckets{};
    double total = 0;
    for (TStatistickyRadek* row : Radky()) {
        if (std::abs(row->Int("nVEK") - HlVek) > 5)
            continue;
        // A negative height would index before the array, so it counts in bucket 0.
        buckets[std::clamp(row->Int("nVyska"), 0, 50)] += row->Real("nRedPlocha");
        total += row->Real("nRedPlocha");
    }
    if (total <= 0)
        return -1;
    double running = 0;
    for (int height = 0; height <= 50; ++height) {
        // Buckets are passed from the lowest height up, so the first one at which half the area is
        // reached is the median; equality is enough.
        running += buckets[height];
        if (running >= total / 2)
            return height;
    }
    // The buckets together hold the whole total, so the loop normally returns before this line.
    return 50;
}

// Works out, for every row, its percentage of the spruce area and the class of that percentage,
// and fills the matrix that ZastoupBonit reads. It needs the complete set, because each percentage
// refers to the total of all rows; rows added later call for another run.
void TPlochyVEK_VyskaMN::doplnProcRedPlochy()
{
    // The areas are added into the matrix, so without this reset a second call would double them.
    zastoupBonit = {};
    const double total = Suma("nRedPlocha");
    // Lower bounds of share classes 1 to 10, in percent and falling. The search below depends on
    // that order.
    constexpr double kBounds[] = {0.5, 0.4, 0.3, 0.2, 0.1, 0.075, 0.05, 0.025, 0.01, 0.005};
    for (TStatistickyRadek* row : Radky()) {
        const int age = row->Int("nVEK");
        const int siteIndex = BonitaDleVekuAVysky(age, row->Int("nVyska"));
        // Each class spans two values of the site index: 16 and 17 are class 1, 24 gives (24 - 14)
        // / 2 = 5, and 44 gives 15. Lower and higher indexes are held in the first and last class,
        // which also keeps the matrix index valid.
        const int siteClass = std::clamp((siteIndex - 14) / 2, 1, 15);
        // Decades above 17 (from 185 years) go to 17.
        const int decade = std::clamp(int(RoundToEven((age - 5) / 10.0)), 1, kClasses);
        // Decade and class count from 1 and the array from 0. An age of 47 gives 4.2 and so decade
        // 4, while 52 gives 4.7 and decade 5.
        zastoupBonit[decade - 1][siteClass - 1] += row->Real("nRedPlocha");
        // A share of nothing is nothing.
        const double percent = total > 0 ? row->Real("nRedPlocha") * 100 / total : 0;
        row->Set("nProcRedPlochy", percent);
        // Finds the first bound that the percentage exceeds. A share of 0.6 is class 1; exactly
        // 0.5 does not exceed the first bound and is class 2; 0.08 is class 6; and 0.005 or less
        // ends as 11. The limit is tested before the bound is read, so the search does not run
        // past the tenth entry.
        int shareClass = 1;
        while (shareClass <= 10 && !(percent > kBounds[shareClass - 1]))
            ++shareClass;
        row->Set("StRedPlochy", shareClass);
    }
}

/// The number in a cell of the growth table: blanks left out, either decimal separator; 0 when unreadable.
double CellNumber(const QString& text)
{
    // Blanks go first because they may separate thousands: "1 234,5" becomes 1234.5. A number with
    // both separators, such as "1.234,5", turns into "1.234.5", which cannot be read and gives 0.
    QString plain = BezMezer(text);
    plain.replace(u',', u'.');
    bool ok = false;
    const double value = plain.toDouble(&ok);
    return ok ? value : 0;
}

// Takes the path from KIB.INI. An empty setting is handed back empty, so that the caller can
// report it.
QString GrowthTableWorkbook()
{
    const IniFile ini(JoinPath(ProgramFolder(), "KIB.INI"));
    const QString path = ini.ReadString("Vypocty", "RustovaTabulka", "").trimmed();
    // A path with a leading separator or a colon after its first character, such as
    // D:\tables\x.xls, is used as it stands; others are taken from the program folder. The test
    // for an empty path must come first, since the next one reads the first character.
    if (path.isEmpty() || IsPathSeparator(path[0]) || (path.size() > 1 && path[1] == u':'))
        return path;
    return JoinPath(ProgramFolder(), path);
}

// Replaces the contents of the set with rows read from the growth-table workbook through Excel.
// Nothing from the plan remains afterwards, so percentages and the matrix have to be worked out
// anew with doplnProcRedPlochy.
void TPlochyVEK_VyskaMN::PripoctiZXLXodZULMY()
{
    if (!FProvadetVypocet)
        return;
    const QString path = GrowthTableWorkbook();
    // Raised before the rows are deleted, so a missing setting leaves the set as it was.
    if (path.isEmpty())
        throw Error("KIB.INI neudává sešit růstové tabulky (oddíl Vypocty, RustovaTabulka).");
    // From here the old rows are gone: if the workbook cannot be opened, the set is left empty.
    SmazVsechnyPrvkyVMnozine();
    SesitRef workbook;
    // An Excel that is already assigned is used again; a new one is started only when there is
    // none.
    if (!jePrirazeno(ExcelAplikace()))
        spustExcel(ExcelAplikace());
    otevriSesit(ExcelAplikace(), path, workbook);
    if (!jePrirazeno(workbook))
        return;
    Worksheet& sheet = workbook.lock()->List("TABULKA0");
    // The sheet counts rows and columns from 0.
    for (int row = 2;; ++row) {
        // The reading begins with the second row of the sheet and ends at the first row whose age
        // is blank, so rows below a gap are not read.
        const QString age = sheet.Text(row - 1, 2);
        if (age.isEmpty())
            break;
        const QString height = sheet.Text(row - 1, 7);
        const QString area = sheet.Text(row - 1, 8);
        const QString fourth = sheet.Text(row - 1, 4);
        if (info)
            ZobrazStav(QString::number(row + 1) + "  " + age + "  " + height + "  " + area + "  " + fourth,
                       info);
        const int a = TextNaInt(age);
        const int h = TextNaInt(height);
        // The same limits as in CollectSpruceHeights, which takes ages from 20 years and heights
        // above 1 m, so both sources fill the set alike.
        if (a >= 20 && h > 1)
            Add(a, h, CellNumber(area));
    }
}

// What each set takes from a compartment.

namespace {

// Adds, per species and age class, the part of the area and stock affected by damage records of
// kind 26. Species without such a record get no row.
void CollectBarkPeeling(TStatistickaMnozina& set, TOddeleni& compartment)
{
    ForEachStorey(compartment, [&](const At& at) {
        // Held within 1 to 17, as the columns go no further. A storey with class 0 or less counts
        // in class 1 here, whereas CollectAgeClasses and CollectStock leave it out.
        const int ageClass = std::clamp(AgeClassOf(at), 1, kClasses);
        for (TDrevina* species : at.storey->Rows())
            for (TPoskozeni* damage : species->Damages()) {
                if (IntOf(*damage, "POSKOZ_D") != 26)
                    continue;
                const QString code = TextOf(*species, "DR_ZKR");
                TStatistickyRadek& row = *set.Radek(DoplnZprava(code, 3, u' '));
                row.Set("nDR_ZKR", code);
                // The extent is a percentage: 4 ha of reduced area with an extent of 25 add 1 ha.
                // Several records of this kind on one species each add their part.
                const int extent = IntOf(*damage, "POSKOZ_R");
                const QString area = Numbered("Plocha", ageClass);
                const QString stock = Numbered("Zasoba", ageClass);
                row.Set(area,
                        row.Real(area) + RealOf(*species, "RedukovanaPlochaDrDleZasoby") * extent / 100);
                // Each contribution is rounded to a whole number before it is added, with halves
                // going to the even side: 25 percent of a stock of 90 is 22.5 and adds 22. The sum
                // can therefore differ slightly from rounding once at the end.
                row.Set(stock,
                        SaturatedInt(row.Int(stock) +
                                     RoundToEven(double(IntOf(*species, "DR_ZAS_CEL")) * extent / 100)));
            }
    });
}

// Texts of the immission classes as the plan stores them. This list, the suffixes after it and the
// columns from the second on run in parallel, so an entry must be added or moved in all three.
constexpr const char* kImmissionClasses[] = {"0/1", "1", "2", "3a", "3b", "4a", "4b"};
// The endings of the column names. They differ from the class texts just in "0/1", which loses its
// slash because it has to serve in a field name.
constexpr const char* kImmissionSuffixes[] = {"01", "1", "2", "3a", "3b", "4a", "4b"};

/// The names of the area and the stock of each immission class: of the class "0" first, then of those above
/// in their order.
constexpr std::pair<const char*, const char*> kImmissionColumns[] = {
    {"nPlocha0", "nZasoba0"},   {"nPlocha01", "nZasoba01"}, {"nPlocha1", "nZasoba1"},   {"nPlocha2", "nZasoba2"},
    {"nPlocha3a", "nZasoba3a"}, {"nPlocha3b", "nZasoba3b"}, {"nPlocha4a", "nZasoba4a"}, {"nPlocha4b", "nZasoba4b"}};

// Fills one row per zone and species. The storey area is shared among species by ZAST, while the
// columns of the classes take the species' reduced area and stock, so the two kinds of area need
// not agree.
void CollectImmissions(TStatistickaMnozina& set, TOddeleni& compartment)
{
    ForEachStorey(compartment, [&](const At& at) {
        const QString zone = at.Stand("PAS_OHR");
        // The zone is filled to two characters and the species to three, so a short zone cannot
        // merge with the species after it into the key of another pair.
        const QString zoneKey = DoplnZprava(zone, 2, u'-');
        const double storeyArea = at.Real("ETAZ_PP");
        const std::vector<TDrevina*> rows = at.storey->Rows();
        // A storey without species still covers ground. Its whole area goes to a row of its zone
        // marked "-+-", otherwise it would be lost from SumPlochaZaPasmo.
        if (rows.empty()) {
            TStatistickyRadek& row = *set.Radek(zoneKey + "-+-");
            row.Set("nDR_ZKR", QStringLiteral("-+-"));
            row.Set("nPAS_OHR", zone);
            row.Set("PlochaZaPasmo", row.Real("PlochaZaPasmo") + storeyArea);
            return;
        }
        for (TDrevina* species : rows) {
            const QString code = TextOf(*species, "DR_ZKR");
            TStatistickyRadek& row = *set.Radek(zoneKey + DoplnZprava(code, 3, u'-'));
            row.Set("nDR_ZKR", code);
            row.Set("nPAS_OHR", zone);
            // A species with ZAST 60 in a storey of 5 ha adds 3 ha.
            row.Set("PlochaZaPasmo", row.Real("PlochaZaPasmo") + IntOf(*species, "ZAST") * storeyArea / 100);
            const QString immission = TextOf(*species, "IMISE");
            const double area = RealOf(*species, "RedukovanaPlochaDrDleZasoby");
            const int stock = IntOf(*species, "DR_ZAS_CEL");
            const auto add = [&](const std::pair<const char*, const char*>& names) {
                row.Set(names.first, row.Real(names.first) + area);
                row.Set(names.second, SaturatedInt(qint64(row.Int(names.second)) + stock));
            };
            // A blank class counts as "0". Blanks are dropped for this test alone; the other
            // classes are compared with the text as stored, and a text that matches none adds to
            // PlochaZaPasmo but to no class.
            if (const QString plain = BezMezer(immission); plain == "0" || plain.isEmpty())
                add(kImmissionColumns[0]);
            // Column 0 belongs to class "0", hence the shift by one: "0/1" at index 0 goes to
            // nPlocha01 and nZasoba01.
            for (std::size_t i = 0; i < std::size(kImmissionClasses); ++i)
                if (immission == QLatin1String(kImmissionClasses[i]))
                    add(kImmissionColumns[i + 1]);
        }
    });
}

// Groups the stands by the code in OLH_98. Stands with an empty code share one row, whose key is
// five blanks.
void CollectManagers(TStatistickaMnozina& set, TOddeleni& compartment)
{
    ForEachStand(compartment, [&](TDilec&, TPorost& stand) {
        const QString code = TextOf(stand, "OLH_98");
        TStatistickyRadek& row = *set.Radek(DoplnZleva(code, 5, u' '));
        row.Set("Kod", code);
        for (const char* field : {"OLH_LIC", "OLH_PRAV_TIT", "OLH_ID"})
            row.Set(field, TextOf(stand, field));
        // Name and description come from the code table by the code, while the licence, title and
        // identifier set above come from the stand itself.
        Dataset* managers = CodeTableOf(compartment, CodeTable::TB_OLH);
        row.Set("OLH", HodnotaZCiselniku(managers, "Kod", code, "OLH"));
        row.Set("POPIS", HodnotaZCiselniku(managers, "Kod", code, "POPIS"));
        row.Set("PorostniPuda", row.Real("PorostniPuda") + RealOf(stand, "PorostniPuda"));
        row.Set("PlochaPUPFL", row.Real("PlochaPUPFL") + RealOf(stand, "PlochaPUPFL"));
    });
}

/// Values of a row by their names.
using Values = std::vector<std::pair<const char*, QVariant>>;

void Put(TStatistickyRadek& row, const Values& values)
{
    for (const auto& [field, value] : values)
        row.Set(field, value);
}

/// The values of the storey list, from the storey; read once for all the species rows of a storey.
Values StoreyValues(const At& at, bool areasAndVolumes)
{
    Values values = {
        {"nOddeleni", IntOf(at.compartment, "ODD")},
        {"nDilec", TextOf(at.sub, "DIL")},
        {"nPorost", TextOf(at.stand, "POR")},
        {"nPsk", TextOf(at.group, "PSK")},
        {"nEtaz", at.Text("ETAZ")},
        {"nKateg", at.stand.Kategorie1MN()->KategorieVcetnePrekryvu()},
        {"nZvl_St", at.stand.ZvlStMN()->ZvlStVcetnePrekryvu()},
        {"nLT", TextOf(at.group, "LT")},
        {"nKU_KOD", IntOf(at.group, "KU_KOD")},
        {"nKU_NAZ", TextOf(at.group, "NazevKatastru")},
        {"nHS", at.Text("HS")},
        {"nVek", at.Int("VEK")},
        {"nZakm", at.Int("ZAKM")},
        {"nTV_NAL", at.Text("TV_NAL")},
        {"nTV_POC", at.Int("TV_POC")},
        {"nTEZ_PROC", at.Int("M_TEZ_PROC")},
        {"nOBMYTI", at.Int("OBMYTI")},
        {"nOBN_DOBA", at.Int("OBN_DOBA")},
        {"nMZD", at.Text("MZD_xml")},
        {"nPRO_NAL", at.Text("PRO_NAL")},
        {"nPRO_POC", at.Int("PRO_POC")},
        {"nZAL_DRUH", at.Text("ZAL_DRUH")},
    };
    // For species rows the areas and volumes are left out: repeated for each species, they would
    // be counted several times when the column is summed. CollectSpeciesList sets them on chosen
    // rows instead.
    if (!areasAndVolumes)
        return values;
    values.insert(values.end(), {{"nPSK_P", at.GroupArea()},
                                 {"nEtaz_PP", at.Real("ETAZ_PP")},
                                 {"nEtaz_PS", at.Real("ETAZ_PS")},
                                 {"nZAS_HA", at.Int("Etaz_ZAS_HA")},
                                 {"nZAS_CEL", at.Int("Etaz_ZAS_CELK")},
                                 {"nTV_ZAS", at.Int("Etaz_TV")},
                                 {"nTV_P", at.Real("TV_P")},
                                 {"nTO_ZAS", at.Int("Etaz_TO")},
                                 {"nTO_P", at.Real("TO_P")},
                                 {"nPRO_P", at.Real("PRO_P")},
                                 {"nZAL_P", at.Real("ZAL_P")}});
    return values;
}

// Values that just the species list shows, kept apart so that the storey list does not carry them.
// The three levels are joined by hyphens even when some are empty, so "1", "2" and nothing give
// "1-2-".
Values SiteValues(const At& at)
{
    return {{"nCIL_HS", IntOf(at.group, "CIL_HS")},
            {"nLES_OBL", at.Stand("LES_OBL")},
            {"nORG_UROVEN",
             at.Stand("ORG_UROVEN1") + u'-' + at.Stand("ORG_UROVEN2") + u'-' + at.Stand("ORG_UROVEN3")},
            {"nORP", IntOf(at.group, "LES_URAD")}};
}

// The key is the full label of the group followed by the storey. Values are set and not added, so
// meeting the same storey again overwrites its row with the same figures instead of doubling them.
void CollectStoreyList(TStatistickaMnozina& set, TOddeleni& compartment)
{
    ForEachStorey(compartment, [&](const At& at) {
        Put(*set.Radek(TextOf(at.group, "CeleOznaceniKratce") + at.Text("ETAZ")), StoreyValues(at, true));
    });
}

// Makes one row per species of each storey and places the shared areas so that a column can be
// summed. The storey's areas go on the row of its first species, and the group's area on the first
// row of its first storey. A group with two storeys of two species each has four rows: two carry
// nEtaz_PP and one carries nPSK_P.
void CollectSpeciesList(TStatistickaMnozina& set, TOddeleni& compartment)
{
    ForEachStorey(compartment, [&](const At& at) {
        const QString storeyKey = TextOf(at.group, "CeleOznaceniKratce") + at.Text("ETAZ");
        const std::vector<TDrevina*> rows = at.storey->Rows();
        const Values site = SiteValues(at);
        // A storey without species keeps one row, under the storey's key without a species, and
        // takes the storey's values including its areas and volumes.
        if (rows.empty()) {
            TStatistickyRadek& row = *set.Radek(storeyKey);
            Put(row, StoreyValues(at, true));
            Put(row, site);
            return;
        }
        const Values storey = StoreyValues(at, false);
        // Compares the objects themselves, so it does not depend on how the storeys are labelled.
        const bool firstStorey = at.group.Storeys().front() == at.storey;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            TDrevina& species = *rows[i];
            TStatistickyRadek& row = *set.Radek(storeyKey + u'-' + TextOf(species, "DR_ZKR"));
            Put(row, storey);
            Put(row, site);
            // Sums over the rows of a storey meet these areas once; the rows of its other species
            // leave them unset.
            if (i == 0) {
                for (const auto& [field, property] : {std::pair{"nEtaz_PP", "ETAZ_PP"},
                                                      {"nEtaz_PS", "ETAZ_PS"},
                                                      {"nPRO_P", "PRO_P"},
                                                      {"nTV_P", "TV_P"},
                                                      {"nTO_P", "TO_P"},
                                                      {"nZAL_P", "ZAL_P"}})
                    row.Set(field, at.Real(property));
                if (firstStorey)
                    row.Set("nPSK_P", at.GroupArea());
            }
            // Here the volumes are those of the species, stored under the same names that hold the
            // storey's volumes in the storey list. Summed over the species they take the place of
            // the storey's figure.
            for (const auto& [field, property] : {std::pair{"nZAST", "ZAST"},
                                                  {"nTLOUSTKA", "TLOUSTKA"},
                                                  {"nVYSKA", "VYSKA"},
                                                  {"nBON_A", "BON_A"},
                                                  {"nZAS_HA", "DR_ZAS_HA"},
                                                  {"nZAS_CEL", "DR_ZAS_CEL"},
                                                  {"nTV_ZAS", "DR_TV"},
                                                  {"nTO_ZAS", "DR_TO"}})
                row.Set(field, IntOf(species, property));
            row.Set("nDR_ZKR", TextOf(species, "DR_ZKR"));
            row.Set("nGen_KLAS", TextOf(species, "GEN_KLAS"));
            // Adds up the extents of kinds 7 and 26: 10 and 5 give 15. It starts from the value
            // already in the row, so a species listed twice in a storey, which shares one key,
            // keeps the damage of both entries.
            int damage = row.Int("nSkody");
            for (TPoskozeni* record : species.Damages())
                if (const int kind = IntOf(*record, "POSKOZ_D"); kind == 7 || kind == 26)
                    damage += IntOf(*record, "POSKOZ_R");
            row.Set("nSkody", damage);
        }
    });
}

// The municipality number as text for a key. Two collectors pad it to ten characters and
// CollectLandKinds uses it as it is, which does no harm, since each set has keys of its own.
QString Municipality(TElement& element)
{
    return QString::number(IntOf(element, "LES_URAD"));
}

void CollectGeneticClasses(TStatistickaMnozina& set, TOddeleni& compartment)
{
    ForEachStorey(compartment, [&](const At& at) {
        // PLOCHA_DREVINY is read below, so the areas of the species are worked out for the storey
        // first.
        at.storey->DrevinaMN()->VypocitejPlochyDrevin();
        for (TDrevina* species : at.storey->Rows()) {
            const QString geneticClass = TextOf(*species, "GEN_KLAS");
            // Species of any other genetic class, or of none, make no row, so a municipality
            // without classes A and B does not appear at all.
            if (geneticClass != "A" && geneticClass != "B")
                continue;
            const QString code = TextOf(*species, "DR_ZKR");
            const QString region = at.Stand("LES_OBL");
            TStatistickyRadek& row = *set.Radek(DoplnZleva(Municipality(at.group), 10, u'-') +
                                                DoplnZprava(code, 3, u' ') + DoplnZleva(region, 4, u'-'));
            row.Set("nORP", IntOf(at.group, "LES_URAD"));
            row.Set("nORP_Nazev", TextOf(at.group, "LES_URAD_NazevBezCisla"));
            row.Set("nDR_ZKR", code);
            row.Set("nLES_OBL", region);
            row.Set("nLES_OBL_Nazev", at.Stand("LES_OBL_nazev"));
            const char* field = geneticClass == "A" ? "nPlochaA" : "nPlochaB";
            row.Set(field, row.Real(field) + RealOf(*species, "PLOCHA_DREVINY"));
        }
    });
}

// Gathers the groups of a stand with the parts of BezlesiMN and JinyPozemekMN into one list, since
// all of them have a parcel code and are treated alike. OstatniMN is not included here, while
// CollectLandKinds does count it.
void CollectParcelKinds(TStatistickaMnozina& set, TOddeleni& compartment)
{
    ForEachStand(compartment, [&](TDilec&, TPorost& stand) {
        std::vector<TLesniPlosnyPrvek*> parts;
        std::ranges::copy(stand.Groups(), std::back_inserter(parts));
        std::ranges::copy(stand.BezlesiMN()->ElementsOf<TLesniPlosnyPrvek>(), std::back_inserter(parts));
        std::ranges::copy(stand.JinyPozemekMN()->ElementsOf<TLesniPlosnyPrvek>(), std::back_inserter(parts));
        for (TLesniPlosnyPrvek* part : parts) {
            TStatistickyRadek& row = *set.Radek(DoplnZleva(Municipality(*part), 10, u'-'));
            row.Set("nORP", IntOf(*part, "LES_URAD"));
            row.Set("nORP_Nazev", TextOf(*part, "LES_URAD_NazevBezCisla"));
            // Code 12 goes to nPlocha12. The range is tested before the name is built, so an
            // unknown code or 0 lands in nPlochaJC instead of making a column nobody reads.
            const int kind = IntOf(*part, "KAT_PAR_KOD");
            const QString field = kind >= 11 && kind <= 14 ? Numbered("nPlocha", kind) : QString("nPlochaJC");
            row.Set(field, row.Real(field) + RealOf(*part, "Plocha"));
        }
    });
}

// Each kind of land goes to a column of its own in the row of its municipality. A municipality can
// have parts in one collection and none in another, so each call finds or makes the row for
// itself.
void CollectLandKinds(TStatistickaMnozina& set, TOddeleni& compartment)
{
    ForEachStand(compartment, [&](TDilec&, TPorost& stand) {
        const auto add = [&](TLesniPlosnyPrvek& part, const char* field, bool named) {
            TStatistickyRadek& row = *set.Radek(Municipality(part));
            row.Set("nORP", IntOf(part, "LES_URAD"));
            // The name is taken from groups alone; the other parts set the code and the area.
            if (named)
                row.Set("nORP_Nazev", TextOf(part, "LES_URAD_NazevBezCisla"));
            row.Set(field, row.Real(field) + RealOf(part, "Plocha"));
        };
        for (TPorostniSkupina* group : stand.Groups())
            add(*group, "nPlochaSkup", true);
        for (TLesniPlosnyPrvek* part : stand.BezlesiMN()->ElementsOf<TLesniPlosnyPrvek>())
            add(*part, "nPlochaBzl", false);
        for (TLesniPlosnyPrvek* part : stand.JinyPozemekMN()->ElementsOf<TLesniPlosnyPrvek>())
            add(*part, "nPlochaJP", false);
        for (TLesniPlosnyPrvek* part : stand.OstatniMN()->ElementsOf<TLesniPlosnyPrvek>())
            add(*part, "nPlochaOst", false);
    });
}

// Adds each measure to its own row and to "CELKEM" in the same step, so the total always matches
// the parts. A storey with both cleaning and thinning enters the total with both areas. The urgent
// area is a part of the area, not an addition to it.
void CollectTending(TStatistickaMnozina& set, TOddeleni& compartment)
{
    ForEachStorey(compartment, [&](const At& at) {
        set.Ukaz(*at.storey);
        const auto add = [&](const char* key, double area, bool urgent) {
            for (const char* into : {key, "CELKEM"}) {
                TStatistickyRadek& row = *set.Radek(into);
                AddTo(row, "nPlocha", area);
                if (urgent)
                    AddTo(row, "nPlochaNaleh", area);
            }
        };
        if (const double cleaning = at.Real("PRO_P"); cleaning > 0)
            add("PROREZAVKA", cleaning, at.Text("PRO_NAL") == "1");
        // The line runs between 40 and 41 years: a storey aged 40 belongs to PROBIRKAdo40, one
        // aged 41 to PROBIRKAnad40.
        if (const double thinning = at.Real("TV_P"); thinning > 0)
            add(at.Int("VEK") < 41 ? "PROBIRKAdo40" : "PROBIRKAnad40", thinning, at.Text("TV_NAL") == "1");
    });
}

// Walks the division of the plan from the compartment down and counts the units on every level,
// each with its own area. Lower levels lie within higher ones, so the areas of different rows must
// not be added together.
void CollectUnitCounts(TStatistickaMnozina& set, TOddeleni& compartment)
{
    const auto count = [&](const char* key, double area) {
        TStatistickyRadek& row = *set.Radek(key);
        row.Set("nPocet", row.Int("nPocet") + 1);
        AddTo(row, "nPlocha", area);
    };
    count("ODDELENI", RealOf(compartment, "PlochaPUPFL"));
    for (TDilec* sub : compartment.SubCompartments()) {
        count("DILEC", RealOf(*sub, "PlochaPUPFL"));
        for (TPorost* stand : sub->Stands()) {
            count("POROST", RealOf(*stand, "PlochaPUPFL"));
            for (TPorostniSkupina* group : stand->Groups()) {
                count("SKUPINA", RealOf(*group, "Plocha"));
                for (TEtaz* storey : group->Storeys()) {
                    count("ETAZ", RealOf(*storey, "ETAZ_PP"));
                    // A storey without species counts as one, so DREVINA is never lower than ETAZ;
                    // a storey with three species adds three. The area is 0 because it has already
                    // been counted with the storey.
                    const std::size_t species = storey->Rows().size();
                    for (std::size_t i = 0; i < std::max<std::size_t>(species, 1); ++i)
                        count("DREVINA", 0);
                }
            }
        }
    }
}

// Makes all 30 rows before collecting, in rising order and with zeros, so classes that the plan
// lacks are present too. DoplnNormalituDoPlochyVEK_ST addresses the rows by position and depends
// on this layout.
void PresetAgeClasses(TStatistickaMnozina& set)
{
    for (int ageClass = 1; ageClass <= 30; ++ageClass) {
        TStatistickyRadek& row = *set.Radek(QString::number(ageClass));
        row.Set("nVEK_ST", ageClass);
        for (const char* field :
             {"nPlocha1", "NormalniPlocha", "PodilKNormalite", "PrumVyska", "PrumBonita", "plochaProVysku"})
            row.Set(field, 0.0);
    }
}

void CollectAgeClasses(TStatistickaMnozina& set, TOddeleni& compartment)
{
    ForEachStorey(compartment, [&](const At& at) {
        set.Ukaz(*at.storey);
        const int ageClass = AgeClassOf(at);
        // A storey without an age class has no place in the distribution, so its area is left out
        // altogether.
        if (ageClass <= 0)
            return;
        // Classes above 30 join class 30, which keeps the set at the 30 rows laid out in advance.
        // The key has the same form as in PresetAgeClasses; a padded one would make a second row.
        TStatistickyRadek& row = *set.Radek(QString::number(std::min(ageClass, 30)));
        row.Set("nVEK_ST", std::min(ageClass, 30));
        AddTo(row, "nPlocha1", at.Real("ETAZ_PP"));
        for (TDrevina* species : at.storey->Rows()) {
            if (!IsSpecies(*species, "SM"))
                continue;
            // The area serves as the weight of height and site index. It is added up in
            // plochaProVysku as well, because nPlocha1 covers all species and would make the
            // spruce means too low.
            const double area = RealOf(*species, "PLOCHA_DREVINY");
            AddTo(row, "PrumVyska", area * IntOf(*species, "VYSKA"));
            AddTo(row, "PrumBonita", area * IntOf(*species, "BON_A"));
            AddTo(row, "plochaProVysku", area);
        }
    });
}

// Sums the storey area for each pair of rotation and regeneration period; 110 and 30 have the key
// "110_30". These areas are later spread over the age classes by DoplnNormalituDoPlochyVEK_ST.
void CollectRotations(TStatistickaMnozina& set, TOddeleni& compartment)
{
    ForEachStorey(compartment, [&](const At& at) {
        set.Ukaz(*at.storey);
        const int rotation = at.Int("OBMYTI");
        const int period = at.Int("OBN_DOBA");
        TStatistickyRadek& row = *set.Radek(QString::number(rotation) + u'_' + QString::number(period));
        row.Set("nObmyti", rotation);
        row.Set("nObnDoba", period);
        AddTo(row, "nPlocha", at.Real("ETAZ_PP"));
    });
}

void CollectSpruceHeights(TStatistickaMnozina& set, TOddeleni& compartment)
{
    // The cast is not checked at run time. It holds because AreaSetKinds pairs this collector with
    // TPlochyVEK_VyskaMN; with another set it would be undefined behaviour.
    auto& heights = static_cast<TPlochyVEK_VyskaMN&>(set);
    ForEachStorey(compartment, [&](const At& at) {
        set.Ukaz(*at.storey);
        const int age = at.Int("VEK");
        // Younger storeys and heights of 1 m or less are left out, so the matrix and the median
        // rest on spruce from 20 years on.
        if (age <= 19)
            return;
        for (TDrevina* species : at.storey->Rows())
            if (IsSpecies(*species, "SM") && IntOf(*species, "VYSKA") > 1)
                heights.Add(age, IntOf(*species, "VYSKA"), RealOf(*species, "PLOCHA_DREVINY"));
    });
}

/// Adds to the row's volume of the age class, held within the range of whole numbers where a damaged plan's
/// volumes add up beyond it.
void AddVolume(TStatistickyRadek& row, int ageClass, int volume)
{
    // The class must lie between 1 and 17, and both callers see to that. A volume under a higher
    // number would be missing from AllClasses and from the table.
    const QString field = Numbered("Kub", ageClass);
    row.Set(field, SaturatedInt(qint64(row.Int(field)) + volume));
}

// Adds the stock of each species to its age class, with classes above 17 joining the last one.
// Storeys without an age class are skipped, so the totals can be lower than the stock of the whole
// plan.
void CollectStock(TStatistickaMnozina& set, TOddeleni& compartment)
{
    ForEachStorey(compartment, [&](const At& at) {
        set.Ukaz(*at.storey);
        const int ageClass = AgeClassOf(at);
        if (ageClass <= 0)
            return;
        for (TDrevina* species : at.storey->Rows()) {
            const QString code = TextOf(*species, "DR_ZKR");
            TStatistickyRadek& row = *set.Radek(code);
            row.Set("nDrev", code);
            AddVolume(row, std::min(ageClass, kClasses), IntOf(*species, "DR_ZAS_CEL"));
        }
    });
}

// For the species code SOJ the whole stock is taken as dead wood, for others just the volume in
// OBJ_SOUS. Species without such a volume get no row. The class comes straight from the age: 45
// years give 45 / 10 + 1 = 5, and 170 years give 18, which is held at 17.
void CollectDeadTrees(TStatistickaMnozina& set, TOddeleni& compartment)
{
    ForEachStorey(compartment, [&](const At& at) {
        for (TDrevina* species : at.storey->Rows()) {
            set.Ukaz(*species);
            const int volume =
                IsSpecies(*species, "SOJ") ? IntOf(*species, "DR_ZAS_CEL") : IntOf(*species, "OBJ_SOUS");
            if (volume <= 0)
                continue;
            // The code is stripped of blanks here, so differently padded forms of one species
            // share a row; CollectStock uses the code as stored.
            const QString code = BezMezer(TextOf(*species, "DR_ZKR"));
            TStatistickyRadek& row = *set.Radek(code);
            row.Set("FdrevinaKub", code);
            // A damaged plan's negative age counts in the first decade, as an age below 10 does.
            AddVolume(row, std::clamp(at.Int("VEK") / 10 + 1, 1, kClasses), volume);
        }
    });
}

// The code is both the key of the row and the value matched against ZAL_DRUH. The names hold Czech
// letters and are therefore read as UTF-8 when the rows are made.
constexpr std::pair<const char*, const char*> kAfforestationKinds[] = {
    {"1", "Zalesnění na holině z těžby"},
    {"2", "Opakované zalesnění (vylepšení)"},
    {"3", "Zalesňovací úkol z umístěné těžby v LHP"},
    {"4", "Zalesnění na holině z nesouladu kultur (0z)"},
    {"5", "Zalesnění z podsadeb pod porostem"},
};

// Lays out the five kinds with their names and zero areas, so each appears in the table even when
// the plan has none of it. Collecting then finds the rows by code and touches just the area.
void PresetAfforestationKinds(TStatistickaMnozina& set)
{
    for (const auto& [code, name] : kAfforestationKinds) {
        TStatistickyRadek& row = *set.Radek(code);
        row.Set("nZAl_DRUH", QString::fromLatin1(code));
        row.Set("nZAl_DRUH_nazev", QString::fromUtf8(name));
        row.Set("nPlocha", 0.0);
    }
}

void CollectAfforestationKinds(TStatistickaMnozina& set, TOddeleni& compartment)
{
    ForEachStorey(compartment, [&](const At& at) {
        const double area = at.Real("ZAL_P");
        // Areas up to 0.001 count as nothing, so a rounding remainder does not bring a kind into
        // the set.
        if (area <= 0.001)
            return;
        set.Ukaz(*at.storey);
        const QString kind = at.Text("ZAL_DRUH");
        TStatistickyRadek& row = *set.Radek(kind);
        row.Set("nZAl_DRUH", kind);
        AddTo(row, "nPlocha", area);
    });
}

// The tables.

TableLayout VolumeTable(const char* name, const char* total, TableTexts texts)
{
    // Builds the table shared by growing stock and dead trees: species, 17 classes and the total.
    // The two differ in the field of the species, the name of the total and the texts.
    std::vector<TableField> fields = {{"Drevina", 'S', 5, name}};
    // The columns hold bare pointers to their names, so the names have to outlive this function; a
    // static list, built once, keeps them alive. A local list would leave the pointers dangling.
    static const std::array<QByteArray, kClasses> names = [] {
        std::array<QByteArray, kClasses> list;
        for (int k = 1; k <= kClasses; ++k)
            list[k - 1] = "VEK_ST" + QByteArray::number(k);
        return list;
    }();
    // The function of each column captures k by value, because it is called long after the loop
    // has ended. Column VEK_ST4 thus reads Kub4.
    for (int k = 1; k <= kClasses; ++k)
        fields.push_back({names[k - 1].constData(), 'F', 0, nullptr,
                          [k](TStatistickyRadek& row) -> QVariant { return row.Int(Numbered("Kub", k)); }});
    fields.push_back({"Celkem", 'F', 0, total});
    return {"", fields, "", nullptr, {}, nullptr, nullptr, texts};
}

/// The age classes of a bark-peeling row that have something, from 1.
std::vector<int> PeeledClasses(TStatistickyRadek& row)
{
    // A row with something in Zasoba3 and in Plocha5 gives 3 and 5. Either amount is enough, since
    // a small area can have a stock that rounds to 0. The result depends on the row alone, so
    // repeated calls agree as long as the row does not change.
    std::vector<int> classes;
    for (int k = 1; k <= kClasses; ++k)
        if (row.Int(Numbered("Zasoba", k)) > 0 || row.Real(Numbered("Plocha", k)) > 0.001)
            classes.push_back(k);
    return classes;
}

// Turns each wide row into several records, one for each age class that has something. The index i
// passed to the column functions is the number of the record and points into the list from
// PeeledClasses.
TableLayout BarkPeelingTable()
{
    TableLayout layout{"Loupani.db",
                       {{"DR_ZKR", 'S', 3, "nDR_ZKR"},
                        {"VEK_ST",
                         'I',
                         0,
                         nullptr,
                         {},
                         [](TStatistickyRadek& row, int i) -> QVariant { return PeeledClasses(row)[i]; }},
                        {"ZASOBA",
                         'I',
                         0,
                         nullptr,
                         {},
                         [](TStatistickyRadek& row, int i) -> QVariant {
                             return row.Int(Numbered("Zasoba", PeeledClasses(row)[i]));
                         }},
                        {"PLOCHA",
                         'F',
                         0,
                         nullptr,
                         {},
                         [](TStatistickyRadek& row, int i) -> QVariant {
                             return row.Real(Numbered("Plocha", PeeledClasses(row)[i]));
                         }}},
                       "DR_ZKR;VEK_ST"};
    // The number of records comes from the same list that the columns index, so i stays within it.
    // A species with nothing in any class writes no record.
    layout.records = [](TStatistickyRadek& row) { return int(PeeledClasses(row).size()); };
    return layout;
}

TableLayout ImmissionTable()
{
    std::vector<TableField> fields = {{"PAS_OHR", 'S', 2, "nPAS_OHR"}, {"DR_ZKR", 'S', 3, "nDR_ZKR"}};
    // Held statically for the same reason as in VolumeTable: the fields keep pointers into these
    // texts. Each entry has the column and the source field, first for stock and then for area.
    static const std::vector<std::array<QByteArray, 4>> names = [] {
        std::vector<std::array<QByteArray, 4>> list;
        for (const char* suffix : kImmissionSuffixes)
            list.push_back({QByteArray("ZASOBA") + suffix, QByteArray("nZasoba") + suffix,
                            QByteArray("PLOCHA") + suffix, QByteArray("nPlocha") + suffix});
        return list;
    }();
    // Follows the suffixes, which begin with "01", so the table has columns for the seven classes
    // from "0/1" up. The amounts of class "0" and PlochaZaPasmo stay in the set and are not
    // written.
    for (const auto& [stock, stockField, area, areaField] : names) {
        fields.push_back({stock.constData(), 'I', 0, stockField.constData()});
        fields.push_back({area.constData(), 'F', 0, areaField.constData()});
    }
    return {"imiseDr.db", fields, "PAS_OHR;DR_ZKR", nullptr, {}, nullptr, nullptr, {.open = "ImiseDr.db"}};
}

TableLayout StoreyListTable()
{
    std::vector<TableField> fields;
    // Each column takes its value from the row field of the same name with "n" before it: "Vek"
    // reads nVek. The pairs are static because the fields point into them.
    static const std::vector<std::pair<QByteArray, QByteArray>> names = [] {
        std::vector<std::pair<QByteArray, QByteArray>> list;
        for (const char* name :
             {"Oddeleni", "Dilec",  "Porost", "Psk",      "Etaz",     "PSK_P",   "Etaz_PP",
              "Etaz_PS",  "Kateg",  "Zvl_St", "LT",       "KU_KOD",   "KU_NAZ",  "HS",
              "Vek",      "Zakm",   "ZAS_HA", "ZAS_CEL",  "PRO_NAL",  "PRO_POC", "PRO_P",
              "TV_NAL",   "TV_POC", "TV_ZAS", "TV_P",     "TEZ_PROC", "OBMYTI",  "OBN_DOBA",
              "TO_ZAS",   "TO_P",   "MZD",    "ZAL_DRUH", "ZAL_P"})
            list.emplace_back(name, QByteArray("n") + name);
        return list;
    }();
    // Texts with their sizes, the rest by their kind.
    const std::map<QByteArray, int> texts = {{"Dilec", 2},   {"Porost", 2},  {"Psk", 15},   {"Etaz", 4},
                                             {"Kateg", 15},  {"Zvl_St", 15}, {"LT", 4},     {"KU_NAZ", 15},
                                             {"HS", 6},      {"PRO_NAL", 2}, {"TV_NAL", 2}, {"MZD", 4},
                                             {"ZAL_DRUH", 2}};
    // Columns listed neither here nor among the texts become whole numbers, so a new column with
    // fractions must be added here or it would be declared as an integer.
    const std::set<QByteArray> reals = {"PSK_P", "Etaz_PP", "Etaz_PS", "KU_KOD",
                                        "PRO_P", "TV_P",    "TO_P",    "ZAL_P"};
    for (const auto& [name, source] : names) {
        // Texts are tried first, then KU_KOD, which needs a function of its own: the row holds it
        // as a whole number and the column is a real one, so it is converted on the way. The
        // remaining columns read their field directly.
        if (const auto text = texts.find(name); text != texts.end())
            fields.push_back({name.constData(), 'S', text->second, source.constData()});
        else if (name == "KU_KOD")
            fields.push_back({name.constData(), 'F', 0, nullptr,
                              [](TStatistickyRadek& row) -> QVariant { return double(row.Int("nKU_KOD")); }});
        else
            fields.push_back({name.constData(), reals.contains(name) ? 'F' : 'I', 0, source.constData()});
    }
    return {"VybLHPPle.db", fields, ""};
}

} // namespace

// Ties together what a run needs for each set: the set class, its row class, a short name, the
// collector, the tables it can write and, for two sets, a function that lays out rows beforehand.
// The tending and unit-count sets have no such function; their layout is the published
// Inicializace. The species list and the spruce heights have no table here. Classes are given as
// text, so a misspelled name is not caught by the compiler.
std::vector<SetKind> AreaSetKinds()
{
    return {
        {"TPlochyDR_LoupaniMN",
         "TPlochyDR_Loupani",
         "loup",
         CollectBarkPeeling,
         {{"DoTabulky", BarkPeelingTable()}}},
        {"TPlochyDR_ImiseMN",
         "TPlochyDR_IMISE",
         "DR_Imise",
         CollectImmissions,
         {{"DoTabulky", ImmissionTable()}}},
        {"TPlochyOLHMN",
         "TPlochyOLH",
         "plOLH",
         CollectManagers,
         // The dBase table takes ten characters of a name.
         {{"DoTabulky",
           {"PlochyOLH.db",
            {{"Kod", 'S', 10, "Kod"},
             {"POPIS", 'S', 20, "POPIS"},
             {"OLH_LIC", 'S', 30, "OLH_LIC"},
             {"OLH", 'S', 80, "OLH"},
             {"OLH_ID", 'S', 10, "OLH_ID"},
             {"OLH_PRAV_T", 'S', 10, "OLH_PRAV_TIT"},
             {"PUPFL", 'F', 0, "PlochaPUPFL"},
             {"PorPuda", 'F', 0, "PorostniPuda"}},
            "Kod"}}}},
        {"TVybLHPPlesikMN",
         "TVybLHPPlesik",
         "VybLHPPle",
         CollectStoreyList,
         {{"DoTabulky", StoreyListTable()}}},
        {"TVybLHPPlesikDrevinyMN", "TVybLHPPlesikDreviny", "VybLHPPleDrev", CollectSpeciesList},
        {"TPlochyORP_FenKlasMN",
         "TPlochyORP_FenKlas",
         "ORP_FenKlas",
         CollectGeneticClasses,
         {{"DoTabulky",
           {"OrpGenKl.db",
            {{"ORP", 'I', 0, "nORP"},
             {"DR_ZKR", 'S', 3, "nDR_ZKR"},
             {"LES_OBL", 'S', 3, "nLES_OBL"},
             {"PLOCHAA", 'F', 0, "nPlochaA"},
             {"PLOCHAB", 'F', 0, "nPlochaB"}},
            "ORP;DR_ZKR;LES_OBL",
            nullptr,
            {},
            nullptr,
            nullptr,
            {.create = "OrpFenKl.db"}}}}},
        {"TPlochyORP_KatParKodMN",
         "TPlochyORP_KatParKod",
         "ORP_KatParKod",
         CollectParcelKinds,
         {{"DoTabulky",
           {"ORPKatPar.db",
            {{"ORP", 'I', 0, "nORP"},
             {"PLOCHA11", 'F', 0, "nPlocha11"},
             {"PLOCHA12", 'F', 0, "nPlocha12"},
             {"PLOCHA13", 'F', 0, "nPlocha13"},
             {"PLOCHA14", 'F', 0, "nPlocha14"},
             {"PLOCHAJC", 'F', 0, "nPlochaJC"}},
            "ORP"}}}},
        {"TPlochyORP_SK_BzlJpOstMN",
         "TPlochyORP_SK_BzlJpOst",
         "ORP_SK_BzlJpOst",
         CollectLandKinds,
         {{"DoTabulky",
           {"OrpPlo.db",
            {{"ORP", 'I', 0, "nORP"},
             {"PLOCHSKU", 'F', 0, "nPlochaSkup"},
             {"PLOCHBZL", 'F', 0, "nPlochaBzl"},
             {"PLOCHJP", 'F', 0, "nPlochaJP"},
             {"PLOCHOST", 'F', 0, "nPlochaOst"}},
            ""}}}},
        {"TPlochyVychZasahMN",
         "TPlochyVychZasah",
         "VychZasah",
         CollectTending,
         {{"DoTabulky",
           {"VychZas.db",
            {{"VZasah", 'S', 30, "nVychZasah"},
             {"PLOCHA", 'F', 0, "nPlocha"},
             {"PLOCHANal", 'F', 0, "nPlochaNaleh"}},
            "",
            nullptr,
            {},
            nullptr,
            nullptr,
            {.indexTextAlone = true}}}}},
        {"TPlochyAPocetJPRLMN",
         "TPlochyAPocetJPRL",
         "PocetJPRL",
         CollectUnitCounts,
         {{"DoTabulky",
           {"PocJPRL.db",
            {{"JPRL", 'S', 25, "nJPRL"}, {"POCET", 'I', 0, "nPocet"}, {"PLOCHA", 'F', 0, "nPlocha"}},
            "",
            nullptr,
            {},
            nullptr,
            nullptr,
            {},
            {},
            {},
            "Vkládám "}}}},
        {"TPlochyVEK_STMN",
         "TPlochyVEK_ST",
         "VEK_ST",
         CollectAgeClasses,
         {{"DoTabulky",
           {"PlVek.db",
            {{"VEK_ST", 'I', 0, "nVEK_ST"},
             {"PLOCHA", 'F', 0, "nPlocha1"},
             {"NORPLOCH", 'F', 0, "NormalniPlocha"},
             {"PODKNOR", 'F', 0, "PodilKNormalite"}},
            "VEK_ST"}}},
         PresetAgeClasses},
        {"TPlochyObmytObnDobaMN",
         "TPlochyObmytObnDoba",
         "ObmytObnD",
         CollectRotations,
         {{"DoTabulky",
           {"ObmObnD.db",
            {{"OBMYTI", 'I', 0, "nObmyti"}, {"OBN_DOBA", 'I', 0, "nObnDoba"}, {"PLOCHA", 'F', 0, "nPlocha"}},
            "",
            nullptr,
            {},
            nullptr,
            nullptr,
            {.indexTextAlone = true},
            [](TStatistickaMnozina& set) { set.setridPodlePropertyLongInt("ObmytObnDoba", true); }}}}},
        {"TPlochyVEK_VyskaMN", "TPlochyVEK_Vyska", "PlochyVEK_Vyska", CollectSpruceHeights},
        {"TKubikyVEK_STdrevMN",
         "TKubikyVEK_STdrev",
         "VEK_ST_Dr",
         CollectStock,
         {{"DoTabulky", VolumeTable("nDrev", "celkem",
                                    {"PlVekDr.db", nullptr, "PlVekDr.db", "PlVekDrev.db", "PlVekDrev.db"})}}},
        {"TKubikySousiMN",
         "TKubikySousi",
         "kubSous",
         CollectDeadTrees,
         {{"DoTabulky", VolumeTable("FdrevinaKub", "nCelkem",
                                    {"KubSous.db", nullptr, "KubSOUS.db", "KubSous.db", "KubSous.db"})}}},
        {"TPlochyZAl_DRUHMN",
         "TPlochyZAl_DRUH",
         "ZAl_DRUH",
         CollectAfforestationKinds,
         {{"DoTabulky",
           {"Zal_DR.db", {{"ZAl_DRUH", 'S', 3, "nZAl_DRUH"}, {"PLOCHA", 'F', 0, "nPlocha"}}, "ZAl_DRUH"}}},
         PresetAfforestationKinds},
    };
}

// Registers the row classes and the set classes whose names AreaSetKinds gives as text. A new kind
// of set needs both of its classes in these lists as well as its entry there.
void RegisterAreaSets()
{
    RegisterZarnoClasses<TPlochyDR_Loupani, TPlochyDR_IMISE, TPlochyOLH, TVybLHPPlesik, TVybLHPPlesikDreviny,
                         TPlochyORP_FenKlas, TPlochyORP_KatParKod, TPlochyORP_SK_BzlJpOst, TPlochyVychZasah,
                         TPlochyAPocetJPRL, TPlochyVEK_ST, TPlochyObmytObnDoba, TPlochyVEK_Vyska,
                         TKubikyVEK_STdrev, TKubikySousi, TPlochyZAl_DRUH>();
    RegisterZarnoClasses<TPlochyDR_LoupaniMN, TPlochyDR_ImiseMN, TPlochyOLHMN, TVybLHPPlesikMN,
                         TVybLHPPlesikDrevinyMN, TPlochyORP_FenKlasMN, TPlochyORP_KatParKodMN,
                         TPlochyORP_SK_BzlJpOstMN, TPlochyVychZasahMN, TPlochyAPocetJPRLMN, TPlochyVEK_STMN,
                         TPlochyObmytObnDobaMN, TPlochyVEK_VyskaMN, TKubikyVEK_STdrevMN, TKubikySousiMN,
                         TPlochyZAl_DRUHMN>();
}

} // namespace kib
