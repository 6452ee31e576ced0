/*
 * Checks that protection, categories and stand types survive the way from a stand into the link
 * tables and back, and which row applies when several levels name a code. The fixture builds one
 * stand and empty tables, registers them with the code table holders, and the tests then write
 * rows either through the save or directly. The suite runs once on Paradox and once on SQLite
 * tables, so the expectations must hold for both.
 */
#include "app/codelists/tables/code_tables.h"
#include "app/forest/links/category_table.h"
#include "app/forest/links/link_table.h"
#include "app/forest/links/protection_links.h"
#include "app/forest/links/stand_links.h"
#include "app/forest/register.h"
#include "app/forest/stands/stand_protection.h"
#include "app/forest/tree/all.h"
#include "app/forest/tree/protection_kinds.h"
#include "platform/core/scoped_value.h"
#include "tests/support/test_support.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

namespace kib {
namespace {

/// Stand 12Ab with the groups 1 and 2 and the non-stocked land 101, and empty link tables in one of the
/// forms.
class LinkTables : public testing::TestWithParam<TTypDatLHP> {
protected:
    // The types are registered and the holders set before tables or elements are made, because
    // Create hands each table to the default holder.
    LinkTables()
    {
        RegisterForest();
        SetCurrentParadoxHolder(paradox_.Get());
        SetCurrentSqliteHolder(sqlite_.Get());
        for (const ProtectionKind& kind : ProtectionKinds()) {
            const QString key = kind.key;
            // Zones get no table of their own; their code sits in the _Z_KOD column of the kind
            // they belong to.
            if (!kind.IsZone()) {
                CreateLinks(kind.links, "ODDELENI;DILEC;POROST;PSKBzlJp;ID",
                            {TextColumn("PSKBzlJp", 12), IntegerColumn(key + "_KOD"),
                             IntegerColumn(key + "_Z_KOD"), TextColumn("NP_Z_KOD_2020", 2),
                             TextColumn("NAZEV", 30)});
            }
        }
        CreateLinks(CodeTable::TB_PorKtg, "ODDELENI;DILEC;POROST;ID", {TextColumn("KTG", 3)});
        CreateLinks(CodeTable::TB_PorZvl, "ODDELENI;DILEC;POROST;ID", {TextColumn("ZVL_KOD", 3)});

        unit_->Current<TOddeleni>(TLHC::Pick::Vzdy)->SetODD(12);
        unit_->Current<TDilec>(TLHC::Pick::Vzdy)->SetDIL("A");
        stand = unit_->Current<TPorost>(TLHC::Pick::Vzdy);
        stand->SetPOR("b");
        first = stand->PorostniSkupinaMN()->AddNew();
        first->SetPSK("1");
        second = stand->PorostniSkupinaMN()->AddNew();
        second->SetPSK("2");
        ride = stand->BezlesiMN()->AddNew();
        ride->SetNumber(101);
    }

    Dataset& Create(CodeTable table, const QString& key, std::vector<FieldDef> columns)
    {
        const QString name = "T" + QString::number(int(table));
        database_->CreateTable({name, std::move(columns), key});
        // The map owns the table and the holder is given a plain pointer, so the entry has to stay
        // while the holder is used. The returned reference ends with the entry too.
        auto& rows = tables[table] = std::make_unique<TMujTFDQueryTTable>(database_, name);
        rows->Open();
        DefaultCiselnik().SetTable(table, rows.get());
        return *rows;
    }

    void CreateLinks(CodeTable table, const QString& key, std::vector<FieldDef> columns)
    {
        // These shared columns go in front of the special ones, and the key strings refer to them
        // by name.
        columns.insert(columns.begin(),
                       {IntegerColumn("ODDELENI"), TextColumn("DILEC", 1), TextColumn("POROST", 1),
                        SmallIntColumn("ID"), TextColumn("TEXT", 40)});
        Create(table, key, std::move(columns));
    }

    void AddRow(CodeTable table, const LinkPlace& place, const QString& column, const QString& code,
                const QString& text = {})
    {
        // The place and the ID of 1 are passed on; the callback fills in just the code and the
        // text.
        AddLinkRow(*stand, table, place, 1, [&](Dataset& row) {
            row[column].SetString(code);
            row["TEXT"].SetString(text);
        });
    }

