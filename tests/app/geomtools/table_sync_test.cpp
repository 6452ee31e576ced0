// The table synchronisations of parcels, stand groups and owners, driven through their windows, with dBase
// tables made by ogr2ogr from CSV and Paradox tables made by the dataset layer.

#include "app/geomtools/parcels/forest_table_sync.h"
#include "app/geomtools/parcels/owner_table_sync.h"
#include "app/geomtools/parcels/parcel_table_sync.h"
#include "app/geomtools/register.h"
#include "app/gis/cadastre/owners.h"
#include "app/gis/cadastre/parcel_model.h"
#include "app/gis/forest/forest_model.h"
#include "app/gis/forest/stands.h"
#include "platform/dataset/database.h"
#include "platform/widgets/modal.h"
#include "tests/support/gdal_programs.h"
#include "tests/support/test_support.h"
#include "tests/support/test_world.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace kib::test {
namespace {

/// A cadastral area with parcel 10 of two parts with the same land-register key 5/1, parcel 11 whose one
/// part has the identifier A-1, and building parcel -15; an empty second area; owner 12.
class TableSync : public testing::Test, public TestWorld {
protected:
    TableSync()
    {
        RegisterGeomTools();
        unit = cadastre->CreateKatastrCislo(600100);
        unit->FNazev = "Lhota";
        cadastre->CreateKatastrCislo(600200)->FNazev = "Ves";
        // Creating the second area made it the current one. This call is made for its effect: it
        // selects 600100 again, and the group and parcels created below, which name no area, go
        // there.
        cadastre->GetKatastrCislo(600100);
        group = cadastre->CreateSkupinaParcelCislo(1);
        p10 = cadastre->CreateParcelaCislo(10, 0, -1);
        p10->FVymera = 1;
        p10->FKultura = 2;
        // Both parts have the key 5/1 and differ in FPK_Dil alone, so a table row with that key
        // cannot tell them apart.
        for (int piece : {1, 2}) {
            Tgis_ParcelaCast* part = p10->CreateParCast();
            part->FPKCIS = 5;
            part->FPKPOD = 1;
            part->FPK_Dil = piece;
            part->FVymera = 0.5;
        }
        p11 = cadastre->CreateParcelaCislo(11, 0, -1);
        p11->FVymera = 0.7;
        p11->FLV = 40;
        p11->CreateParCast()->FaID = "A-1";
        cadastre->CreateParcelaCislo(-15, 0, -1)->CreateParCast();
        owners->CreateMajitelCislo("12");
    }

    /// A dBase table from CSV text, its column types guessed from the values.
    QString Dbf(const QString& name, const QByteArray& csv)
    {
        const QString source = folder.Write(name + ".csv", csv);
        // Quoted values stay text even when they look like numbers. The owner numbers need this,
        // because "0012" read as a number would lose its zeros and become 12.
        RunGdal("ogr2ogr", {"-f", "ESRI Shapefile", "-oo", "AUTODETECT_TYPE=YES", "-oo",
                            "QUOTED_FIELDS_AS_STRING=YES", folder.Path(name + ".dbf"),
                            source});
        return folder.Path(name + ".dbf");
    }

    /// Runs the tool's window: the table, then `fill`, then "Hobluj!" and "Zavřít".
    template <class Tool, class Form>
    void Run(Tool& tool, const QString& table, const std::function<void(Form&)>& fill)
    {
        // The operator has to exist before DoIt, because DoIt opens a modal window and does not
        // return until it is closed. The cast is unchecked, so Form must be the window class that
        // Tool opens.
        const ModalOperator user([&](QDialog& dialog) {
            auto& form = static_cast<Form&>(dialog);
            form.ed_Table->clear();
            // The name is typed key by key, as a user would do it, after whatever the field held
            // was cleared.
            QTest::keyClicks(form.ed_Table, table);
            fill(form);
            QTest::mouseClick(form.b_Hobluj, Qt::LeftButton);
            // After a refused input the window stays open for another try, so it is closed here
            // whatever the run did.
            form.b_Close->click();
        });
        tool.DoIt();
    }

    // Types a column name into the editable choice. A choice that a test does not map keeps what
    // the window put there.
    static void Map(QComboBox* choice, const QString& column)
    {
        choice->lineEdit()->clear();
        QTest::keyClicks(choice->lineEdit(), column);
    }

