/*
 * These tests run the cadastre import on small map files, written in place or generated, and check
 * the parcels that come out. The fixture's Import() hands a model and two drawing collections to a
 * new reader, runs it and returns its error code. The tests then read results from three places:
 * areas through AreasByName(), flags and counters from the reader kept in the fixture, and
 * messages from the recorded prompt. The model and collections last for a whole test, so a test
 * that imports several times replaces them, clears them or relies on their staying empty. The last
 * test needs no files and checks the property names and order that two readers publish.
 */
#include "app/exchange/cadastre/dgn_parcels.h"
#include "app/exchange/cadastre/vfk_import.h"
#include "app/exchange/cadastre/vgi_import.h"
#include "app/gis/cadastre/parcel_model.h"
#include "cad/cad_fixture.h"
#include "cadastre/one_square.h"
#include "platform/core/text_file.h"

#include <map>

namespace kib::test {
namespace {

class VgiImport : public CadTest {
protected:
    // Returns FError, which is 0 after a completed import and 1 after a refused one. Each call
    // makes a new reader but passes it the fixture's current model, areas and lines, so these must
    // be in place before the call. Without a second path FFileName1 stays an empty string.
    int Import(const QString& path, const QString& second = {})
    {
        tool = New<TCreateParcelModelFromDKM>();
        tool->SetParcelModel(model.Get());
        tool->FARE_PAR = areas.Get();
        tool->FLIN_PAR = lines.Get();
        tool->FFileName = path;
        tool->FFileName1 = second;
        tool->DoIt();
        return tool->FError;
    }

    /// Drawn areas by parcel name; parts of one parcel add up.
    static std::map<QString, double> AreasByName(TEntity& layer)
    {
        std::map<QString, double> result;
        // A name met for the first time starts at 0 in the map, so a parcel whose area is 0 still
        // gets an entry. RecordsTable relies on this when it looks up "58".
        for (auto* part : layer.ElementsOf<Tgis_ParcelaCast>())
            result[part->GetParcela()->GetName()] += part->GetPlocha();
        return result;
    }

