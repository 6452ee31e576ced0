/*
 * Publishes values that the query row works out from its elements at the moment they are read:
 * cell colors as numbers, damage shares, pieces of a long name, status flags and the monthly bark
 * beetle balance. Damage and genetic class go through SpeciesRows, which supplies the rows of the
 * current storey. Nothing is cached here, so a value follows the row's current elements. Three
 * functions publish the groups, and the lambdas they leave behind keep copies or references to
 * static tables.
 */
#include "app/codelists/mensuration/volumes.h"
#include "app/forest/evidence/evidence.h"
#include "app/queries/row/row_properties.h"
#include "app/queries/row/terms.h"
#include "platform/core/date_time.h"

namespace kib {
namespace {

using Row = TLHCPrezCele;

// The statuses are numbered from 1, so this is also the last number published, as
// ExistujeZVL_ST_62.
constexpr int kStatusCount = 62;
/// What a cell of a report takes.
constexpr int kNamePieceLength = 255;
/// The two kinds of damage that reports sum up.
constexpr int kPeeling = 26;
// Summed only together with kPeeling, for POSKOZ_R26_17ZaEtaz.
constexpr int kReportedWithPeeling = 17;

// One cell whose color is published under the cell's name with "_BAR" added, so "ZAST" becomes
// "ZAST_BAR".
struct ColoredCell {
    RowLevel level;
    QString cell;
};

const ColoredCell kColoredCells[] = {
    {kLevelOf<TPorost>, "MAJ_KOD"},      {kLevelOf<TPorostniSkupina>, "HOSP_ZP"},
    {kLevelOf<TEtaz>, "ETAZ_PS"},        {kLevelOf<TEtaz>, "MZDs"},
    {kLevelOf<TDrevina>, "ZAST"},        {kLevelOf<TDrevina>, "BON_A"},
    {kLevelOf<TDrevina>, "DR_ZAS_HA"},   {kLevelOf<TDrevina>, "DR_ZAS_CEL"},
    {kLevelOf<TDrevina>, "POCET_KMENU"}, {kLevelOf<TDrevina>, "VYCETNI_ZAKLADNA"},
};

void PublishColorNumbers(RowPublisher& p)
{
    for (const ColoredCell& entry : kColoredCells) {
        // The entry is captured by reference, which holds because the table is static.
        p.Computed(QString(entry.cell + "_BAR"), [&entry](Row& row) {
            return BarvaNaCislo(entry.level.find(row, Reach::Always)->GetBarva(entry.cell));
        });
    }
    p.Computed("ZAL_P_st_BAR", [](Row& row) {
        auto* record = row.IfPresent<TZalesneni>();
        // Afforestation may be missing, so the record is only asked for if present, and -1 reports
        // that there is none.
        return record ? BarvaNaCislo(record->GetBarva("ZAL_P_st")) : -1;
    });
    p.Computed("AlesponJednoZAL_P_st_BAR", [](Row& row) {
        const auto isAqua = [](TZalesneni* record) { return record->GetBarva("ZAL_P_st") == clAqua; };
        // Looks at all afforestation records of the storey, not just the current one. The result
        // is the number of clAqua or 0.
        return std::ranges::any_of(row.Always<TEtaz>().Afforestations(), isAqua) ? BarvaNaCislo(clAqua) : 0;
    });
}

QString PathKey(Row& row)
{
    return EvidenceKey(row.Always<TOddeleni>().FODD, row.Always<TDilec>().FDIL + row.Always<TPorost>().FPOR +
                                                         row.Always<TPorostniSkupina>().FPSK +
                                                         row.Always<TEtaz>().FETAZ);
}

/// The species rows of the current storey. A stand without groups has none, and gets no placeholder.
std::vector<TDrevina*> SpeciesRows(Row& row)
{
    return row.Always<TPorost>().Groups().empty() ? std::vector<TDrevina*>() : row.Always<TEtaz>().Rows();
}

QString BestGeneticClass(Row& row)
{
    QString best;
    for (const TDrevina* species : SpeciesRows(row)) {
        // Lower numbers win, and on a tie the earlier species stays. The start is blank, so a
        // class is taken only if its number is below that of a blank one. Without rows the result
        // is blank.
        if (GenKlasNaCislo(species->GetGEN_KLAS()) < GenKlasNaCislo(best))
            best = species->GetGEN_KLAS();
    }
    return best;
}

// If a species has several records of the kind, the last one counts. Null if it has none.
TPoskozeni* LastDamage(const TDrevina& species, int kind)
{
    return LastThat(species.Damages(), [=](const TPoskozeni* damage) { return damage->FPOSKOZ_D == kind; });
}

/// The sum of term(extent, share) over the storey's damage records of some kinds.
double SumDamage(const std::vector<TDrevina*>& rows, const QList<int>& kinds, double (*term)(int, int))
{
    double sum = 0;
    for (const TDrevina* species : rows) {
        // Adds each matching record, even several of one kind on the same species, unlike
        // LastDamage.
        for (const TPoskozeni* damage : species->Damages()) {
            if (kinds.contains(damage->FPOSKOZ_D))
                sum += term(damage->FPOSKOZ_R, species->FZAST);
        }
    }
    return sum;
}

int DamagedShare(Row& row, const QList<int>& kinds)
{
    // Extent 30 on a species with share 50 and extent 20 on one with share 25 give 15 + 5 = 20.
    // Rounding happens once, after the sum, so small parts are not lost.
    return RoundToInt(
        SumDamage(SpeciesRows(row), kinds, [](int extent, int share) { return extent * share / 100.0; }));
}

/// The storey's share of the current kind of damage. It stands on the first species that has the kind.
int DamagedShareOnce(Row& row)
{
    const std::vector<TDrevina*> rows = SpeciesRows(row);
    if (rows.empty())
        return 0;
    const TDrevina* current = &row.Always<TDrevina>();
    const auto* damage = row.IfPresent<TPoskozeni>();
    if (!damage)
        return 0;
    const int kind = damage->FPOSKOZ_D;
    // Searches the species before the current one. If two species have the kind, the first shows
    // the storey's total and the second 0, so adding up a report's rows counts the storey once.
    if (std::any_of(rows.begin(), std::ranges::find(rows, current),
                    [=](TDrevina* other) { return LastDamage(*other, kind); }))
        return 0;
    // The sum covers all species of the storey. Extent 40 with share 50 gives 100 * 0.4 * 0.5 =
    // 20.
    return RoundToInt(100 * SumDamage(rows, {kind}, [](int extent, int share) {
                          return extent / 100.0 * (share / 100.0);
                      }));
}

// Gives the extent on the current species alone, not weighted by its share.
int PeelingOfSpecies(Row& row)
{
    const TPoskozeni* damage =
        SpeciesRows(row).empty() ? nullptr : LastDamage(row.Always<TDrevina>(), kPeeling);
    return damage ? damage->FPOSKOZ_R : 0;
}

} // namespace

void PublishStandValues(RowPublisher& p)
{
    // Reading and writing both go to the category set of the current stand, so the row keeps no
    // copy of the list.
    p.Property(
         "KategorieVcetnePrekryvu",
         [](Row& row) { return row.Always<TPorost>().Kategorie1MN()->KategorieVcetnePrekryvu(); },
         [](Row& row, const QString& list) {
             row.Always<TPorost>().Kategorie1MN()->SetNovaKategorieVcetnePrekryvu(list);
         })
        .NotStored();
    // MAJ_NAZ1 holds characters 0 to 254, MAJ_NAZ2 255 to 509 and MAJ_NAZ3 510 to 764. A piece
    // past the end of the name is empty, and anything beyond 765 characters is left out.
    for (int piece = 0; piece < 3; ++piece) {
        p.Computed(QString("MAJ_NAZ%1").arg(piece + 1), [piece](Row& row) {
            const QString name = row.Always<TPorost>().GetPropertyStringByName("MAJ_NAZ");
            return name.mid(piece * kNamePieceLength, kNamePieceLength);
        });
    }
    for (int status = 1; status <= kStatusCount; ++status) {
        // The number is turned into text once, while publishing, because EZvl_st is asked with the
        // code as text.
        p.Computed(QString("ExistujeZVL_ST_%1").arg(status), [code = QString::number(status)](Row& row) {
            return row.Always<TPorost>().EZvl_st(code);
        });
    }
}

void PublishDerivedValues(RowPublisher& p)
{
    PublishColorNumbers(p);
    p.Computed("OddDilPorPskEtMinus", PathKey);
    p.Computed("PSK_CELEOZNACENI", [](Row& row) {
        return BezMezer(row.Always<TDilec>().CeleOznaceniKratce() + row.Always<TPorostniSkupina>().FPSK);
    });
    p.Computed("PSK_TEXTobsahujePastev", [](Row& row) {
        return row.Always<TPorostniSkupina>().FPSK_TEXT.contains("PASTEV", Qt::CaseInsensitive);
    });
    p.Computed("GEN_KLASZaEtaz", BestGeneticClass);
    p.Computed("POSKOZ_RZaEtaz", DamagedShareOnce);
    p.Computed("POSKOZ_R26ZaEtaz", [](Row& row) { return DamagedShare(row, {kPeeling}); });
    p.Computed("POSKOZ_R26_17ZaEtaz", [](Row& row) {
        return DamagedShare(row, {kPeeling, kReportedWithPeeling});
    });
    p.Computed("POSKOZ_R26", PeelingOfSpecies);
}

/// For the current year. A unit without evidence has nothing to report.
void PublishBarkBeetleBalance(RowPublisher& p)
{
    const auto publish = [&](const char* name, int month, int TMesicKurovce::*volume) {
        // Month and member pointer are copied into the lambda, as both are gone once publishing
        // ends. The year is taken on each read, so the values move on with the calendar.
        p.Computed(QString(name + QString::number(month)), [=](Row& row) {
            TRadekLHEvidenceMN* evidence = row.Unit().RadekLHEvidenceMN();
            return evidence ? evidence->GetSoucetKurovce(YearOf(Today()))->getMesicKurovce(month)->*volume
                            : 0;
        });
    };
    // Month 0 has only the end state; the loop adds all three values for months 1 to 12, which
    // makes 37 properties.
    publish("KonStavKurovce", 0, &TMesicKurovce::FKonecnyStav);
    for (int month = 1; month <= 12; ++month) {
        publish("PrirustekKurovce", month, &TMesicKurovce::FPrirustek);
        publish("UbytekKurovce", month, &TMesicKurovce::FUbytek);
        publish("KonStavKurovce", month, &TMesicKurovce::FKonecnyStav);
    }
}

} // namespace kib