    test::TestWorld world;
    test::TempFolder folder_;
    // Must stand before the members below and be set before the constructor body runs, which
    // already works with tables of this form. Members are destroyed in reverse order, so the
    // tables go before the holders, the database and its folder.
    ScopedValue<TTypDatLHP> kind_{AktualniTypDatLHP, GetParam()};
    DatabasePtr database_ = GetParam() == TTypDatLHP::DBlite
                                ? Database::Sqlite(folder_.Path("phs.s3db"), SqliteMode::Create)
                                : Database::Paradox(folder_.Path());
    Owned<tciselnik_TB> paradox_ = New<tciselnik_TB>();
    Owned<tciselnikVCL> sqlite_ = New<tciselnikVCL>();
    std::map<CodeTable, std::unique_ptr<TMujTFDQueryTTable>> tables;
    Owned<TLHC> unit_ = New<TLHC>();
    TPorost* stand;
    TPorostniSkupina* first;
    TPorostniSkupina* second;
    TBezlesi* ride;
};

TEST_P(LinkTables, WhatIsWrittenComesBack)
{
    // One text for each part of the stand. EVL, CHKO and NP are common to the three, the rest
    // differ, so both shared and separate codes are written.
    const QStringList protection = {"EVL:5/8; CHKO:3; CHKO-Z:2; NP:1; NP-Z:1; NP-Z2020:B; NPR:4; PR:7; ",
                                    "EVL:5/8; CHKO:3; CHKO-Z:2; NP:1; NP-Z:2; NP-Z2020:B; NPP:9/6; SCHU:11; ",
                                    "EVL:5/8; PO:2; CHKO:3; CHKO-Z:2; NP:1; NP-Z:2; NP-Z2020:B; PP:1; "};
    for (int i = 0; i < 3; ++i)
        stand->Parts()[i]->SetOCHR_PRIR(protection[i]);
    stand->Kategorie1MN()->SetNovaKategorieVcetnePrekryvu("31a/21b");
    stand->ZvlStMN()->SetNovaZvlStVcetnePrekryvu("14/20");
    doplnDoTabulekKtg_ZvlSt_OchrPrir(*stand);
    // Codes 5 and 8 apply to all three parts, yet give two rows and not six, as common codes are
    // written once for the stand.
    EXPECT_EQ(tables[CodeTable::TB_PorEVL]->RecordCount(), 2);
    EXPECT_EQ(tables[CodeTable::TB_PorCHKO]->RecordCount(), 1);

    // The elements are emptied first, so that what is read afterwards can come from the tables
    // alone.
    VynulujOchrprir(*stand);
    stand->Kategorie1MN()->FreeAll();
    stand->ZvlStMN()->FreeAll();
    stand->CallMethodByName("DoplnOchrPrir");
    stand->CallMethodByName("DoplnKTGDlePor", {true});
    DoplnZVLDlePor(*stand);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(stand->Parts()[i]->GetOCHR_PRIR(), protection[i]);
    EXPECT_EQ(stand->Kategorie1MN()->KategorieVcetnePrekryvu(), "31a/21b");
    EXPECT_EQ(stand->ZvlStMN()->ZvlStVcetnePrekryvu(), "14/20");
    EXPECT_EQ(world.prompt.Texts(), QStringList());
}

TEST_P(LinkTables, TheNearestLevelWinsUnlessAllAreGathered)
{
    // With an empty table the category falls back to 10.
    EXPECT_EQ(KTGDlePor(*stand, false), "10");
    // The row for compartment 12 is nearer than the one without a place, so 31a wins. The row for
    // 12B belongs to another part and must not show up even when all levels are gathered.
    AddRow(CodeTable::TB_PorKtg, {12}, "KTG", "31a");
    AddRow(CodeTable::TB_PorKtg, {12, "B"}, "KTG", "32e");
    AddRow(CodeTable::TB_PorKtg, {}, "KTG", "21a");
    EXPECT_EQ(KTGDlePor(*stand, false), "31a");
    EXPECT_EQ(KTGDlePor(*stand, true), "31a/21a");

    AddRow(CodeTable::TB_PorEVL, {12}, "EVL_KOD", "9", "celé oddělení");
    AddRow(CodeTable::TB_PorEVL, PlaceOf(*first), "EVL_KOD", "7", "tůň");
    // The second run proves that filling in again does not add the texts twice.
    for (int run = 0; run < 2; ++run) {
        DoplnOchrPrir(*stand);
        DoplnOchrPrirText(*stand);
    }
    EXPECT_EQ(first->GetOCHR_PRIR(), "EVL:7; ");
    EXPECT_EQ(ride->GetOCHR_PRIR(), "EVL:9; ");
    EXPECT_EQ(first->FPSK_TEXT, "tůň ");
    EXPECT_EQ(stand->FPOR_TEXT, "celé oddělení ");

    // Group 1 now gets its own 7 and the 9 of the compartment. Group 2 had 9 before, so nothing
    // changes there and it must not be flagged as edited.
    const ScopedValue gather(PhsSwitches.CelOddZahrn, true);
    stand->NastavNebylEditovanVytvorRekurz();
    DoplnOchrPrir(*stand);
    EXPECT_EQ(first->GetOCHR_PRIR(), "EVL:7/9; ");
    EXPECT_TRUE(first->BylEditovan());
    EXPECT_FALSE(second->BylEditovan());
    // Reading narrows the table to a range; both rows are visible again only if it was lifted.
    EXPECT_EQ(tables[CodeTable::TB_PorEVL]->RecordCount(), 2) << "a range was left";
}

TEST_P(LinkTables, ARowThatCannotBeWrittenFailsTheSave)
{
    first->FPR_KOD = 7;
    // The first save writes the row. Repeating it throws, and the table must not be left in the
    // middle of an edit.
    doplnDoTabulekKtg_ZvlSt_OchrPrir(*stand);
    EXPECT_THROW(doplnDoTabulekKtg_ZvlSt_OchrPrir(*stand), Error);
    EXPECT_FALSE(tables[CodeTable::TB_PorPR]->Editing());

    // Without the table a save throws, while reading leaves the code 7 as it is instead of
    // clearing it.
    tables.erase(CodeTable::TB_PorPR);
    EXPECT_THROW(doplnDoTabulek_OchrPrir(*first), Error);
    DoplnOchrPrir(*stand);
    EXPECT_EQ(first->FPR_KOD, 7);
}

TEST_P(LinkTables, TheOlderTableAsksBeforeItChangesProtection)
{
    std::vector<FieldDef> columns = {TextColumn("ODD", 4), TextColumn("DIL", 1), TextColumn("POR", 1),
                                     IntegerColumn("ID")};
    const QStringList values = {"PskBzlJp", "SpecOchr", "ochrPrir", "ZONA", "Org_Uroven2", "Poznamka"};
    for (const QString& name : values)
        columns.push_back(TextColumn(name, 10));
    Dataset& table = Create(CodeTable::TB_PorKtg1, "ODD;DIL;POR;ID", columns);
    // The values fill the columns in order: four for the key, then those listed above. split keeps
    // empty parts, so ",," leaves a column blank without shifting the rest. The first row names
    // group 1, the second no part.
    for (const char* row : {"12,A,b,1,1,3,CHKO,2,,skála", "12,A,b,2,,4,,,56,hnízdo"}) {
        table.Append();
        for (int i = 0; const QString& value : QString(row).split(','))
            table.FieldAt(i++).SetString(value);
        table.Post();
    }
    const ScopedValue older(PhsSwitches.DoplnovatKtgZvlOchrZeSamostTabulek, false);
    const ScopedValue notYet(AcceptAllProtectionChanges, false);
    // Each part starts with a code that the table would replace, which is what brings up the
    // question.
    for (TLesniPlosnyPrvek* area : stand->Parts())
        area->FPP_KOD = 1;
    // No keeps PP:1 on the first group. YesToAll answers for the second and spares the question
    // for the ride.
    world.prompt.QueueAnswer(Answer::No);
    world.prompt.QueueAnswer(Answer::YesToAll);

    DoplnOchrPrir(*stand);
    EXPECT_EQ(first->GetOCHR_PRIR(), "PP:1; ");
    EXPECT_EQ(ride->GetOCHR_PRIR(), "PO:4; ");
    // The earlier yes for all still holds, so group 1 is changed now without a third question.
    DoplnOchrPrir(*stand);
    EXPECT_EQ(first->GetOCHR_PRIR(), "CHKO:3; CHKO-Z:2; ");
    EXPECT_EQ(world.prompt.Texts().size(), 2);

    DoplnPoznamkuDleKategPor(*stand);
    EXPECT_EQ(first->FPSK_TEXT, "  skála");
    EXPECT_EQ(stand->FPOR_TEXT, "  hnízdo");
    stand->FPOR_TEXT = "abc";
    // Called twice on purpose: a note already in the text must not be appended again.
    Texty_Z_KategPor_do_Poznamky(*stand);
    Texty_Z_KategPor_do_Poznamky(*stand);
    EXPECT_EQ(stand->FPOR_TEXT, "abc;skála;hnízdo;");
}

INSTANTIATE_TEST_SUITE_P(BothForms, LinkTables, testing::Values(TTypDatLHP::voq98, TTypDatLHP::DBlite));

} // namespace
} // namespace kib
