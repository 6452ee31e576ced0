/*
 * Computes the stock, basal area and number of stems of a species row, and keeps these values
 * consistent with the one that was entered. The table functions look up values for a pure, fully
 * stocked hectare, and ByShare scales them to the row. StockDerivation then writes the dependent
 * fields in an order in which each step reads what the step before has stored. The check functions
 * recompute a stock from the stored method without writing to the row, and the last functions
 * serve import, diameter classes and a code table.
 */
#include "app/forest/stock/row_stock.h"

#include "app/codelists/mensuration/species.h"
#include "app/codelists/mensuration/volumes.h"
#include "app/codelists/tables/lookups.h"
#include "app/forest/stock/computing.h"
#include "platform/core/error.h"
#include "platform/core/numbers.h"
#include "platform/core/prompt.h"

namespace kib {

namespace {

/// Areas and table values up to these count as none.
constexpr double kNoArea = 0.00001;
constexpr double kNoTableValue = 0.0001;

/// What the tables of one method of assessment give for a row.
struct TableValues {
    // Like the basal area, per hectare of a pure, fully stocked stand. It is already rounded to
    // whole cubic metres.
    int stock;
    double basalArea;
};

YieldValues YieldOf(const TDrevina& row)
{
    return TabulkoveHodnotyDreviny(row.GetDR_ZKR(), row.FVYSKA, row.FTLOUSTKA);
}

/// The row's part of a value of the pure, fully stocked stand. Dividing last keeps exact halves exact.
double ByShare(const TDrevina& row, double fullValue)
{
    // Stocking is in tenths and the share in percent, hence the 1000. A full value of 300 at
    // stocking 8 and share 50 gives 120.
    return fullValue * StoreyOf(row).stocking * row.FZAST / 1000;
}

int TotalByShare(const TDrevina& row, int tableStock)
{
    // The part per hectare goes in unrounded. With a table stock of 301, stocking 7, share 50 and
    // 4 ha, 105.35 gives a total of 421, where the rounded 105 would give 420.
    return RoundToInt(ByShare(row, tableStock) * StoreyOf(row).area);
}

/// The steps from one stock value of a row to another. All are over bark.
class StockDerivation {
public:
    StockDerivation(TDrevina& row, TableValues tables) : row_(row), tables_(tables), area_(StoreyOf(row).area)
    {
    }

    // The method names the value that is taken as given; the branches derive other fields from it
    // and do not write it back. With dleNevim nothing changes.
    void From(TZpZadZas method)
    {
        switch (method) {
        case TZpZadZas::dleZast:
        case TZpZadZas::dleZastVolne:
            return FromShare();
        case TZpZadZas::dleVsHA:
            return FromStockPerHectare();
        case TZpZadZas::dleVsCel:
            return FromTotal();
        case TZpZadZas::DleKmenu:
            return FromStems();
        case TZpZadZas::DleKrZak:
            return FromBasalArea();
        case TZpZadZas::dleVyb_LesBradlin:
            // Without an area the division is by 1, so the stock per hectare takes on the total.
            // Stems and basal area are left alone.
            return SetPerHectare(row_.FDR_ZAS_CEL2 / (HasArea() ? area_ : 1));
        case TZpZadZas::dleNevim:
            return;
        }
    }

private:
    void FromShare()
    {
        SetPerHectare(ByShare(row_, tables_.stock));
        SetTotal(TotalByShare(row_, tables_.stock));
        // Must follow SetTotal, because the stems are counted from the total stock in the field.
        CountStems();
        SetBasalArea(ByShare(row_, tables_.basalArea));
    }

    void FromStockPerHectare()
    {
        SetTotal(row_.FDR_ZAS_HA2 * area_);
        CountStems();
        DeriveBasalArea();
    }

    void FromTotal()
    {
        // Without an area the stock per hectare and the basal area keep their old values, but the
        // stems are still counted from the total.
        SpreadTotal();
        CountStems();
    }

    void FromStems()
    {
        // 400 stems of 0.5 each make a total of 200. The stems are not counted again: CountStems
        // divides by the tree volume of the yield tables, not by HMOT, and could alter the entered
        // number.
        SetTotal(HMOT(row_) * row_.FPOCET_KMENU);
        SpreadTotal();
    }