    // Returns the protocol lines gathered so far, after delivering the pending messages. The list
    // of received messages is not emptied, so a test that runs a tool more than once clears it
    // between the runs to judge each run by itself.
    QStringList Lines()
    {
        DispatchMessages();
        QStringList lines;
        for (const Received& message : received) {
            if (message.code == 8)
                lines << message.text;
        }
        return lines;
    }

    TempFolder folder;
    // These members are set before the constructor body runs, in this order: the two models are
    // added to "DATA", so it has to come first. The pointers do not own anything; the world's
    // model does.
    TOwnerEntity* const data = world->GetObjectModel()->AddNamed<TOwnerEntity>("DATA");
    Tgis_ParcelModel* const cadastre = data->AddNamed<Tgis_ParcelModel>("PARCELY");
    Tgis_Majitele* const owners = data->AddNamed<Tgis_Majitele>("MAJITELE");
    Tgis_Katastr* unit = nullptr;
    Tgis_SkupinaParcel* group = nullptr;
    Tgis_Parcela* p10 = nullptr;
    Tgis_Parcela* p11 = nullptr;
};

using ParcelForm = TSynchronize_Table_ParcelModel_Form;

// The same two rows are written once as dBase and once as Paradox, and the same expectations are
// applied to both. Parcel 10 exists and is filled, parcel 99 is just in the table, and parcel 11
// is just in the model.
TEST_F(TableSync, KeyModeWritesTheMappedValuesFromDBaseAndParadox)
{
    const QString dbf = Dbf("parcely", "KU,PARCIS,PARPOD,VYMERA,KULTURA,VLASTNIK\n"
                                       "600100,10,0,1.25,10,1234\n"
                                       "600100,99,0,0.5,2,0\n");
    const DatabasePtr paradox = Database::Paradox(folder.Path());
    paradox->CreateTable({.name = "PARCELY",
                          .columns = {IntegerColumn("KU"), IntegerColumn("PARCIS"), IntegerColumn("PARPOD"),
                                      FloatColumn("VYMERA"), IntegerColumn("KULTURA"), TextColumn("VLASTNIK", 10)}});
    {
        Dataset rows(paradox, "PARCELY");
        rows.Open();
        for (const auto& [number, area, use, owner] :
             {std::tuple(10, 1.25, 10, "1234"), std::tuple(99, 0.5, 2, "0")}) {
            rows.Insert();
            rows["KU"].SetInteger(600100);
            rows["PARCIS"].SetInteger(number);
            rows["PARPOD"].SetInteger(0);
            rows["VYMERA"].SetFloat(area);
            rows["KULTURA"].SetInteger(use);
            // The owner number is text here, while the dBase table has a numeric column for it.
            // Both must lead to owner "1234".
            rows["VLASTNIK"].SetString(owner);
            rows.Post();
        }
        rows.Close();
    }
    for (const QString& table : {dbf, folder.Path("PARCELY.DB")}) {
        SCOPED_TRACE(table.toStdString());
        // The first pass has already written 1.25 and 10, so the old values are restored;
        // otherwise the second pass would succeed without writing anything.
        p10->FVymera = 1;
        p10->FKultura = 2;
        received.clear();
        Owned<TSynchronize_Table_ParcelModel> tool = New<TSynchronize_Table_ParcelModel>();
        tool->FErrorsToProtocol = true;
        Run<TSynchronize_Table_ParcelModel, ParcelForm>(*tool, table, [](ParcelForm& form) {
            Map(form.cb_KU, "KU");
            Map(form.cb_PARCIS, "PARCIS");
            Map(form.cb_PARPOD, "PARPOD");
            Map(form.cb_Vymera, "VYMERA");
            Map(form.cb_Kultura, "KULTURA");
            Map(form.cb_Owner, "VLASTNIK");
        });
        EXPECT_EQ(prompt.Texts(), QStringList());
        EXPECT_DOUBLE_EQ(p10->FVymera, 1.25);
        EXPECT_EQ(p10->FKultura, 10);
        // The owner belongs to the parts and not to the parcel, so one parcel row sets it on both.
        // Owner 1234 was not in the model before, which held just number 12.
        for (Tgis_ParcelaCast* part : p10->Parts()) {
            ASSERT_NE(part->GetMajitel(), nullptr);
            EXPECT_EQ(part->GetMajitel()->GetCislo(), "1234");
        }
        const QStringList lines = Lines();
        // A table row without a parcel is reported, and so is a parcel without a row.
        EXPECT_TRUE(lines.contains(" chybí v KIBu: 600100,99/0")) << lines.join('\n').toStdString();
        EXPECT_TRUE(lines.contains(" chybí v DB: 600100 Lhota,11"));
        EXPECT_EQ(lines.last(), "konec Synchronizace parcel");
        // The run leaves this flag of the model switched off.
        EXPECT_FALSE(cadastre->FFullTest);
    }
}

TEST_F(TableSync, CompareOnlyListsTheDifferencesAndChangesNothing)
{
    // Parcel 10 differs by 0.00005 in acreage, which is below the limit, and by 10 against 2 in
    // KULTURA, which counts. The row of parcel 11 repeats what the model holds: 0.7, 0 and 40.
    const QString table = Dbf("porovnat", "KU,PARCIS,PARPOD,VYMERA,KULTURA,LV\n"
                                          "600100,10,0,1.00005,10,0\n"
                                          "600100,11,0,0.7,0,40\n");
    Owned<TSynchronize_Table_ParcelModel> tool = New<TSynchronize_Table_ParcelModel>();
    Run<TSynchronize_Table_ParcelModel, ParcelForm>(*tool, table, [](ParcelForm& form) {
        Map(form.cb_KU, "KU");
        Map(form.cb_PARCIS, "PARCIS");
        Map(form.cb_PARPOD, "PARPOD");
        Map(form.cb_Vymera, "VYMERA");
        Map(form.cb_Kultura, "KULTURA");
        Map(form.cb_LV, "LV");
        form.cb_CompareOnly->click();
        // Choosing to compare ticks the protocol box as well, since a comparison has no other
        // result than its lines.
        EXPECT_TRUE(form.cb_Protocol->isChecked());
    });
    const QStringList lines = Lines();
    // Keeps the header of a parcel and the lines indented by three spaces under it, and drops the
    // remaining protocol.
    const QStringList differences = lines.filter(QRegularExpression("^ Vlastnosti|^   \\S"));
    // An acreage within 0.0001 and a row that agrees post nothing, not even a header.
    EXPECT_EQ(differences, (QStringList{" Vlastnosti: 600100,10/0", "   Kultura: P DB 10 KIB 2"}))
        << lines.join('\n').toStdString();
    // The table held 10 and 1.00005; the old values show that nothing was written.
    EXPECT_EQ(p10->FKultura, 2);
    EXPECT_DOUBLE_EQ(p10->FVymera, 1);
}

// Rows address parts by parcel and land-register key. The first row fits both parts of parcel 10
// and the second, with 6/1, fits none. LVC goes to both parts, so the ambiguity does not stop the
// run but is listed.
TEST_F(TableSync, PartsWithOneLandRegisterKeyTakeTheRowAndAreListedAsMultiple)
{
    const QString table = Dbf("casti", "KU,PARCIS,PARPOD,PKCIS,PKPOD,LVC,POZN\n"
                                       "600100,10,0,5,1,77,u cesty\n"
                                       "600100,10,0,6,1,78,nic\n");
    Owned<TSynchronize_Table_ParcelModel> tool = New<TSynchronize_Table_ParcelModel>();
    tool->FErrorsToProtocol = true;
    Run<TSynchronize_Table_ParcelModel, ParcelForm>(*tool, table, [](ParcelForm& form) {
        Map(form.cb_KU, "KU");
        Map(form.cb_PARCIS, "PARCIS");
        Map(form.cb_PARPOD, "PARPOD");
        Map(form.cb_PKCIS, "PKCIS");
        Map(form.cb_PKPOD, "PKPOD");
        Map(form.cb_LVC, "LVC");
        // A free pair joins a property name chosen by the user with a table column. The property
        // need not exist before; the first part gets it with the value "u cesty".
        QTest::keyClicks(form.ed_FreeName[0], "Poznamka_DB");
        Map(form.cb_FreeField[0], "POZN");
    });
    const std::vector<Tgis_ParcelaCast*> parts = p10->Parts();
    EXPECT_EQ(parts[0]->FLVC, 77);
    EXPECT_EQ(parts[1]->FLVC, 77);
    EXPECT_EQ(parts[0]->GetPropertyStringByName("Poznamka_DB"), "u cesty");
    EXPECT_TRUE(parts[1]->NoProperties()) << "a free pair goes to the first part only";
    const QStringList lines = Lines();
    // The parcel exists, but it has no part with this key, so the line names the key as well.
    EXPECT_TRUE(lines.contains(" chybí v KIBu: 600100,10/0 PK: 6/1")) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains(" Násobné části: 600100 Lhota,10 PK: 5/1 Dil: 1"));
}

