#include "targets.h"
#include "app/capture/gps/nmea.h"
#include "app/capture/tablet/tablet_format.h"
#include "app/capture/transfer/relay_client.h"
#include "app/exchange/cad/dgn_import.h"
#include "app/exchange/cad/dxf_import.h"
#include "app/exchange/cadastre/vfk_import.h"
#include "app/exchange/cadastre/vgi_import.h"
#include "app/exchange/plan/plan_writer.h"
#include "app/gis/forest/forest_model.h"
#include "app/forest/tree/compartment.h"
#include "app/gis/cadastre/owners.h"
#include "app/gis/cadastre/parcel_model.h"
#include "app/gis/cadastre/register_records.h"
#include "app/import/lhp160/compartment_builder.h"
#include "app/import/lhp160/record_reader.h"
#include "app/import/register.h"
#include "app/import/standard/fst_import.h"
#include "app/import/standard/fst_reader.h"
#include "app/mapview/webmaps/wms_dialog.h"
#include "app/mapview/webmaps/wms_interpret.h"
#include "app/mapview/webmaps/wms_layer.h"
#include "app/storage/unit/forest_unit.h"
#include "app/storage/unit/voq97_reader.h"
#include "test_relay.h"

#include "draw/symbol/area/area_symbol_set.h"
#include "draw/symbol/line/line_symbol_set.h"
#include "geo/space/collections.h"
#include "kernel/model_file/loader.h"
#include "kernel/model_file/saver.h"
#include "platform/core/paths.h"
#include "platform/core/safe_file.h"
#include "platform/core/text_file.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/files/pxlib.h"
#include "platform/workbook/workbook_files.h"
#include "script/command_line.h"
#include "script/dialect/compiler.h"
#include "script/register.h"
#include "symboleditor/sets/vector_font.h"
#include "tests/support/dgn_writer.h"
#include "tests/support/made_up_plan.h"
#include "tests/support/older_plan_files.h"
#include "tests/support/test_devices.h"
#include "tests/support/test_unit.h"
#include "tests/support/test_world.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <zip.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <stop_token>
#include <thread>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>

/// What a compiled program makes with its tools on its worker and does not free is its own leak, as what it
/// makes here is (see RunDialect); the sanitizer's disabling there holds for one thread alone, so the worker's
/// allocations are left out by name.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:kib::TRynThread::Worker::run\n";
}
#endif

