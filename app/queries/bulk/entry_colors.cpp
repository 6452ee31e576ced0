/*
 * Translates between two records of how a value was entered, the codes in the data and the painted
 * cells, for all storeys and tree rows of one compartment. DoplnBarvy reads codes and areas and
 * paints cells, while DoplnZpZdPodleBarev reads painted cells and stores codes. Both use
 * kStockCells and kThinningCells, where a cell's position is its code, so reordering either table
 * changes the meaning of stored data. DoplnPodleZjistZasob sets code and cells together, and
 * UpravZTabletuProKub_ra paints cells and fills in areas and stock. Scripts reach all four by name
 * after RegisterEntryColors has run.
 */
#include "app/queries/bulk/entry_colors.h"

#include "app/forest/tree/publishing.h"
#include "app/queries/bulk/changes.h"

namespace kib {
namespace {

/// For the codes 1 and 2 of ZpZadZal.
const QStringList kAfforestationCells = {"ZAL_DR_P", "ZAL_P_st"};

const QString kFellingAreaEntered = QStringLiteral("2");

// Passing false is not a no-op: it repaints the cell with clInfoBk, over the colour it had.
void MarkIf(TObecnyLesniPrvek& element, const QString& cell, bool entered)
{
    Paint(element, cell, entered ? clAqua : clInfoBk);
}

bool AnyMarked(TObecnyLesniPrvek& element, std::span<const QString> cells)
{
    return std::ranges::any_of(cells, [&](const QString& cell) { return IsMarked(element, cell); });
}

// Paints without asking what is marked already, so the caller has to test MaModrouBarvu first.
void MarkAreas(TEtaz& storey)
{
    const double groupArea = storey.OwnerPorostniSkupina()->GetPlocha();
    // An area equal to the storey's or the group's counts as not entered by hand. With a storey of
    // 2.0 in a group of 3.0, a thinning area of 1.5 is marked, but 2.0 and 3.0 are not. The
    // comparison is exact, without tolerance.
    const auto isWhole = [&](double area) { return area == storey.FETAZ_PS || area == groupArea; };
    const std::vector<TDrevina*> rows = storey.Rows();
    // A differing felling area is not enough for a mark; the first row must also hold code "2".
    // Otherwise the cell keeps its colour.
    if (isWhole(storey.FTO_P))
        MarkIf(storey, "TO_P_VOQ", false);
    else if (!rows.empty() && rows.front()->FZpZadTO == kFellingAreaEntered)
        MarkIf(storey, "TO_P_VOQ", true);
    MarkIf(storey, "TV_P", !isWhole(storey.FTV_P) && storey.FTV_P >= 0.001);
    MarkIf(storey, "PRO_P", !isWhole(storey.FPRO_P) && storey.FPRO_P >= 0.001);
    MarkIf(storey, "ETAZ_PS", storey.FETAZ_PS != groupArea);
}

void MarkVolumes(TDrevina& row)
{
    if (!AnyMarked(row, kStockCells)) {
        const TZpZadZas method = ZpZadZasT(row);
        // Methods above DleKrZak share cell 0.
        MarkIf(row, kStockCells[method <= TZpZadZas::DleKrZak ? static_cast<int>(method) : 0], true);
    }
    const TZpZadTV thinning = ZpZadTVT(row);
    // TVDleProc with a percentage of 0 leaves the row unmarked, while any other method is marked
    // even without a figure.
    if (!AnyMarked(row, kThinningCells) && (thinning != TZpZadTV::TVDleProc || row.FN_ProcentoTV > 0))
        MarkIf(row, kThinningCells[static_cast<int>(thinning)], true);
}

void CodeVolumes(TDrevina& row)
{
    // Of several marked cells the last decides, and the share is the last of all.
    for (const int method : {1, 2, 3, 4, 0}) {
        // With cells 0 and 3 marked, 3 is assigned first and then 0, so the code ends as 0. With
        // none marked the old code stays.
        if (IsMarked(row, kStockCells[method]))
            Assign(row, "ZpZadZasT", method);
    }
    for (int method = 0; method < std::ssize(kThinningCells); ++method) {
        if (IsMarked(row, kThinningCells[method]))
            Assign(row, "ZpZadTVT", method);
    }
}

void PrepareCapturedStorey(TEtaz& storey)
{
    // The area becomes 1 whatever it was, and interventions that have a count but no area get the
    // same 1 below.
    Store(storey, &TEtaz::FETAZ_PS, 1);
    if (storey.FTV_POC > 0 && storey.FTV_P < 0.0001)
        Store(storey, &TEtaz::FTV_P, 1);
    if (storey.FPRO_POC > 0 && storey.FPRO_P < 0.0001)
        Store(storey, &TEtaz::FPRO_P, 1);
    for (const char* cell : {"VEK", "ZAKM"})
        MarkIf(storey, cell, true);
    for (const char* cell : {"ETAZ_PS", "TO_P_VOQ", "TV_P_VOQ", "ZAL_P_VOQ"})
        MarkIf(storey, cell, false);
    for (TDrevina* row : storey.Rows()) {
        for (const char* cell : {"DR_ZKR", "ZAST", "VYSKA", "TLOUSTKA"})
            MarkIf(*row, cell, true);
        const int tableStock = row->Volume(&TDrevina::FZAS_TAB_HA2);
        // FZAST counts in percent and FZAKM in tenths: a table stock of 400 with FZAST 50 and
        // FZAKM 8 gives 400 * 0.5 * 0.8 = 160.
        Assign(*row, "DR_ZAS_HA", RoundToInt(tableStock * (row->FZAST / 100.0) * (storey.FZAKM / 10.0)));
    }
}

} // namespace

void DoplnBarvy(TOddeleni& compartment)
{
    for (TEtaz* storey : compartment.Storeys()) {
        if (!storey->MaModrouBarvu())
            MarkAreas(*storey);
        for (TZalesneni* record : storey->Afforestations()) {
            // The test for 1 or 2 also keeps the index code - 1 within the two cells.
            if (!record->MaModrouBarvu() && (record->FZpZadZal == 1 || record->FZpZadZal == 2))
                MarkIf(*record, kAfforestationCells[record->FZpZadZal - 1], true);
        }
        for (TDrevina* row : storey->Rows())
            MarkVolumes(*row);
    }
}

void DoplnZpZdPodleBarev(TOddeleni& compartment)
{
    for (TEtaz* storey : compartment.Storeys()) {
        const std::vector<TDrevina*> rows = storey->Rows();
        // The felling code of a storey is kept on its first row, so a storey without rows has
        // nowhere to store it.
        if (!rows.empty() && IsMarked(*storey, "TO_P_VOQ"))
            Store(*rows.front(), &TDrevina::FZpZadTO, kFellingAreaEntered);
        for (TZalesneni* record : storey->Afforestations()) {
            // If both cells are marked, the second wins and the code is 2. Without a mark the code
            // is left alone.
            if (AnyMarked(*record, kAfforestationCells))
                Store(*record, &TZalesneni::FZpZadZal, IsMarked(*record, kAfforestationCells.back()) ? 2 : 1);
        }
        for (TDrevina* row : rows)
            CodeVolumes(*row);
    }
}

void DoplnPodleZjistZasob(TOddeleni& compartment)
{
    static const QHash<int, int> kEntryByMeasuring = {{1, 2}, {2, 1}, {3, 4}, {5, 3}};
    for (TDrevina* row : compartment.Rows()) {
        // A measuring method missing from the table yields 0, and the row is skipped with its code
        // and marks intact.
        const int entry = kEntryByMeasuring.value(row->OwnerEtaz()->FM_Z_ZASOBY);
        if (entry == 0)
            continue;
        Store(*row, &TDrevina::FZPZADZAS, QString::number(entry));
        // Repaints all the stock cells, so exactly one mark remains. As entry is 1 to 4 here, cell
        // 0 is always cleared.
        for (int cell = 0; cell < std::ssize(kStockCells); ++cell)
            MarkIf(*row, kStockCells[cell], cell == entry);
    }
}

void UpravZTabletuProKub_ra(TOddeleni& compartment)
{
    MarkIf(compartment, "ODD", true);
    for (TDilec* subCompartment : compartment.SubCompartments())
        MarkIf(*subCompartment, "DIL", true);
    for (TPorost* stand : compartment.Stands()) {
        MarkIf(*stand, "POR", true);
        ReplaceCategories(*stand, "10");
    }
    for (TEtaz* storey : compartment.Storeys())
        PrepareCapturedStorey(*storey);
}

void RegisterEntryColors()
{
    Publisher<TOddeleni>::Extend([](Publisher<TOddeleni>& p) {
        // It marks only where nothing is marked, so there is never a conflict to tell of.
        p.Method("DoplnBarvy", [](TOddeleni& compartment, bool) { DoplnBarvy(compartment); },
                 {"konfliktVBarvach"});
        p.Method("DoplnZpZdPodleBarev", DoplnZpZdPodleBarev);
        p.Method("DoplnPodleZjistZasob", DoplnPodleZjistZasob);
        p.Method("UpravZTabletuProKub_ra", UpravZTabletuProKub_ra);
    });
}

} // namespace kib