// A row is matched by the part's identifier, and the parcel number in it says where the part
// belongs. The table has "a-1" and the model "A-1", so letter case does not matter. The part moves
// from parcel 11 to parcel 12, which did not exist.
TEST_F(TableSync, AIDModeMovesAPartAndKeepsWhatIsNotMapped)
{
    const QString table = Dbf("aid", "AID,PARCIS\n"
                                     "a-1,12\n"
                                     ",13\n"
                                     "B-9,1\n");
    Tgis_ParcelaCast* part = p11->GetFirstParCast();
    // Creating a parcel that already exists returns it, so this reaches the part of building
    // parcel -15. With its identifier empty, it is the part that the row with an empty aID could
    // wrongly match and move to parcel 13.
    cadastre->CreateParcelaCislo(-15, 0, -1)->GetFirstParCast()->FaID = "";
    Owned<TSynchronize_Table_ParcelModel> tool = New<TSynchronize_Table_ParcelModel>();
    tool->FErrorsToProtocol = true;
    Run<TSynchronize_Table_ParcelModel, ParcelForm>(*tool, table, [](ParcelForm& form) {
        // The mode is chosen before the columns are mapped, so the mapping is entered for the mode
        // that will run.
        form.cb_ByAID->click();
        Map(form.cb_aID, "AID");
        Map(form.cb_PARCIS, "PARCIS");
    });
    ASSERT_NE(part->GetParcela(), nullptr);
    EXPECT_EQ(part->GetParcela()->GetCislo(), 12);
    EXPECT_EQ(part->GetKU_KOD(), 600100) << "the area that is not mapped stays the part's own";
    // The column of the area is not mapped. If its missing value were read as 0, the part would
    // land in an area 0, so the test makes sure none was created.
    EXPECT_EQ(cadastre->GetKatastrCislo(0), nullptr);
    // The new parcel takes acreage and LV from the parcel the part came from, because the table
    // supplies neither.
    EXPECT_DOUBLE_EQ(part->GetParcela()->FVymera, 0.7);
    EXPECT_EQ(part->GetParcela()->FLV, 40);
    EXPECT_EQ(unit->GetParcelaCislo(13, 0, -1), nullptr) << "an empty aID addresses nothing";
    // The building parcel's part is where it was, so the row with the empty identifier moved
    // nothing.
    EXPECT_EQ(unit->GetParcelaCislo(-15, 0, -1)->GetFirstParCast()->GetParcela()->GetCislo(), -15);
    const QStringList lines = Lines();
    // Rows are counted from 1 without the header line: row 2 is the one with parcel number 13.
    EXPECT_TRUE(lines.contains(" aID prázdné, řádek 2 přeskočen")) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains(" aID chybí v KIBu: B-9"));
}

