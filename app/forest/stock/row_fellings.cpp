/*
 * Works out how much of a species row is cut. The proposed thinning starts from one table
 * percentage, which is then applied to the row's stock or diameter, and nothing is stored. The two
 * procedures at the end do write to the row, through Update, and take the cell marks into account
 * so that an entered volume is kept.
 */
#include "app/forest/stock/row_fellings.h"

#include "app/codelists/mensuration/felling_percentages.h"
#include "app/codelists/settings/decree_settings.h"
#include "app/forest/stock/computing.h"
#include "app/forest/stock/entry_methods.h"
#include "platform/core/numbers.h"

namespace kib {

namespace {

// In hectares. A smaller thinning area is not divided by, and the volume per hectare becomes 0.
constexpr double kNoThinningArea = 0.001;

QChar SiteLetterOf(const TDrevina& row)
{
    const TPorostniSkupina* group = row.OwnerTypu<TPorostniSkupina>();
    // The second character of FLT, or a blank if there is no group or the text is too short.
    return group && group->FLT.size() >= 2 ? group->FLT[1] : u' ';
}

} // namespace

int SpocteneN_ProcentoTV(const TDrevina& row)
{
    const StoreyFigures storey = StoreyOf(row);
    return SpoctiProcentoTV(row.GetDR_ZKR(), storey.stocking, storey.age,
                            PhsSwitches.ZasetrovatHodnotnePrimesy, SiteLetterOf(row), row.FBON_A,
                            SaturatedInt(100 - qint64(row.FZAST)), row.FZAST);
}

int SpocteneN_ObjemHaTV(const TDrevina& row)
{
    return PercentOf(row.GetDR_ZAS_HA(), SpocteneN_ProcentoTV(row));
}

int SpocteneDR_TV(const TDrevina& row)
{
    return PercentOf(row.GetDR_ZAS_CEL(), SpocteneN_ProcentoTV(row));
}

int PrumerTloustTVzeSpoctenehoProcentaTV(const TDrevina& row)
{
    return row.ThinnedDiameter(SpocteneN_ProcentoTV(row) / 100.0);
}

int KontrolniN_ObjemHaTV(const TDrevina& row)
{
    if (row.FZpZadTV == u"1")
        return PercentOf(row.GetDR_ZAS_HA(), row.FN_ProcentoTV);
    // Text other than "1" and "3", blank included, gives the stored volume per hectare.
    if (row.FZpZadTV != u"3")
        return row.Volume(&TDrevina::FN_ObjemHaTV2);
    const double area = StoreyOf(row).thinningArea;
    return area < kNoThinningArea ? 0 : RoundToInt(row.GetDR_TV() / area);
}

void vypoctiTVDleZpZadTV(TDrevina& row)
{
    const TZpZadTV method = MarkedThinningMethod(row);
    // Stored at once, so that later readers of the stored method agree with the marks.
    SetZpZadTVT(row, method);
    const double area = StoreyOf(row).thinningArea;
    const int stock = row.FDR_ZAS_HA2;

    // The volume per hectare links the other two.
    if (method == TZpZadTV::TVDleProc)
        Update(row, row.FN_ObjemHaTV2, PercentOf(stock, row.FN_ProcentoTV));
    else if (method == TZpZadTV::TVDleCEL)
        Update(row, row.FN_ObjemHaTV2, area > kNoThinningArea ? RoundToInt(row.FDR_TV2 / area) : 0);

    // Relies on the volume per hectare written just above. A stock of 200 with 15 percent on 2 ha
    // gives 30 per hectare and 60 in total; a total of 90 on 3 ha gives 30 and then 15 percent.
    // The value that was entered is never rewritten.
    if (method != TZpZadTV::TVDleProc)
        Update(row, row.FN_ProcentoTV, stock > 0 ? RoundToInt(100.0 * row.FN_ObjemHaTV2 / stock) : 0);
    if (method != TZpZadTV::TVDleCEL)
        Update(row, row.FDR_TV2, RoundToInt(row.FN_ObjemHaTV2 * area));
}

void dopoctiTO(TDrevina& row)
{
    // A row without cell marks is neither marked nor plain, so its volume changes just when the
    // stored method follows the area.
    const bool mayChange = FellingFollowsArea(row) ? !IsMarked(row, "DR_TO") : IsPlain(row, "DR_TO");
    const double groupArea = GroupAreaOf(row);
    // A stock of 600 in a group of 4 ha with 1 ha to fell gives 150. Without a group area the old
    // volume stays.
    if (mayChange && groupArea > 0)
        Update(row, row.FDR_TO2, RoundToInt(row.FDR_ZAS_CEL2 / groupArea * StoreyOf(row).fellingArea));
}

} // namespace kib
