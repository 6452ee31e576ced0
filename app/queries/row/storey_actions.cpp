/*
 * Publishes, by name, the row's actions that recompute a storey's figures: stocks and thinnings,
 * site indices, areas and stocking, values taken from the management set, and afforestation. Cell
 * colours carry the state that steers much of this: a marked cell was entered by hand, so it can
 * be the source of a derivation, or is overruled or replaced only after a question. Pairs such as
 * area and share derive each way, depending on which cell is marked. PublishStoreyActions at the
 * end binds the functions to their names.
 */
#include "app/codelists/books/code_books.h"
#include "app/forest/areas/group_areas.h"
#include "app/forest/planning/ameliorating_share.h"
#include "app/forest/stock/row_fellings.h"
#include "app/forest/stock/row_stock.h"
#include "app/forest/stock/storey_fellings.h"
#include "app/forest/stock/storey_stock.h"
#include "app/queries/row/row_properties.h"

/// The actions that recompute the current storey. They decide when the computations run and on which rows.
namespace kib {
namespace {

using Row = TLHCPrezCele;

/// 0 of nothing.
int Percentage(double part, double whole)
{
    // Scales to percent and rounds: 30 of 120 gives 25. A zero or negative whole gives 0 instead
    // of a division, and a part larger than the whole gives more than 100.
    return whole > 0 ? RoundToInt(part / whole * 100) : 0;
}

// The member pointer picks which volume is read and written, so one function serves both the
// per-hectare and the total thinning.
void StoreVolume(TDrevina& species, int TDrevina::*volume, int value)
{
    // An equal value is not written, so recomputing to the same figure does not mark the species
    // as edited.
    if (species.Volume(volume) != value) {
        species.SetVolume(volume, value);
        species.SetBylEditovan(true);
    }
}

/// Notes every cell but the entered one as computed.
void KeepOnlyMark(TDrevina& species, std::span<const QString> cells, const QString& entered)
{
    // The entered cell keeps its colour and so stays recognisable as the source for the next
    // derivation.
    for (const QString& cell : cells) {
        if (cell != entered)
            Paint(species, cell, clInfoBk);
    }
}

/// For each row in which one of some dependent cells was entered by hand.
RowAction DerivingFrom(const QString& entered, std::span<const QString> cells, void (*derive)(TDrevina&))
{
    // The name is copied into the action, but the span still points at the caller's array, which
    // therefore has to outlive the published action.
    return [=](Row& row) {
        const TEtaz* storey = row.IfPresent<TEtaz>();
        if (!storey)
            return;
        for (TDrevina* species : storey->Rows()) {
            // Species whose source cell was not entered by hand are left alone, both values and
            // colours.
            if (IsMarked(*species, entered)) {
                derive(*species);
                // Repainting comes after the derivation, so the dependent cells end up with the
                // computed colour whatever the derivation did to them.
                KeepOnlyMark(*species, cells, entered);
            }
        }
    };
}

// Thinnings and stocks.

void DeriveThinnings(TEtaz& storey)
{
    for (TDrevina* species : storey.Rows())
        vypoctiTVDleZpZadTV(*species);
}

void ThinningFromHectare(TDrevina& species)
{
    // The per-hectare volume is the source here. With 30 per hectare, a thinning area of 2.5 and a
    // stock of 200 per hectare, the total becomes 75 and the percentage 15.
    const int perHectare = species.Volume(&TDrevina::FN_ObjemHaTV2);
    StoreVolume(species, &TDrevina::FDR_TV2, RoundToInt(perHectare * StoreyOf(species).thinningArea));
    Store(species, &TDrevina::FN_ProcentoTV, Percentage(perHectare, species.GetDR_ZAS_HA()));
}

void ThinningFromTotal(TDrevina& species)
{
    // The reverse direction: a total of 75 on an area of 2.5 gives 30 per hectare, and against a
    // total stock of 500 gives 15 percent.
    const double area = StoreyOf(species).thinningArea;
    // An area of 0.001 or less counts as none and gives 0, which avoids dividing by zero or by
    // next to nothing.
    StoreVolume(species, &TDrevina::FN_ObjemHaTV2, area > 0.001 ? RoundToInt(species.GetDR_TV() / area) : 0);
    Store(species, &TDrevina::FN_ProcentoTV, Percentage(species.GetDR_TV(), species.GetDR_ZAS_CEL()));
}

void ShareFromStock(TDrevina& species)
{
    Store(species, &TDrevina::FZAST, ZastoupenizRedukPl(species));
}

void ComputeCurrentStock(TEtaz& storey)
{
    // Works on the list's current species, so a caller that wants a particular one must make it
    // current first. Without any species nothing happens.
    if (TDrevina* species = CurrentOrFirst(storey.DrevinaMN())) {
        vypoctiZasoby(*species);
        dopoctiTO(*species);
        vypoctiTVDleZpZadTV(*species);
    }
}

void ComputeStockOfDiameterClasses(TEtaz& storey)
{
    if (TDrevina* species = CurrentOrFirst(storey.DrevinaMN())) {
        // The diameter class step runs before the general stock computation. Unlike
        // ComputeCurrentStock, this leaves out the two follow-up steps for fellings and thinnings.
        Zasoba_z_TL_ST(*species);
        vypoctiZasoby(*species);
    }
}

void ComputeAllStocks(TEtaz& storey)
{
    for (TDrevina* species : storey.Rows()) {
        // ComputeCurrentStock takes the current species, so each must be selected before the call.
        // The last species stays selected afterwards.
        storey.DrevinaMN()->SetAktualniPrvek(species);
        // A species with conflicting colours is only reported; its stock is not recomputed, and
        // the loop goes on with the next.
        if (KonfliktBarevVZasobach(*species))
            OzviSeNaKonfliktBarev(*species);
        else
            ComputeCurrentStock(storey);
    }
}

// Site indices.

void ComputeSiteIndex(TDrevina& species)
{
    if (const int computed = species.BON_AVypoctena(); computed != species.FBON_A)
        Assign(species, "BON_A", computed);
}

void AskAndComputeSiteIndex(TDrevina& species)
{
    // The comparison comes first, so the user is asked only when the computed index would really
    // change the entered one.
    if (species.BON_AVypoctena() == species.FBON_A ||
        !UserAgrees("Mám u dřeviny " + species.GetDR_ZKR() +
                    "znovu vypočítat bonitu, přestože byla zadána ručně?"))
        return;
    ComputeSiteIndex(species);
    // White removes the mark of a manual entry, so ComputeAllSiteIndices will not ask about this
    // species again. After a refusal both value and colour stay.
    Paint(species, "BON_A", clWhite);
}

void ComputeAllSiteIndices(Row& row)
{
    TEtaz& storey = *row.Always<TDrevina>().OwnerEtaz();
    for (TDrevina* species : storey.Rows()) {
        storey.DrevinaMN()->SetAktualniPrvek(species);
        // Aqua means entered by hand, and only such an index needs consent; the others are
        // recomputed silently.
        if (species->GetBarva("BON_A") == clAqua)
            AskAndComputeSiteIndex(*species);
        else
            ComputeSiteIndex(*species);
    }
}

// Areas and stocking.

void FollowStoreyArea(TEtaz& storey)
{
    // Shared last step of both directions between area and share, run once the storey's area is
    // settled.
    upravZasobyZakmZastDleetaz_PS(storey);
    ETAZ_PPzPSK_PdleKZL(*storey.OwnerPorostniSkupina());
}

void AreaFromShare(TEtaz& storey)
{
    // Acts only if the share was the cell entered by hand. ShareFromArea tests the other cell, and
    // each overrules its counterpart before storing it.
    if (!IsMarked(storey, "PODIL_ET"))
        return;
    Overrule(storey, "ETAZ_PS");
    Store(storey, &TEtaz::FETAZ_PS, AreaShare(GroupAreaOf(storey), storey.FPODIL_ET));
    FollowStoreyArea(storey);
}

void ShareFromArea(TEtaz& storey)
{
    if (!IsMarked(storey, "ETAZ_PS"))
        return;
    // Without a group area the share keeps its value, since Percentage would turn it into 0.
    // Otherwise 1.5 of 6 gives 25. The follow-up runs either way.
    if (const double groupArea = GroupAreaOf(storey); groupArea > 0) {
        Overrule(storey, "PODIL_ET");
        Store(storey, &TEtaz::FPODIL_ET, Percentage(storey.FETAZ_PS, groupArea));
    }
    FollowStoreyArea(storey);
}

void ComputeStocking(TEtaz& storey)
{
    if (storey.OwnerPorost()->FVyb_Les == u"A")
        return;
    const int computed = storey.GetPropertyLongIntByName("PocitaneZakmeneniInt");
    // Either match is enough to keep the stored stocking: the same computed figure, or a stock
    // computed from it that already equals the storey's total.
    if (computed == storey.FZAKM ||
        storey.GetPropertyLongIntByName("EtazZAS_CELzeZASTaZAKM") == storey.Etaz_ZAS_CELK())
        return;
    Store(storey, &TEtaz::FZAKM, computed);
    if (IsMarked(storey, "ZAKM"))
        PipniAZobraz("Zakmenění bylo zadáno ručně, ale neodpovídá vypočítanému, bude změněno.");
    Overrule(storey, "ZAKM");
    ETAZ_PPzPSK_PdleKZL(*storey.OwnerPorostniSkupina());
}

void DefaultToAssessmentByShare(TEtaz& storey)
{
    // A zero entered by hand is a decision and stays; only an untouched zero gets the default.
    if (storey.FM_Z_ZASOBY == 0 && !IsMarked(storey, "M_Z_ZASOBY"))
        Store(storey, &TEtaz::FM_Z_ZASOBY, 4);
}

void DefaultToHighForest(TEtaz& storey)
{
    if (IsBlank(storey.FHOSP_TV) && !IsMarked(storey, "HOSP_TV"))
        Store(storey, &TEtaz::FHOSP_TV, "V");
}

// What the management set gives.

void FillMinimumShare(TEtaz& storey)
{
    if (IsMarked(storey, "MZDs")) {
        // Refusing leaves the value and its mark as they were. Unmarked storeys are filled without
        // a question.
        if (!UserAgrees("V etáži už je MZD zadáno ručně.\nMám jej zrušit a navrhnout dle PHS?"))
            return;
        Paint(storey, "MZDs", clWhite);
    }
    if (!MusiBytMZD(storey))
        Assign(storey, "MZDs", "");
    else if (const int required = MZDDleHS(storey); required != storey.GetPropertyLongIntByName("MZDi"))
        Store(storey, &TEtaz::FMZD, required);
}

/// Also makes it the current one of the list.
const TCisHs* SelectManagementSet(TEtaz& storey)
{
    TCisHs* set = storey.ManagementSet();
    if (TCiselZarno* books = CodeBooksOf(storey))
        books->cisHsMN()->SetAktualniPrvek(set);
    // May be null when the storey has no management set, so callers must test it.
    return set;
}

void FillRotation(TEtaz& storey)
{
    const TCisHs* set = SelectManagementSet(storey);
    // The fields are written directly, hence the explicit edited flag below, which is set even if
    // nothing changed. Without a management set all three become 0.
    storey.FOBMYTI = set ? set->FOBMYTI : 0;
    storey.FOBN_DOBA = set ? set->FOBN_DOBA : 0;
    storey.FPOC_OBNOVY = set ? set->POC_OBNOVY() : 0;
    storey.SetBylEditovan(true);
}

void FillManagementMethod(TEtaz& storey)
{
    const TCisHs* set = SelectManagementSet(storey);
    // The value belongs to the group, so filling it from one storey changes it for all storeys of
    // that group. Without a management set it is 1.
    storey.OwnerPorostniSkupina()->FHOSP_ZP = set ? set->FHOSP_ZP : 1;
}

// Afforestation.

void PlantedAreaFromShare(TZalesneni& record)
{
    const double area = AreaShare(GetZAL_P_VOQ(*record.OwnerEtaz()), record.FZAL_DR_P);
    // Compares at two decimals, so a stored 1.254 counts as equal to 1.25 and is not rewritten.
    if (RoundToDecimals(record.FZAL_P, 2) != area)
        Store(record, &TZalesneni::FZAL_P, area);
}

void PlantedShareFromArea(TEtaz& storey)
{
    const double whole = GetZAL_P_VOQ(storey);
    // Checked before the current record is fetched, so a storey without afforestation or without
    // area is left untouched.
    if (storey.Afforestations().empty() || whole <= 0)
        return;
    TZalesneni& record = *storey.ZalesneniMN()->AktualniPrvekVzdy();
    Store(record, &TZalesneni::FZAL_DR_P, Percentage(record.FZAL_P, whole));
}

} // namespace

void PublishStoreyActions(RowPublisher& p)
{
    // One action for each stock cell except the first, which subspan skips; the array must hold at
    // least one cell. The action's name is the prefix followed by the cell's name.
    for (const QString& cell : std::span(kStockCells).subspan(1))
        PublishActions(p, {{"DopoctiPo" + cell, DerivingFrom(cell, kStockCells, ShareFromStock)}});
    PublishActions(
        p, {
               {"DopoctiTV", OnPresent(DeriveThinnings)},
               {"DopoctiDRTV_Proc", DerivingFrom("N_ObjemHaTV", kThinningCells, ThinningFromHectare)},
               {"DopoctiTVHa_Proc", DerivingFrom("DR_TV", kThinningCells, ThinningFromTotal)},
               {"VypoctiZasoby", On(ComputeCurrentStock)},
               {"Zasoba_z_TL_ST", On(ComputeStockOfDiameterClasses)},
               {"VypoctiVsechnyZasobyvEtazi", On(ComputeAllStocks)},
               {"vypoctiDR_TOPoTBH", On(DoplnDR_TOPoTBH)},
               {"VypoctiBonA", On(ComputeSiteIndex)},
               {"ZeptejSeAVypoctiBonA", On(AskAndComputeSiteIndex)},
               {"ZeptejSeAVypoctiVsechnyBonAvEtazi", ComputeAllSiteIndices},
               {"VypoctiZastoupeni", On(VypoctiZastoupeni)},
               {"VypoctiParcialniPlochy", OnPresent(ETAZ_PPzPSK_PdleKZL)},
               {"VypoctiZakmeneni", On(ComputeStocking)},
               {"DoplnEtaz_PS",
                On<TEtaz>([](TEtaz& storey) { Store(storey, &TEtaz::FETAZ_PS, GroupAreaOf(storey)); })},
               {"DoplnEtaz_PSDlePODIL_ET", On(AreaFromShare)},
               {"DoplnPODIL_ETdleETAZ_PS", On(ShareFromArea)},
               {"M_Z_ZASOBYVypln4", On(DefaultToAssessmentByShare)},
               {"HOSP_TVnaV", On(DefaultToHighForest)},
               {"DoplnMZD", On(FillMinimumShare)},
               {"VypoctiHospSoub", On(VypoctiHospSoub)},
               {"VypoctiObmytiObnDobu", On(FillRotation)},
               {"VypoctiHOSP_ZP", On(FillManagementMethod)},
               {"SpoctiZAL_P", OnPresent(PlantedAreaFromShare)},
               {"DopoctiZAL_DR_P", On(PlantedShareFromArea)},
               {"UpravPlochyZalesneni", OnPresent(upravPlochuZalesneni)},
               {"UpravProcentaZalesneni", OnPresent(upravProcentoZalesneni)},
           });
}

} // namespace kib
