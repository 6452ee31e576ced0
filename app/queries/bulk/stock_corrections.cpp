// Corrections of the growing stock by fixed rules.

#include "app/codelists/mensuration/species.h"
#include "app/codelists/mensuration/volumes.h"
#include "app/codelists/tables/table_adaptor.h"
#include "app/forest/stock/increments.h"
#include "app/forest/stock/row_stock.h"
#include "app/forest/tree/publishing.h"
#include "app/queries/bulk/changes.h"
#include "app/queries/bulk/fill_ins.h"

namespace kib {
namespace {

/// Oak in coppice has a yield table of its own.
void DoplnVymlDub(TOddeleni& compartment)
{
    for (TDrevina* row : compartment.Rows()) {
        const TEtaz& storey = *row->OwnerEtaz();
        const QString species = BezMezer(row->GetDR_ZKR());
        // Only rows of DB or DBZ in storeys with FHOSP_TV "N" go on; the rest keep their stocks.
        if (storey.FHOSP_TV != u"N" || (species != u"DB" && species != u"DBZ"))
            continue;
        const int tableStock = HodnotaVymladkuDubu(storey.FVEK, row->FVYSKA);
        // The share is in per cent and the stocking in tenths. A table stock of 200 with a share
        // of 50 and a stocking of 8 gives 200 * 0.5 * 0.8 = 80 per hectare.
        const double perHectare = tableStock * (row->FZAST / 100.0) * (storey.FZAKM / 10.0);
        Assign(*row, "ZAS_TAB_HA", tableStock);
        Assign(*row, "DR_ZAS_HA", RoundToInt(perHectare));
        // The total comes from the unrounded value: 80.4 per hectare on 10 ha gives 804, although
        // 80 is stored above.
        Assign(*row, "DR_ZAS_CEL", RoundToInt(perHectare * storey.FETAZ_PS));
    }
}

void ReduceStocks(TOddeleni& compartment, const QHash<QString, double>& reductions)
{
    for (TDrevina* row : compartment.Rows()) {
        // A species that is not in the table yields 0, which ends the condition, so its row is not
        // written at all.
        if (const double reduction = reductions.value(BezMezer(row->GetDR_ZKR()))) {
            // The figure is the part taken away: 0.4 turns 100 into 60. It is taken from the
            // present stock, so a second run would turn 60 into 36.
            Assign(*row, "DR_ZAS_HA", RoundToInt(row->GetDR_ZAS_HA() * (1 - reduction)));
            Assign(*row, "DR_ZAS_CEL", RoundToInt(row->GetDR_ZAS_CEL() * (1 - reduction)));
        }
    }
}

void UberZasobyvZone2AB(TOddeleni& compartment)
{
    ReduceStocks(compartment, {{"SM", 0.4}, {"JD", 0.9}, {"BO", 0.6}, {"BK", 0.8}});
}

void UberZasobyvZone2C(TOddeleni& compartment)
{
    ReduceStocks(compartment, {{"SM", 0.2}, {"JD", 0.9}, {"BO", 0.6}, {"BK", 0.7}});
}

void VypZasobaDleTVL(TOddeleni& compartment, TMujTFDQueryTTable* stocks)
{
    for (TPorostniSkupina* group : compartment.Groups()) {
        // The stock is looked up by the stand's designation, so all groups of a stand that have
        // storeys get the same value. Groups without storeys keep theirs.
        if (!group->Storeys().empty())
            Store(*group, &TPorostniSkupina::FPRIB_VZD,
                  PrictiKuru(ZasobaDleTVL(stocks, group->OwnerPorost()->FPOR), "SM"));
    }
}

void DoplnCBPdoFDR_CBP(TOddeleni& compartment)
{
    for (TDrevina* row : compartment.Rows())
        Store(*row, &TDrevina::FDR_CBP, GetDR_CBP(*row));
}

} // namespace

void RegisterStockCorrections()
{
    Publisher<TOddeleni>::Extend([](Publisher<TOddeleni>& p) {
        p.Method("DoplnVymlDub", DoplnVymlDub);
        p.Method("UberZasobyvZone2AB", UberZasobyvZone2AB);
        p.Method("UberZasobyvZone2C", UberZasobyvZone2C);
        p.Method("VypZasobaDleTVL", VypZasobaDleTVL, {"VTB_ZasTVL"});
        p.Method("DoplnCBPdoFDR_CBP", DoplnCBPdoFDR_CBP);
    });
}

} // namespace kib
