/*
 * Computes the annual report and the bark-beetle balance from rows of evidence. For the report,
 * FiguresOf translates the activity of a row into a list of pointers to column members, and AddTo
 * adds the row's area or volume to each of them, once for the storey's column and once for the
 * total. The balance sorts volumes found and felled into half-shifted months and then carries the
 * state forward from month to month. Both Compute methods start afresh at each call, but the
 * report rebuilds its columns while the balance keeps its thirteen elements and only zeroes them.
 */
#include "app/forest/evidence/evidence_summaries.h"

#include "app/forest/evidence/evidence.h"
#include "app/forest/tree/publishing.h"

#include <QHash>

namespace kib {
namespace {

using Column = TSloupecRocniVykaz;

enum Activity { kClearing = 10, kAfforestation = 11, kCleaning = 25, kFelling = 111, kBarkBeetleFound = 700 };
constexpr int kOfNonForestLand = 51;
constexpr int kThinningUpTo40 = 2;
constexpr int kBarkBeetleFelling = 5;
constexpr int kMonths = 12;

/// The figures of the annual report that a row counts in.
struct Figures {
    std::vector<double Column::*> areas;
    std::vector<int Column::*> volumes = {};
};

// The sub-activity decides which volumes a felling adds to. Only thinnings up to 40 count with
// their area too. Bark-beetle wood goes into FMN and FKurovec alike, so FKurovec is a part of FMN,
// and TezbaCelkem leaves it out to avoid counting it twice.
Figures FellingFigures(int kind)
{
    switch (kind) {
    case kThinningUpTo40:
        return {{&Column::FProbirky40}, {&Column::FPU}};
    case 1:
    case 3:
        return {{}, {&Column::FPU}};
    case 13:
    case 15:
    case 16:
    case 19:
        return {{}, {&Column::FMU}};
    case kBarkBeetleFelling:
        return {{}, {&Column::FMN, &Column::FKurovec}};
    case 6:
    case 8:
    case 10:
    case 11:
        return {{}, {&Column::FMN}};
    default:
        return {};
    }
}

Figures FiguresOf(const TRadekLHEvidence& row)
{
    switch (row.FVykon) {
    case kClearing:
        return {{&Column::FVznikHoliny}};
    case kCleaning:
        return {{&Column::FProrezavky}};
    case kFelling:
        return FellingFigures(row.FPodVykon);
    case kAfforestation:
        // This comes before the test for ameliorating species, so an afforestation of non-forest
        // land counts there alone, even when it is marked "ANO".
        if (row.FPodVykon == kOfNonForestLand)
            return {{&Column::FZalesneniNelesnichPud}};
        // The area is added to both figures, so FZalesneniMZD is a share of FZalesneni and not an
        // amount beside it.
        if (row.FJeMZD == "ANO")
            return {{&Column::FZalesneni, &Column::FZalesneniMZD}};
        return {{&Column::FZalesneni}};
    default:
        return {};
    }
}

void AddTo(Column& column, const Figures& figures, const TRadekLHEvidence& row)
{
    for (const auto area : figures.areas)
        column.*area += row.FPlocha;
    // Each row is rounded before it is added: two rows of 2.4 give 2 + 2 = 4, although their sum
    // of 4.8 would round to 5. As the total column gets the same rounded numbers, the volumes of
    // the storeys add up to it exactly.
    for (const auto volume : figures.volumes)
        column.*volume += RoundToInt(row.FMnozstvi);
}

} // namespace

KIB_PUBLISH(TSloupecRocniVykaz, "ELHEvidence")
{
    p.Field("Odd", &Self::FOdd);
    p.Field("DIL", &Self::FDIL);
    p.Field("POR", &Self::FPOR);
    p.Field("PSK", &Self::FPSK);
    p.Property("Etaz", &Self::GetEtaz, &Self::FEtaz);
    p.Field("ZalesneniNelesnichPud", &Self::FZalesneniNelesnichPud);
    p.Field("VznikHoliny", &Self::FVznikHoliny);
    p.Field("Zalesneni", &Self::FZalesneni);
    p.Field("ZalesneniMZD", &Self::FZalesneniMZD);
    p.Field("Prorezavky", &Self::FProrezavky);
    p.Field("Probirky40", &Self::FProbirky40);
    p.Field("PU", &Self::FPU);
    p.Field("MU", &Self::FMU);
    p.Field("PN", &Self::FPN);
    p.Field("MN", &Self::FMN);
    p.Field("Kurovec", &Self::FKurovec);
    p.Computed("TezbaCelkem", &Self::TezbaCelkem);
    p.Computed("OddDilPorPskEt", &Self::OddDilPorPskEt);
    p.Computed("OddDilPorPskEtMinus", &Self::OddDilPorPskEtMinus);
}

QString TSloupecRocniVykaz::GetEtaz() const
{
    return FEtaz.isEmpty() ? CastPredZnakem(FPSK, u'/') : FEtaz;
}

QString TSloupecRocniVykaz::OddDilPorPskEt() const
{
    return EvidenceKey(FOdd, FDIL + FPOR + FPSK + GetEtaz(), u' ');
}

QString TSloupecRocniVykaz::OddDilPorPskEtMinus() const
{
    return EvidenceKey(FOdd, FDIL + FPOR + FPSK + GetEtaz());
}

KIB_PUBLISH(TSloupecRocniVykazMN, "ELHEvidence")
{
    p.Field("VypoctenoZaRok", &Self::FVypoctenoZaRok).Public();
}

// Does not check the year of the rows; the caller has to pass only those that belong to it.
void TSloupecRocniVykazMN::Compute(int year, const std::vector<TRadekLHEvidence*>& rowsOfYear)
{
    SmazVsechnyPrvkyVMnozine();
    FVypoctenoZaRok = year;
    // Added before any storey, so the totals are the first column even when no row counts.
    Column* total = AddNew();
    QHash<QString, Column*> columns;
    for (const TRadekLHEvidence* row : rowsOfYear) {
        const Figures figures = FiguresOf(*row);
        // Leaves before the lookup, since looking up the key would already give the storey a
        // column, with nothing in it.
        if (figures.areas.empty() && figures.volumes.empty())
            continue;
        // A new key starts with a null pointer, and the reference lets the new column be stored in
        // the hash directly. Columns therefore stand in the order in which their storeys first
        // appear.
        Column*& column = columns[row->OddDilPorPskEtMinus()];
        if (!column) {
            column = AddNew();
            column->FOdd = row->FODD;
            column->FDIL = row->FDIL;
            column->FPOR = row->FPOR;
            // The normalised designations are stored, so that the key of the column equals the key
            // of its rows.
            column->FPSK = row->GetPSK();
            column->FEtaz = row->GetETAZ();
        }
        AddTo(*column, figures, *row);
        AddTo(*total, figures, *row);
    }
}

KIB_PUBLISH(TMesicKurovce, "ELHEvidence")
{
    p.Field("KonecnyStav", &Self::FKonecnyStav);
    p.Field("Prirustek", &Self::FPrirustek);
    p.Field("Ubytek", &Self::FUbytek);
}

KIB_PUBLISH(TMesicKurovceMN, "ELHEvidence")
{
    p.Field("VypoctenoZaRok", &Self::FVypoctenoZaRok).Public();
    p.Method("getMesicKurovce", &Self::getMesicKurovce, {"mesic"});
}

void TMesicKurovceMN::Create()
{
    Inherited::Create();
    // Makes thirteen elements, 0 for the opening state and 1 to 12 for the months. Compute reaches
    // them by index and adds none itself.
    for (int month = 0; month <= kMonths; ++month)
        AddNew();
}

void TMesicKurovceMN::Compute(int year, const std::vector<TRadekLHEvidence*>& rows)
{
    FVypoctenoZaRok = year;
    for (TMesicKurovce* month : Items())
        month->FKonecnyStav = month->FPrirustek = month->FUbytek = 0;

    for (const TRadekLHEvidence* row : rows) {
        const int volume = RoundToInt(row->FMnozstvi);
        const int found = row->FVykon == kBarkBeetleFound ? volume : 0;
        const int felled = row->FVykon == kFelling && row->FPodVykon == kBarkBeetleFelling ? volume : 0;
        // Whatever was found but not felled in earlier years is the opening state. Rows of later
        // years fall through both branches and count nowhere.
        if (row->FRok < year) {
            At(0)->FKonecnyStav += found - felled;
        } else if (row->FRok == year) {
            // A day after the 15th belongs to the next month: 20 March counts in month 4, 15 March
            // in month 3. The outer limit keeps 20 December in month 12 instead of 13, and a row
            // with month 0 and day 0 lands in month 1.
            TMesicKurovce* month =
                At(std::min(std::clamp(row->FMesic, 1, kMonths) + (row->FDen > 15), kMonths));
            month->FPrirustek += found;
            month->FUbytek += felled;
        }
    }
    // Has to run upwards, as each month builds on the final state of the one before. From a state
    // of 10, with 5 found and 3 felled, the month ends at 12.
    for (int month = 1; month <= kMonths; ++month)
        At(month)->FKonecnyStav = At(month - 1)->FKonecnyStav + At(month)->FPrirustek - At(month)->FUbytek;
}

} // namespace kib
