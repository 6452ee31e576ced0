/*
 * Carries a storey's thinning, felling and afforestation areas over to the volumes of its rows and
 * to its afforestation records. The setters compare the new area with the stored one, so the old
 * value has to survive until whatever depends on it has been worked out. Rows and records that are
 * changed here are mostly flagged as edited on the way. The last two functions even out the shares
 * and areas of the records against each other.
 */
#include "app/forest/stock/storey_fellings.h"

#include "app/codelists/support/number_helpers.h"
#include "app/forest/stock/computing.h"
#include "app/forest/stock/entry_methods.h"
#include "app/forest/stock/row_fellings.h"
#include "app/forest/stock/series_question.h"

namespace kib {

namespace {

// Methods outside the list need no question. For the others the position in the list picks the
// remembered question, so "5" uses the second one; the list and the array fellingVolumes must keep
// the same length and order.
bool UserWantsFellingVolumes(const TEtaz& storey)
{
    static const QStringList doubtfulMethods = {"4", "5", "6"};
    const QString method = storey.GetTO_ZPUSOB();
    const qsizetype index = doubtfulMethods.indexOf(method);
    return index < 0 || RememberedAnswers.fellingVolumes[index].Ask(
                            "Dotaz na výpočet kubíků těžby .",
                            "Etaž :" + storey.CeleOznaceni() +
                                "\nMají se vypočítat kubíky těžby je-li způsob těžby " + method + "?");
}

// A group without an area does not count as covered, even when the felling area is zero too.
bool CoversGroup(double fellingArea, double groupArea, int decimals)
{
    return groupArea > 0 && StejneNaDesetinna(decimals, groupArea, fellingArea);
}

// With 300 per hectare, 0.5 ha felled outright and 1 ha of which 20 percent is felled, this gives
// 150 + 60 = 210.
int VolumeFelledOn(double area, const TEtaz& storey, const TDrevina& row)
{
    return RoundToInt(row.FDR_ZAS_HA2 * area + row.FDR_ZAS_HA2 * storey.FTBH_P * storey.FProcentoTBH / 100);
}

int AfforestationShares(const TEtaz& storey)
{
    return SumOf(storey.Afforestations(), &TZalesneni::FZAL_DR_P);
}

// Must run while the storey still has its old felling area. If 1 ha was afforested after a felling
// of 2 ha, a new felling of 3 ha makes it 1.5 ha; where there was no felling area to compare with,
// the new one is taken whole.
void FollowFellingWithAfforestation(TEtaz& storey, double fellingArea)
{
    const bool isAfterFelling = storey.FZAL_DRUH == u"3";
    const double afforested = storey.GetZAL_P();
    if (!isAfterFelling || !IsPlain(storey, "ZAL_P_VOQ") || afforested <= kSmallestArea)
        return;
    SetZAL_P(storey, storey.FTO_P > kSmallestArea
                         ? RoundToDecimals(fellingArea * (afforested / storey.FTO_P), 2)
                         : fellingArea);
    SetZAL_P_VOQ(storey, storey.GetZAL_P());
}

} // namespace

void DR_TVPodlePlochy(TEtaz& storey)
{
    for (TDrevina* row : storey.Rows())
        vypoctiTVDleZpZadTV(*row);
}

void DR_TOPodlePlochy(TEtaz& storey)
{
    // A "no" leaves the volumes of the rows as they are.
    if (!UserWantsFellingVolumes(storey))
        return;
    const bool fellsAll = CoversGroup(storey.FTO_P, GroupAreaOf(storey), 2);
    for (TDrevina* row : storey.Rows()) {
        if (fellsAll && !IsMarked(*row, "DR_TO"))
            Update(*row, row->FDR_TO2, row->FDR_ZAS_CEL2);
        if (storey.FTO_P > kSmallestArea)
            dopoctiTO(*row);
    }
}

void DoplnDR_TOPoTBH(TEtaz& storey)
{
    for (TDrevina* row : storey.Rows()) {
        if (IsPlain(*row, "DR_TO"))
            row->FDR_TO2 = VolumeFelledOn(storey.FTO_P, storey, *row);
        row->SetBylEditovan(true);
    }
}

void SetTV_P_VOQ(TEtaz& storey, double area)
{
    // An unchanged area returns early, so the rows are not flagged as edited for nothing.
    if (area == storey.FTV_P)
        return;
    storey.FTV_P = area;
    for (TDrevina* row : storey.Rows()) {
        vypoctiTVDleZpZadTV(*row);
        row->SetBylEditovan(true);
    }
}

void SetTO_P_VOQ(TEtaz& storey, double area)
{
    if (area == storey.FTO_P)
        return;
    FollowFellingWithAfforestation(storey, area);
    const double groupArea = GroupAreaOf(storey);
    for (TDrevina* row : storey.Rows()) {
        if (!IsPlain(*row, "DR_TO"))
            continue;
        const int stock = row->FDR_ZAS_CEL2;
        // A felling of the whole group takes the stock itself, as the product of area and rounded
        // stock per hectare could miss it slightly.
        const int volume = CoversGroup(area, groupArea, 3) ? stock : VolumeFelledOn(area, storey, *row);
        // The stock is the upper limit as long as the area stays within the group's, give or take
        // 0.01 ha; beyond that the computed volume stands.
        row->FDR_TO2 = area < groupArea + 0.01 ? std::min(volume, stock) : volume;
        row->SetBylEditovan(true);
    }
    storey.FTO_P = area;
}

void SetTO_P_ZAL(TEtaz& storey, double area)
{
    // Compared before the felling area is overwritten, because the old one decides whether the
    // afforestation goes along.
    if (StejneNaDesetinna(3, storey.GetZAL_P(), storey.FTO_P))
        SetZAL_P(storey, area);
    storey.FTO_P = area;
}

void SetZAL_P(TEtaz& storey, double area)
{
    if (!storey.Afforestations().empty())
        storey.ZalesneniMN()->SetPlochaZalesneni(area);
}

double GetZAL_P_VOQ(const TEtaz& storey)
{
    return storey.FZAL_P_VOQ > 0.001 ? storey.FZAL_P_VOQ : storey.GetZAL_P();
}

void SetZAL_P_VOQ(TEtaz& storey, double area)
{
    storey.FZAL_P_VOQ = area;
    const int shares = AfforestationShares(storey);
    if (shares == 100)
        SetZAL_P(storey, area);
    // Shares that add up to less than 100 leave part of the area unassigned: of 2 ha, shares of 50
    // and 30 take 1 ha and 0.6 ha.
    if (shares == 0 || shares >= 100)
        return;
    for (TZalesneni* record : storey.Afforestations()) {
        // The former area is kept for the comparison, so that a record is flagged only if it
        // differs at three decimals.
        const double before = std::exchange(record->FZAL_P, AreaShare(area, record->FZAL_DR_P));
        if (!StejneNaDesetinna(3, before, record->FZAL_P))
            record->SetBylEditovan(true);
    }
}

void upravProcentoZalesneni(TEtaz& storey)
{
    TZalesneni* largest = Greatest(storey.Afforestations(), &TZalesneni::FZAL_DR_P);
    if (!largest || !StejneNaDesetinna(3, storey.GetZAL_P(), GetZAL_P_VOQ(storey)))
        return;
    // Shares of 50 and 40 lack 10, so the largest becomes 60. Shares that come to more than 100
    // reduce it instead.
    largest->FZAL_DR_P += 100 - AfforestationShares(storey);
    largest->SetBylEditovan(true);
}

void upravPlochuZalesneni(TEtaz& storey)
{
    const double missing = GetZAL_P_VOQ(storey) - storey.GetZAL_P();
    // Shares of 100 also mean that there is at least one record, so the pointer below is not null.
    if (AfforestationShares(storey) != 100 || missing == 0)
        return;
    TZalesneni* largest = Greatest(storey.Afforestations(), &TZalesneni::FZAL_P);
    largest->FZAL_P += missing;
    largest->SetBylEditovan(true);
}

} // namespace kib