namespace kib::fuzz {

namespace {

using namespace test;

/// Short files bring the changes to where they matter.
QByteArrayList Pieces(const QString& file, const QByteArray& header)
{
    QByteArrayList pieces;
    const QByteArray whole = ReadBytes(file);
    for (qsizetype start = whole.indexOf(header); start >= 0;) {
        const qsizetype next = whole.indexOf(header, start + 1);
        pieces.append(whole.mid(start, next < 0 ? -1 : next - start));
        start = next;
    }
    return pieces;
}

QByteArrayList ModelSeeds()
{
    const TestWorld world;
    const TempFolder folder;
    const auto data = New<TOwnerEntity>();
    ImportMadeUpPlan(*data, 1);
    SaveModel(*data, folder.Path("map.zrn"));
    SaveModel(*FilledCompartment(1), folder.Path("compartment.zrn"));
    return {ReadBytes(folder.Path("map.zrn")), ReadBytes(folder.Path("compartment.zrn"))};
}

void ReadModel(const QString& file)
{
    (void)LoadModel(file);
}

QByteArrayList PlanSeeds()
{
    const TempFolder folder;
    WriteMadeUpPlan(folder.Path("plan.xml"), 1, 0);
    return {ReadBytes(folder.Path("plan.xml"))};
}

void ReadPlanIntoMap(const QString& file)
{
    const auto data = New<TOwnerEntity>();
    MapReader(*data, file)->DoIt();
}

void ReadPlanIntoTables(const QString& file)
{
    RegisterExchange();
    const PlanProgramFolder program;
    const EmptyPlan plan(PlanForm::Sqlite);
    const auto reader = New<TLHC_XMLLoader>(file);
    reader->PripravLesniCelekZAdresare(plan.Folder());
    reader->DoIt();
    reader->UkonciLesniCelek();
}

/// Only the language is registered, so a damaged script has none of the program's tools to do harm with.
QByteArrayList ScriptSeeds()
{
    RegisterScript();
    QByteArrayList seeds;
    for (const QFileInfo& file : QDir(SourcePath("tests/script/cases")).entryInfoList({"*.ryn"}))
        seeds += Pieces(file.filePath(), "////");
    return seeds;
}

void RunScript(const QString& file)
{
    const auto interpreter = New<TCommandLine>();
    // An endless loop is a script's own business, as long as it can be stopped.
    QTimer stop;
    stop.callOnTimeout([&] { interpreter->SetBreak(true); });
    stop.start(20);
    interpreter->SetLines(ReadLines(file));
#ifdef __SANITIZE_ADDRESS__
    // A change may drop the line that frees what the script created, or took from a selector. Scripts free
    // what they create, so such a leak is the broken script's own; what an error or a break leaves, the
    // interpreter frees, and the script cases check that with the leak check on.
    const __lsan::ScopedDisabler scriptsOwnLeaks;
#endif
    interpreter->DoIt();
}

QByteArrayList TableSeeds(const QString& name)
{
    const TempFolder folder;
    Database::Paradox(folder.Path())
        ->CreateTable({.name = name,
                       .columns = {IntegerColumn("ID"), TextColumn("NAME", 40), SmallIntColumn("AGE"),
                                   FloatColumn("AREA"), BooleanColumn("FELLED"), DateColumn("SEEN")},
                       .key = "ID"});
    QByteArrayList seeds;
    for (int id = 1; id <= 64; ++id) {
        Dataset table(folder.Path(name));
        table.Open();
        table.Append();
        for (const char* column : {"ID", "NAME", "AGE", "AREA"})
            table[column].SetString(QString::number(id));
        table.Post();
        table.Close();
        if (id == 2 || id == 64)
            seeds.append(ReadBytes(folder.Path(name)));
    }
    return seeds;
}

void ReadTable(const QString& file)
{
    Dataset table(file);
    table.Open();
    for (table.First(); !table.Eof(); table.Next()) {
        for (int column = 0; column < table.FieldCount(); ++column)
            table.FieldAt(column).AsString();
    }
}

/// The memo file is damaged beside a sound table, which holds a short text, one that shares a block and one
/// that takes blocks of its own.
QByteArray& MemoTable()
{
    static QByteArray table;
    return table;
}

QByteArrayList MemoSeeds()
{
    const TempFolder folder;
    const std::unique_ptr<pxdoc_t, decltype(&PX_delete)> file(PX_new(), PX_delete);
    auto* field = static_cast<pxfield_t*>(calloc(1, sizeof(pxfield_t))); // pxlib frees it
    *field = {strdup("NOTE"), pxfMemoBLOb, 20, 0};
    PX_create_file(file.get(), field, 1, qPrintable(folder.Path("T.db")), pxfFileTypNonIndexDB);
    PX_set_blob_file(file.get(), qPrintable(folder.Path("T.MB")));
    for (QByteArray text :
         {QByteArray("short"), QByteArray("abc").repeated(100), QByteArray("defgh").repeated(1000)}) {
        QByteArray record(20, 0);
        PX_put_data_blob(file.get(), record.data(), 20, text.data(), int(text.size()));
        PX_put_record(file.get(), record.data());
    }
    PX_close(file.get());
    MemoTable() = ReadBytes(folder.Path("T.db"));
    return {ReadBytes(folder.Path("T.MB"))};
}

void ReadMemos(const QString& file)
{
    const QString table = ChangeFileExt(file, ".db");
    WriteFileSafely(table, MemoTable());
    ReadTable(table);
    QFile::remove(table);
}

QByteArrayList FontSeeds()
{
    return {ReadBytes(ProgramPath("Simp.CHR")), ReadBytes(ProgramPath("Znacky/Body.CHR")),
            ReadBytes(ProgramPath("Znacky/Linie.CHR"))};
}

void ReadFont(const QString& file)
{
    const StrokeFont font(ReadBytes(file));
    if (font.IsDamaged())
        throw Error("Damaged font");
}

QByteArrayList SymbolSeeds(const QString& file, const QByteArray& header)
{
    RegisterExchange();
    SetProgramFolder(ProgramPath());
    return Pieces(ProgramPath(file), header);
}

void DrawLineSymbol(const QString& file)
{
    constexpr TDoubleCoord kLine[] = {{5, 5}, {60, 10}, {60, 10}, {40, 90}};
    const auto symbols = New<TLinioveZnacky>(file);
    symbols->VratZnackuDleKodu(0).ZobrazLinii(*New<TestDevice>(), clRed, kLine, TDoubleRect{0, 0, 100, 100});
}

void DrawAreaSymbols(const QString& file)
{
    constexpr QPoint kRing[] = {{5, 5}, {90, 10}, {40, 90}};
    constexpr int kLength[] = {std::size(kRing)};
    const auto symbols = New<TPlosneZnacky>(file);
    for (const QString& code : symbols->VratListKodu())
        symbols->VratZnackuDleKodu(code.toInt())->VyplnPlochu(*New<TestDevice>(), {kRing, kLength}, {});
}

void ReadTextStyles(const QString& file)
{
    New<TTextStyles>()->SetFileName(file);
}

/// A sheet with what the readers must take apart: shared and long texts, numbers, formats, a formula,
/// merges, a page break and names.
Workbook& FillSeedWorkbook(Workbook& workbook)
{
    Worksheet& sheet = workbook.AddSheet("List1");
    for (int row = 0; row < 40; ++row) {
        sheet.SetText(row, 0, QString("Porost %1 – žluťoučký").arg(row % 7));
        sheet.SetNumber(row, 1, row * 1.25);
    }
    sheet.SetText(41, 0, QString("x").repeated(9000));
    CellFormat bold;
    bold.font.bold = true;
    bold.numberFormat = "0.00";
    bold.borders.bottom = BorderStyle::Medium;
    sheet.SetFormat(2, 1, workbook.AddFormat(bold));
    sheet.SetFormula(3, 2, {QByteArray::fromHex("2400000000c003")});
    sheet.Merge({5, 0, 6, 2});
    sheet.AddPageBreak(20);
    sheet.SetColumnWidth(0, 30);
    workbook.Names().push_back({"LHC_NAZ__2", 0, {1, 1, 1, 1}});
    workbook.AddSheet("Druhý").SetText(0, 0, "b");
    return workbook;
}

QByteArrayList XlsSeeds()
{
    Workbook workbook;
    return {WriteXls(FillSeedWorkbook(workbook))};
}

/// The parts of a small zipped workbook, written by hand as the spreadsheet programs write them.
QByteArrayList XlsxSeeds()
{
    const std::pair<const char*, const char*> parts[] = {
        {"[Content_Types].xml", R"(<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>)"},
        {"_rels/.rels", R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="officeDocument" Target="xl/workbook.xml"/></Relationships>)"},
        {"xl/workbook.xml", R"(<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="List1" sheetId="1" r:id="rId1"/></sheets><definedNames><definedName name="LHC_NAZ">List1!$B$2</definedName></definedNames></workbook>)"},
        {"xl/_rels/workbook.xml.rels", R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="sharedStrings" Target="sharedStrings.xml"/><Relationship Id="rId3" Type="styles" Target="styles.xml"/></Relationships>)"},
        {"xl/sharedStrings.xml", R"(<?xml version="1.0"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><t>Smrk</t></si><si><r><t>Bu</t></r><r><t>k</t></r></si></sst>)"},
        {"xl/styles.xml", R"(<?xml version="1.0"?><styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><numFmts><numFmt numFmtId="164" formatCode="0.0"/></numFmts><fonts><font><sz val="10"/><name val="Arial"/></font><font><b/><sz val="12"/><name val="Arial"/></font></fonts><borders><border/><border><bottom style="medium"/></border></borders><cellXfs><xf fontId="0" borderId="0" numFmtId="0"/><xf fontId="1" borderId="1" numFmtId="164"><alignment horizontal="center"/></xf></cellXfs></styleSheet>)"},
        {"xl/worksheets/sheet1.xml", R"(<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><cols><col min="1" max="2" width="12"/></cols><sheetData><row r="1" ht="30" customHeight="1"><c r="A1" t="s"><v>0</v></c><c r="B1" s="1"><v>2.5</v></c></row><row r="2"><c r="A2" t="s"><v>1</v></c><c r="B2" t="inlineStr"><is><t>Březina</t></is></c><c r="C2"><f>B1*2</f><v>5</v></c></row></sheetData><mergeCells count="1"><mergeCell ref="A3:B4"/></mergeCells><rowBreaks count="1"><brk id="2"/></rowBreaks></worksheet>)"},
    };
    const TempFolder folder;
    const QString path = folder.Path("seed.xlsx");
    int error = 0;
    zip_t* archive = zip_open(path.toLocal8Bit().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    for (const auto& [name, content] : parts)
        zip_file_add(archive, name, zip_source_buffer(archive, content, std::strlen(content), 0), ZIP_FL_OVERWRITE);
    zip_close(archive);
    return {ReadBytes(path)};
}

/// Reads the workbook and every cell, as a report would.
void ReadWorkbookFile(const QString& file)
{
    const auto workbook = ReadWorkbook(file);
    for (int s = 0; s < workbook->SheetCount(); ++s) {
        Worksheet& sheet = workbook->Sheet(s);
        for (int row = 0; row < sheet.RowCount(); ++row)
            for (int column = 0; column < int(sheet.RowAt(row)->cells.size()); ++column)
                sheet.Text(row, column);
        sheet.InsertRows(0, 1);
        sheet.DeleteRows(0, 0);
    }
    WriteXls(*workbook);
}

QByteArrayList NmeaSeeds()
{
    return {"$GPGGA,120000,4930.7500,N,01530.0000,E,1,08,0.9,400.0,M,45.0,M,,*7A\r\n"
            "$GPGSA,A,3,01,03,05,07,09,,,,,,,,1.5,0.9,1.2*3F\r\n"
            "$GPGSV,2,1,08,01,40,083,46,02,17,308,41,03,07,344,39,04,22,228,45*75\r\n"
            "$GPGSV,2,2,08,05,40,083,46,06,17,308,,07,07,344,39,09,22,228,45*76\r\n"
            "$GPRMC,120000,A,3330.0000,S,07000.0000,W,0.0,0.0,010125,,,A*6C\r\n"};
}

/// What a receiver on a serial port says, in reads of every size.
void DecodeNmea(const QString& file)
{
    const QByteArray bytes = ReadBytes(file);
    NmeaDecoder decoder;
    decoder.OnPosition = [](const NmeaPosition& position) {
        if (std::abs(position.Latitude) > 90 || std::abs(position.Longitude) > 180)
            std::abort();
    };
    decoder.OnSatellites = [](const std::vector<NmeaSatellite>& satellites) {
        if (satellites.size() > 10000)
            std::abort();
    };
    for (qsizetype at = 0, step = 1; at < bytes.size(); at += step, step = step % 97 + 1)
        decoder.Feed(QByteArrayView(bytes).sliced(at, std::min(step, bytes.size() - at)));
}

QByteArrayList TabletSeeds()
{
    return {"'COM1'\r\n9600\r\n'N'\r\n8\r\n1\r\n'!#065;\\'\r\n'XXXXX,YYYYY,B'\r\n''\r\n'A' 'Sejmuti'\r\n"
            "01234,00567,4\r\n",
            "'COM1'\r\n9600\r\n'E'\r\n8\r\n1\r\n''\r\nB128P000T1007S2427AF000000Z10160000A'\r\n''\r\n"
            "\x93\x05\x01\x7f\x00"};
}

/// A tablet's configuration file, then a word decoded by it: the lines after the eighth, and the bytes.
void ReadTabletFile(const QString& file)
{
    const QByteArray bytes = ReadBytes(file);
    const QStringList lines = QString::fromLatin1(bytes).split("\r\n");
    const auto parsed = ParseTabletConfig(lines.mid(0, 9));
    if (const auto* config = std::get_if<TabletConfig>(&parsed)) {
        const QByteArray word = lines.mid(9).join("\r\n").toLatin1();
        std::ignore = config->BinarniFormat ? DecodeBinaryWord(*config, word) : DecodeTextWord(*config, word);
    }
}

QByteArrayList Lhp160Seeds()
{
    RegisterImport();
    return {Records({{7, "a", "1a", "SM"}, {7, "a", "1a", "BK"}, {7, "b", "2b"}, {9, "a", "0a", "SM", 100, 0, 0}}),
            Lhp160Record(RowFields({3, "a", "1a"}), 40) + "\r\n"};
}

/// Reads every compartment of a record file; each must consume at least one record.
void ReadRecords(const QString& recordFile)
{
    const auto reader = New<TUnivStareLHP>();
    reader->Soubor_LHP = recordFile;
    reader->Open();
    while (!reader->Eof1()) {
        const int before = reader->Position();
        (void)NactiOddeleniZeStareVety(*reader, {});
        if (reader->Position() == before && !reader->Eof1())
            std::abort();
    }
}

void ReadLhp160(const QString& file)
{
    const TempFolder folder;
    CopyFileChecked(file, folder.Path("405162.01V"));
    ReadRecords(folder.Path("405162.01V"));
}

QByteArrayList DescriptionSeeds()
{
    RegisterImport();
    return {Description(7, 'a', {"Smrková tyčovina", "", "", "Zdravý"}) + Description(7, 'b', {"Druhý"}) +
            Description(8, 'a', {"Třetí"})};
}

/// A description file beside records of two sub-compartments.
void ReadDescriptions(const QString& file)
{
    const TempFolder folder;
    folder.Write("405162.01V", Records({{7, "a", "1a"}, {7, "b", "1a"}, {8, "a", "2a"}}));
    CopyFileChecked(file, folder.Path("40516201.tlh"));
    ReadRecords(folder.Path("405162.01V"));
}

QByteArrayList StandardSeeds()
{
    RegisterImport();
    return {FstData({"ODD", "DIL", "POR", "PSK", "ETAZ", "DR_ZKR", "VEK", "KATEGORIE", "ZAL_DR", "ZAL_P"},
                    {{"1", "a", "1", "1a", "1a", "SM", "40", "10,32a", "SM,BK", "1.5"},
                     {"1", "a", "1", "1a", "1a", "", "x", "", "", ""},
                     {"2", "b", "", "1", "1", "DB", "30", "10", "", "0"}})};
}

/// A data file of the standard, every record of it into a unit.
void ReadStandard(const QString& file)
{
    const auto unit = New<TLesniCelek>();
    const auto reader = New<TPrenasecZeStandarduData>(file);
    const auto importer = New<TImportStandardPP_FST>();
    importer->LesniCelek = unit.Get();
    importer->JmenoTextFile = "PP.FST";
    importer->Oddelovac = reader->OddelovacMeziNasobnymiHodnotami;
    for (reader->NactiRadek(); !reader->Konec(); reader->NactiRadek()) {
        for (const bool keys : {true, false}) {
            importer->Nastavuj = keys;
            importer->SetInput(reader.Get());
            importer->DoIt();
        }
    }
}


/// Group pairs of a drawing, one to a line each: a block with a line and an insertion of itself, and in the
/// entities a circle, an arc, a closed light polyline, an old polyline with a bulge, a line and an insertion.
QByteArrayList DxfSeeds()
{
    RegisterExchange();
    const std::pair<int, const char*> pairs[] = {
        {0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1009"}, {0, "ENDSEC"},
        {0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LTYPE"}, {0, "LTYPE"}, {2, "CONTINUOUS"}, {0, "ENDTAB"},
        {0, "TABLE"}, {2, "LAYER"}, {0, "LAYER"}, {2, "Cesty"}, {62, "3"}, {0, "ENDTAB"}, {0, "ENDSEC"},
        {0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {2, "Znak"}, {10, "1"}, {20, "1"},
        {0, "LINE"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}, {0, "INSERT"}, {2, "Znak"}, {10, "5"}, {20, "5"},
        {0, "ENDBLK"}, {0, "ENDSEC"},
        {0, "SECTION"}, {2, "ENTITIES"},
        {0, "CIRCLE"}, {5, "1A"}, {8, "0"}, {10, "100"}, {20, "200"}, {40, "10"},
        {0, "ARC"}, {10, "0"}, {20, "0"}, {40, "5"}, {50, "30"}, {51, "300"},
        {0, "LWPOLYLINE"}, {8, "Cesty"}, {62, "5"}, {70, "1"}, {10, "0"}, {20, "0"}, {42, "0.5"}, {10, "10"},
        {20, "0"}, {10, "10"}, {20, "10"},
        {0, "POLYLINE"}, {66, "1"}, {70, "0"}, {0, "VERTEX"}, {10, "1"}, {20, "2"}, {42, "-1"}, {0, "VERTEX"},
        {10, "3"}, {20, "4"}, {0, "SEQEND"},
        {0, "LINE"}, {10, "-1.5"}, {20, "2.25"}, {11, "1e3"}, {21, "7"},
        {0, "INSERT"}, {2, "Znak"}, {10, "50"}, {20, "60"}, {41, "2"}, {42, "-1"}, {50, "45"},
        {0, "ENDSEC"}, {0, "EOF"}};
    QByteArray text;
    for (const auto& [code, value] : pairs)
        text += QByteArray::number(code) + "\r\n" + value + "\r\n";
    return {text};
}

void ReadDxf(const QString& file)
{
    const auto lines = New<TPolyLineCollection>();
    const auto reader = New<TDxfImport>();
    reader->FFileName = file;
    reader->FLines = lines.Get();
    reader->DoIt();
}

QByteArrayList DgnSeeds()
{
    RegisterExchange();
    qsizetype damagedAt = 0;
    const QByteArray whole = DgnDrawing(&damagedAt);
    // Without the damaged arc at its end, and with the end mark.
    return {whole, whole.left(damagedAt) + "\xff\xff"};
}

/// A design file into a tree, with its texts as texts of their own and as lines.
void ReadDgn(const QString& file)
{
    for (const bool texts : {true, false}) {
        const auto reader = New<TDGNImport>();
        reader->FFileName = file;
        reader->FAsTMPText = texts;
        reader->DoIt();
        (void)reader->TakeOutput();
    }
}

/// The made-up cadastre of the tests, as an exchange file and as a drawing of it.
QByteArrayList CadastreSeeds(const char* extension)
{
    RegisterExchange();
    const TempFolder folder;
    QProcess maker;
    maker.start(SourcePath("tools/make-cadastre"), {folder.Path("p.vfk"), "--vgi", folder.Path("p.vgi")});
    if (!maker.waitForFinished(60000) || maker.exitCode() != 0)
        throw Error("tools/make-cadastre failed");
    return {ReadBytes(folder.Path(QString("p.") + extension))};
}

/// What the import fills: the parcel model with its layers of areas and lines, owners and people.
struct CadastreTargets {
    /// Gives the reader what both readers of the cadastre fill, and the file.
    template <class Reader>
    Owned<Reader> NewReader(const QString& file) const
    {
        Owned<Reader> reader = New<Reader>();
        reader->SetParcelModel(model.Get());
        reader->FARE_PAR = areas.Get();
        reader->FLIN_PAR = lines.Get();
        reader->FFileName = file;
        return reader;
    }

    Owned<Tgis_ParcelModel> model = New<Tgis_ParcelModel>();
    Owned<TGeometryElementCollection> areas = New<TGeometryElementCollection>();
    Owned<TPolyLineCollection> lines = New<TPolyLineCollection>();
    Owned<Tgis_Majitele> owners = New<Tgis_Majitele>();
    Owned<Tgis_People> people = New<Tgis_People>();
};

void ReadVfk(const QString& file)
{
    const CadastreTargets into;
    const auto reader = into.NewReader<TCreateParcelModelFromISKN>(file);
    reader->FMajitele = into.owners.Get();
    reader->FLide = into.people.Get();
    reader->DoIt();
}

void ReadVgi(const QString& file)
{
    const CadastreTargets into;
    into.NewReader<TCreateParcelModelFromDKM>(file)->DoIt();
}

/// The programs of the scripting manual.
QByteArrayList DialectSeeds()
{
    RegisterScript();
    const QString manual = QString::fromUtf8(ReadBytes(SourcePath("docs/scripting.md")));
    const QRegularExpression example("```ryp\n(.*?)```", QRegularExpression::DotMatchesEverythingOption);
    QByteArrayList seeds;
    for (const QRegularExpressionMatch& match : example.globalMatch(manual))
        seeds.append(match.captured(1).toUtf8());
    return seeds;
}

/// A mistake throws an Error.
Owned<TRynProgram> CompileProgram(const QStringList& lines, bool debug)
{
    const auto compiler = New<TProgramCompiler>();
    compiler->FDebuged = debug;
    compiler->SetSource(lines);
    compiler->DoIt();
    return compiler->TakeProgram();
}

/// Compiles, for debugging and without.
void CompileDialect(const QString& file)
{
    const QStringList lines = QString::fromUtf8(ReadBytes(file)).split('\n');
    for (const bool debug : {true, false})
        (void)CompileProgram(lines, debug);
}

/// The manual's programs, the example, and programs that would run for ever or call themselves without end.
QByteArrayList DialectRunSeeds()
{
    QByteArrayList seeds = DialectSeeds();
    seeds.append(ReadBytes(ProgramPath("Skripty/Priklad.ryp")));
    seeds.append("PROGRAM e;\nBEGIN\n  x: INTEGER;\n  WHILE TRUE DO x := x + 0;\n  REPEAT x := x - 1; UNTIL "
                 "FALSE;\nEND.");
    seeds.append("PROGRAM d;\nPROCEDURE P(n: INTEGER);\nBEGIN\n  TRY P(n + 1); END;\nEND;\n"
                 "FUNCTION F(n: INTEGER): INTEGER;\nBEGIN\n  RESULT := F(n + 1) + 1;\nEND;\n"
                 "BEGIN\n  P(1);\n  x: INTEGER := F(1);\nEND.");
    return seeds;
}

/// Stops the run after a while, as a user would, from another thread: a run on the main thread or on a
/// worker.
class StopLater {
public:
    explicit StopLater(TRynProgram& program)
        : thread_([&program](const std::stop_token& ended) {
              std::mutex mutex;
              std::unique_lock lock(mutex);
              std::condition_variable_any wake;
              if (!wake.wait_for(lock, ended, std::chrono::milliseconds(20),
                                 [&ended] { return ended.stop_requested(); }))
                  program.Terminate();
          })
    {
    }

private:
    std::jthread thread_;
};

/// Compiles and runs, here for debugging and without, and on a worker. An endless loop is stopped and too
/// deep calls end the run, so every program ends.
void RunDialect(const QString& file)
{
    const QStringList lines = QString::fromUtf8(ReadBytes(file)).split('\n');
    for (const bool debug : {true, false}) {
        const Owned<TRynProgram> program = CompileProgram(lines, debug);
        World()->AddElement(program);
#ifdef __SANITIZE_ADDRESS__
        // What a program makes with its tools and does not free is its own leak, as for scripts.
        const __lsan::ScopedDisabler programsOwnLeaks;
#endif
        for (const bool worker : {false, true}) {
            if (worker && debug)
                continue;
            const StopLater stop(*program);
            if (worker) {
                if (const auto failure = TRynThread::Create(*program)->Wait())
                    throw Error(failure->text);
            } else {
                const auto cleanUp = qScopeGuard([&] { program->CleanUp(); });
                program->Run();
            }
        }
    }
}

/// A relay on the loopback address that answers every request with the bytes of the file.
struct LoopbackRelay {
    LoopbackRelay() : certificates(folder.Path()), relay(certificates) {}
    TempFolder folder;
    TestCertificates certificates;
    TestRelay relay;
    QByteArray reply;
};

LoopbackRelay& Relay()
{
    static LoopbackRelay relay;
    return relay;
}

QByteArrayList RelaySeeds()
{
    TestRelay& relay = Relay().relay;
    relay.keepFiles = false;
    relay.handle = [](const RelayRequest&) {
        Relay().relay.requests.clear();
        return TestRelay::Json(Relay().reply);
    };
    return {R"({"status":"ok","id":"17","count":3,"ready":true,"files":["a.zip","b.zip"]})",
            R"({"status":"error","msg":"Neplatný PIN"})", R"({"status":"waiting"})"};
}

/// Asks for reply fields of each kind, and downloads the reply as a file.
void AskRelay(const QString& file)
{
    LoopbackRelay& loopback = Relay();
    loopback.reply = ReadBytes(file);
    RelayClient client({loopback.relay.Host(), 5, loopback.certificates.caFile, "538"});
    RelayFields reply = {{"id", {}}, {"count", {}}, {"ready", {}}, {"files", {}}, {"msg", {}}};
    client.Post({{"action", "list"}, {"pin", "538"}}, &reply);
    client.DownloadFile({{"action", "download"}}, loopback.folder.Path("download.zip"));
}

QByteArrayList SymbolSetSeeds()
{
    return {ReadBytes(ProgramPath("Simp.KVF")), ReadBytes(ProgramPath("Simp.LVF"))};
}

/// Loads the set as the symbol editor opens it, and walks the strokes of every character, as drawing does.
/// A stroke outside the body ends the run with std::out_of_range.
void ReadSymbolSet(const QString& file)
{
    zvonkar::TVectorFont set;
    if (!set.NovyFont(file.toStdString()))
        throw Error("Refused set");
    const auto byte = [&](int at) { return set.PFont.at(size_t(at)); };
    for (int index = 0; index < set.PocetZnaku(); ++index) {
        for (int at = set.ZacatekZnaku(index); byte(at) != 0 || byte(at + 1) != 0; at += 2) {
        }
    }
}

/// A web server on the loopback address that answers every request with the bytes of the file.
struct LoopbackWebServer {
    LoopbackWebServer()
    {
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    if (!socket->readAll().contains("\r\n\r\n"))
                        return;
                    socket->write("HTTP/1.0 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " +
                                  QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QTcpServer server;
    QByteArray body;
};

LoopbackWebServer& WebServer()
{
    static LoopbackWebServer server;
    return server;
}

/// A tile service's capabilities: a layer linked to one set in S-JTSK and to one in another system.
QByteArrayList CapabilitiesSeeds()
{
    return {R"(<?xml version="1.0" encoding="UTF-8"?>
<Capabilities xmlns="http://www.opengis.net/wmts/1.0" xmlns:ows="http://www.opengis.net/ows/1.1" version="1.0.0">
<ows:ServiceIdentification><ows:Title>Ortofoto</ows:Title><ows:Abstract>Dlaždice</ows:Abstract></ows:ServiceIdentification>
<Contents>
<Layer><ows:Title>Ortofoto</ows:Title><ows:Identifier>ortho</ows:Identifier>
<TileMatrixSetLink><TileMatrixSet>jtsk</TileMatrixSet><TileMatrixSetLimits>
<TileMatrixLimits><TileMatrix>0</TileMatrix><MinTileRow>0</MinTileRow><MaxTileRow>3</MaxTileRow><MinTileCol>0</MinTileCol><MaxTileCol>7</MaxTileCol></TileMatrixLimits>
</TileMatrixSetLimits></TileMatrixSetLink>
<TileMatrixSetLink><TileMatrixSet>web</TileMatrixSet></TileMatrixSetLink>
</Layer>
<TileMatrixSet><ows:Identifier>jtsk</ows:Identifier><ows:SupportedCRS>urn:ogc:def:crs:EPSG::5514</ows:SupportedCRS>
<TileMatrix><ows:Identifier>0</ows:Identifier><ScaleDenominator>1000000</ScaleDenominator><TopLeftCorner>-925000 -920000</TopLeftCorner><TileWidth>256</TileWidth><TileHeight>256</TileHeight><MatrixWidth>8</MatrixWidth><MatrixHeight>4</MatrixHeight></TileMatrix>
<TileMatrix><ows:Identifier>1</ows:Identifier><ScaleDenominator>500000</ScaleDenominator><TopLeftCorner>-925000 -920000</TopLeftCorner><TileWidth>256</TileWidth><TileHeight>256</TileHeight><MatrixWidth>16</MatrixWidth><MatrixHeight>8</MatrixHeight></TileMatrix>
</TileMatrixSet>
<TileMatrixSet><ows:Identifier>web</ows:Identifier><ows:SupportedCRS>urn:ogc:def:crs:EPSG::3857</ows:SupportedCRS></TileMatrixSet>
</Contents></Capabilities>
)"};
}

/// A tile layer reads the capabilities whole, then only the sets of its layer, and is drawn from them: the
/// level is chosen from the numbers of the document, and the tiles that it asks for come back as the file.
void ReadCapabilities(const QString& file)
{
    LoopbackWebServer& web = WebServer();
    web.body = ReadBytes(file);
    const auto layer = New<Tgis_WMSLayer>();
    layer->FURL = QString("http://127.0.0.1:%1/wmts").arg(web.server.serverPort());
    layer->FWMTS = true;
    layer->SetLoadInfo(true);
    layer->FLoadTileMatrixOnly = true;
    layer->FLayer = "ortho";
    layer->SetLoadInfo(true);

    static const TempFolder store;
    const auto page = New<test::TestDevice>(64, 48);
    page->GetProjection()->ChangeProjection({-924000, -921000}, 500000, page->GetPage());
    const auto interpret = New<Tgis_WMSLayerInterpret>();
    interpret->FStoreDirectory = store.Path();
    interpret->Reset(page);
    interpret->Process(layer);
    DispatchMessages();
}

/// A WMS's capabilities, fetched and read as the dialog lists their layers.
QByteArrayList WmsCapabilitiesSeeds()
{
    return {R"(<?xml version="1.0" encoding="UTF-8"?>
<WMS_Capabilities version="1.3.0" xmlns="http://www.opengis.net/wms">
<Service><Name>WMS</Name><Title>Ortofoto</Title></Service>
<Capability><Layer><Title>Mapy</Title><Layer queryable="1"><Name>ortho</Name><Title>Ortofoto</Title>
<CRS>EPSG:5514</CRS><Layer><Name>ortho-2020</Name><Title>2020</Title></Layer></Layer>
<Layer><Name>hranice</Name><Title>Hranice</Title></Layer></Layer></Capability>
</WMS_Capabilities>
)"};
}

void ReadWmsCapabilities(const QString& file)
{
    LoopbackWebServer& web = WebServer();
    web.body = ReadBytes(file);
    const WebAnswer answer =
        FetchOverHttp(QString("http://127.0.0.1:%1/wms?service=WMS&request=GetCapabilities&version=1.3.0")
                          .arg(web.server.serverPort()),
                      WebAsk::Capabilities);
    (void)WmsLayerNames(answer.body);
}

/// A plan of two compartments in the older Paradox table set, made once; every read starts from a copy of it.
struct OlderPlan {
    OlderPlan()
    {
        FillOlderPlan(plan.Folder(), {7, 12});
        for (const QString& name : QDir(plan.Folder()).entryList(QDir::Files))
            tables[name] = ReadBytes(plan.Folder() + '/' + name);
    }
    const PlanProgramFolder program;
    const EmptyPlan plan{PlanForm::Paradox};
    std::map<QString, QByteArray> tables;
};

const OlderPlan& SoundOlderPlan()
{
    static const OlderPlan plan;
    return plan;
}

/// One seed per table of the set: its name on the first line, then its bytes.
QByteArrayList OlderPlanSeeds()
{
    QByteArrayList seeds;
    for (const auto& [name, bytes] : SoundOlderPlan().tables)
        seeds.append(name.toLatin1() + '\n' + bytes);
    return seeds;
}

/// The set with the named table damaged, read as the storage reads it: the header, every compartment in
/// turn, and each again by its number.
void ReadOlderPlan(const QString& file)
{
    const QByteArray bytes = ReadBytes(file);
    const OlderPlan& sound = SoundOlderPlan();
    const qsizetype lineEnd = bytes.indexOf('\n');
    const QString damaged = QString::fromLatin1(bytes.left(lineEnd));
    if (lineEnd < 0 || !sound.tables.contains(damaged))
        throw Error("No table of the set");
    const TempFolder folder;
    for (const auto& [name, table] : sound.tables)
        folder.Write("ZDROJ/" + name, name == damaged ? bytes.mid(lineEnd + 1) : table);
    const Owned<TLesniCelek> unit = UnitOn(folder.Path("ZDROJ"), true);
    if (unit->GetTypDatLHP() != TTypDatLHP::voq97 || !unit->LOvr())
        throw Error("Not read as the older set");
    (void)WalkedNumbers(*unit);
    for (const int number : Voq97CompartmentNumbers(*unit->LOvr()))
        (void)NactiOddeleniDleCisla_db(QString::number(number), *unit->LOvr());
}

/// An inventory file as another system writes it: blocks of management complexes and campaigns between
/// other elements.
QByteArrayList InventorySeeds()
{
    RegisterExchange();
    QByteArray file = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SPI>\n<OST X=\"jiné\"/>\n";
    for (int block = 0; block < 3; ++block) {
        file += "<HOS HOS=\"" + QByteArray::number(block) + "\" HOS_TEXT=\"Smrkový komplex\">\n";
        for (int row = 0; row < 3; ++row)
            file += "  <DRH DRH_ZKR=\"SM\" DRH_ZAS=\"" + QByteArray::number(row) + "\"/>\n";
        file += "</HOS>\n<IK KAMPAN=\"" + QByteArray::number(block) + "\">\n";
        file += "  <IP LOKALITA=\"1\"><VZ KMEN=\"1\" DR_ZKR=\"BK\" TLOUSTKA_KM=\"312\"/></IP>\n";
        file += "</IK>\n<MEZI A=\"" + QByteArray::number(block) + "\"/>\n";
    }
    return {file + "</SPI>\n", "<HOS HOS=\"1\"></HOS><IK>\r\n</IK>\r\n"};
}

/// Writes a plan of one forest unit with the blocks of the inventory file copied into it.
void CopyInventory(const QString& file)
{
    const TempFolder folder;
    const auto forest = New<Tgis_ForestModel>();
    forest->CreateSkupina(7, 1, 1, "a", "1", "1a");
    const auto writer = New<TExportLHCtoXML>();
    writer->FFileName = folder.Path("plan.xml");
    writer->GetDTD()->LoadFromFile(SourcePath("runtime/files/Schema/KIB.dtd"));
    writer->FForestModel = forest.Get();
    writer->SetPropertyByName("SPI", true);
    writer->SetPropertyByName("SPIXML", file);
    writer->DoIt();
    if (writer->FError != 0)
        throw Error("Refused inventory");
}

constexpr Target kTargets[] = {
    {"model", "zrn", ModelSeeds, ReadModel},
    {"xml-map", "xml", PlanSeeds, ReadPlanIntoMap},
    {"xml-tables", "xml", PlanSeeds, ReadPlanIntoTables},
    {"script", "ryn", ScriptSeeds, RunScript},
    {"paradox", "db", [] { return TableSeeds("T.db"); }, ReadTable},
    {"paradox-memos", "MB", MemoSeeds, ReadMemos},
    {"dbase", "dbf", [] { return TableSeeds("T.dbf"); }, ReadTable},
    {"font", "chr", FontSeeds, ReadFont},
    {"line-symbols", "txt", [] { return SymbolSeeds("Znacky/Linie.txt", "[LINIOVAZNACKA]"); },
     DrawLineSymbol},
    {"area-symbols", "txt", [] { return SymbolSeeds("Znacky/Srafy.txt", "[PLOSNAZNACKA]"); },
     DrawAreaSymbols},
    {"text-styles", "txt", [] { return QByteArrayList{ReadBytes(ProgramPath("Znacky/Styly.txt"))}; },
     ReadTextStyles},
    {"xls", "xls", XlsSeeds, ReadWorkbookFile},
    {"xlsx", "xlsx", XlsxSeeds, ReadWorkbookFile},
    {"nmea", "nmea", NmeaSeeds, DecodeNmea},
    {"tablet", "tot", TabletSeeds, ReadTabletFile},
    {"lhp160", "01V", Lhp160Seeds, ReadLhp160},
    {"tlh", "tlh", DescriptionSeeds, ReadDescriptions},
    {"fst", "FST", StandardSeeds, ReadStandard},
    {"dxf", "dxf", DxfSeeds, ReadDxf},
    {"dgn", "dgn", DgnSeeds, ReadDgn},
    {"vfk", "vfk", [] { return CadastreSeeds("vfk"); }, ReadVfk},
    {"vgi", "vgi", [] { return CadastreSeeds("vgi"); }, ReadVgi},
    {"dialect", "ryp", DialectSeeds, CompileDialect},
    {"dialect-run", "ryp", DialectRunSeeds, RunDialect},
    {"relay", "json", RelaySeeds, AskRelay},
    {"symbol-sets", "KVF", SymbolSetSeeds, ReadSymbolSet},
    {"wmts", "xml", CapabilitiesSeeds, ReadCapabilities},
    {"wms", "xml", WmsCapabilitiesSeeds, ReadWmsCapabilities},
    {"voq97", "DB", OlderPlanSeeds, ReadOlderPlan},
    {"spi", "xml", InventorySeeds, CopyInventory},
};

} // namespace

std::span<const Target> Targets()
{
    return kTargets;
}

} // namespace kib::fuzz
