/*
 * Recomputes a storey as if it were younger, less stocked or lower. Each scenario changes the age,
 * the stocking or the heights in place, then takes the stocks from the tables and scales the
 * fellings to them. The storey's former values are overwritten, so a caller that still needs them
 * must keep them.
 */
#include "app/forest/stock/scenarios.h"

#include "app/codelists/mensuration/site_index.h"
#include "app/forest/planning/proposals.h"
#include "app/forest/stock/computing.h"
#include "app/forest/stock/row_stock.h"

namespace kib {

namespace {

constexpr int kYoungestFelled = 80;

void TakeStockFromTables(TDrevina& row)
{
    // Both are read before the stock is overwritten, because the fellings are scaled by new over
    // old stock: when 200 falls to 150, a thinning of 40 becomes 30.
    const int before = row.GetDR_ZAS_CEL();
    const bool wasClearCut = row.GetDR_TO() == before;
    row.SetVolume(&TDrevina::FDR_ZAS_HA2, VypoctenaDR_ZAS_HAzTabulek(row));
    row.SetVolume(&TDrevina::FDR_ZAS_CEL2, VypoctenaDR_ZAS_CELzTabulekDleETAZ_PS(row));
    row.FPOCET_KMENU = POCET_KMENUVypocteny(row);
    row.FVYCETNI_ZAKLADNA = BasalAreaByShare(row);

    const int stock = row.GetDR_ZAS_CEL();
    const auto scaled = [&](double volume) { return before > 0 ? RoundToInt(volume * stock / before) : 0; };
    const auto withinStock = [&](int volume) { return std::max(0, std::min(volume, stock)); };
    row.SetVolume(&TDrevina::FDR_TO2, withinStock(wasClearCut ? stock : scaled(row.GetDR_TO())));
    row.SetVolume(&TDrevina::FDR_TV2, withinStock(scaled(row.GetDR_TV())));
    row.SetVolume(&TDrevina::FN_ObjemHaTV2, scaled(row.Volume(&TDrevina::FN_ObjemHaTV2)));
}

void RecomputeAndSpareYoung(TEtaz& storey)
{
    vypoctiZasoby_A_UberTezbuProZamot(storey);
    // Comes after the recomputation, which writes the fellings anew.
    if (storey.FVEK < kYoungestFelled)
        ZrusTezbu(storey);
}

// 33 becomes 28, 29 becomes 25 and 21 becomes 18, while 20 stays.
int Lowered(int height)
{
    if (height > 32)
        return height - 5;
    if (height > 28)
        return height - 4;
    return height > 20 ? height - 3 : height;
}

} // namespace

void vypoctiZasoby_A_UberTezbuProZamot(TEtaz& storey)
{
    for (TDrevina* row : storey.Rows())
        TakeStockFromTables(*row);
}

void UpravVek1(TEtaz& storey)
{
    if (storey.FVEK <= 50)
        return;
    storey.FVEK -= 30;
    // The site index is kept, so the height becomes the one it gives at the reduced age.
    for (TDrevina* row : storey.Rows())
        row->FVYSKA = RoundToInt(VyskaDleDreviny(row->GetDR_ZKR(), row->FBON_A, storey.FVEK));
    RecomputeAndSpareYoung(storey);
}

void UpravZakm(TEtaz& storey)
{
    if (storey.FZAKM < 4)
        return;
    --storey.FZAKM;
    RecomputeAndSpareYoung(storey);
}

void UpravVysky1(TEtaz& storey)
{
    for (TDrevina* row : storey.Rows()) {
        row->FVYSKA = Lowered(row->FVYSKA);
        if (!row->VyskaAVekVPoradku())
            UpravVek1(storey);
        // Needs the lowered height and the age, which may just have changed.
        row->SetBON_A(row->BON_AVypoctena());
    }
    vypoctiZasoby_A_UberTezbuProZamot(storey);
}

} // namespace kib