TEST_F(TableSync, CadastralAreaAndGroupOwnerModes)
{
    const QString areas = Dbf("ku", "KU,NAZEV,ORP\n600100,Lhota u Lesa,3101\n600300,Nikde,1\n");
    Owned<TSynchronize_Table_ParcelModel> tool = New<TSynchronize_Table_ParcelModel>();
    tool->FErrorsToProtocol = true;
    Run<TSynchronize_Table_ParcelModel, ParcelForm>(*tool, areas, [](ParcelForm& form) {
        // In this mode the window's choices change their meaning: the one for the parcel number
        // takes the area's name and the one for the land-register number takes the ORP. Addressing
        // by identifier makes no sense here and is disabled.
        form.cb_Katastry->click();
        EXPECT_FALSE(form.cb_ByAID->isEnabled());
        Map(form.cb_KU, "KU");
        Map(form.cb_PARCIS, "NAZEV");
        Map(form.cb_PKCIS, "ORP");
    });
    EXPECT_EQ(unit->FNazev, "Lhota u Lesa");
    EXPECT_EQ(unit->FORP, 3101);
    // Area 600200 has no row, so it is listed as missing from the table.
    EXPECT_TRUE(Lines().contains(" chybí v DB: 600200 Ves"));

    // Group 1 has two rows with different owners, and group 7, which the model lacks, has two
    // equal rows. The pairs test which row wins and how often a missing group is reported.
    const QString groups = Dbf("skp", "KU,SKP,VL\n600100,1,555\n600100,1,666\n600100,7,1\n600100,7,1\n");
    // The comparison comes first because it leaves the model as it was. In the other order the
    // group would already have owner 555 and there would be no difference to list.
    for (const bool compareOnly : {true, false}) {
        received.clear();
        Owned<TSynchronize_Table_ParcelModel> groupTool = New<TSynchronize_Table_ParcelModel>();
        groupTool->FErrorsToProtocol = true;
        Run<TSynchronize_Table_ParcelModel, ParcelForm>(*groupTool, groups, [&](ParcelForm& form) {
            form.cb_Skupiny->click();
            if (compareOnly)
                form.cb_CompareOnly->click();
            // Here the parcel choice takes the group number, and the choice for the kind takes the
            // owner.
            Map(form.cb_KU, "KU");
            Map(form.cb_PARCIS, "SKP");
            Map(form.cb_Kind, "VL");
        });
        const QStringList lines = Lines();
        EXPECT_EQ(lines.filter("Chybí v KIBu").size(), 1) << "a missing group is reported once";
        if (compareOnly) {
            // A group without an owner is shown with owner 0.
            EXPECT_TRUE(lines.contains(" KU 600100 SKP 1 Vlastnik KIB 0 DB 555")) << lines.join('\n').toStdString();
            EXPECT_EQ(group->GetMajitel(), nullptr);
        } else {
            ASSERT_NE(group->GetMajitel(), nullptr);
            EXPECT_EQ(group->GetMajitel()->GetCislo(), "555") << "only the first row of a group is applied";
        }
    }
}

