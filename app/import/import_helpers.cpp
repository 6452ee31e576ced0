/*
 * Gives the imports a stopwatch, a test for empty datasets and rounding to hundredths. The
 * stopwatch functions share one static counter, which starts when first used unless StartCasomiru
 * resets it.
 */
#include "app/import/import_helpers.h"

#include "app/forest/base/text_helpers.h"
#include "platform/core/numbers.h"
#include "platform/dataset/dataset.h"

#include <QDateTime>

namespace kib {

namespace {

struct Stopwatch {
    QDateTime start = QDateTime::currentDateTime();
    QString text;
};

Stopwatch& Counter()
{
    static Stopwatch stopwatch;
    return stopwatch;
}

} // namespace

void StartCasomiru()
{
    Counter().start = QDateTime::currentDateTime();
}

void AktualizujCasomir()
{
    // A clock set back during the import would give a negative time, so that counts as 0.
    const qint64 elapsed = std::max<qint64>(0, Counter().start.msecsTo(QDateTime::currentDateTime()));
    // Hours have no upper limit and no padding: 90,000,000 ms gives "25:00:00,000".
    const qint64 hours = elapsed / 3'600'000;
    const auto part = [](qint64 value, int width) { return DoplnZleva(QString::number(value), width, u'0'); };
    Counter().text = QString::number(hours) + ":" + part(elapsed / 60'000 % 60, 2) + ":" +
                     part(elapsed / 1000 % 60, 2) + "," + part(elapsed % 1000, 3);
}

QString CasomirText()
{
    AktualizujCasomir();
    return Counter().text;
}

bool JeDataSetPrazdny(Dataset& dataset)
{
    return !dataset.Active() || dataset.IsEmpty();
}

double Zaokrouhli2(double value)
{
    return double(RoundToEven(value * 100)) / 100;
}

} // namespace kib
