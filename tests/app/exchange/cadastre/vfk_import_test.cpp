/*
 * Runs the cadastral import on small register files and checks the parcels, owners, lines, texts
 * and messages that result. The files come from the make-cadastre tool, from edits of its output,
 * or from byte arrays written into the fixture's folder. Most tests then call Import, which hands
 * the fixture's layers to a new importer and answers its error code; details are read afterwards
 * from those layers, from the importer's counters and from the recorded prompt texts. The layers
 * last for the whole test, so a second import meets what the first one left unless the test
 * empties or replaces them. The tests of arcs and of record splitting call their functions
 * directly, without an importer.
 */
#include "app/exchange/cad/arc_angles.h"
#include "app/exchange/cadastre/vfk_import.h"
#include "app/gis/cadastre/owners.h"
#include "app/gis/cadastre/parcel_model.h"
#include "app/gis/cadastre/parcel_part_record.h"
#include "app/gis/cadastre/register_records.h"
#include "draw/device/bitmap_device.h"
#include "kernel/sorting/sorted_entity.h"
#include "kernel/values/type_elements.h"
#include "platform/core/code_page.h"
#include "platform/core/safe_file.h"
#include "platform/core/text_file.h"
#include "cad/cad_fixture.h"

#include <map>

namespace kib::test {
namespace {

// Holds the targets of an import as members, so that a test can prepare them before the run and
// inspect them after it. The importer is kept as well, since its counters and flags are part of
// what is checked.
class VfkImport : public CadTest {
protected:
    /// Writes make-cadastre's file with those arguments, and answers its path.
    QString MadeUp(const QStringList& arguments = {})
    {
        // The name is fixed, so a second call within a test overwrites the file of the first.
        // Import that file or read its bytes before asking for another.
        const QString path = folder.Path("parcely.vfk");
        QProcess maker;
        maker.start(SourcePath("tools/make-cadastre"), QStringList{path} + arguments);
        // These are EXPECTs because the ASSERT macros need a function returning void. After a
        // failure the path is still answered, and the import that follows fails on its own
        // account.
        EXPECT_TRUE(maker.waitForFinished(60000));
        EXPECT_EQ(maker.exitCode(), 0) << maker.readAllStandardError().toStdString();
        return path;
    }

    // Answers FError: 0 after a finished import, 1 in the refusals tested below. It sets neither a
    // layer for definition points nor anything for map texts; tests that need those set up the
    // importer themselves.
    int Import(const QString& path)
    {
        // A new importer for each run keeps counters such as FRefusedRows from adding up over
        // several imports. Read them before the next call, because tool then refers to the new
        // one.
        tool = New<TCreateParcelModelFromISKN>();
        tool->SetParcelModel(model.Get());
        tool->FARE_PAR = areas.Get();
        tool->FLIN_PAR = lines.Get();
        tool->FMajitele = owners.Get();
        tool->FLide = people.Get();
        tool->FFileName = path;
        tool->DoIt();
        return tool->FError;
    }

    /// Each imported part by its register identifier.
    std::map<QString, Tgis_ParcelaCast*> Parts() const
    {
        // The pointers are borrowed from areas and are good only until that layer is emptied or
        // replaced. Of two parts with the same identifier the map keeps the later, so a doubled
        // part shows as a size that is too small.
        std::map<QString, Tgis_ParcelaCast*> parts;
        for (auto* part : areas->ElementsOf<Tgis_ParcelaCast>())
            parts[part->FaID] = part;
        return parts;
    }

