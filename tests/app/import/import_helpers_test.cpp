/*
 * Checks the rounding to hundredths, the stopwatch text and the test for an empty table.
 */
#include "app/import/import_helpers.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/sqlite.h"
#include "platform/dataset/table_schema.h"

#include <QRegularExpression>
#include "tests/support/test_support.h"

namespace kib::test {
namespace {

TEST(ImportHelpers, HundredthsRoundHalvesToEven)
{
    // 0.125 and 0.375 are exact in binary, so both are true halves: 12.5 goes to the even 12 and
    // 37.5 to 38.
    EXPECT_DOUBLE_EQ(Zaokrouhli2(0.125), 0.12);
    EXPECT_DOUBLE_EQ(Zaokrouhli2(0.375), 0.38);
    EXPECT_DOUBLE_EQ(Zaokrouhli2(-1.006), -1.01);
    EXPECT_DOUBLE_EQ(Zaokrouhli2(2.0), 2.0);
}

TEST(ImportHelpers, TheStopwatchTextHasHoursMinutesSecondsAndMilliseconds)
{
    StartCasomiru();
    const QString text = CasomirText();
    // The pattern leaves room for up to nine seconds on a slow machine.
    EXPECT_TRUE(QRegularExpression(R"(^0:00:0\d,\d{3}$)").match(text).hasMatch()) << text.toStdString();
}

TEST(ImportHelpers, AClosedOrEmptyTableCountsAsEmpty)
{
    const TempFolder folder;
    const DatabasePtr database = Database::Sqlite(folder.Path("t.s3db"), SqliteMode::Create);
    database->CreateTable({.name = "T", .columns = {IntegerColumn("A")}, .key = "A"});
    Dataset table(database, "T");
    table.Open();
    table.Insert();
    table["A"].SetInteger(1);
    table.Post();
    table.Close();
    // The table holds a row, but while it is closed it counts as empty.
    EXPECT_TRUE(JeDataSetPrazdny(table));
    table.Open();
    EXPECT_FALSE(JeDataSetPrazdny(table));
    table.EmptyTable();
    EXPECT_TRUE(JeDataSetPrazdny(table));
}

} // namespace
} // namespace kib::test
