/*
 * Turns the yearly increments per hectare from the growth table into whole amounts for a species
 * row. Each amount is the table value times the row's reduced area, rounded once at the end. The
 * current increment also needs a stock, while the mean ones do not.
 */
#include "app/forest/stock/increments.h"

#include "app/forest/base/bark_switch.h"
#include "app/forest/stock/computing.h"
#include "app/forest/stock/row_stock.h"
#include "kernel/message.h"
#include "platform/core/prompt.h"

namespace kib {

namespace {

// The member pointer picks which of the three increments to use. An increment of 8 per hectare on
// 2.5 ha gives 20.
int OnReducedArea(const Increments& perHectare, int Increments::*increment, double reducedArea)
{
    return RoundToInt(perHectare.*increment * reducedArea);
}

int OnReducedArea(TDrevina& row, int Increments::*increment)
{
    return OnReducedArea(TableIncrements(row), increment, RedukovanaPlocha(row));
}

} // namespace

Increments TableIncrements(TDrevina& row)
{
    const TEtaz* storey = row.OwnerEtaz();
    // Age and rotation come from the storey, so without one there is nothing to look up and a
    // default Increments is returned.
    if (!storey)
        return {};
    return HodnotyRustoveTabulky(CodeTableOf(row, CodeTable::TB_RustTab), row.GetDR_ZKR(), storey->FVEK,
                                 row.FBON_A, storey->FOBMYTI, ZasobyBezKury);
}

int BeznyPrirSkut(TDrevina& row)
{
    return row.GetDR_ZAS_CEL() > 0 ? OnReducedArea(row, &Increments::current) : 0;
}

int CPPSkut(TDrevina& row)
{
    return OnReducedArea(row, &Increments::totalMean);
}

int PMPSkut(TDrevina& row)
{
    return OnReducedArea(row, &Increments::meanAtRotation);
}

ReducedAreaIncrements IncrementsOnReducedArea(TDrevina& row)
{
    const Increments perHectare = TableIncrements(row);
    const double area = RedukovanaPlocha(row);
    // The stock condition must stay the same as in BeznyPrirSkut, or the two ways of asking would
    // disagree for a row without stock.
    return {.current = row.GetDR_ZAS_CEL() > 0 ? OnReducedArea(perHectare, &Increments::current, area) : 0,
            .totalMean = OnReducedArea(perHectare, &Increments::totalMean, area),
            .meanAtRotation = OnReducedArea(perHectare, &Increments::meanAtRotation, area)};
}

int GetDR_CBP(TDrevina& row)
{
    // Without a growth table there is nothing to compute from, and the stored increment is the best there is.
    if (!TableIncrements(row).fromTable) {
        static bool reported = false;
        // The flag is shared by all rows, so the line is posted once per run of the program. The
        // storey is tested first, so that a row without one does not use up the report.
        if (row.OwnerEtaz() && !std::exchange(reported, true))
            PostProtocolLine("Bez růstové tabulky se CBP dřevin nepřepočítává, zůstává uložená hodnota.");
        return row.FDR_CBP;
    }
    constexpr int kGreatest = 999;
    const int increment = BeznyPrirSkut(row);
    if (increment > kGreatest)
        ShowMessage("Ve dřevině " + row.CeleOznaceni() + " příliš velký CBP.");
    // An increment of 1200 is reported and returned as 999, while 999 itself passes silently. The
    // stored value returned above is not capped.
    return std::min(increment, kGreatest);
}

} // namespace kib