    void FromBasalArea()
    {
        if (tables_.basalArea <= kNoTableValue)
            return;
        // The stock is in proportion to the basal area: 20 against 40 in the tables, with a table
        // stock of 300, gives 150. A table basal area near 0 has been turned away above, and the
        // row then stays as it was.
        SetPerHectare(row_.FVYCETNI_ZAKLADNA / tables_.basalArea * row_.FZAS_TAB_HA2);
        SetTotal(row_.FDR_ZAS_HA2 * area_);
        CountStems();
    }

    void SpreadTotal()
    {
        if (!HasArea())
            return;
        SetPerHectare(row_.FDR_ZAS_CEL2 / area_);
        DeriveBasalArea();
    }

    void DeriveBasalArea()
    {
        // The reverse of the proportion in FromBasalArea: 40 * 150 / 300 gives 20. It reads the
        // stock per hectare from the field, so that must be set first. Without a table stock the
        // result is 0.
        SetBasalArea(row_.FZAS_TAB_HA2 > 0 ? tables_.basalArea * row_.FDR_ZAS_HA2 / row_.FZAS_TAB_HA2 : 0);
    }

    bool HasArea() const { return area_ > kNoArea; }
    // These setters round to whole numbers and go through Update, so recomputing an unchanged row
    // does not mark it as edited.
    void SetPerHectare(double stock) { Update(row_, row_.FDR_ZAS_HA2, RoundToInt(stock)); }
    void SetTotal(double stock) { Update(row_, row_.FDR_ZAS_CEL2, RoundToInt(stock)); }
    void SetBasalArea(double area) { Update(row_, row_.FVYCETNI_ZAKLADNA, RoundToInt(area)); }
    void CountStems() { Update(row_, row_.FPOCET_KMENU, POCET_KMENUVypocteny(row_)); }

