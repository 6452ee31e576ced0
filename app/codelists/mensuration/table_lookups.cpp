/*
 * Reads stand values from two code tables that the caller passes in: increments from the growth
 * table and PLT codes from the regional table. Both paths first open the table and put it in the
 * needed order, since the searches and the range name their values in the order of the key fields.
 * Increments come from the nearest rows for a species class, site index, age and rotation. A PLT
 * code comes from scoring the rows near a forest type, and a retired result is then replaced by
 * the code of its set.
 */
#include "app/codelists/mensuration/table_lookups.h"

#include "app/codelists/mensuration/species.h"
#include "app/forest/base/text_helpers.h"
#include "kernel/message.h"
#include "platform/core/numbers.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/table_error.h"

#include <QScopeGuard>
#include <QSet>

#include <algorithm>

namespace kib {
namespace {

// clang-format off
const QSet<QString> kRetiredPltCodes = {
    "0Kd", "0Kb", "0Ks", "0Mq", "0Mb", "0Pr", "0Rv", "0Ri", "0Yb", "0Yv", "0Yr", "0Zv", "0Zp", "0Zs",
    "1Gi", "1Lq", "1Ms", "1Mq", "1Op", "1Xh", "1Xi", "1Zi", "1Zs", "2Bl", "2DV", "2Dw", "2Hl", "2Kp",
    "2Kh", "2Lc", "2Lk", "2Sp", "2Sl", "2Zs", "3Bh", "3Bj", "3Dw", "3Dj", "3Hj", "3Jh", "3Kp", "3Ks",
    "3Kh", "3Kj", "3Lp", "3Sp", "3Sj", "3Su", "3Yi", "3Zs", "4Kp", "4Ks", "4Kh", "4Sp", "4Sh", "5Fx",
    "5Ks", "5Kd", "5Pd", "5Qr", "5Zs", "6Kd", "6Lr", "6Md", "6Nj", "6Pd", "6Qd", "6Td", "6Yj", "6Zj",
    "7Zs", "8Qv", "8Ri", "8Rv", "8Tv", "8Vg", "8Vv", "8Yv", "8Zk", "8Zt", "9Ki", "9Rv", "9Ri", "9Yy",
    "9Yb", "9Yg", "9Zk", "9Zi", "9Zg",
};
// clang-format on

/// False when there is no table to open.
bool OpenInOrder(Dataset* table, const QStringList& key)
{
    if (!table)
        return false;
    try {
        table->Open();
    } catch (const TableError&) {
        // A table that cannot be opened is treated like a missing one. Only the opening is
        // guarded, so an error while setting the order reaches the caller.
        return false;
    }
    // An order that merely begins with the key is good enough and is kept.
    if (table->OrderFields().mid(0, key.size()) != key)
        table->SetOrder(key.join(';'));
    return true;
}

void ReportMissingGrowthTable()
{
    static bool reported = false;
    // The exchange sets the flag and returns its old value, so only the first call posts the line.
    if (!std::exchange(reported, true))
        PostProtocolLine("Růstová tabulka RustTab chybí nebo je prázdná, přírůstky budou nulové.");
}

// "5K9" gives "5K-".
QString CodeOfSet(const QString& forestType)
{
    return forestType.left(2) + '-';
}

// Holds cleaned values: no spaces, the type in capitals and at most three characters long, the
// sub-region in small letters. Fit compares them as they are.
struct Site {
    QString forestType;
    QString region;
    QString subRegion;
};

// Lower than any fit, so that even a row that fits by type alone replaces the initial state in
// BestPlt.
constexpr int kNoFit = -1;
constexpr int kFitsTypeOnly = 0;

/// The higher, the better a row fits: its own type before a wider one, the sub-region before the region.
int Fit(const QString& rowType, const QString& rowRegion, const Site& site)
{
    const bool sameType = BezMezer(rowType) == site.forestType;
    if (!sameType && !rowType.contains(site.forestType))
        return kNoFit;
    if (rowRegion == site.subRegion)
        return sameType ? 6 : 4;
    if (rowRegion == site.region)
        return sameType ? 5 : 3;
    // Every string contains the empty one, so without this check a site without a region would
    // match each row here.
    if (!site.region.isEmpty() && rowRegion.contains(site.region))
        return sameType ? 2 : 1;
    return kFitsTypeOnly;
}

QString BestPlt(Dataset& table, const Site& site)
{
    const Field type = table["LT"];
    const Field region = table["PLO"];
    const Field plt = table["PLT"];
    // The upper bound appends 'z' to take in longer types that begin with the site's, such as
    // "5K9" for "5K". The bounds follow the order LT, PLO set by OpenInOrder.
    table.SetRange({site.forestType, QString()}, {QString(site.forestType + 'z'), QString("999")});
    // Lifts the range on every way out, exceptions included, so that the caller's table is not
    // left restricted.
    const auto cancelRange = qScopeGuard([&] { table.CancelRange(); });

    QString best;
    int bestFit = kNoFit;
    for (table.First(); !table.Eof(); table.Next()) {
        const int fit = Fit(type.AsString(), BezMezer(region.AsString()), site);
        // Among equal fits the last row wins if the region played a part, but the first row wins
        // if only the type fits.
        if (fit > bestFit || (fit == bestFit && fit > kFitsTypeOnly)) {
            best = plt.AsString();
            bestFit = fit;
        }
    }
    return best;
}

} // namespace

Increments HodnotyRustoveTabulky(Dataset* growthTable, const QString& species, int age, int siteIndex,
                                 int rotation, bool underBark)
{
    static const QStringList key = {"DR_ZKR", "BONITA", "VEK", "VEK_PRED"};
    if (!OpenInOrder(growthTable, key) || growthTable->IsEmpty()) {
        ReportMissingGrowthTable();
        return {};
    }
    Dataset& table = *growthTable;
    // The table is keyed by the species that stands for the growth class: JV has class 2, which
    // leads to the beech group and the key "BK".
    const QString keySpecies = ZkratkaSkupiny(SkupinaDleTridy(TridaDreviny(species))).trimmed();
    // Age goes down to a full ten and rotation to a full five, each with a ceiling: age 47 reads
    // 40, age 135 reads 120, rotation 113 reads 110.
    const int tableAge = std::min(age / 10 * 10, 120);
    const int tableRotation = std::min(rotation / 5 * 5, 130);

    Increments result;
    result.fromTable = true;
    // The current increment must be read before the next search moves the table to another row.
    table.FindNearest({keySpecies, siteIndex, tableAge, tableAge + 5});
    result.current = table["BEZNPRIR"].AsInteger();
    // A rotation under 5 rounds down to 0. Both means then stay 0 and the division is avoided.
    if (tableRotation > 0) {
        // The means are read at age 40 or later, so a stand of 20 years uses the row for 40.
        table.FindNearest({keySpecies, siteIndex, std::max(tableAge, 40), tableRotation});
        result.meanAtRotation = RoundToEven(double(table["Z_HR_H"].AsInteger()) / tableRotation);
        result.totalMean = RoundToEven(double(table["CELKPROD"].AsInteger()) / tableRotation);
    }
    if (underBark) {
        // Bark comes off the already rounded figures, by the stand's own species and not by the
        // one used as key.
        for (int* increment : {&result.current, &result.meanAtRotation, &result.totalMean})
            *increment = OdectiKuru(*increment, species);
    }
    return result;
}

QString PLTdleLTaPLO(const QString& forestType, const QString& region, const QString& subRegion,
                     Dataset* pltTable)
{
    const Site site = {AsciiUpper(BezMezer(forestType)).left(3), BezMezer(region),
                       AsciiLower(BezMezer(subRegion))};
    if (site.forestType.isEmpty() || !OpenInOrder(pltTable, {"LT", "PLO"}))
        return {};
    const QString plt = BestPlt(*pltTable, site);
    if (!plt.isEmpty())
        return plt;
    // A type shorter than three characters gets the fixed "3K-"; a full one such as "5K9" gets
    // "5K-".
    return site.forestType.size() < 3 ? "3K-" : CodeOfSet(site.forestType);
}

QString NahradniPLTdleLT(const QString& code)
{
    // The comparison heeds letter case: "5Ks" is retired and becomes "5K-", while "5KS" would
    // stay.
    return kRetiredPltCodes.contains(code.left(3)) ? CodeOfSet(code) : code.left(3);
}

QString PLTdleLTsNahradou(const QString& forestType, const QString& region, const QString& subRegion,
                          Dataset* pltTable)
{
    const QString plt = PLTdleLTaPLO(forestType, region, subRegion, pltTable);
    // Without a PLT the set's code is built from the type as passed in. Even an empty type gives
    // "-", which keeps the result from being empty.
    return NahradniPLTdleLT(plt.isEmpty() ? CodeOfSet(forestType) : plt);
}

} // namespace kib
