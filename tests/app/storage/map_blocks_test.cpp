/*
 * Finds the map block folder that holds a compartment or a single stand, and checks that the
 * answer can later come from a saved list. The fixture writes small dBase detail tables into block
 * folders, and a catalogue entry tells a unit where the map and the list folder lie. The first
 * lookup builds an index from the tables; tests then delete the map and ask a fresh unit, which
 * has only the saved list to go by.
 */
#include "app/storage/register.h"
#include "app/storage/sources/catalogue_item.h"
#include "app/storage/unit/forest_unit.h"
#include "app/storage/unit/map_blocks.h"
#include "platform/core/paths.h"
#include "platform/core/scripted_prompt.h"
#include "platform/dataset/database.h"
#include "platform/dataset/dataset.h"
#include "tests/support/test_support.h"

namespace kib::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

struct DetailRow {
    int compartment;
    const char* subCompartment;
    const char* stand;
    const char* group;
};

class MapBlocks : public testing::Test {
protected:
    MapBlocks()
    {
        RegisterStorage();
        entry->FAdresarPomDat_SC = root.Path("417_1.pom");
        entry->FAdresarMapy_SC = root.Path("mapa");
        entry->FTypMapyLHP_St_SC = "Kavon";
    }

    /// A block's detail table; an older one has no sub-compartment column.
    void Block(const QString& folder, const char* tableFolder, std::vector<DetailRow> rows,
               bool older = false)
    {
        const QString path = root.Path("mapa/" + folder + "/" + tableFolder);
        ForceDirectories(path);
        std::vector<FieldDef> columns = {IntegerColumn("ODDELENI"), TextColumn("POROST", 2),
                                         TextColumn("SKUPINA", 10)};
        // The column goes in second place, between compartment and stand, as newer tables have it.
        if (!older)
            columns.insert(columns.begin() + 1, TextColumn("DILEC", 2));
        Database::DBase(path)->CreateTable({"P0110", columns});
        Dataset table(JoinPath(path, "P0110.dbf"));
        table.Open();
        for (const DetailRow& row : rows) {
            table.Insert();
            table["ODDELENI"].SetInteger(row.compartment);
            if (!older)
                table["DILEC"].SetString(row.subCompartment);
            table["POROST"].SetString(row.stand);
            table["SKUPINA"].SetString(row.group);
            table.Post();
        }
    }

    // Each call gives a unit with no index in memory yet. It takes a plain pointer to the entry,
    // which the fixture keeps alive longer than the unit.
    Owned<TLesniCelek> Unit()
    {
        Owned<TLesniCelek> unit = New<TLesniCelek>();
        unit->FPolozkaSeznamuCelkuOdkudPochazi = entry.Get();
        return unit;
    }

    void MakeMap()
    {
        // Compartment 12 lies in B1 alone, 13 in B1 and B2, and 14 in B2 and B3. One row is
        // repeated, and one folder name is in small letters, so both cases have to be coped with.
        Block("B1", "DET.BLK",
              {{12, "A", "1", "2"}, {12, "B", "1", "1"}, {12, "B", "1", "1"}, {13, "A", "1", "1"}});
        Block("B2", "det.blk", {{13, "B", "1", "1"}, {14, "A", "2", "1"}});
        Block("B3", "DET.BLK", {{14, "", "A", "1 a"}}, true);
    }

    ScriptedPrompt prompt;
    const TempFolder root;
    const Owned<TpolozkaSeznamuCelku> entry = New<TpolozkaSeznamuCelku>();
};

TEST_F(MapBlocks, ACompartmentIsFoundInItsBlockAndTheListIsTrustedNextTime)
{
    MakeMap();
    const QString b1 = root.Path("mapa/B1");
    {
        const Owned<TLesniCelek> unit = Unit();
        EXPECT_EQ(BlokMapyDleOddeleni(*unit, 12), b1);
        // A compartment found in two blocks belongs to the first of them, and a message names
        // both, the later one first.
        EXPECT_EQ(BlokMapyDleOddeleni(*unit, 13), b1);
        EXPECT_EQ(BlokMapyDleOddeleni(*unit, 14), root.Path("mapa/B2"));
        EXPECT_EQ(BlokMapyDleOddeleni(*unit, 15), "");
        EXPECT_THAT(prompt.Texts(),
                    ElementsAre("Oddeleni 13 je zároveň v bloku " + root.Path("mapa/B2") + " i v bloku " + b1,
                                "Oddeleni 14 je zároveň v bloku " + root.Path("mapa/B3") + " i v bloku " +
                                    root.Path("mapa/B2")));
    }
    // With the map gone, the fresh unit below can only answer from the saved list.
    QDir(root.Path("mapa")).removeRecursively();
    EXPECT_EQ(BlokMapyDleOddeleni(*Unit(), 12), b1);
}