// Three runs of one tool fail at different stages: the table cannot be opened, a mapped column
// does not exist, and a value cannot be read. The first two are noticed before any row is applied,
// the third in the middle of the table.
TEST_F(TableSync, BadInputEndsWithItsMessageAndLeavesTheRowUnapplied)
{
    Owned<TSynchronize_Table_ParcelModel> tool = New<TSynchronize_Table_ParcelModel>();
    Run<TSynchronize_Table_ParcelModel, ParcelForm>(*tool, folder.Path("nic.dbf"), [](ParcelForm&) {});
    EXPECT_EQ(prompt.Texts().last(), "DB Tabulka není nastavena nebo nejde otevřít ... Další pokus !");

    // The "x" in the second row turns KULTURA into a text column. The "10" of the first row can
    // still be read as a number, the "x" cannot.
    const QString table = Dbf("spatne", "KU,PARCIS,PARPOD,KULTURA,LV\n"
                                        "600100,10,0,10,5\n"
                                        "600100,11,0,x,6\n"
                                        "600100,-15,0,3,7\n");
    Run<TSynchronize_Table_ParcelModel, ParcelForm>(*tool, table, [](ParcelForm& form) {
        Map(form.cb_KU, "KU");
        Map(form.cb_PARCIS, "PARCIS");
        Map(form.cb_PARPOD, "PARPOD");
        Map(form.cb_LV, "LVX");
    });
    // The message names the column and the table, and LV of parcel 10 is still 0 because no row
    // was reached.
    EXPECT_EQ(prompt.Texts().last(), "Položka LVX v tabulce spatne.dbf není ... znova!");
    EXPECT_EQ(p10->FLV, 0);

    Run<TSynchronize_Table_ParcelModel, ParcelForm>(*tool, table, [](ParcelForm& form) {
        Map(form.cb_KU, "KU");
        Map(form.cb_PARCIS, "PARCIS");
        Map(form.cb_PARPOD, "PARPOD");
        Map(form.cb_Kultura, "KULTURA");
        Map(form.cb_LV, "LV");
    });
    // Row 1 had already been written when row 2 failed, and it stays written: parcel 10 has LV 5.
    // Row 2 is read completely before anything is stored, so parcel 11 keeps 40 and does not get
    // 6. Row 3 would have set LV 7 on parcel -15, but the run had ended.
    EXPECT_TRUE(prompt.Texts().last().startsWith("Řádek 2 tabulky: ")) << prompt.Texts().last().toStdString();
    EXPECT_TRUE(prompt.Texts().last().contains("KULTURA"));
    EXPECT_EQ(p10->FLV, 5);
    EXPECT_EQ(p11->FLV, 40) << "the bad row wrote nothing";
    EXPECT_EQ(unit->GetParcelaCislo(-15, 0, -1)->FLV, 0) << "the run stopped at the bad row";
    // The flag is also off after a run that broke in the middle.
    EXPECT_FALSE(cadastre->FFullTest);
}