    Owned<Tgis_ParcelModel> model = New<Tgis_ParcelModel>();
    Owned<TGeometryElementCollection> areas = New<TGeometryElementCollection>();
    Owned<TPolyLineCollection> lines = New<TPolyLineCollection>();
    Owned<Tgis_Majitele> owners = New<Tgis_Majitele>();
    Owned<Tgis_People> people = New<Tgis_People>();
    // Declared last and therefore destroyed first, while the layers whose plain pointers it was
    // given still exist.
    Owned<TCreateParcelModelFromISKN> tool;
};

TEST_F(VfkImport, GivesEachParcelGdalsAreaAndItsRegisterData)
{
    // Four columns by three rows make 12 parcels, and the building inside parcel 7 is the
    // thirteenth area.
    const QString path = MadeUp({"--columns", "4", "--rows", "3"});
    ASSERT_EQ(Import(path), 0) << prompt.Texts().join('\n').toStdString();
    EXPECT_EQ(tool->FTXErr, 0);
    EXPECT_EQ(tool->FTXNopar, 0);
    EXPECT_FALSE(tool->FLostPoint);

    // GDAL reads the same file by its own code, which gives areas that do not depend on the
    // importer. Both lists are taken from one listing, so ids[i] and gdalAreas[i] belong to the
    // same parcel.
    const QString listing = RunGdal("ogrinfo", {"-ro", "-q", "-dialect", "SQLite", "-sql",
                                                "SELECT ID, ST_Area(geometry) AS a FROM PAR", path});
    const QStringList ids = OgrField(listing, "ID");
    const QStringList gdalAreas = OgrField(listing, "a");
    ASSERT_EQ(ids.size(), 13);
    const auto parts = Parts();
    ASSERT_EQ(parts.size(), size_t(ids.size()));
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const auto found = parts.find(ids[i]);
        ASSERT_NE(found, parts.end()) << ids[i].toStdString();
        const double gdal = gdalAreas[i].toDouble();
        // The straight-sided shapes have exactly these areas: a full square of 100 m by 100 m,
        // that square less the building, and the building of 10 000 - 9 900 = 100 m². What is left
        // has an arc for a side and is measured against the circle instead.
        if (gdal == 10000 || gdal == 9900 || gdal == 100) {
            EXPECT_NEAR(found->second->GetPlocha(), gdal, 0.01) << ids[i].toStdString();
            continue;
        }
        // GDAL strokes the arc more coarsely: ours must lie nearer the circle, within 0.01 m of it.
        const double r = 72.5, angle = 2 * std::asin(50 / r);
        // The square plus a circular segment over its side of 100 m. With r = 72.5 the angle is 2
        // * asin(50 / 72.5) = 1.522, and the segment 72.5² * (1.522 - 0.9988) / 2 comes to about
        // 1375, so about 11 375 m² in all.
        const double exact = 10000 + r * r * (angle - std::sin(angle)) / 2;
        // Chords of an arc that bulges outwards lie inside the circle, so the finer division gives
        // the larger area.
        EXPECT_GT(found->second->GetPlocha(), gdal) << ids[i].toStdString();
        // The arc is about 110.3 m long. Equal chords that stray 0.01 m from it lose about 2/3 *
        // 0.01 * 110.3 = 0.74 m², which the tolerance of 1.0 lets through.
        EXPECT_NEAR(found->second->GetPlocha(), exact, 1.0) << ids[i].toStdString();
    }

    // Parcel 7 is a building of 100 m² inside land parcel 7.
    Tgis_ParcelaCast& building = *parts.at("1007");
    // A building parcel has its number negated, which lets building 7 and land parcel 7 stand in
    // one cadastral unit.
    EXPECT_EQ(building.GetParcela()->GetCislo(), -7);
    // Acreages are kept in hectares: 100 m² / 10 000 = 0.01.
    EXPECT_DOUBLE_EQ(building.FVymera, 0.01);
    EXPECT_EQ(building.GetParcela()->FKultura, 13);
    Tgis_ParcelaCast& land = *parts.at("1008");
    EXPECT_EQ(land.GetParcela()->GetCislo(), 7);
    EXPECT_NEAR(land.GetPlocha(), 9900, 0.01);

    // Deeds, owners and land for forest functions: every third parcel in the file has it.
    Tgis_ParcelaCast& first = *parts.at("1001");
    EXPECT_EQ(first.GetParcela()->FLV, 100);
    // The deed number is held twice, by the parcel and by its drawn part, and both have to be
    // filled.
    EXPECT_EQ(first.FLVC, 100);
    EXPECT_TRUE(first.GetParcela()->FPUPFL);
    EXPECT_FALSE(parts.at("1002")->GetParcela()->FPUPFL);
    ASSERT_NE(first.GetMajitel(), nullptr);
    EXPECT_EQ(first.GetMajitel()->FPrijmeni, u"Dvořák 0");
    EXPECT_EQ(people->Count(), 13);

