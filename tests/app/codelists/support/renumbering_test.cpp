/*
 * Fills a Paradox table with old and new designations and checks which new one
 * NajdiNoveOznaceniVQuery returns for an old one.
 */
#include "app/codelists/support/renumbering.h"
#include "platform/dataset/dataset.h"
#include "tests/support/test_support.h"

namespace kib::test {
namespace {

TEST(Renumbering, TheLastMatchingRowWins)
{
    const TempFolder folder;
    const DatabasePtr database = Database::Paradox(folder.Path());
    TableSchema schema{.name = "T"};
    for (const char* name : {"DILEC", "POROST", "SKUPINA", "NODDELENI", "NDILEC", "NPOROST"})
        schema.columns.push_back(TextColumn(name, 4));
    database->CreateTable(schema);
    Dataset query(database, "T");
    query.Open();
    for (const QString row : {"A,a,1,10,B,b", "A,a, 1,11,C,c", "A,a,2,12,D,d"}) {
        query.Append();
        for (int column = 0; column < query.FieldCount(); ++column)
            query.FieldAt(column).SetString(row.section(',', column, column));
        query.Post();
    }

    // The first two rows both match, since the blanks in "A " and " 1" do not count, and the later
    // one supplies 11, C and c. The third row has 2 in SKUPINA and does not match.
    const auto found = NajdiNoveOznaceniVQuery(query, "A ", "a", "1");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->oddeleni + found->dilec + found->porost, "11Cc");
    EXPECT_FALSE(NajdiNoveOznaceniVQuery(query, "A", "b", "1"));
}

} // namespace
} // namespace kib::test