    TDrevina& row_;
    const TableValues tables_;
    const double area_;
};

void Recompute(TDrevina& row, TableValues tables)
{
    // Has to come before the derivation, which reads FZAS_TAB_HA2 from the row. It is refreshed
    // even when the method is dleNevim.
    Update(row, row.FZAS_TAB_HA2, tables.stock);
    StockDerivation(row, tables).From(ZpZadZasT(row));
}

/// The check value of a row whose stored method does not give one.
int TableValueInstead(const TDrevina& row, const QString& property, int tableValue)
{
    // A stored "0" or a blank takes the table value silently. Other text that gets here is
    // reported, including "2" or "3" when the storey has no area to divide by.
    if (row.FZPZADZAS != u"0" && !IsBlank(row.FZPZADZAS))
        ShowMessage(row.CeleOznaceni() + "Chybný zp.zad.zas.-Počítám " + property + " z tabulek.");
    return tableValue;
}

// The numbers are those of TZpZadZas: dleVsHA and DleKrZak, whose derivations set the stock per
// hectare first and the total from it.
bool StoresStockPerHectare(const TDrevina& row)
{
    return row.FZPZADZAS == u"1" || row.FZPZADZAS == u"4";
}

// dleVsCel and DleKmenu, where the total comes first and is spread over the area.
bool StoresTotalStock(const TDrevina& row)
{
    return row.FZPZADZAS == u"2" || row.FZPZADZAS == u"3";
}

} // namespace

int VypoctenaTabulkovaZasoba(const TDrevina& row)
{
    return RoundToInt(YieldOf(row).stock);
}

int VypoctenaTabulkovaZasobaPoNovu(const TDrevina& row)
{
    const int group = SkupinaDrevinyRT(row.GetDR_ZKR());
    // Four species groups have their own formula, which takes FTLOUSTKA before FVYSKA, the reverse
    // of YieldOf. Other groups fall back on the yield tables.
    if (group == kSpruceGroup || group == kPineGroup || group == kOakGroup || group == kBeechGroup)
        return RoundToInt(MocninnyVzorecSkupiny(group, row.FTLOUSTKA, row.FVYSKA));
    return VypoctenaTabulkovaZasoba(row);
}

double VYCETNI_ZAKLADNATabul(const TDrevina& row)
{
    return VycetniZakladnaZTabulek(row.GetDR_ZKR(), row.FVYSKA, row.FTLOUSTKA);
}

double VYCETNI_ZAKLADNATabulPoNovu(const TDrevina& row)
{
    return VycetniZakladnaZTabulekPoNovu(row.GetDR_ZKR(), row.FVYSKA, row.FTLOUSTKA);
}

// The volume of one tree by the equations; HMOT_vratTab1 takes it from the yield tables, and the
// two need not agree.
double HMOT(const TDrevina& row)
{
    return ObjemStromuDleRovnic(row.GetDR_ZKR(), row.FTLOUSTKA, row.FVYSKA);
}

double HMOT_vratTab1(const TDrevina& row)
{
    return YieldOf(row).treeVolume;
}

int VypoctenaDR_ZAS_HAzTabulek(const TDrevina& row)
{
    return RoundToInt(ByShare(row, VypoctenaTabulkovaZasoba(row)));
}

int VypoctenaDR_ZAS_HAzTabulekPoNovu(const TDrevina& row)
{
    return RoundToInt(ByShare(row, VypoctenaTabulkovaZasobaPoNovu(row)));
}

int VypoctenaDR_ZAS_CELzTabulekDleETAZ_PS(const TDrevina& row)
{
    return TotalByShare(row, VypoctenaTabulkovaZasoba(row));
}

int VypoctenaDR_ZAS_CELzTabulekDleETAZ_PSponovu(const TDrevina& row)
{
    return TotalByShare(row, VypoctenaTabulkovaZasobaPoNovu(row));
}

int DR_ZAS_CELzeZASTaZAKM(const TDrevina& row)
{
    // Uses the table stock kept in the row instead of looking it up again.
    return TotalByShare(row, row.Volume(&TDrevina::FZAS_TAB_HA2));
}

int BasalAreaByShare(const TDrevina& row)
{
    return RoundToInt(ByShare(row, VYCETNI_ZAKLADNATabul(row)));
}

int POCET_KMENUVypocteny(const TDrevina& row)
{
    const double treeVolume = HMOT_vratTab1(row);
    // A total of 200 with trees of 0.5 gives 400 stems. A tree volume of practically nothing gives
    // 0 instead of a huge number.
    return treeVolume > kNoTableValue ? RoundToInt(row.FDR_ZAS_CEL2 / treeVolume) : 0;
}

int KontrolniDR_ZAS_HADleETAZ_PS(const TDrevina& row)
{
    if (StoresStockPerHectare(row) || row.FZPZADZAS == u"6")
        return row.GetDR_ZAS_HA();
    if (const double area = StoreyOf(row).area; StoresTotalStock(row) && area != 0)
        return RoundToInt(row.GetDR_ZAS_CEL() / area);
    return TableValueInstead(row, "DR_ZAS_HA", VypoctenaDR_ZAS_HAzTabulek(row));
}

int KontrolniDR_ZAS_CEL(const TDrevina& row)
{
    if (StoresStockPerHectare(row))
        return RoundToInt(row.GetDR_ZAS_HA() * StoreyOf(row).area);
    if (StoresTotalStock(row))
        return row.GetDR_ZAS_CEL();
    return TableValueInstead(row, "DR_ZAS_CEL", VypoctenaDR_ZAS_CELzTabulekDleETAZ_PS(row));
}

double RedukovanaPlocha(const TDrevina& row)
{
    // ByShare works on an area as well: 5 ha at stocking 8 and share 50 give 2 ha.
    return ByShare(row, StoreyOf(row).reducedArea);
}

double RedukovanaPlochaDrDleZasoby(const TDrevina& row)
{
    if (row.FZAS_TAB_HA2 <= 0)
        return row.FZAST * StoreyOf(row).reducedArea / 100;
    // The area that would carry this stock if it were pure and fully stocked: 600 at 300 per
    // hectare is 2 ha. Without a table stock, the row's share of the storey's reduced area is
    // used.
    return static_cast<double>(row.FDR_ZAS_CEL2) / row.FZAS_TAB_HA2;
}

double RedukovanaPlochaDrevT0(const TDrevina& row)
{
    return row.FZAS_TAB_HA2 > 0 ? static_cast<double>(row.FDR_TO2) / row.FZAS_TAB_HA2 : 0;
}

int ZastoupenizRedukPl(const TDrevina& row)
{
    const StoreyFigures storey = StoreyOf(row);
    // Stocking in tenths turns 5 ha at stocking 8 into 4 fully stocked hectares; a row with 2 ha
    // of these has a share of 50.
    const double stockedArea = storey.stocking * storey.area / 10;
    return stockedArea > 0.0001 ? RoundToInt(RedukovanaPlochaDrDleZasoby(row) * 100 / stockedArea) : 0;
}

int ZAKM_DRV(const TDrevina& row)
{
    const TEtaz* storey = row.OwnerEtaz();
    if (!storey)
        return 0;
    const auto lacksStock = [](const TDrevina* other) {
        return other->GetDR_ZAS_HA() == 0 || other->Volume(&TDrevina::FZAS_TAB_HA2) == 0;
    };
    // One row without a stock or table stock switches the whole storey to the division by share,
    // so that its rows are measured alike. Stocking 8 and share 50 then give 4. This also keeps a
    // zero out of the division below.
    if (lacksStock(&row) || std::ranges::any_of(storey->Rows(), lacksStock))
        return PercentOf(storey->FZAKM, row.FZAST);
    // In tenths: a stock of 150 against 300 in the tables gives 5.
    return RoundToInt(10.0 * row.GetDR_ZAS_HA() / row.Volume(&TDrevina::FZAS_TAB_HA2));
}

void vypoctiZasoby(TDrevina& row)
{
    Recompute(row, {VypoctenaTabulkovaZasoba(row), VYCETNI_ZAKLADNATabul(row)});
}

void vypoctiZasobyPonovu(TDrevina& row)
{
    Recompute(row, {VypoctenaTabulkovaZasobaPoNovu(row), VYCETNI_ZAKLADNATabulPoNovu(row)});
}

void DeriveStock(TDrevina& row, TZpZadZas method)
{
    // Takes the method from the caller, not from the row, and does not refresh FZAS_TAB_HA2. Steps
    // that read that field work with the value already stored.
    StockDerivation(row, {VypoctenaTabulkovaZasoba(row), VYCETNI_ZAKLADNATabul(row)}).From(method);
}

void VypocetPoImportu_z_XML(TDrevina& row)
{
    try {
        // Needs the imported total stock in place. The two fields are assigned directly, without
        // the edited mark that Update would set, and what was assigned before an Error stays.
        row.FPOCET_KMENU = POCET_KMENUVypocteny(row);
        row.FVYCETNI_ZAKLADNA = BasalAreaByShare(row);
        row.SetVolume(&TDrevina::FZAS_TAB_HA2, VypoctenaTabulkovaZasoba(row));
    } catch (const Error&) {
        ShowMessage("U dreviny \"" + row.CeleOznaceni() +
                    "\" nemohu dopočítat tab. zásobu, poč.kmenů a kruhovou základnu.");
    }
}

void Zasoba_z_TL_ST(TDrevina& row)
{
    // The total is the sum of the six diameter classes. Values that depend on it are not derived
    // here.
    row.FDR_ZAS_CEL2 =
        row.FTL8_16 + row.FTL16_24 + row.FTL24_36 + row.FTL36_52 + row.FTL52_72 + row.FTL72_plus;
}

int ZasobaDleTVL(Dataset* table, const QString& type)
{
    try {
        const std::optional<QString> stock = FindCodeValue(table, "TVL", type, "ZASOBA");
        // -1 stands for a type that is not found, a stock that is not a number and a failed lookup
        // alike, so callers must test for it before calculating.
        return stock ? StrToIntDef(BezMezerNeboNula(*stock), -1) : -1;
    } catch (const Error&) {
        return -1;
    }
}

} // namespace kib