TEST_F(MapBlocks, AListThatCannotBeWrittenIsKeptInMemory)
{
    // The entry on a share that may only be read: the blocks are found all the same, and nothing is written.
    MakeMap();
    // The entry's folder has to exist before it can be made read-only; the fixture only sets its
    // path.
    ForceDirectories(entry->FAdresarPomDat_SC);
    const ReadOnlyFolder readOnly(entry->FAdresarPomDat_SC);
    if (!readOnly.Holds())
        GTEST_SKIP() << "a folder that this process may not write cannot be made here";
    const Owned<TLesniCelek> unit = Unit();
    QString found;
    EXPECT_NO_THROW(found = BlokMapyDleOddeleni(*unit, 12));
    EXPECT_EQ(found, root.Path("mapa/B1"));
    // The list could not be saved, so a second lookup on the same unit is served from memory.
    EXPECT_EQ(BlokMapyDleOddeleni(*unit, 14), root.Path("mapa/B2"));
    EXPECT_TRUE(QDir(entry->FAdresarPomDat_SC).isEmpty());
}

TEST_F(MapBlocks, TheStandIndexCollapsesAWholeCompartmentAndReadsOlderTables)
{
    MakeMap();
    {
        const Owned<TLesniCelek> unit = Unit();
        QStringList names;
        for (const TOddDilPorSkABlokMapy* row : OddDilPorSkABlokMapy(*unit)->Items())
            names << row->GetName();
        // All of 12 lies in one block, so its rows shrink to one with asterisks. 13 and 14 are
        // split between blocks and keep a row per group. In the older table the stand letter takes
        // the sub-compartment's place, the stand becomes a dash, and "1 a" loses its blank.
        EXPECT_THAT(names, ElementsAre("OddSkBlMap 0012***", "OddSkBlMap 0013A11", "OddSkBlMap 0013B11",
                                       "OddSkBlMap 0014A-1a", "OddSkBlMap 0014A21"));
        // No row has stand 7 or group 9; the asterisks match whatever is asked within compartment
        // 12.
        EXPECT_EQ(BlokMapyDleOddDilPorSk(*unit, 12, "B", "7", "9"), root.Path("mapa/B1"));
        EXPECT_EQ(BlokMapyDleOddDilPorSk(*unit, 13, "B", "1", "1"), root.Path("mapa/B2"));
        // The dash of the older row likewise matches any stand, here x, while the group still has
        // to agree.
        EXPECT_EQ(BlokMapyDleOddDilPorSk(*unit, 14, "A", "x", "1a"), root.Path("mapa/B3"));
        EXPECT_EQ(BlokMapyDleOddDilPorSk(*unit, 14, "A", "2", "1"), root.Path("mapa/B2"));
        EXPECT_EQ(BlokMapyDleOddDilPorSk(*unit, 16, "A", "2", "1"), "");
        EXPECT_FALSE(OddDilPorSkABlokMapyExistuje(*unit));
    }
    EXPECT_TRUE(FileExists(root.Path("417_1.pom/OddSkBlMapKV.ZRN")));
    QDir(root.Path("mapa")).removeRecursively();
    const Owned<TLesniCelek> unit = Unit();
    EXPECT_EQ(BlokMapyDleOddDilPorSk(*unit, 13, "A", "1", "1"), root.Path("mapa/B1"));
}

TEST_F(MapBlocks, ATableWithoutTheColumnsGivesNoRowsAndAnEmptyMapFolderNothing)
{
    Block("B1", "DET.BLK", {{12, "A", "1", "2"}});
    const QString bad = root.Path("mapa/B4/DET.BLK");
    ForceDirectories(bad);
    Database::DBase(bad)->CreateTable({"P0110", {IntegerColumn("ODDELENI")}});
    // These bytes are no readable table. It costs one message, as does the table in B4 that lacks
    // columns, and the single row of B1 is still indexed.
    root.Write("mapa/B5/DET.BLK/P0110.DBF", QByteArray(300, '\x03'));
    const Owned<TLesniCelek> unit = Unit();
    EXPECT_EQ(OddDilPorSkABlokMapy(*unit)->Count(), 1);
    EXPECT_THAT(prompt.Texts(), ElementsAre("Nelze otevrit P0110.", "Nelze otevrit P0110."));

    entry->FAdresarMapy_SC.clear();
    // A new unit is needed, because the one above already holds an index built from the map.
    const Owned<TLesniCelek> withoutMap = Unit();
    vytvorOddeleniABlokMapy(*withoutMap);
    EXPECT_EQ(OddeleniABlokMapy(*withoutMap)->Count(), 0);
    vytvorOddDilPorSkABlokMapy(*withoutMap);
    EXPECT_EQ(OddDilPorSkABlokMapy(*withoutMap)->Count(), 0);
}

} // namespace
} // namespace kib::test