// Owner numbers are compared as texts, so "12" and "0012" are two owners. The first exists in the
// model; the second has two equal rows, so that reporting and creating can be seen to happen once.
TEST_F(TableSync, OwnersAreFilledAndCreatedByTheirNumbersAsTexts)
{
    const QString table = Dbf("majitele", "CISLO,JMENO,PRIJMENI,DRUH\n"
                                          "\"12\",Jan,Novák,2\n"
                                          "\"0012\",Eva,Malá,3\n"
                                          "\"0012\",Eva,Malá,3\n");
    using Form = TSynchronize_TABLE_Majitele_Form;
    // The pass without creation comes first, since it expects "0012" to be missing; the second
    // pass then creates it.
    for (const bool create : {false, true}) {
        received.clear();
        Owned<TSynchronize_Table_Majitele> tool = New<TSynchronize_Table_Majitele>();
        tool->FErrorsToProtocol = true;
        Run<TSynchronize_Table_Majitele, Form>(*tool, table, [&](Form& form) {
            Map(form.cb_Cislo, "CISLO");
            Map(form.cb_Jmeno, "JMENO");
            Map(form.cb_Prijmeni, "PRIJMENI");
            Map(form.cb_MAJ_DRUH, "DRUH");
            if (create)
                form.cb_Create->click();
        });
        const QStringList lines = Lines();
        Tgis_Majitel* known = owners->GetMajitelCislo("12");
        EXPECT_EQ(known->FPrijmeni, "Novák");
        EXPECT_EQ(known->GetMAJ_DRUH(), 2);
        // Filling an owner from the table also sets this mark on it.
        EXPECT_TRUE(known->FFixMaj);
        if (!create) {
            EXPECT_EQ(owners->GetMajitelCislo("0012"), nullptr);
            EXPECT_EQ(lines.filter(" Chybí v KIBu: 0012").size(), 1) << lines.join('\n').toStdString();
        } else {
            ASSERT_NE(owners->GetMajitelCislo("0012"), nullptr);
            EXPECT_EQ(owners->GetMajitelCislo("0012")->FJmeno, "Eva");
            // The first of the two rows creates the owner and the second finds it.
            EXPECT_EQ(lines.filter(" Vytvořen nový: ").size(), 1) << lines.join('\n').toStdString();
        }
    }
}

TEST_F(TableSync, AnOwnerRowThatCannotBeReadStopsTheRunBeforeItListsWhatTheTableLacks)
{
    // DRUH is a text column because of the "x", and row 2 fails on it. Owner 12 exists in the
    // model and stands in row 3, which is not read. Listing the owners without a row after such a
    // stop would report 12 as missing from the table although it is there.
    const QString table = Dbf("spatni", "CISLO,DRUH\n\"13\",1\n\"14\",x\n\"12\",2\n");
    using Form = TSynchronize_TABLE_Majitele_Form;
    Owned<TSynchronize_Table_Majitele> tool = New<TSynchronize_Table_Majitele>();
    tool->FErrorsToProtocol = true;
    Run<TSynchronize_Table_Majitele, Form>(*tool, table, [](Form& form) {
        Map(form.cb_Cislo, "CISLO");
        Map(form.cb_MAJ_DRUH, "DRUH");
    });
    const QStringList lines = Lines();
    EXPECT_TRUE(prompt.Texts().last().startsWith("Řádek 2 tabulky: ")) << prompt.Texts().last().toStdString();
    EXPECT_EQ(lines.filter(" chybí v DB: ").join(u'\n').toStdString(), "")
        << "owner 12, of the row after it, was not looked for";
    // The closing line is absent as well, so a protocol with it belongs to a run that reached the
    // end.
    EXPECT_FALSE(lines.contains("END ****")) << lines.join('\n').toStdString();
}

