/*
 * Keeps the stocks, shares and stocking of a storey consistent with each other. Shares and
 * stocking are derived from reduced areas: the row's part of the storey's reduced area is its
 * share, and the storey's reduced area against its real one is the stocking. Rounded shares seldom
 * add up to 100, so one row takes the difference. Stocks must therefore be settled before the
 * shares, and both before the fellings.
 */
#include "app/forest/stock/storey_stock.h"

#include "app/forest/stock/computing.h"
#include "app/forest/stock/row_stock.h"
#include "app/forest/stock/storey_fellings.h"
#include "platform/core/prompt.h"

namespace kib {

namespace {

/// The code of M_Z_ZASOBY for a stock taken from the yield tables.
constexpr int kAssessedFromTables = 4;

// Positive when the shares fall short of 100, negative when they exceed it.
int MissingShare(const TEtaz& storey)
{
    return 100 - storey.ZastoupeniDrevin();
}

// A row with 0.6 ha out of 1.5 ha gets 40. The caller has to rule out a reduced area of zero.
int ShareByStock(const TDrevina& row, double reducedAreaOfStorey)
{
    return RoundToInt(RedukovanaPlochaDrDleZasoby(row) / reducedAreaOfStorey * 100);
}

void FollowStoreyArea(TDrevina& row)
{
    row.SetBylEditovan(true);
    const TZpZadZas method = ZpZadZasT(row);
    // Without a basal area in the tables there is nothing to relate the entered one to, so the
    // stock is cleared instead of derived.
    if (method == TZpZadZas::DleKrZak && VYCETNI_ZAKLADNATabul(row) <= 0)
        row.FDR_ZAS_HA2 = row.FDR_ZAS_CEL2 = row.FPOCET_KMENU = 0;
    else
        DeriveStock(row, method == TZpZadZas::dleNevim ? TZpZadZas::dleVsHA : method);
}

void DeriveStockingAndShares(TEtaz& storey)
{
    const std::vector<TDrevina*> rows = storey.Rows();
    // Under 0.003 ha the quotients would mean little, so the stocking stays and the shares are
    // merely balanced.
    if (const double reducedArea = RedukovanaPlochaEtDleZasoby(storey); reducedArea >= 0.003) {
        // 1.6 ha of reduced area on a storey of 2 ha gives a stocking of 8 tenths.
        storey.FZAKM = RoundToInt(reducedArea / storey.FETAZ_PS * 10);
        for (TDrevina* row : rows)
            row->FZAST = ShareByStock(*row, reducedArea);
    }
    // Three equal rows are rounded to 33 each and make 99, hence the balancing.
    BalanceOnLargest(rows, &TDrevina::FZAST, 100, &TDrevina::FZAST);
}

/// For a storey with some rows measured and some entered by share.
void DeriveSharesOfMeasuredRows(TEtaz& storey)
{
    const double reducedArea = RedukovanaPlochaEtDleZasoby(storey);
    for (TDrevina* row : storey.Rows()) {
        // A share that was entered is input here and is not derived from the stock.
        if (IsEnteredByShare(*row))
            continue;
        if (reducedArea > 0.001)
            row->FZAST = ShareByStock(*row, reducedArea);
        else
            ShowMessage("V etáži " + row->CeleOznaceni() +
                        " je zpusob zjištění zasob různý od 0, ale SumaZasoby =0");
    }
    if (const int missing = MissingShare(storey); missing != 0) {
        // The storey has rows of both kinds, so this finds one, and it prefers a row entered by
        // share. Its stock is then derived anew, because it depends on the share just changed.
        TDrevina& row = *drevinaVeKtereSeMuzeOpravovatZastoupeni(storey);
        row.FZAST += missing;
        DeriveStock(row, TZpZadZas::dleZast);
    }
}

/// What speaks against adding to the row's share; empty if nothing does.
QString ObjectionToCorrection(TDrevina& row, int missing)
{
    // The gravest objection comes first, as one is reported at a time. A share of 10 with 15 to
    // take away would end at -5.
    if (row.FZAST + missing < 0)
        return "Po přepočtu bude zastoupení dřeviny " + row.GetDR_ZKR() + " záporné.";
    if (std::abs(missing) > 50)
        return QString("Součet zastoupení jednotlivých dřevin je roven %1, a měl by být 100")
            .arg(100 - missing);
    if (IsMarked(row, "ZAST"))
        return "U dřeviny " + row.GetDR_ZKR() + " se bude měnit zastoupení, přestože byla zadána ručně.";
    return {};
}

/// Makes the shares add up to 100, unless the user declines.
bool CorrectShares(TEtaz& storey)
{
    const int missing = MissingShare(storey);
    if (missing == 0)
        return true;
    // Relies on the caller to have turned away a storey without rows.
    TDrevina& row = *drevinaVeKtereSeMuzeOpravovatZastoupeni(storey);
    const QString objection = ObjectionToCorrection(row, missing);
    // A correction that meets no objection is made without asking.
    if (!objection.isEmpty() && Ask({.text = objection + "\nMá se zastoupení přesto změnit?",
                                     .title = "Dotaz na změnu zastoupení."}) != Answer::Yes)
        return false;
    row.FZAST += missing;
    row.SetBylEditovan(true);
    Overrule(row, "ZAST");
    return true;
}

void SpreadOverRows(TEtaz& storey, int stock, int TDrevina::*field, const QString& entered,
                    const QString& derived)
{
    const std::vector<TDrevina*> rows = storey.Rows();
    if (rows.empty())
        return;
    for (TDrevina* row : rows) {
        row->*field = PercentOf(stock, row->FZAST);
        row->SetBarva(entered, clAqua);
        row->SetBarva(derived, clInfoBk);
    }
    int& largest = Greatest(rows, &TDrevina::FZAST)->*field;
    // The largest row takes the rounding difference: a stock of 10 with shares of 34, 33 and 33
    // gives 3, 3 and 3, and the first becomes 4. The lower limit keeps a negative difference from
    // pushing it below zero.
    largest = std::max(0, largest + stock - SumOf(rows, field));
}

} // namespace

void vypoctiZasoby(TEtaz& storey)
{
    for (TDrevina* row : storey.Rows())
        vypoctiZasoby(*row);
}

void upravZasobyZakmZastDleetaz_PS(TEtaz& storey)
{
    if (storey.FETAZ_PS < 0.001)
        return;
    TZpZadZasEt mix = ZpZadZasEt(storey);
    // When the storey's assessment is not the one from tables, a mixed storey is switched to
    // direct entry and handled as such from here on.
    if (mix == TZpZadZasEt::ZastIPrimo && storey.FM_Z_ZASOBY != kAssessedFromTables) {
        upravZpZadZasDleM_Z_ZASOBY(storey);
        mix = TZpZadZasEt::JenPrimo;
    }
    // The rows come first, because the shares and the stocking below are computed from their new
    // stocks. A storey entered purely by share skips both branches and keeps its shares.
    for (TDrevina* row : storey.Rows())
        FollowStoreyArea(*row);
    if (mix == TZpZadZasEt::JenPrimo)
        DeriveStockingAndShares(storey);
    else if (mix == TZpZadZasEt::ZastIPrimo)
        DeriveSharesOfMeasuredRows(storey);
    // The fellings come last, since they build on the stocks of the rows.
    DR_TVPodlePlochy(storey);
    DR_TOPodlePlochy(storey);
}

void VypoctiZastoupeni(TEtaz& storey)
{
    const std::vector<TDrevina*> rows = storey.Rows();
    // A single row without a species has no mixture to work out.
    if (rows.empty() || (rows.size() == 1 && rows.front()->GetDR_ZKR().isEmpty()))
        return;
    const double reducedArea = RedukovanaPlochaEtDleZasoby(storey);
    for (TDrevina* row : rows) {
        // FVolny holds the former share, both to restore it if the user declines and to find out
        // which rows changed.
        row->FVolny = row->FZAST;
        if (reducedArea > 0.00001 && !IsMarked(*row, "ZAST"))
            row->FZAST = ShareByStock(*row, reducedArea);
    }
    const bool accepted = CorrectShares(storey);
    for (TDrevina* row : rows) {
        if (!accepted) {
            row->FZAST = row->FVolny;
        } else if (row->FZAST != row->FVolny) {
            row->SetBylEditovan(true);
            Overrule(*row, "ZAST");
        }
    }
}

TDrevina* drevinaVeKtereSeMuzeOpravovatZastoupeni(TEtaz& storey)
{
    // Tuples compare from left to right and true ranks above false, so the method outweighs the
    // size: a dleZast row with a share of 10 is chosen before a measured one with 70.
    return Greatest(storey.Rows(), [](TDrevina* row) {
        const TZpZadZas method = ZpZadZasT(*row);
        return std::tuple(method == TZpZadZas::dleZastVolne, method == TZpZadZas::dleZast, row->FZAST);
    });
}

void SetEtaz_ZAS_CELKRozpocit(TEtaz& storey, int total)
{
    SpreadOverRows(storey, total, &TDrevina::FDR_ZAS_CEL2, "DR_ZAS_CEL", "DR_ZAS_HA");
    // Without an area the stock per hectare cannot be derived and stays as it was.
    if (storey.FETAZ_PS <= 0)
        return;
    for (TDrevina* row : storey.Rows())
        row->FDR_ZAS_HA2 = RoundToInt(row->FDR_ZAS_CEL2 / storey.FETAZ_PS);
}

void SetEtaz_ZAS_HARozpocit(TEtaz& storey, int perHectare)
{
    SpreadOverRows(storey, perHectare, &TDrevina::FDR_ZAS_HA2, "DR_ZAS_HA", "DR_ZAS_CEL");
    for (TDrevina* row : storey.Rows())
        row->FDR_ZAS_CEL2 = RoundToInt(row->FDR_ZAS_HA2 * storey.FETAZ_PS);
}

double RedukovanaPlochaEtDleZasoby(const TEtaz& storey)
{
    return SumOf(storey.Rows(), [](TDrevina* row) { return RedukovanaPlochaDrDleZasoby(*row); });
}

double RedukovanaPlochaT0(const TEtaz& storey)
{
    return SumOf(storey.Rows(), [](TDrevina* row) { return RedukovanaPlochaDrevT0(*row); });
}

double PocitaneZakmeneniFlo(const TEtaz& storey)
{
    // 1.2 ha of reduced area on 1.5 ha gives 8. Very small storeys give 0, which also avoids
    // dividing by zero.
    return storey.FETAZ_PS >= 0.005 ? RedukovanaPlochaEtDleZasoby(storey) / storey.FETAZ_PS * 10 : 0;
}

} // namespace kib
