/*
 * Finds out which value of a species row was entered, so that the other values can be derived from
 * it. The evidence is the colour of the row's cells or a number stored as text, and for the stock
 * a selection forest overrides both. The setters change just the stored text, so a row that has
 * cell marks goes on being read by its marks.
 */
#include "app/forest/stock/entry_methods.h"

#include "app/forest/base/text_helpers.h"
#include "app/forest/tree/all.h"

namespace kib {

namespace {

// The position of a cell becomes the enum value, so the cell arrays must keep the order of their
// enums. The search runs backwards and the last marked cell wins: with ZAST and POCET_KMENU both
// marked, index 3 gives DleKmenu.
template <class Method>
Method LastMarked(TDrevina& row, std::span<const QString> cells, Method unmarked)
{
    for (size_t i = cells.size(); i-- > 0;) {
        if (IsMarked(row, cells[i]))
            return static_cast<Method>(i);
    }
    return unmarked;
}

bool IsInSelectionForest(const TDrevina& row)
{
    const TPorost* stand = row.OwnerTypu<TPorost>();
    return stand && stand->FVyb_Les == u"A";
}

} // namespace

std::optional<TZpZadZas> MethodOfAssessment(int code)
{
    switch (code) {
    case 1:
        return TZpZadZas::dleVsCel;
    case 2:
    case 6:
        return TZpZadZas::dleVsHA;
    case 3:
        return TZpZadZas::DleKrZak;
    case 4:
        return TZpZadZas::dleZast;
    case 5:
        return TZpZadZas::DleKmenu;
    default:
        return std::nullopt;
    }
}

bool IsMarked(TObecnyLesniPrvek& element, const QString& cell)
{
    return JeBarvaModra(element.GetBarva(cell));
}

bool IsPlain(TObecnyLesniPrvek& element, const QString& cell)
{
    return JeBarvaObycejna(element.GetBarva(cell));
}

void Overrule(TObecnyLesniPrvek& element, const QString& cell)
{
    if (IsMarked(element, cell))
        element.SetBarva(cell, clYellow);
}

TZpZadZas ZpZadZasT(TDrevina& row)
{
    if (IsInSelectionForest(row))
        return TZpZadZas::dleVyb_LesBradlin;
    // A row with cell marks but none on a stock cell gives dleNevim; its stored method is not
    // consulted.
    if (row.VlastnostiMN())
        return LastMarked(row, kStockCells, TZpZadZas::dleNevim);
    const auto stored = static_cast<TZpZadZas>(TextNaInt(row.FZPZADZAS));
    // A stored number above dleZastVolne, such as 6, reads as dleNevim, so dleVyb_LesBradlin comes
    // from the stand alone.
    return stored <= TZpZadZas::dleZastVolne ? stored : TZpZadZas::dleNevim;
}

void SetZpZadZasT(TDrevina& row, TZpZadZas method)
{
    row.FZPZADZAS = QString::number(static_cast<int>(method));
}

bool IsEnteredByShare(TDrevina& row)
{
    const TZpZadZas method = ZpZadZasT(row);
    return method == TZpZadZas::dleZast || method == TZpZadZas::dleZastVolne;
}

TZpZadTV ZpZadTVT(const TDrevina& row)
{
    const QString stored = TrimControls(row.FZpZadTV);
    if (stored == u"2")
        return TZpZadTV::TVDleHA;
    // Text other than "2" and "3", blank included, means a percentage.
    return stored == u"3" ? TZpZadTV::TVDleCEL : TZpZadTV::TVDleProc;
}

void SetZpZadTVT(TDrevina& row, TZpZadTV method)
{
    // Stored numbers start at 1 and the enum at 0, so TVDleHA is written as "2", as ZpZadTVT
    // expects.
    row.FZpZadTV = QString::number(static_cast<int>(method) + 1);
}

TZpZadTV MarkedThinningMethod(TDrevina& row)
{
    return LastMarked(row, kThinningCells, TZpZadTV::TVDleProc);
}

bool FellingFollowsArea(const TDrevina& row)
{
    const QString stored = TrimControls(row.FZpZadTO);
    return stored == u"1" || stored == u"3";
}

TZpZadZasEt ZpZadZasEt(TEtaz& storey)
{
    const std::vector<TDrevina*> rows = storey.Rows();
    const auto byShare = std::ranges::count_if(rows, [](TDrevina* row) { return IsEnteredByShare(*row); });
    // A storey without rows ends here too, since 0 equals 0, and counts as jenZast.
    if (byShare == std::ssize(rows))
        return TZpZadZasEt::jenZast;
    return byShare == 0 ? TZpZadZasEt::JenPrimo : TZpZadZasEt::ZastIPrimo;
}

void upravZpZadZasDleM_Z_ZASOBY(TEtaz& storey)
{
    if (const std::optional<TZpZadZas> method = MethodOfAssessment(storey.FM_Z_ZASOBY)) {
        for (TDrevina* row : storey.Rows())
            SetZpZadZasT(*row, *method);
    }
}

} // namespace kib