// The model exists but holds no unit, so there is nothing a row could address. One message ends
// the run, and the table's row is not looked at.
TEST_F(TableSync, AForestModelWithoutUnitsIsRefused)
{
    data->AddNamed<Tgis_ForestModel>("LHC");
    const QString table = Dbf("prazdny", "ODD,DIL\n1,a\n");
    Owned<TSynchronize_Table_ForestModel> tool = New<TSynchronize_Table_ForestModel>();
    Run<TSynchronize_Table_ForestModel, TSynchronize_TABLE_ForestModel_Form>(
        *tool, table, [](TSynchronize_TABLE_ForestModel_Form& form) {
            Map(form.cb_Oddeleni, "ODD");
            Map(form.cb_Dilec, "DIL");
        });
    EXPECT_EQ(prompt.Texts(), QStringList("Model LHC žádné LHC neobsahuje!!!"));
}

using ForestForm = TSynchronize_TABLE_ForestModel_Form;

class ForestSync : public TableSync {
protected:
    /// Rows by ODD, DIL, POR and PSK, HOSP into the property HOSPODAR, groups above 100 skipped, written or,
    /// with `checkOnly`, compared.
    static std::function<void(ForestForm&)> ByStandGroup(bool checkOnly)
    {
        return [checkOnly](ForestForm& form) {
            Map(form.cb_Oddeleni, "ODD");
            Map(form.cb_Dilec, "DIL");
            Map(form.cb_Porost, "POR");
            Map(form.cb_Skupina, "PSK");
            // The property name is free text; the column mapped beside it supplies the value.
            form.ed_PropertyName[0]->setText("HOSPODAR");
            Map(form.cb_PropertyField[0], "HOSP");
            form.cb_SkipAbove->setChecked(true);
            // A click flips the box, so it is made just when the state differs from the wanted
            // one. The result does not depend on how the window presets the box.
            if (form.cb_CheckOnly->isChecked() != checkOnly)
                form.cb_CheckOnly->click();
        };
    }

    // Four stand groups under one department: 1 and 2 in sub-compartment a, 1 and 101 in b. Group
    // 101 lies above the limit of 100 that ByStandGroup switches on.
    ForestSync()
    {
        for (const auto& [sub, name] : {std::pair("a", "1"), std::pair("a", "2"), std::pair("b", "1"),
                                        std::pair("b", "101")})
            forest->CreateSkupina(1, 1, 1, sub, "1", name);
    }

    // Finds a group by walking down from the unit. The calls whose results are dropped select the
    // place where the next one searches, so their order matters. The selection left by a run is
    // replaced on the way. A group that does not exist comes back as null.
    Tgis_PorostniSkupina* Group(const QString& sub, const QString& name)
    {
        forest->GetLHCCislo(1);
        forest->SetActualLS(nullptr);
        forest->GetOddeleniCislo(1);
        forest->GetDilecName(sub);
        forest->GetPorostName("1");
        return forest->GetSkupinaName(name);
    }

    // The base class is complete before this member is set, so "DATA" is already there.
    Tgis_ForestModel* const forest = data->AddNamed<Tgis_ForestModel>("LHC");
};

TEST_F(ForestSync, StandGroupRowsFillTheirPropertiesAndCheckingChangesNothing)
{
    // One row fits group a/1, one names a group 9 that a lacks, and one a sub-compartment c that
    // does not exist.
    const QString table = Dbf("les", "ODD,DIL,POR,PSK,HOSP\n1,a,1,1,Les\n1,a,1,9,X\n1,c,1,1,Y\n");
    Owned<TSynchronize_Table_ForestModel> tool = New<TSynchronize_Table_ForestModel>();
    tool->FErrorsToProtocol = true;
    // Automatic creation is on during the check to show that checking overrules it. It is switched
    // off before the writing run, so that the missing units are reported there and not created.
    forest->FAutoCreate = true;
    Run<TSynchronize_Table_ForestModel, ForestForm>(*tool, table, ByStandGroup(true));
    EXPECT_TRUE(Group("a", "2")->NoProperties()) << "checking gives no group a property set";
    EXPECT_EQ(Group("a", "9"), nullptr) << "checking creates no unit";
    forest->FAutoCreate = false;

    received.clear();
    Run<TSynchronize_Table_ForestModel, ForestForm>(*tool, table, ByStandGroup(false));
    EXPECT_EQ(Group("a", "1")->GetPropertyStringByName("HOSPODAR"), "Les");
    QStringList lines = Lines();
    EXPECT_TRUE(lines.contains(" -KIB: 1,1,a,1,9")) << lines.join('\n').toStdString();
    // The path ends where the search did: for c the line has no group, while for the missing group
    // 9 it goes down to the group.
    EXPECT_TRUE(lines.contains(" -KIB: 1,1,c,1"));
    // Group a/2 has no row in the table, and its number is within the limit.
    EXPECT_TRUE(lines.contains(" -DB: 1,1,a,1,2"));
    EXPECT_FALSE(lines.contains(" -DB: 1,1,b,1,101")) << "beyond the limit of 100";
    // After a writing run with unsolved rows the tool holds an element of this name.
    EXPECT_NE(tool->FindElementName("NotSolved"), nullptr);

    received.clear();
    // The model now has "LES" and the table "Les", which the comparison treats as equal.
    Group("a", "1")->SetPropertyStringByName("HOSPODAR", "LES");
    Run<TSynchronize_Table_ForestModel, ForestForm>(*tool, table, ByStandGroup(true));
    EXPECT_TRUE(Lines().filter(" !CHK:").isEmpty()) << "letter case does not count";
    Group("a", "1")->SetPropertyStringByName("HOSPODAR", "Pole");
    received.clear();
    Run<TSynchronize_Table_ForestModel, ForestForm>(*tool, table, ByStandGroup(true));
    // The line gives the group, the property, the model's value after L and the table's after D.
    EXPECT_EQ(Lines().filter(" !CHK:"), QStringList(" !CHK: 1,1,a,1,1  ::HOSPODAR:: L: Pole D: Les"));
    EXPECT_EQ(Group("a", "1")->GetPropertyStringByName("HOSPODAR"), "Pole");
}