    Owned<Tgis_ParcelModel> model = New<Tgis_ParcelModel>();
    Owned<TGeometryElementCollection> areas = New<TGeometryElementCollection>();
    Owned<TPolyLineCollection> lines = New<TPolyLineCollection>();
    // Kept after Import() so that tests can read its flags and counters. It is declared last and
    // therefore destroyed first, while the model and collections whose raw pointers it was given
    // still exist.
    Owned<TCreateParcelModelFromDKM> tool;
};

TEST_F(VgiImport, GivesTheSameParcelsAndAreasAsTheExchangeFile)
{
    const QString vfk = folder.Path("parcely.vfk"), vgi = folder.Path("parcely.vgi");
    QProcess maker;
    maker.start(SourcePath("tools/make-cadastre"), {vfk, "--vgi", vgi});
    ASSERT_TRUE(maker.waitForFinished(60000));
    ASSERT_EQ(Import(vgi), 0);
    const auto fromVgi = AreasByName(*areas);

    // The second reader gets its own model and collections. In shared ones AreasByName() would add
    // the areas of both files under one name, and there would be nothing left to compare.
    Owned<Tgis_ParcelModel> otherModel = New<Tgis_ParcelModel>();
    Owned<TGeometryElementCollection> otherAreas = New<TGeometryElementCollection>();
    Owned<TPolyLineCollection> otherLines = New<TPolyLineCollection>();
    Owned<TCreateParcelModelFromISKN> reader = New<TCreateParcelModelFromISKN>();
    reader->SetParcelModel(otherModel.Get());
    reader->FARE_PAR = otherAreas.Get();
    reader->FLIN_PAR = otherLines.Get();
    reader->FFileName = vfk;
    reader->DoIt();
    ASSERT_EQ(reader->FError, 0);
    const auto fromVfk = AreasByName(*otherAreas);

    // Equal sizes, together with the lookup of every name below, prove that both files give the
    // same set of names. Neither check does so alone.
    ASSERT_EQ(fromVgi.size(), fromVfk.size());
    EXPECT_EQ(fromVgi.size(), 13u);  // 12 land parcels and building -7
    for (const auto& [name, area] : fromVfk) {
        ASSERT_TRUE(fromVgi.contains(name)) << name.toStdString();
        EXPECT_NEAR(fromVgi.at(name), area, 0.01) << name.toStdString();
    }
    EXPECT_NEAR(fromVgi.at("7"), 9900, 0.01);  // its building is a hole
    EXPECT_EQ(model->GetKatastrCislo(600001) != nullptr, true);
}

TEST_F(VgiImport, LevelFilesMakeParcelsOfTextsAndKeepTheLastLine)
{
    // Level 1 holds the lines, level 2 the texts; the last line ends with the file.
    const QByteArray file = "&V 600002 0 0\r\n&U 1\r\n"
                            "&L P 0 0\r\nL 0 10\r\nL 10 10\r\n"
                            "&L P 10 10 K=219\r\nL 10 0 T=4\r\nL 0 0\r\n"
                            "&U 2\r\n&T 5 5 \"12/3\"\r\n&T 50 50 \"8\"\r\n&U 1\r\n"
                            "&L P 100 100\r\nL 100 110\r\nL 110 110\r\nL 110 100\r\nL 100 100";
    ASSERT_EQ(Import(folder.Write("kresba.txt", file)), 0);
    EXPECT_FALSE(tool->FVGI);
    // The first two lines are open and meet at 0 0 and 10 10, closing a 10 by 10 square between
    // them. The third, a square at 100 to 110, has no line ending after its last point and would
    // be missing here if the reader dropped an unterminated record.
    EXPECT_EQ(lines->Count(), 3);
    // The text "8" at 50 50 lies in neither square, hence one error. "12/3" at 5 5 lies in the
    // first.
    EXPECT_EQ(tool->FTXErr, 1);
    EXPECT_TRUE(prompt.ProtocolLines().contains("Katastr " + folder.Path("kresba.txt") +
                                                ": čísel parcel mimo plochy 1; parcely z nich nevznikly."));
    const auto parcels = AreasByName(*areas);
    // The square at 100 to 110 holds no text, so it is drawn as a line but gives no parcel.
    ASSERT_EQ(parcels.size(), 1u);
    EXPECT_NEAR(parcels.at("12/3"), 100, 1e-9);
    EXPECT_NE(model->GetKatastrCislo(600002), nullptr);
}

TEST_F(VgiImport, AFileThatAnEditorSavedWithItsByteOrderMarkReadsAsItsText)
{
    // Saved by Notepad as "UTF-8" or "Unicode": the mark is no part of the first record.
    const QString file = "&V 600002 0 0\r\n&U 1\r\n&L P 0 0\r\nL 0 10\r\nL 10 10\r\nL 10 0\r\nL 0 0\r\n"
                         "&U 2\r\n&T 5 5 \"12/3\"\r\n";
    for (const TextEncoding encoding : {TextEncoding::Utf8, TextEncoding::Utf16LE, TextEncoding::Utf16BE}) {
        // Fresh collections for each encoding, so that the count and the area below come from this
        // pass alone.
        model = New<Tgis_ParcelModel>();
        areas = New<TGeometryElementCollection>();
        lines = New<TPolyLineCollection>();
        ASSERT_EQ(Import(folder.Write("kresba.txt", EncodeText(file, encoding))), 0)
            << int(encoding) << prompt.Texts().join('|').toStdString();
        const auto parcels = AreasByName(*areas);
        ASSERT_EQ(parcels.size(), 1u) << int(encoding);
        EXPECT_NEAR(parcels.at("12/3"), 100, 1e-9) << int(encoding);
        EXPECT_NE(model->GetKatastrCislo(600002), nullptr) << int(encoding);
    }
}

TEST_F(VgiImport, RecordsTable)
{
    // A hole ends with its object: the next parcel's outer ring is no hole of the one before.
    const QByteArray file = "&V 600003 0 0\r\n&D S=3\r\n"
                            "&O KLADPAR 1\r\n&A PARCIS=57.2\r\nP 0 0\r\nL 0 10\r\nL 10 10\r\nL 10 0\r\nL 0 0\r\n"
                            "NL 2 2\r\nL 2 4\r\nL 4 4\r\nL 4 2\r\nL 2 2\r\n&T 1 1 \"57\"\r\n"
                            "&O KLADPAR 2\r\n&A PARCIS=56\r\nP 20 0\r\nL 20 10\r\nL 30 10\r\nL 30 0\r\nL 20 0\r\n"
                            "&T 25 5 \"56\" K=28\r\n"
                            "&O KLADPAR 3\r\n&A PARCIS=58\r\nP 40 0\r\n&T 45 5 \"58\"\r\n";
    ASSERT_EQ(Import(folder.Write("mapa.vgi", file)), 0);
    EXPECT_TRUE(tool->FVGI);
    EXPECT_EQ(tool->FCoordinateSystem, 3);
    EXPECT_TRUE(tool->FTrafoRequired);
    const auto parcels = AreasByName(*areas);
    // The name comes from PARCIS=57.2 and not from the text "57". The outer ring has 10 × 10 = 100
    // and the hole 2 × 2 = 4, which leaves 96.
    EXPECT_NEAR(parcels.at("57/2"), 96, 1e-9);
    EXPECT_NEAR(parcels.at("56"), 100, 1e-9);
    EXPECT_NEAR(parcels.at("58"), 0, 1e-9);  // a ring of one point is no line
}

TEST_F(VgiImport, AMapOfTheSheetSystemIsMovedOrRefusedWhole)
{
    // File coordinates are the model's negated: the parcel lies at 100 to 110 of the square's own measure.
    const auto file = [&](const QByteArray& extra) {
        return folder.Write("klad.vgi", "&V 600001 0 0\r\n&D S=2\r\n&O KLADPAR 1\r\n&A PARCIS=15\r\n"
                                        "P -100 -100 T=3 K=219\r\nL -100 -110 T=3 K=219\r\n"
                                        "L -110 -110 T=3 K=219\r\nL -110 -100 T=3 K=219\r\n"
                                        "L -100 -100 T=3 K=219\r\n" + extra + "&T -105 -105 \"15\" K=1\r\n");
    };
    const Owned<TMaps_SK> sheets = OneSquare();
    // Unlike the fixture's Import(), this sets the sheets before DoIt() and also returns whether
    // the transformation finished.
    const auto import = [&](const QString& path) {
        tool = New<TCreateParcelModelFromDKM>();
        tool->SetParcelModel(model.Get());
        tool->FARE_PAR = areas.Get();
        tool->FLIN_PAR = lines.Get();
        tool->FGusterberg = sheets.Get();
        tool->FFileName = path;
        tool->DoIt();
        return std::pair{tool->FError, tool->FTrafoFinished};
    };
    EXPECT_EQ(import(file({})), std::pair(0, true)) << prompt.Texts().join('\n').toStdString();
    ASSERT_EQ(areas->Count(), 1);
    EXPECT_NEAR(As<Tgis_ParcelaCast>(areas->Get(0))->GetPlocha(), 100, 0.5);
    // The move shifts the square to about -599900 while its area stays near 100.
    EXPECT_NEAR(As<TRectEntity>(areas->Get(0))->GetDoubleRect().MinX, 100 - 600000, 3.5);

    model->FreeAll();
    areas->FreeAll();
    lines->FreeAll();
    // The first parcel is the one that was moved without trouble above. The second, at 50 to 40 in
    // the file and so at -50 to -40 in the model's sense, lies off the sheets, and that alone
    // refuses the whole map.
    EXPECT_EQ(import(file("&O KLADPAR 2\r\n&A PARCIS=16\r\nP 50 -100 T=3 K=219\r\nL 50 -110 T=3 K=219\r\n"
                          "L 40 -110 T=3 K=219\r\n")),
              std::pair(1, false));
    EXPECT_EQ(prompt.Texts().last(), u"Mapa leží mimo listy zvolené soustavy, transformaci nelze dokončit, operace končí");
}

TEST_F(VgiImport, AFileThatGivesNoParcelIsRefused)
{
    // A map without parcel objects, a file of another kind and an empty one would leave the project none.
    for (const QByteArray& content : {QByteArray("&V 600001 0 0\r\n&O HRANICE 1\r\nP 0 0\r\nL 0 10\r\n"),
                                      QByteArray("\x08\x09\xfe\x02\x00\x00", 6), QByteArray()}) {
        const QString path = folder.Write("mapa.vgi", content);
        EXPECT_EQ(Import(path), 1);
        EXPECT_EQ(prompt.Texts().last(), "Soubor " + path + " neobsahuje žádnou parcelu, operace končí");
        // The three rounds share one collection, so an area left behind by any of them would show.
        EXPECT_EQ(areas->Count(), 0);
    }
}

TEST_F(VgiImport, AMissingSecondFileStopsBeforeReading)
{
    EXPECT_EQ(Import(folder.Write("a.vgi", "&V 1 0 0\r\n"), folder.Path("b.vgi")), 1);
    // The error code alone would not tell the cause, since a.vgi has no parcel and a file without
    // parcels also gives 1. The message does.
    EXPECT_TRUE(prompt.Texts().last().endsWith(" neexistuje .. KONEC!"));
    // In the tests above a &V record enters its number in the model. An empty model therefore
    // shows that a.vgi was not read either.
    EXPECT_EQ(model->Count(), 0);
}

/// Scripts and stored tools set these by name and in this order.
TEST(CadastralReaders, PublishTheirSettingsEachInItsOwnOrder)
{
    const auto names = [](const ClassInfo& info) {
        QStringList names;
        for (const PropertyInfo* property : info.Properties())
            names << property->name;
        // Drops whatever is listed ahead of ParcelModel, so the comparison starts at the readers'
        // own settings.
        return names.mid(names.indexOf("ParcelModel"));
    };
    const QStringList looks = {"Lin_ParcelaGroup", "Lin_ParcelaColor", "Lin_ParcelaSymbol", "Lin_KatastrGroup",
                               "Lin_KatastrColor", "Lin_KatastrSymbol", "Are_ParcelaColor",  "KU_KOD"};
    const QStringList sheets = {"Gusterberg", "Stepan", "UserDialog"};
    // The two readers share the blocks in looks and sheets but differ around them: here
    // CoordinateSystem follows the two Trafo flags, in the other list it precedes them.
    const QStringList dgn = QStringList{"ParcelModel",       "ARE_PAR",          "LIN_PAR",
                                        "ParcelyLevels",     "KatastrLevels",    "TextParcelyLevel",
                                        "TextStavebniLevel", "TextKatastrLevel", "FileName"} +
                            looks + QStringList{"TrafoRequired", "TrafoFinished", "CoordinateSystem"} + sheets +
                            QStringList{"Test", "TXErr"};
    const QStringList vgi = QStringList{"ParcelModel", "ARE_PAR", "LIN_PAR", "FileName", "FileName1"} + looks +
                            QStringList{"CoordinateSystem", "TrafoRequired", "TrafoFinished"} + sheets +
                            QStringList{"RCoord", "VGI", "TXErr"};
    EXPECT_EQ(names(TCreateParcelModelFromDGN::StaticClass()), dgn);
    EXPECT_EQ(names(TCreateParcelModelFromDKM::StaticClass()), vgi);

    const Owned<TCreateParcelModelFromDGN> reader = New<TCreateParcelModelFromDGN>();
    reader->SetPropertyStringByName("Lin_KatastrSymbol", "17000");
    reader->SetPropertyStringByName("CoordinateSystem", "2");
    EXPECT_EQ(reader->FLin_KatastrSymbol, 17000);
    EXPECT_EQ(reader->FCoordinateSystem, 2);
    // Nothing has set this one, so it shows the default, and that setting Lin_KatastrSymbol left
    // it alone.
    EXPECT_EQ(reader->GetPropertyStringByName("Lin_ParcelaSymbol"), "15640");
    // Trafo and TrafoTable are absent from the exact lists above, so they are looked up separately
    // as public properties.
    for (const ClassInfo* reads : {&TCreateParcelModelFromDGN::StaticClass(), &TCreateParcelModelFromDKM::StaticClass()}) {
        EXPECT_TRUE(reads->FindPublicProperty(u"Trafo"));
        EXPECT_TRUE(reads->FindPublicProperty(u"TrafoTable"));
    }
}

} // namespace
} // namespace kib::test