    // Unit names decode from ISO 8859-2.
    ASSERT_NE(model->GetKatastrCislo(600001), nullptr);
    EXPECT_EQ(model->GetKatastrCislo(600001)->FNazev, u"Horní Žďár");
}

TEST_F(VfkImport, ReadsUtf8FilesAndSubNumbers)
{
    ASSERT_EQ(Import(MadeUp({"--utf8"})), 0);
    EXPECT_EQ(model->GetKatastrCislo(600001)->FNazev, u"Horní Žďár");
    // Parcel 5 has sub-number 2.
    const auto parts = Parts();
    // The name joins the stem and the sub-number with a slash.
    EXPECT_EQ(parts.at("1005")->GetParcela()->GetName(), u"5/2");
}

TEST_F(VfkImport, AFileThatAnEditorSavedWithItsByteOrderMarkReadsInThatEncoding)
{
    // Saved by Notepad as "UTF-8" or "Unicode": the header still names ISO 8859-2, the mark tells.
    const QString text = Decode(ReadFile(MadeUp()), CodePage::Iso8859_2);
    // The text was decoded once and is encoded anew for each turn, so the three files differ in
    // their bytes only and have to give the same names.
    for (const TextEncoding encoding : {TextEncoding::Utf8, TextEncoding::Utf16LE, TextEncoding::Utf16BE}) {
        const QString path = folder.Write("ulozeny.vfk", EncodeText(text, encoding));
        // New targets for each encoding, so that the names found below cannot be left over from
        // the turn before.
        model = New<Tgis_ParcelModel>();
        areas = New<TGeometryElementCollection>();
        lines = New<TPolyLineCollection>();
        owners = New<Tgis_Majitele>();
        people = New<Tgis_People>();
        ASSERT_EQ(Import(path), 0) << int(encoding) << prompt.Texts().join('\n').toStdString();
        ASSERT_NE(model->GetKatastrCislo(600001), nullptr) << int(encoding);
        EXPECT_EQ(model->GetKatastrCislo(600001)->FNazev, u"Horní Žďár") << int(encoding);
        ASSERT_NE(Parts().at("1001")->GetMajitel(), nullptr) << int(encoding);
        EXPECT_EQ(Parts().at("1001")->GetMajitel()->FPrijmeni, u"Dvořák 0") << int(encoding);
    }
}

TEST_F(VfkImport, AnEmptyConnectionParameterIsAnOrdinaryPoint)
{
    ASSERT_EQ(Import(MadeUp()), 0);
    // The areas are copied out as numbers because FreeAll below does away with the parts that the
    // pointers lead to.
    std::map<QString, double> areasByPart;
    for (const auto& [id, part] : Parts())
        areasByPart[id] = part->GetPlocha();
    const int lineCount = lines->Count();

    // Emptied so that the counts after the second import are those of that import alone. People
    // and owners stay, as nothing here counts them.
    model->FreeAll();
    areas->FreeAll();
    lines->FreeAll();
    ASSERT_EQ(Import(MadeUp({"--empty-connection"})), 0);
    EXPECT_FALSE(tool->FLostPoint);
    // The same number of lines and, below, the same areas show that no point was dropped and no
    // segment bent on account of the empty parameter.
    EXPECT_EQ(lines->Count(), lineCount);
    ASSERT_EQ(Parts().size(), areasByPart.size());
    for (const auto& [id, part] : Parts())
        EXPECT_NEAR(part->GetPlocha(), areasByPart.at(id), 0.01) << id.toStdString();
}

TEST_F(VfkImport, RowsTable)
{
    // The row of the register's own example, and rows that break the usual shape of a file.
    QByteArray file = "&HCODEPAGE;\"UTF-8\"\r\n"
                      "&DPAR;1;600001;99;0;;2;;;;;100;\r\n" // before its declaration
                      "&BSOBR;ID N30;SOURADNICE_Y N10.2;SOURADNICE_X N10.2;KODCHB_KOD N1\r\n"
                      "&DSOBR;1;100.00;100.00;3\r\n&DSOBR;2;100.00;110.00;3\r\n"
                      "&DSOBR;3;110.00;110.00;3\r\n&DSOBR;4;110.00;100.00;3\r\n"
                      "&BSBP;BP_ID N30;PORADOVE_CISLO_BODU N38;HP_ID N30;PARAMETRY_SPOJENI T100\r\n"
                      "&DSBP;1;1;1;\"1\"\r\n&DSBP;2;2;1;\"1\"\r\n&DSBP;3;3;1;\"1\"\r\n&DSBP;4;4;1;\"1\"\r\n"
                      "&DSBP;1;5;1;\"1\"\r\n"
                      // A point that is not there, and a connection that is not read.
                      "&DSBP;77;6;2;\"1\"\r\n&DSBP;3;1;3;\"7\"\r\n"
                      "&BOPSUB;ID N30;PRIJMENI T100;OBEC T48\r\n"
                      "&DOPSUB;1;\"Novák; st.\";\"Brno\"\r\n&DOPSUB;2;\"Malý\"\r\n"
                      "&BPAR;ID N30;KATUZE_KOD N6;KMENOVE_CISLO_PAR N5;PODDELENI_CISLA_PAR N3;"
                      "DRUH_CISLOVANI_PAR N1;VYMERA_PARCELY N9\r\n"
                      "&DPAR;10;600001;15;2;1;1234\r\n"
                      "&BOP;OPAR_TYPE T10;PAR_ID N30;SOURADNICE_Y N10.2;SOURADNICE_X N10.2;TEXT T255\r\n"
                      "&DOP;\"PC\";10;105.00;105.00;\"15/2\"\r\n"
                      "&DOP;\"PC\";99;500.00;500.00;\"3\"\r\n" // in no area
                      "&K\r\n";
    ASSERT_EQ(Import(folder.Write("rows.vfk", file)), 0);
    // This is the &DPAR row above its &BPAR. Without a declaration its fields have no names, so it
    // is counted and passed over, and the run still ends with 0.
    EXPECT_EQ(tool->FUndeclaredRows, 1);
    // Two lines raise the flag: HP_ID 2 refers to point 77, which has no &DSOBR row, and HP_ID 3
    // has the existing point 3 but the connection "7". Both kinds go into the same count.
    EXPECT_TRUE(tool->FLostPoint);
    // The lines that lack a point are counted, each once, and named.
    EXPECT_THAT(prompt.ProtocolLines(),
                testing::Contains(
                    "Některé body linií v souboru chybí. Linií bez některého bodu: 2 (HP_ID 2, HP_ID 3)"));
    // The text "3" lies at 500, 500, while the only area reaches from 100 to 110.
    EXPECT_EQ(tool->FTXErr, 1);
    const auto parts = Parts();
    ASSERT_EQ(parts.size(), 1u);
    Tgis_ParcelaCast& part = *parts.at("10");
    // Stem 15 and sub-number 2 give 15/2, and the numbering kind 1 makes it a building parcel,
    // hence the minus.
    EXPECT_EQ(part.GetParcela()->GetName(), u"-15/2");
    // 1234 m² in the row are 0.1234 ha. The drawn area below is another value, taken from the 10 m
    // by 10 m square.
    EXPECT_DOUBLE_EQ(part.FVymera, 0.1234);
    EXPECT_NEAR(part.GetPlocha(), 100, 1e-6);
    // A ";" inside quotes stays in its value, and a short row leaves its last fields empty.
    ASSERT_EQ(people->Count(), 2);
    EXPECT_EQ(As<Tgis_Person>(people->Get(0))->FPRIJMENI, u"Novák; st.");
    EXPECT_EQ(As<Tgis_Person>(people->Get(0))->FOBEC, u"Brno");
    EXPECT_EQ(As<Tgis_Person>(people->Get(1))->FOBEC, u"");

    // Of many such lines the first ten are named.
    QByteArray lost;
    // Twelve more lines, HP_ID 100 to 111, join the two from before, which makes 14. Ten are
    // named, 2, 3 and 100 to 107, and the other four are only counted.
    for (int line = 100; line < 112; ++line)
        lost += "&DSBP;77;1;" + QByteArray::number(line) + ";\"1\"\r\n";
    // Put in front of &BOPSUB, the rows still follow the declaration of their own block; before
    // &BSBP they would count as undeclared rows instead.
    file.replace("&BOPSUB;", lost + "&BOPSUB;");
    ASSERT_EQ(Import(folder.Write("lost.vfk", file)), 0);
    EXPECT_THAT(prompt.ProtocolLines(),
                testing::Contains(
                    "Některé body linií v souboru chybí. Linií bez některého bodu: 14 (HP_ID 2, HP_ID 3, "
                    "HP_ID 100, HP_ID 101, HP_ID 102, HP_ID 103, HP_ID 104, HP_ID 105, HP_ID 106, HP_ID 107, "
                    "a dalších 4)"));
}

TEST_F(VfkImport, ReadsNumbersInEachFormTheyComeIn)
{
    // Acreages in square metres, as the register and hand-edited files write them.
    const std::pair<const char*, double> acreages[] = {
        {"1234", 1234},           {"\"1234\"", 1234},     {" 1234,5 ", 1234.5}, {"1234.25", 1234.25},
        {"0.1", 0.1},             {"007", 7},               {"1.5e3", 1500},      {"1234.5678901234567", 1234.5678901234567},
        {"123456.789012345", 123456.789012345},             {"5.", 5},            {"", 0},
    };
    QByteArray file = "&HCODEPAGE;\"UTF-8\"\r\n"
                      "&BSOBR;ID N30;SOURADNICE_Y N10.2;SOURADNICE_X N10.2;KODCHB_KOD N1\r\n"
                      "&DSOBR;1;100.00;100.00;3\r\n&DSOBR;2;100.00;110.00;3\r\n"
                      "&DSOBR;3;110.00;110.00;3\r\n&DSOBR;4;110.00;100.00;3\r\n"
                      "&BSBP;BP_ID N30;PORADOVE_CISLO_BODU N38;HP_ID N30;PARAMETRY_SPOJENI T100\r\n"
                      "&DSBP;1;1;1;\r\n&DSBP;2;2;1;\r\n&DSBP;3;3;1;\r\n&DSBP;4;4;1;\r\n&DSBP;1;5;1;\r\n"
                      "&BPAR;ID N30;KATUZE_KOD N6;KMENOVE_CISLO_PAR N5;VYMERA_PARCELY N12\r\n";
    // The position in the table serves as both the identifier and the parcel number, so " 1234,5 "
    // at index 2 becomes parcel 3. The first arg fills both places marked %1, the second one %2.
    for (size_t i = 0; i < std::size(acreages); ++i)
        file += QString("&DPAR;%1;600001;%1;%2\r\n").arg(i + 1).arg(acreages[i].first).toUtf8();
    file += "&K\r\n";
    ASSERT_EQ(Import(folder.Write("numbers.vfk", file)), 0);
    // The empty field is among the forms taken: it reads as 0 and does not refuse its row.
    EXPECT_EQ(tool->FRefusedRows, 0);
    Tgis_Katastr* unit = model->GetKatastrCislo(600001);
    ASSERT_TRUE(unit);
    for (size_t i = 0; i < std::size(acreages); ++i) {
        SCOPED_TRACE(acreages[i].first);
        // No row places a text or a definition point in the square, so the parcels are looked up
        // in the model and not among the drawn parts.
        Tgis_Parcela* parcel = unit->GetParcelaCislo(int(i) + 1, 0, -1);
        ASSERT_TRUE(parcel);
        // Compared exactly on purpose. The value must be the nearest double to the written number,
        // divided by 10 000; multiplying by 0.0001 can differ in the last bit.
        EXPECT_EQ(parcel->FVymera, acreages[i].second / 10000);
    }
}

TEST_F(VfkImport, ANumberOutsideItsFieldRefusesItsRowAndIsCounted)
{
    // Parcel 1 is sound. Each damaged row was taken: 4294967297 as stem 1, 1e300 as 0, -5 as building
    // parcel 5, and coordinates of no number or of a far planet as points.
    const QByteArray file = "&HCODEPAGE;\"UTF-8\"\r\n"
                            "&BSOBR;ID N30;SOURADNICE_Y N10.2;SOURADNICE_X N10.2;KODCHB_KOD N1\r\n"
                            "&DSOBR;1;100.00;100.00;3\r\n&DSOBR;2;NaN;100.00;3\r\n&DSOBR;3;100.00;inf;3\r\n"
                            "&DSOBR;4;1e300;100.00;3\r\n&DSOBR;5;100.00;-1e300;3\r\n"
                            "&BPAR;ID N30;KATUZE_KOD N6;KMENOVE_CISLO_PAR N5;DRUH_CISLOVANI_PAR N1;VYMERA_PARCELY N9\r\n"
                            "&DPAR;10;600001;1;0;100\r\n&DPAR;11;600001;4294967297;0;100\r\n"
                            "&DPAR;12;600001;1e300;0;100\r\n&DPAR;13;600001;-5;0;100\r\n"
                            "&DPAR;14;600001;-2147483648;1;100\r\n&DPAR;15;600001;2;0;nan\r\n"
                            "&K\r\n";
    // A file's name may hold what a text's template marks its places with.
    ASSERT_EQ(Import(folder.Write("rozsahy 100%1.vfk", file)), 0);
    // Four points, 2 to 5, and five parcels, 11 to 15. A row is refused as a whole, even when only
    // one of its fields is out of range.
    EXPECT_EQ(tool->FRefusedRows, 9);
    QStringList numbers;
    // Goes through the parcels of every unit, so a damaged row that came in under some other
    // number would show up here too.
    for (auto* unit : model->ElementsOf<Tgis_Katastr>())
        for (auto* parcel : unit->GetParcely()->ElementsOf<Tgis_Parcela>())
            numbers << parcel->GetName();
    EXPECT_EQ(numbers, QStringList{"1"});
    const QStringList& said = prompt.ProtocolLines();
    // The expected texts are joined with + and not with arg, which would take the %1 in the file's
    // name for a place to fill.
    const QString path = folder.Path("rozsahy 100%1.vfk");
    // Rows are counted from 1 over the whole file, the header and the block declarations included,
    // so point 2 is on row 4.
    EXPECT_TRUE(said.contains("Soubor " + path + ", řádek 4, blok SOBR: pole SOURADNICE_Y má hodnotu NaN mimo svůj "
                              "rozsah (-10 000 000 až 10 000 000), řádek nebyl načten"));
    // 4294967297 is 2^32 + 1, and its low 32 bits alone read as 1. The range therefore has to be
    // checked before the number is narrowed to an int.
    EXPECT_TRUE(said.contains("Soubor " + path + ", řádek 10, blok PAR: pole KMENOVE_CISLO_PAR má hodnotu 4294967297 "
                              "mimo svůj rozsah (0 až 2 147 483 647), řádek nebyl načten"));
    // The lowest int has no positive counterpart, so turning its sign for a building parcel would
    // overflow.
    EXPECT_TRUE(said.contains("Soubor " + path + ", řádek 13, blok PAR: pole KMENOVE_CISLO_PAR má hodnotu "
                              "-2147483648 mimo svůj rozsah (0 až 2 147 483 647), řádek nebyl načten"));
    EXPECT_EQ(said.last(), "Odmítnuto řádků s hodnotou mimo rozsah pole: 9");
}

TEST_F(VfkImport, RefusesAFileWithoutParcelsARepeatedParcelAndFalseUtf8)
{
    // A sound import comes first, so that the refusals below have something they could damage.
    ASSERT_EQ(Import(MadeUp()), 0);
    const int parts = areas->Count();
    const int persons = people->Count();
    const QByteArray sound = ReadBytes(MadeUp());
    QByteArray withoutParcels;
    // The split leaves an empty piece after a final line break, which is skipped so that no blank
    // row is added.
    for (const QByteArray& record : sound.split('\n')) {
        if (!record.startsWith("&DPAR;") && !record.isEmpty())
            withoutParcels += record + '\n';
    }
    const qsizetype parcels = sound.indexOf("&DPAR;");
    QByteArray repeated = sound;
    // Copies the first &DPAR row with its line break and puts it before the second one. The length
    // runs from the row's start to just past its break: a start at 500 and a break at 560 give 61
    // bytes.
    repeated.insert(sound.indexOf("&DPAR;", parcels + 1), sound.mid(parcels, sound.indexOf('\n', parcels) + 1 - parcels));
    // Its names are in ISO 8859-2.
    QByteArray falseUtf8 = sound;
    // Only the declared encoding changes. The accented letters remain single bytes of ISO 8859-2,
    // which do not form valid UTF-8.
    falseUtf8.replace("WE8ISO8859P2", "UTF-8");
    const struct {
        QByteArray file;
        QString said;
    } cases[] = {
        {"&HVERZE;\"5.1\"\r\n&HCODEPAGE;\"WE8ISO8859P2\"\r\n&K\r\n", "neobsahuje žádnou parcelu, operace končí"},
        {withoutParcels, "neobsahuje žádnou parcelu, operace končí"},
        {repeated, "je v bloku PAR podruhé, operace končí"},
        {falseUtf8, "se hlásí ke kódování UTF-8, ale jeho text v něm zapsán není"},
    };
    for (const auto& c : cases) {
        // Each damaged file meets the layers as the sound import filled them, so unchanged counts
        // mean that the refusal came before anything was added or emptied.
        EXPECT_EQ(Import(folder.Write("damaged.vfk", c.file)), 1) << c.said.toStdString();
        EXPECT_THAT(prompt.Texts().last().toStdString(), testing::HasSubstr(c.said.toStdString()));
        EXPECT_EQ(areas->Count(), parts);
        // The people of the file stay out of the project's list.
        EXPECT_EQ(people->Count(), persons);
    }
}

/// One square parcel with a deed held by a married couple in joint ownership and, before them, by a right
/// of type 30; its definition point; and two map texts, one of a kind outside the filter.
const QByteArray kOwnedParcel =
    "&HCODEPAGE;\"UTF-8\"\r\n"
    "&BSOBR;ID N30;SOURADNICE_Y N10.2;SOURADNICE_X N10.2;KODCHB_KOD N1\r\n"
    "&DSOBR;1;100.00;100.00;3\r\n&DSOBR;2;100.00;110.00;3\r\n&DSOBR;3;110.00;110.00;3\r\n"
    "&DSOBR;4;110.00;100.00;3\r\n"
    "&BSBP;BP_ID N30;PORADOVE_CISLO_BODU N38;HP_ID N30;PARAMETRY_SPOJENI T100\r\n"
    "&DSBP;1;1;1;\r\n&DSBP;2;2;1;\r\n&DSBP;3;3;1;\r\n&DSBP;4;4;1;\r\n&DSBP;1;5;1;\r\n"
    "&BOPSUB;ID N30;OPSUB_TYPE T10;JMENO T100;PRIJMENI T100;ID_JE_1_PARTNER_BSM N30;ID_JE_2_PARTNER_BSM N30\r\n"
    "&DOPSUB;1;\"OFO\";\"Jan\";\"Dvořák\";;\r\n&DOPSUB;2;\"OFO\";\"Eva\";\"Dvořáková\";;\r\n"
    "&DOPSUB;3;\"BSM\";;\"Dvořákovi\";1;2\r\n&DOPSUB;4;\"OFO\";\"Petr\";\"Starý\";;\r\n"
    "&BTEL;ID N30;KATUZE_KOD N6;CISLO_TEL N4\r\n&DTEL;50;600001;321\r\n"
    "&BVLA;ID N30;OPSUB_ID N30;TEL_ID N30;TYPRAV_KOD T4;PODIL_CITATEL N10;PODIL_JMENOVATEL N10\r\n"
    "&DVLA;60;4;50;\"30\";1;1\r\n&DVLA;61;3;50;\"92\";1;2\r\n"
    "&BPAR;ID N30;KATUZE_KOD N6;KMENOVE_CISLO_PAR N5;VYMERA_PARCELY N9;TEL_ID N30\r\n"
    "&DPAR;10;600001;15;100;50\r\n"
    "&BOBDEBO;PAR_ID N30;SOURADNICE_Y N10.2;SOURADNICE_X N10.2\r\n&DOBDEBO;10;105.00;105.00\r\n"
    "&BOP;OPAR_TYPE T10;PAR_ID N30;SOURADNICE_Y N10.2;SOURADNICE_X N10.2;TEXT T255\r\n"
    "&DOP;\"PC\";10;105.00;105.00;\"15\"\r\n"
    "&BDPM;DPM_TYPE T10;TYPPPD_KOD N10;SOURADNICE_Y N10.2;SOURADNICE_X N10.2;TEXT T255;VZTAZNY_BOD N1;UHEL N10\r\n"
    "&DDPM;\"TPP\";7;105.00;105.00;\"Za Humny\";5;0\r\n&DDPM;\"TPP\";9;105.00;105.00;\"Potok\";1;0\r\n"
    "&DDPM;\"XYZ\";7;105.00;105.00;\"jiný\";1;0\r\n"
    "&K\r\n";

TEST_F(VfkImport, DeedsRelationsSpousesAndDefinitionPointsAreLinked)
{
    const Owned<TGeometryElementCollection> points = New<TGeometryElementCollection>();
    tool = New<TCreateParcelModelFromISKN>();
    const QString path = folder.Write("owned.vfk", kOwnedParcel);
    // Spelled out here because Import does not set FPNT. The lambda lets the whole run stand as
    // one value in the ASSERT.
    ASSERT_EQ([&] {
        tool->SetParcelModel(model.Get());
        tool->FARE_PAR = areas.Get();
        tool->FLIN_PAR = lines.Get();
        tool->FMajitele = owners.Get();
        tool->FLide = people.Get();
        tool->FPNT = points.Get();
        tool->FFileName = path;
        tool->DoIt();
        return tool->FError;
    }(), 0);
    // The map is gone after this statement, but the part belongs to areas, so the reference holds.
    Tgis_ParcelaCast& part = *Parts().at("10");
    // The parcel's TEL_ID 50 leads to the &DTEL row 50, whose deed number is 321.
    EXPECT_EQ(part.FLVC, 321);
    // The right of type 30 gives way to the later one of type 92: the couple's.
    EXPECT_EQ(part.FSuperID, 2);
    ASSERT_NE(part.GetMajitel(), nullptr);
    // Relation 61 ties deed 50 to person 3, the couple's own record, so the owner is named
    // Dvořákovi and not after either spouse.
    EXPECT_EQ(part.GetMajitel()->FPrijmeni, u"Dvořákovi");
    std::map<QString, Tgis_Person*> byName;
    // Keyed by surname, which works because the four surnames in the file differ.
    for (auto* person : people->ElementsOf<Tgis_Person>())
        byName[person->FPRIJMENI] = person;
    Tgis_Person& couple = *byName.at("Dvořákovi");
    // The couple's row names its partners by identifier: 1 is Jan Dvořák and 2 is Eva Dvořáková.
    EXPECT_EQ(couple.GetPartner1(), byName.at("Dvořák"));
    EXPECT_EQ(couple.GetPartner2(), byName.at("Dvořáková"));
    // The couple's relation holds the deed, and the deed its owner record.
    auto* relation = couple.FindElementClass<Tgis_Vlastnictvi>();
    ASSERT_NE(relation, nullptr);
    auto* deed = relation->FindElementClass<tgis_Tel>();
    ASSERT_NE(deed, nullptr);
    EXPECT_EQ(deed->FindElementClass<Tgis_Majitel>(), part.GetMajitel());
    EXPECT_TRUE(deed->FAutoName);
    // The definition point carries the finished part's values.
    ASSERT_EQ(points->Count(), 1);
    auto* record = As<Tgis_ParcelaCast_Props>(As<TPropertyGeometryElement>(points->Get(0))->GetProperties());
    ASSERT_NE(record, nullptr);
    EXPECT_DOUBLE_EQ(record->FVymera, 0.01);
    EXPECT_EQ(As<TKavonPointElement>(points->Get(0))->FDruh, 8210);
}

TEST_F(VfkImport, MapTextsOfTheFilteredKindsOnly)
{
    const QString path = folder.Write("owned.vfk", kOwnedParcel);
    const Owned<TTextCollection> texts = New<TTextCollection>();
    const Owned<TTileDisplayDevice> device = New<TTileDisplayDevice>();
    tool = New<TCreateParcelModelFromISKN>();
    // In this mode the importer does without a parcel model and layers for areas and lines, whose
    // absence otherwise stops the run.
    tool->FDPMOnly = true;
    tool->FFileName = path;
    // One importer is completed step by step. The text layer is asked for before the filter, so
    // each run stops at the next input that is not set.
    tool->DoIt();
    EXPECT_EQ(prompt.Texts().last(), u"Chybí vrstva pro DPM texty!");
    tool->FDPMTextLayer = texts.Get();
    tool->DoIt();
    EXPECT_EQ(prompt.Texts().last(), u"Chybí filtr pro DPM texty!");
    EXPECT_EQ(tool->FError, 1);

    Owned<TSortedEntity> filter = New<TSortedEntity>();
    // The first value is the kind of text that passes, the second the group it is drawn in: a text
    // of kind 7 ends up in group 6.
    filter->Add<TStringElement>("7", "6");  // a local name, drawn as one
    tool->SetDPMTextFilter(filter.Get());
    tool->FDevice = device.Get();
    tool->FParcelyFromModel = true;  // without a model: nothing to take
    tool->DoIt();
    ASSERT_EQ(tool->FError, 0);
    EXPECT_EQ(areas->Count(), 0);  // no parcels in this mode
    // Of the three rows one is drawn. The row of type XYZ is passed over even though its kind 7 is
    // in the filter, because only TPP rows are map texts.
    ASSERT_EQ(texts->Count(), 1);
    auto& text = *As<TKavonTextElement>(texts->Get(0));
    EXPECT_EQ(text.GetText(), u"Za Humny");
    EXPECT_EQ(text.GetGroup(), 6);
    // Point of reference 5: the middle of the bottom, so the text starts half its width to the left.
    EXPECT_NEAR(text.GetStartPoint()->GetX(), -105 - text.GetWidth() / 2, 1e-6);
    // With no width the check above would pass for a text that is not centred at all.
    EXPECT_GT(text.GetWidth(), 0);
    ASSERT_NE(tool->GetDPMTextErr(), nullptr);
    // Kind 9 is reported once as not covered by the filter. The XYZ row leaves no entry.
    ASSERT_EQ(tool->GetDPMTextErr()->Count(), 1);
    EXPECT_EQ(tool->GetDPMTextErr()->Get(0)->GetName(), u"9");
}

TEST_F(VfkImport, RefusesAFileCutShortAndLeavesTheModel)
{
    ASSERT_EQ(Import(MadeUp()), 0);
    const int parts = areas->Count();
    // The layers are still full from the first import. The cut has to be noticed before the model
    // is touched, or the count below would change.
    EXPECT_EQ(Import(MadeUp({"--cut", "--columns", "2"})), 1);
    EXPECT_EQ(areas->Count(), parts);
    EXPECT_TRUE(prompt.Texts().last().endsWith(", operace končí")) << prompt.Texts().last().toStdString();
}

TEST_F(VfkImport, MissingTargetsOrFileStopTheRun)
{
    tool = New<TCreateParcelModelFromISKN>();
    // With nothing set at all, the parcel model is the first thing found wanting, ahead of the
    // file.
    tool->DoIt();
    EXPECT_EQ(tool->FError, 1);
    EXPECT_EQ(prompt.Texts().last(), u"Model parcel chybí nebo není modelem parcel, operace končí");
    // Here all targets are in place and only the file does not exist, so the message begins with
    // the file.
    EXPECT_EQ(Import(folder.Path("none.vfk")), 1);
    EXPECT_TRUE(prompt.Texts().last().startsWith("Soubor "));
}

TEST(VfkArc, FollowsTheCircleAndTakesCollinearPointsAsALine)
{
    // The circle through these points has its centre at (10, 0) and a radius of 10, which the
    // distance check below relies on.
    const auto arc = ArcThroughPoints({0, 0}, {10, 10}, {20, 0});
    ASSERT_GT(arc.size(), 10u);
    EXPECT_NEAR(arc.front().X, 0, 1e-9);
    EXPECT_NEAR(arc.back().X, 20, 1e-9);
    for (const TDoubleCoord& p : arc)
        EXPECT_NEAR(std::hypot(p.X - 10, p.Y), 10, 1e-9);
    // Neighbours are added up because both ends lie at Y = 0 and would fail a test of their own.
    // An arc along the lower side would give negative sums.
    for (size_t i = 1; i < arc.size(); ++i)
        EXPECT_GT(arc[i - 1].Y + arc[i].Y, 0);  // through the upper side, where the middle point is
    // No circle passes through three points on one line, so only the two ends come back.
    const auto straight = ArcThroughPoints({0, 0}, {5, 5}, {10, 10});
    EXPECT_EQ(straight.size(), 2u);
}

TEST(VfkArc, ADamagedFarPointGivesABoundedArc)
{
    // A middle point a million metres off, one beyond any number, one that is no number.
    for (const double far : {-1.13e6, -1e300, std::numeric_limits<double>::quiet_NaN()}) {
        // The square of 1e300 overflows to infinity and comparisons with NaN are false, so a
        // number of chords worked out from such a radius needs a bound that holds even then.
        const auto arc = ArcThroughPoints({-639600, -1130000}, {-639580, far}, {-639600, -1129900});
        EXPECT_LE(arc.size(), size_t(arc_angles::kMostArcChords) + 2) << far;
        // Both ends are kept whatever the middle point is, so the line stays connected to its
        // neighbours.
        EXPECT_GE(arc.size(), 2u) << far;
    }
}

TEST(VfkRecord, SplitsOutsideQuotes)
{
    // The quotes stay on the value at this stage, and the empty field keeps its place, so that
    // later fields still match their declared columns.
    EXPECT_EQ(SplitVfkRecord(u"1;\"a;b\";;2"), (QStringList{"1", "\"a;b\"", "", "2"}));
}

} // namespace
} // namespace kib::test
