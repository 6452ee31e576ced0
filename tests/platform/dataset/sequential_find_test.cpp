/*
 * Runs TKSekvenFind over a four-row Paradox table from set starting rows, and checks for each
 * style both the result and the row that the table is left on.
 */
#include "platform/dataset/sequential_find.h"
#include "table_fixtures.h"
#include "tests/support/test_support.h"

namespace kib::test {
namespace {

TEST(SequentialFind, EndsOnTheRowThatItsStyleSays)
{
    const TempFolder folder;
    const DatabasePtr database = Database::Paradox(folder.Path());
    database->CreateTable({.name = "T", .columns = {TextColumn("DR", 3)}});
    Dataset table(database, "T");
    table.Open();
    AppendRows(table, {{QString("SM")}, {QString("BK")}, {QString("sm")}, {QString("DB")}});

    using enum TFindStyle;
    // Rows are one-based. The search for BK from row 2 with FromNext begins at row 3 and finds
    // nothing: the table stays on 3, or returns to 2 when toBack is set.
    const struct {
        TFindStyle style;
        bool toBack;
        int from;
        QString text;
        bool found;
        int row;
    } cases[] = {{FromTop, false, 4, "bk", true, 2},     {FromTop, true, 4, "BK", true, 4},
                 {FromCurrent, false, 2, "SM", true, 3}, {FromCurrent, false, 3, "BK", false, 3},
                 {FromNext, false, 2, "BK", false, 3},   {FromNext, true, 2, "BK", false, 2}};
    for (const auto& search : cases) {
        table.SetRecNo(search.from);
        const TKSekvenFind finder{&table, "DR", search.style, search.toBack};
        EXPECT_EQ(finder.FindText(search.text, false), search.found);
        EXPECT_EQ(table.RecNo(), search.row);
    }
    // Unlike the searches above, the count tells SM from sm, hence 1 and not 2.
    EXPECT_EQ((TKSekvenFind{&table, "DR"}.FindTextCount("SM")), 1);
    EXPECT_FALSE((TKSekvenFind{&table, "MISSING"}.FindNumber(0)));
    EXPECT_EQ(table.RecNo(), 2);
}

} // namespace
} // namespace kib::test