TEST_F(ForestSync, ARowThatCannotBeReadStopsTheCheckBeforeItListsWhatTheTableLacks)
{
    // The department in row 2 cannot be read as a number. Group a/2 has its row after it, so a
    // list of groups without a row would name it wrongly; the run stops before that list and
    // before the closing line.
    const QString table = Dbf("spatne", "ODD,DIL,POR,PSK,HOSP\n1,a,1,1,Les\nx,a,1,1,Les\n1,a,1,2,Les\n");
    Owned<TSynchronize_Table_ForestModel> tool = New<TSynchronize_Table_ForestModel>();
    tool->FErrorsToProtocol = true;
    Run<TSynchronize_Table_ForestModel, ForestForm>(*tool, table, ByStandGroup(true));
    const QStringList lines = Lines();
    EXPECT_TRUE(prompt.Texts().last().startsWith("Řádek 2 tabulky: ")) << prompt.Texts().last().toStdString();
    EXPECT_EQ(lines.filter(" -DB: ").join(u'\n').toStdString(), "")
        << "the groups of the rows after it were not looked for";
    EXPECT_FALSE(lines.contains("END ****")) << lines.join('\n').toStdString();
}

// With no column mapped for stand and group, a row addresses the whole sub-compartment, and its
// value goes to the groups in it. Group 101 is filled too, because the limit is not switched on
// here. Sub-compartment a has no row and stays untouched.
TEST_F(ForestSync, ASubCompartmentRowFillsEveryStandGroupOfIt)
{
    const QString table = Dbf("dilce", "ODD,DIL,HOSP\n1,b,Obec\n");
    Owned<TSynchronize_Table_ForestModel> tool = New<TSynchronize_Table_ForestModel>();
    Run<TSynchronize_Table_ForestModel, ForestForm>(*tool, table, [](ForestForm& form) {
        Map(form.cb_Oddeleni, "ODD");
        Map(form.cb_Dilec, "DIL");
        QTest::keyClicks(form.ed_PropertyName[0], "HOSPODAR");
        Map(form.cb_PropertyField[0], "HOSP");
    });
    EXPECT_EQ(Group("b", "1")->GetPropertyStringByName("HOSPODAR"), "Obec");
    EXPECT_EQ(Group("b", "101")->GetPropertyStringByName("HOSPODAR"), "Obec");
    EXPECT_TRUE(Group("a", "1")->NoProperties());

    Run<TSynchronize_Table_ForestModel, ForestForm>(*tool, table, [](ForestForm& form) {
        Map(form.cb_Oddeleni, "ODD");
        Map(form.cb_Dilec, "DIL");
        // A check compares one row with one group, so with rows for whole sub-compartments it is
        // refused with a message.
        form.cb_CheckOnly->click();
    });
    EXPECT_EQ(prompt.Texts().last(), "Kontrola funguje jen s adresací na úrovni PSK!");
}

} // namespace
} // namespace kib::test
