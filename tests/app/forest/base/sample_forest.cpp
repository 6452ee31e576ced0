/*
 * Publishes the sample rows for access by property name and builds the fixture the set tests start
 * from. Fill names each row by its index, so that Order can show a sequence as digits.
 */
#include "sample_forest.h"

#include "app/forest/base/bark_switch.h"
#include "app/forest/base/register.h"
#include "kernel/class_registry.h"
#include "kernel/reflection/publisher.h"

namespace kib::test {

KIB_PUBLISH(TRow, "Tests")
{
    p.Field("Text", &TRow::FText);
    p.Field("Znacka", &TRow::FZnacka);
    p.Field("VEK", &TRow::FVEK);
    p.Field("TV_P", &TRow::FTV_P);
    // The value counts decades, so 5 gives an age of 50. Text that is no number reads as 0 and is
    // refused like a zero.
    p.Command("VEK_XML", [](TRow& row, const QString& decades) {
        if (decades.toInt() == 0)
            throw Error("No age");
        row.FVEK = 10 * decades.toInt();
    });
}

KIB_PUBLISH(TRowMN, "Tests")
{
    p.Computed("Row", &TRowMN::GetAktualniPrvek);
}

TRowMN* TRow::Rows()
{
    return Part(FRows);
}

TRowMN* TRow::DeletedRows()
{
    return DeletedPart(FDeletedRows);
}

void TRow::TakeTableStock()
{
    tookStockUnderBark = ZasobyBezKury;
}

ForestTest::ForestTest()
{
    RegisterForestBase();
    RegisterZarnoClasses<TRow, TRowMN>();
}

void ForestTest::Fill(const QStringList& texts)
{
    rows.SmazVsechnyPrvkyVMnozine();
    for (const QString& text : texts) {
        TRow* row = rows.AddNew(QString::number(rows.Count()));
        row->FText = text;
        row->FVEK = text.toInt();
    }
    // Adding leaves the last row current, so the selection is cleared to give the tests a known
    // start.
    rows.SetAktualniPrvek(nullptr);
}

QString Order(const TRowMN& rows)
{
    QString names;
    for (const TRow* row : rows.Items())
        names += rows.ShortName(*row);
    return names;
}

} // namespace kib::test
