// Finds stocks that were taken over under bark, or were given their bark twice.

#include "app/codelists/mensuration/species.h"
#include "app/forest/base/bark_switch.h"
#include "app/forest/tree/publishing.h"
#include "app/queries/bulk/changes.h"
#include "app/queries/bulk/fill_ins.h"
#include "platform/core/scoped_value.h"

namespace kib {
namespace {

/// A stock of a species row, and the property that says what the tables make it.
struct Stock {
    const char* value;
    const char* control;
    const char* counterName;
};
constexpr Stock kStocks[] = {{"DR_ZAS_HA", "KontrolniDR_ZAS_HADleETAZ_PS", "ZAS_HA"},
                             {"DR_ZAS_CEL", "KontrolniDR_ZAS_CEL", "ZAS_CEL"}};

enum Finding { TooHigh, TooLow, UnderBark, BarkTwice, Right, FindingCount };
constexpr const char* kCounterNames[FindingCount] = {"chybne%1nahoru", "chybne%1dolu", "odkor%1", "prikor%1",
                                                     "spravne%1"};

Finding Classify(int value, int control, const QString& species)
{
    if (value == control)
        return Right;
    if (value < control)
        return std::abs(OdectiKuru(control, species) - value) <= 1 ? UnderBark : TooLow;
    return std::abs(PrictiKuru(control, species) - value) <= 1 ? BarkTwice : TooHigh;
}

/// The stocks summed by finding, as "chybneZAS_HAnahoru=0;chybneZAS_HAdolu=89;...".
QString Odkorneni(TOddeleni& compartment)
{
    const ScopedValue overBark(ZasobyBezKury, false);
    QStringList counters;
    for (const Stock& stock : kStocks) {
        int sums[FindingCount] = {};
        for (TDrevina* row : compartment.Rows()) {
            const int value = row->GetPropertyIntByName(stock.value);
            sums[Classify(value, row->GetPropertyIntByName(stock.control), row->GetDR_ZKR())] += value;
        }
        for (int finding = 0; finding < FindingCount; ++finding)
            counters.append(QString(kCounterNames[finding]).arg(stock.counterName) + u'=' +
                            QString::number(sums[finding]));
    }
    return counters.join(u';');
}

/// The row's share, once for each of its stocks that is too high by about the bark.
int ShareWithBarkTwice(TDrevina* row)
{
    int share = 0;
    for (const Stock& stock : kStocks) {
        const double control = row->GetPropertyIntByName(stock.control);
        const double ratio = control > 0 ? row->GetPropertyIntByName(stock.value) / control : 0;
        if (ratio > 1.05 && ratio < 1.3)
            share += row->FZAST;
    }
    return share;
}

void OpravOdkorneni(TOddeleni& compartment)
{
    const ScopedValue overBark(ZasobyBezKury, false);
    for (TEtaz* storey : compartment.Storeys()) {
        if (SumOf(storey->Rows(), ShareWithBarkTwice) <= 80)
            continue;
        for (TDrevina* row : storey->Rows()) {
            for (const Stock& stock : kStocks)
                AssignFrom(*row, stock.value, stock.control);
        }
    }
}

/// Scripts may call it; it is meant to change nothing.
void OdkorniPokudJePrikornnene(TOddeleni&) {}

} // namespace

void RegisterBarkCheck()
{
    Publisher<TOddeleni>::Extend([](Publisher<TOddeleni>& p) {
        p.Method("Odkorneni", Odkorneni);
        p.Method("OpravOdkorneni", OpravOdkorneni);
        p.Method("OdkorniPokudJePrikornnene", OdkorniPokudJePrikornnene);
    });
}

} // namespace kib
