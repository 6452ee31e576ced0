/*
 * Takes plot inventories through SQLite files and back: files are built in the form of versions 0
 * to 3, read into a model by the SQL manager, placed on the map, changed row by row and saved
 * again. LoadFile sets the database and leaves the model in the manager; a save writes that model
 * to the database set last. SelectPlot points the model's cursors at one plot, and many checks
 * read through them. Values that cannot be taken are expected to end the load with an error that
 * names the file and the record.
 */
#include "app/gis/inventory/sql_manager.h"
#include "app/gis/inventory/tables.h"
#include "gis_fixture.h"
#include "kernel/model_file/loader.h"
#include "kernel/model_file/saver.h"
#include "tests/support/test_support.h"

#include <gmock/gmock.h>

namespace kib::test {
namespace {

using namespace inventory;

class Inventory : public GisTest {
protected:
    /// The empty tables as the field application of that version makes them.
    SqliteConnection CreateFile(const QString& name, int version)
    {
        SqliteConnection file(folder.Path(name), SqliteMode::Create);
        // Columns are cut from the end, where the optional ones stand, which gives a table the
        // shape it had in an earlier version.
        const auto create = [&](const Table& table, int omittedColumns = 0) {
            QStringList columns = table.keys + table.values + table.optionalValues;
            columns.resize(columns.size() - omittedColumns);
            // The key columns are declared without a type, so SQLite keeps in them whatever is
            // bound. Later tests rely on this to store 3.5 or the text 7a as a key.
            file.Execute(QString("CREATE TABLE %1 (%2, PRIMARY KEY (%3))")
                             .arg(table.name, columns.join(u','), table.keys.join(u',')));
        };
        Transaction transaction(file);
        for (const Table* table : {&kCampaigns, &kStrata, &kLocalities, &kSubPlots, &kPoints})
            create(*table);
        // Version 0 lacks the last two columns of the plots and version 1 the last one; versions 2
        // and 3 have them all.
        create(kPlots, std::max(2 - version, 0));
        create(kTrees, version < 3 ? 12 : 0);
        // Version 0 has neither the regeneration table nor META_INFO, so such a file does not
        // state its version.
        if (version > 0) {
            create(kRegeneration);
            file.Execute("CREATE TABLE META_INFO (META_NAME, META_VALUE)");
            file.Execute("INSERT INTO META_INFO VALUES ('VERSION', ?)", {QString::number(version)});
        }
        transaction.Commit();
        return file;
    }

    /// Three campaigns, not in the order of their names, each with one record of every kind.
    SqliteConnection CreateFilledFile(const QString& name, int version)
    {
        SqliteConnection file = CreateFile(name, version);
        // Plots and trees name their columns, as the number of these differs between versions; the
        // other tables are filled by position. Selecting from IK repeats each row for all three
        // campaigns.
        file.ExecuteScript(R"(BEGIN;
            INSERT INTO IK VALUES ('Z', '2024', '2023-04-05', ''), ('A', '2024', NULL, NULL), ('M', '2024', '', '');
            INSERT INTO VS SELECT KAMPAN, 's', 'Smrčiny', 0.1234567890123456 FROM IK;
            INSERT INTO KIL SELECT KAMPAN, 's', 1, 90, 5, 2 FROM IK;
            INSERT INTO KIP SELECT KAMPAN, 's', 1, 1, 12.62, 30 FROM IK;
            INSERT INTO IP (KAMPAN, STRATUM, PLOCHA, LOKALITA, DATUM_M, GGEOM)
                SELECT KAMPAN, 's', 1, 7, '2023-06-01', '1100000.5$700000.25' FROM IK;
            INSERT INTO VZ (KAMPAN, STRATUM, PLOCHA, LOKALITA, KMEN, DR_ZKR, VZD_KM, AZIMUT_KM)
                SELECT KAMPAN, 's', 1, 7, 3, 'SM', 10, 90 FROM IK;
            INSERT INTO PNO SELECT KAMPAN, 's', 1, 7, 1, 'kámen', '', 'a.jpg', 4, 30 FROM IK;
            COMMIT)");
        if (version > 0) {
            file.ExecuteScript(
                "UPDATE IP SET OBN_POZ = 2; INSERT INTO OBN (KAMPAN, STRATUM, PLOCHA, LOKALITA, "
                "OBN, DR_ZKR) SELECT KAMPAN, 's', 1, 7, 1, 'BK' FROM IK");
        }
        return file;
    }

