/*
 * Sums forest land over a tree of composite levels and splits the non-stand part by land-use code
 * into a row table. Totals recurse through SumAreas, where a filter function decides which kinds
 * of area count and which figure is taken. The split resets the level's own table, then walks the
 * same tree adding areas to the rows of their codes. PlochaVyuziti redoes that split and reads the
 * row chosen by FAktualniVPoli, which must be set beforehand.
 */
#include "app/forest/tree/composite_level.h"

#include "app/forest/base/recursors.h"
#include "app/forest/tree/non_stand_areas.h"
#include "app/forest/tree/publishing.h"
#include "app/forest/tree/stand_group.h"
#include "platform/core/prompt.h"

namespace kib {

bool HlasitChybneVyuziti = true;

namespace {

constexpr int kLongestClassifier = 30;
/// Reports may ask for this many rows, whether or not they are in use.
constexpr int kRowsAlwaysThere = 40;

// The order sets the row numbers, counted from 1: "RP" is row 1 and "SK" row 3. Moving a code
// changes what a given PoradiAktualnihoVyuziti selects.
constexpr const char* kLandUses[] = {"RP", "NC", "SK", "SP", "PR", "EL", "MA", "KA", "DB", "ZC",
                                     "VP", "LS", "OP", "SS", "HP", "ZP", "LL", "NP", "DJ"};

// Gives no value, rather than 0, for an area of another class, so that SumAreas skips it
// altogether.
template <class... Classes>
std::optional<double> AreaIf(const TLesniPlosnyPrvek& area)
{
    return (Is<Classes>(&area) || ...) ? std::optional(area.GetPlocha()) : std::nullopt;
}

template <class... Classes>
std::optional<double> OfficialAreaIf(const TLesniPlosnyPrvek& area)
{
    return (Is<Classes>(&area) || ...) ? std::optional(area.FVymera) : std::nullopt;
}

} // namespace

KIB_PUBLISH(TRadekPole, "E_LesOdd")
{
    p.Property("Klasifikator", &Self::GetKlasifikator, &Self::SetKlasifikator);
    p.Field("ProPlocha", &Self::FProPlocha);
    p.Field("Soucet", &Self::FSoucet);
}

KIB_PUBLISH(TFPole, "E_LesOdd") {}

KIB_PUBLISH(TLesniSlozenyPrvek, "E_LesOdd")
{
    p.Computed("PlochaPUPFL", &Self::PlochaPUPFL);
    p.Computed("VymeraPUPFL", &Self::VymeraPUPFL);

    p.Computed("PorostniPuda", &Self::PorostniPuda).Public();
    p.Computed("PorostniPuda_V", &Self::PorostniPuda_V).Public();
    p.Computed("PlochaBEZLESI", &Self::PlochaBEZLESI).Public();
    p.Computed("PlochaOSTATNI", &Self::PlochaOSTATNI).Public();
    p.Computed("PlochaLesnichPozemku", &Self::PlochaLesnichPozemku).Public();
    p.Computed("PlochaJinychPozemku", &Self::PlochaJinychPozemku).Public();
    p.Computed("PlochaVyuziti", &Self::PlochaVyuziti).Public();
    p.Field("PoradiAktualnihoVyuziti", &Self::FAktualniVPoli).Public();
    p.Computed("VychovaDo40let", &Self::VychovaDo40let).Public();
    p.Command("PouzivatPlochuJakoVymeruUVsech", &Self::SetPouzivatPlochuJakoVymeruUVsech).Public();
    p.Method("VypoctiPlochyVyuziti", &Self::VypoctiPlochyVyuziti);
    p.Method("InicializujPoleVyuziti", &Self::InicializujPoleVyuziti);
    p.Method("IndexVyuziti", &Self::IndexVyuziti, {"code"});
}

void TRadekPole::SetKlasifikator(const QString& text)
{
    if (text.size() > kLongestClassifier)
        ShowMessage("Pozor uřezávám Klasifikátor");
    FKlasifikator = text.left(kLongestClassifier);
}

// Asking for row 5 of an empty table adds five rows. The cast relies on the table holding nothing
// but TRadekPole elements.
TRadekPole& TFPole::DejRadekPole(int row)
{
    while (Count() < std::max(row, 1))
        Add<TRadekPole>();
    return static_cast<TRadekPole&>(*Get(row - 1));
}

// Replaces each collection by its elements, one level deep. Children outside a collection come
// through whatever their class, so callers must test the class of what they get.
std::vector<TElement*> TLesniSlozenyPrvek::Members() const
{
    std::vector<TElement*> members;
    for (TElement* child : ElementsView()) {
        const auto* set = As<TLesniMnozina>(child);
        if (!set)
            members.push_back(child);
        else if (!IsDeletedSet(set))
            std::ranges::copy(set->ElementsView(), std::back_inserter(members));
    }
    return members;
}

double TLesniSlozenyPrvek::SumAreas(AreaOf areaOf, bool roundRunningTotal) const
{
    double total = 0;
    for (const TElement* member : Members()) {
        std::optional<double> area;
        if (const auto* composite = As<TLesniSlozenyPrvek>(member))
            area = composite->SumAreas(areaOf, roundRunningTotal);
        else if (const auto* land = As<TLesniPlosnyPrvek>(member))
            area = areaOf(*land);
        // With rounding, the total so far is rounded before each addition but the final sum is
        // not: 1.234, 2 and 0.118 give 1.234, then 1.23 + 2 = 3.23, then 3.348 instead of 3.352.
        // The result thus depends on the order of the areas.
        if (area)
            total = (roundRunningTotal ? RoundToDecimals(total, 2) : total) + *area;
    }
    return total;
}

double TLesniSlozenyPrvek::PorostniPuda() const
{
    return SumAreas(AreaIf<TPorostniSkupina>, true);
}

double TLesniSlozenyPrvek::PorostniPuda_V() const
{
    return SumAreas(OfficialAreaIf<TPorostniSkupina>, true);
}

double TLesniSlozenyPrvek::PlochaBEZLESI() const
{
    return SumAreas(AreaIf<TBezlesi>, false);
}

double TLesniSlozenyPrvek::PlochaOSTATNI() const
{
    return SumAreas(AreaIf<TOstatni>, false);
}

double TLesniSlozenyPrvek::PlochaPUPFL() const
{
    return SumAreas(AreaIf<TPorostniSkupina, TBezlesi, TJinyPozemek>, false);
}

double TLesniSlozenyPrvek::VymeraPUPFL() const
{
    return SumAreas(OfficialAreaIf<TPorostniSkupina, TBezlesi, TJinyPozemek>, false);
}

double TLesniSlozenyPrvek::VychovaDo40let()
{
    return Walk<TSumVychovaDo40LET>(*this)->FSuma;
}

void TLesniSlozenyPrvek::SetPouzivatPlochuJakoVymeruUVsech(bool use)
{
    (void)Walk<TNastavHodnotuProperty>(*this, "PouzivatPlochuJakoVymeru", use ? "true" : "false");
}

TFPole& TLesniSlozenyPrvek::Pole()
{
    if (!FFPole)
        FFPole = New<TFPole>();
    return *FFPole;
}

TRadekPole& TLesniSlozenyPrvek::CurrentRow()
{
    // With the 19 land-use rows in use the limit is 40, so rows 20 to 40 are accepted too and made
    // on demand, while 0 and 41 throw.
    if (FAktualniVPoli < 1 || FAktualniVPoli > std::max(FPocetVPoli, kRowsAlwaysThere))
        throw Error(QString("Tabulka ploch nemá řádek %1").arg(FAktualniVPoli));
    return Pole().DejRadekPole(FAktualniVPoli);
}

void TLesniSlozenyPrvek::InicializujPoleVyuziti()
{
    FPocetVPoli = 0;
    for (const char* code : kLandUses) {
        // Existing rows are reused, so repeating this does not lengthen the table.
        TRadekPole& row = Pole().DejRadekPole(++FPocetVPoli);
        row.SetKlasifikator(code);
        row.FProPlocha = 0;
    }
}

int TLesniSlozenyPrvek::IndexVyuziti(const QString& code)
{
    for (int row = 1; row <= FPocetVPoli; ++row) {
        if (Pole().DejRadekPole(row).GetKlasifikator() == code)
            return row;
    }
    return 0;
}

void TLesniSlozenyPrvek::VypoctiPlochyVyuziti()
{
    // Must come first: the walk adds to the rows, and without the reset a second call would double
    // the areas.
    InicializujPoleVyuziti();
    AddLandUses(*this);
}

void TLesniSlozenyPrvek::AddLandUses(TLesniSlozenyPrvek& total) const
{
    // The level that was asked stays the total all the way down, so the tables of lower levels are
    // not touched.
    for (TElement* member : Members()) {
        if (const auto* composite = As<TLesniSlozenyPrvek>(member))
            composite->AddLandUses(total);
        const auto* land = As<TLesniPlosnyNeporostniPrvek>(member);
        if (!land || Is<TOstatni>(land))
            continue;
        // Row 0 means an unknown code: its area enters no row. While the switch is on, the message
        // returns at every read of PlochaVyuziti, since each read repeats the split.
        if (const int row = total.IndexVyuziti(land->FVYUZITI))
            total.Pole().DejRadekPole(row).FProPlocha += land->GetPlocha();
        else if (HlasitChybneVyuziti)
            ShowMessage(land->CeleOznaceni() + " je chybné využití " + land->FVYUZITI);
    }
}

double TLesniSlozenyPrvek::PlochaVyuziti()
{
    VypoctiPlochyVyuziti();
    return CurrentRow().FProPlocha;
}

} // namespace kib