    /// The model read from the file, which is the test's. A refused load leaves in PIL what it read before; that
    /// model is the test's too, and goes with the refusal.
    Owned<TPil_Model> LoadFile(const QString& name)
    {
        // The model of an earlier load is let go first. If it were still here when a load is
        // refused, the catch below could take ownership of a model that another Owned already
        // holds, and it would be deleted twice.
        manager->FPIL = nullptr;
        manager->SetDatabase(folder.Path(name));
        try {
            return Owned<TPil_Model>(manager->Load_PIL());
        } catch (...) {
            const Owned<TPil_Model> left(manager->FPIL.Get());
            manager->FPIL = nullptr;
            throw;
        }
    }

    static Tpil_IP* SelectPlot(TPil_Model& model, const QString& campaign)
    {
        // The order is from the top down: number 7 occurs in each campaign, so only the campaign
        // set before it tells which plot is meant, and the same holds for what lies within the
        // plot.
        model.SetIK_Name(campaign);
        model.SetIP_Cislo(7);
        model.SetKIP_Cislo(1);
        model.SetVZ_Cislo(3);
        model.SetPNO_Cislo(1);
        return model.GetActualIP();
    }

    const TempFolder folder;
    TPIL_SQLManager* const manager = data->Add<TPIL_SQLManager>();
};

TEST_F(Inventory, AFileOfEveryVersionIsUpgradedLoadedAndSavedWhole)
{
    for (int version = 0; version <= 3; ++version) {
        const QString source = QString("v%1.db").arg(version), target = "copy-" + source;
        CreateFilledFile(source, version);
        CreateFile(target, 3);
        // This model has to live until Save_PIL, which is given no model and writes the one that
        // the manager refers to.
        const Owned<TPil_Model> model = LoadFile(source);
        // An upgraded file gets version 3 and a code name; one made as version 3 has no code name
        // and is not given any.
        EXPECT_EQ(Read(model, "pil_Version pil_CodeName"), version < 3 ? "3|Pavel the Tall Baker 3" : "3|");
        manager->SetDatabase(folder.Path(target));
        manager->Save_PIL();

        const Owned<TPil_Model> copy = LoadFile(target);
        for (const char* campaign : {"A", "M", "Z"}) {
            Tpil_IP* plot = SelectPlot(*copy, campaign);
            ASSERT_TRUE(plot && copy->FActualKIP && copy->FActualVZ && copy->FActualPNO) << campaign;
            // What a file of version 0 could not hold comes out as 0 here and as an empty list
            // below.
            EXPECT_EQ(Read(plot, "DATUM_M_String OBN_POZ"), version ? "1.6.2023|2" : "1.6.2023|0");
            EXPECT_EQ(NamesIn(plot->GetOBN()), version ? "1" : "");
            // The comparison is exact: the real number has to pass through both files without
            // losing a digit.
            EXPECT_EQ(plot->Get_VS()->FPRIST_POR_PUDA, 0.1234567890123456);
            EXPECT_EQ(Read(copy->FActualKIP, "SP_R MIN_D13"), "12,62|30");
            EXPECT_EQ(Read(copy->FActualVZ, "DR_ZKR VZD_KM LOUPANI"), "SM|10|0");
            EXPECT_EQ(Read(copy->FActualPNO, "POPIS FOTO"), "kámen|a.jpg");
        }
        // The loop ends at Z, the one campaign with a start date; its empty end date stays empty.
        EXPECT_EQ(Read(copy->GetActualIK(), "KAMPAN_OD_ISO KAMPAN_DO_ISO"), "2023-04-05|");
    }
}

TEST_F(Inventory, AFailedUpgradeOrSaveIsReportedAndLeavesTheFileAsItWas)
{
    SqliteConnection broken = CreateFile("broken.db", 0);
    // Trees lack twelve columns in version 0, and an upgrade cannot add them to a table that is
    // gone. A new META_INFO or OBN afterwards would show that the upgrade was left half done.
    broken.Execute("DROP TABLE VZ");
    EXPECT_THROW(static_cast<void>(LoadFile("broken.db")), Error);
    EXPECT_FALSE(broken.HasTable("META_INFO") || broken.HasTable("OBN"));

    CreateFilledFile("source.db", 3);
    const Owned<TPil_Model> model = LoadFile("source.db");
    SqliteConnection target = CreateFile("target.db", 3);
    // The source has a campaign Z too, so inserting it breaks the primary key. The whole save has
    // to be undone with it, and no plot may remain in the target.
    target.Execute("INSERT INTO IK (KAMPAN) VALUES ('Z')");
    manager->SetDatabase(folder.Path("target.db"));
    EXPECT_THROW(manager->Save_PIL(), Error);
    EXPECT_EQ(Read(manager, "Error"), "2");
    EXPECT_EQ(target.QueryValue("SELECT count(*) FROM IP"), FieldValue(0));
}

TEST_F(Inventory, SingleRowsAreUpdatedInsertedAndDeleted)
{
    SqliteConnection file = CreateFilledFile("a.db", 3);
    const Owned<TPil_Model> model = LoadFile("a.db");
    SelectPlot(*model, "M");
    Tpil_VZ* tree = model->FActualVZ;
    const auto trees = [&] {
        return file.QueryValue("SELECT group_concat(KMEN || DR_ZKR) FROM VZ WHERE KAMPAN = 'M'");
    };
    tree->FDR_ZKR = "J'D";
    manager->Update_VZ(tree);
    EXPECT_EQ(trees(), FieldValue("3J'D"));
    // No row has the key 4, so the update inserts one beside tree 3. With the number set back to
    // 3, the deletion removes that row and leaves 4J'D.
    tree->FKMEN = 4;
    manager->Update_VZ(tree);
    tree->FKMEN = 3;
    manager->Delete_VZ(tree);
    EXPECT_EQ(trees(), FieldValue("4J'D"));
}

TEST_F(Inventory, TreesAndPointsArePlacedAroundTheirPlot)
{
    CreateFilledFile("a.db", 3);
    // The model read from the database is gone after this statement, so everything below is
    // computed from what the model file kept.
    SaveModel(*LoadFile("a.db"), folder.Path("a.zrn"));
    const Owned<TPil_Model> model = OwnedAs<TPil_Model>(LoadModel(folder.Path("a.zrn")));
    model->UpdateAll();
    Tpil_IP* plot = SelectPlot(*model, "A");
    // A position text holds Y before X, both without their sign: 1100000.5$700000.25 is X
    // -700000.25, Y -1100000.5. MinX and MaxY lie 10 beyond that centre.
    EXPECT_EQ(Read(plot->Get_VS(), "MinX MaxY"), "-700010,25|-1099990,5");

    // Due east, turned by the convergence of 7.29 degrees.
    EXPECT_NEAR(model->FActualVZ->FX - plot->FX, 9.919, 0.001);
    // The tree stands 10 away at azimuth 90: 10 times the cosine of 7.29 degrees gives 9.919 to
    // the east, and 10 times the sine gives 1.269 to the south.
    EXPECT_NEAR(model->FActualVZ->FY - plot->FY, -1.269, 0.001);

    Tpil_PNO* point = model->FActualPNO;
    point->SetOffset({-3, 4});
    // The offset gives the distance 5, the root of 9 + 16, and an angle of -36.87 degrees from
    // north, written as 323.13. Placing the point afterwards has to leave the offset as it was.
    point->RecalculateFromRelXY();
    point->RecalculateXY();
    EXPECT_EQ(Read(point, "AZIMUT_PNO VZD_PNO RelX"), "323,13|5|-3");

    // Only measured: it keeps its measurements and is placed from them.
    point->FGEOM_PNO.clear();
    point->FAZIMUT_PNO = 90;
    point->FVZD_PNO = 8;
    point->RecalculateXY();
    EXPECT_EQ(Read(point, "AZIMUT_PNO VZD_PNO"), "90|8");
    EXPECT_NEAR(point->FX - plot->FX, 7.935, 0.001);
    EXPECT_NEAR(point->FY - plot->FY, -1.015, 0.001);

    model->GetActualIK()->Free();
    EXPECT_EQ(Read(model, "IK_Name IP_Cislo VZ_Cislo"), "|-1|-1");
}

TEST_F(Inventory, APositionThatPutsItsRecordOffTheMapIsRefusedWithTheRecord)
{
    // Each case gets a file of its own. A single zero, as in 0$700000.25, is refused, unlike the
    // pair of zeros further down, which stands for no position yet.
    int files = 0;
    // Signs as the map has them, the axes swapped, and numbers that other programs write for no coordinate.
    for (const char* text : {"-1100000.5$-700000.25", "700000.25$1100000.5", "1e300$700000.25",
                             "1100000.5$-1e300", "0$700000.25"}) {
        for (const auto& [table, column, keys] :
             {std::tuple{"IP", "GGEOM", "IP (KAMPAN M, STRATUM s, PLOCHA 1, LOKALITA 7)"},
              std::tuple{"PNO", "GEOM_PNO", "PNO (KAMPAN M, STRATUM s, PLOCHA 1, LOKALITA 7, POMNO 1)"}}) {
            const QString name = QString("off%1.db").arg(++files);
            CreateFilledFile(name, 3).Execute(
                QString("UPDATE %1 SET %2 = ? WHERE KAMPAN = 'M'").arg(table, column), {QString(text)});
            try {
                static_cast<void>(LoadFile(name));
                ADD_FAILURE() << text << " in " << table << " was taken";
            } catch (const FileError& error) {
                // The message has to give the file, the table, all keys of the record, the column
                // and the text as it was written.
                EXPECT_THAT(
                    error.Text().toStdString(),
                    testing::HasSubstr(QString(R"(%1, tabulka %2: poloha %3 "%4" není místem na mapě)")
                                           .arg(name, keys, column, text)
                                           .toStdString()));
            }
            EXPECT_EQ(manager->FPIL, nullptr) << text;
        }
    }

    // No position yet: the plot is loaded and drawn nowhere, and its stratum keeps to the plots that are
    // placed.
    for (const char* text : {"", "0.000000$0.000000", "nan$inf"}) {
        const QString name = QString("none%1.db").arg(++files);
        // Plot 8 joins the placed plot 7 in one stratum. If it counted as lying at 0, 0, the
        // rectangle would stretch to there instead of ending 10 beyond plot 7, at -699990.25.
        CreateFilledFile(name, 3).Execute(
            "INSERT INTO IP (KAMPAN, STRATUM, PLOCHA, LOKALITA, GGEOM) VALUES ('A', 's', 1, 8, ?)",
            {QString(text)});
        const Owned<TPil_Model> model = LoadFile(name);
        model->UpdateAll();
        model->SetIK_Name("A");
        model->SetIP_Cislo(8);
        EXPECT_EQ(Read(model->GetActualIP(), "X Y"), "0|0") << text;
        EXPECT_EQ(Read(model->GetActualVS(), "MinX MaxX MaxY"), "-700010,25|-699990,25|-1099990,5") << text;
    }
}

TEST_F(Inventory, ANumberThatItsFieldWouldTakeAsAnotherIsRefusedWithTheRecord)
{
    // The message lists the keys as stored, so a refused LOKALITA or KMEN appears among them
    // itself. The value -3e9 is below -2147483648, the least that a 32-bit integer can hold.
    int files = 0;
    // 2^32 + 7 and 7.5 would both be plot 7, whose trees and points they would take.
    for (const auto& [table, column, value, keys] :
         {std::tuple{"IP", "LOKALITA", FieldValue(qint64(4294967303)),
                     "IP (KAMPAN M, STRATUM s, PLOCHA 1, LOKALITA 4294967303)"},
          std::tuple{"VZ", "KMEN", FieldValue(3.5),
                     "VZ (KAMPAN M, STRATUM s, PLOCHA 1, LOKALITA 7, KMEN 3.5)"},
          std::tuple{"KIP", "MIN_D13", FieldValue(-3e9), "KIP (KAMPAN M, STRATUM s, PLOCHA 1, PODPLOCHA 1)"},
          std::tuple{"IP", "STATUS", FieldValue(std::numeric_limits<double>::infinity()),
                     "IP (KAMPAN M, STRATUM s, PLOCHA 1, LOKALITA 7)"},
          // Texts that would be 7 and 0.
          std::tuple{"IP", "LOKALITA", FieldValue("7a"), "IP (KAMPAN M, STRATUM s, PLOCHA 1, LOKALITA 7a)"},
          std::tuple{"VZ", "VZD_KM", FieldValue("deset"),
                     "VZ (KAMPAN M, STRATUM s, PLOCHA 1, LOKALITA 7, KMEN 3)"}}) {
        const QString name = QString("beyond%1.db").arg(++files);
        CreateFilledFile(name, 3).Execute(
            QString("UPDATE %1 SET %2 = ? WHERE KAMPAN = 'M'").arg(table, column), {value});
        try {
            static_cast<void>(LoadFile(name));
            ADD_FAILURE() << column << " was taken";
        } catch (const FileError& error) {
            EXPECT_THAT(error.Text().toStdString(),
                        testing::HasSubstr(
                            QString("%1, tabulka %2: hodnota %3").arg(name, keys, column).toStdString()));
        }
    }
    // Whole numbers in a column of reals, and reals in a column of whole numbers, as SQLite keeps them, and
    // numbers as texts. A date that is none comes without it, and that is told.
    const QString name = "whole.db";
    // 2.0 and 3.0 pass because they are whole, '2,5' is read with its decimal comma, and ' 12 '
    // loses its blanks. SelectPlot has to find the tree stored as 3.0 under number 3.
    CreateFilledFile(name, 3).ExecuteScript(
        "UPDATE IP SET STATUS = 2.0, MDCEL = 3, CBP = '2,5', ODD = ' 12 ', "
        "DATUM_M = '2023-02-31' WHERE KAMPAN = 'M'; UPDATE VZ SET KMEN = 3.0");
    const Owned<TPil_Model> model = LoadFile(name);
    Tpil_IP* plot = SelectPlot(*model, "M");
    ASSERT_TRUE(plot && model->FActualVZ);
    EXPECT_EQ(Read(plot, "STATUS MDCEL CBP ODD DATUM_M_ISO"), "2|3|2,5|12|");
    EXPECT_EQ(prompt.Texts(),
              QStringList("Soubor " + folder.Path(name) +
                          ", tabulka IP (KAMPAN M, STRATUM s, PLOCHA 1, LOKALITA 7): datum DATUM_M "
                          "\"2023-02-31\" není datum; záznam je načten bez něj."));
}

TEST_F(Inventory, WhatWouldLieOffTheMapIsNotPlaced)
{
    CreateFilledFile("a.db", 3);
    const Owned<TPil_Model> model = LoadFile("a.db");
    Tpil_IP* plot = SelectPlot(*model, "A");
    Tpil_VZ* tree = model->FActualVZ;
    Tpil_PNO* point = model->FActualPNO;

    // Texts that come by other ways than the file: a script, the exchange file of a plan.
    plot->FGGEOM = "700000.25$1100000.5";
    // The swapped axes leave the plot at 0, 0, and the tree, which is placed from its plot, stays
    // there with it.
    model->UpdateAll();
    EXPECT_EQ(Read(plot, "X Y"), "0|0");
    EXPECT_EQ(Read(tree, "X Y"), "0|0");

    plot->FGGEOM = "1100000.5$700000.25";
    tree->FVZD_KM = 1e300;
    point->FGEOM_PNO = "1e300$5";
    point->FAZIMUT_PNO = 90;
    point->FVZD_PNO = 8;
    model->UpdateAll();
    EXPECT_EQ(Read(plot, "X Y"), "-700000,25|-1100000,5");
    EXPECT_EQ(Read(tree, "X Y"), "0|0");
    // The point keeps what was measured, and is placed from it; so it is where its text says no place yet.
    for (const char* text : {"1e300$5", "0.000000$0.000000", "bez polohy"}) {
        point->FGEOM_PNO = text;
        point->RecalculateXY();
        EXPECT_EQ(Read(point, "AZIMUT_PNO VZD_PNO"), "90|8") << text;
        EXPECT_NEAR(point->FX - plot->FX, 7.935, 0.001) << text;
    }
    // A point placed by its text, of a plot that has no position yet.
    plot->FGGEOM.clear();
    // The text alone is enough to place the point. With no position of the plot to measure from,
    // azimuth and distance cannot be derived anew and keep their 90 and 8.
    point->FGEOM_PNO = "1100000.5$700008.25";
    model->UpdateAll();
    EXPECT_EQ(Read(point, "X AZIMUT_PNO VZD_PNO"), "-700008,25|90|8");
}

} // namespace
} // namespace kib::test
