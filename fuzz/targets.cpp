#include "targets.h"
#include "plan_databases.h"
#include "app/capture/gps/nmea.h"
#include "app/capture/tablet/tablet_format.h"
#include "app/capture/transfer/relay_client.h"
#include "app/codelists/database/delimited_text.h"
#include "app/exchange/cad/dgn_import.h"
#include "app/exchange/cad/dxf_import.h"
#include "app/exchange/cadastre/vfk_import.h"
#include "app/exchange/cadastre/vgi_import.h"
#include "app/exchange/plan/plan_writer.h"
#include "app/exchange/xml/element_tree_xml.h"
#include "app/exchange/xml/schema_attribute.h"
#include "app/exchange/xml/schema_model.h"
#include "app/exchange/xml/xml_document.h"
#include "app/exchange/xml/xml_loader.h"
#include "app/exchange/xml/xml_saver.h"
#include "app/exchange/xml/xsd_loader.h"
#include "app/gis/forest/forest_model.h"
#include "app/gis/register.h"
#include "app/forest/tree/compartment.h"
#include "app/gis/cadastre/owners.h"
#include "app/gis/cadastre/parcel_model.h"
#include "app/gis/cadastre/register_records.h"
#include "app/import/lhp160/compartment_builder.h"
#include "app/import/lhp160/record_reader.h"
#include "app/import/register.h"
#include "app/import/standard/fst_import.h"
#include "app/import/standard/fst_reader.h"
#include "app/mapview/register_content.h"
#include "app/reports/government_order/parcel_table.h"
#include "app/scripttools/files/zip_archive.h"
#include "app/mapview/sheets/cadastral_sheets.h"
#include "app/mapview/sheets/map_space.h"
#include "app/mapview/webmaps/wms_dialog.h"
#include "app/mapview/webmaps/wms_interpret.h"
#include "app/mapview/webmaps/wms_layer.h"
#include "app/storage/unit/forest_unit.h"
#include "app/storage/unit/voq97_reader.h"
#include "test_relay.h"

#include "draw/geometry/palette_file.h"
#include "draw/geometry/rect_elements.h"
#include "draw/interpret/interpret_tables.h"
#include "draw/interpret/register.h"
#include "draw/raster/geo_raster.h"
#include "draw/raster/register.h"
#include "draw/symbol/area/area_symbol_set.h"
#include "draw/symbol/line/line_symbol_set.h"
#include "draw/symbol/point/point_symbols.h"
#include "draw/symbol/settings.h"
#include "geo/kavon/shape_files.h"
#include "geo/layers/model_script.h"
#include "geo/layers/register.h"
#include "geo/space/area_element.h"
#include "geo/space/geometry.h"
#include "geo/space/geometry_element.h"
#include "geo/space/collections.h"
#include "kernel/global_settings.h"
#include "kernel/model_file/loader.h"
#include "kernel/model_file/saver.h"
#include "kernel/values/type_elements.h"
#include "panel/window/version_check.h"
#include "platform/core/collation.h"
#include "platform/core/ini_file.h"
#include "platform/core/paths.h"
#include "platform/core/safe_file.h"
#include "platform/core/scoped_value.h"
#include "platform/core/text_file.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/files/pxlib.h"
#include "platform/workbook/workbook_files.h"
#include "script/command_line.h"
#include "script/dialect/compiler.h"
#include "script/register.h"
#include "tables/table_definition.h"
#include "symboleditor/sets/vector_font.h"
#include "tests/support/dgn_writer.h"
#include "tests/support/made_up_plan.h"
#include "tests/support/older_plan_files.h"
#include "sample_model.h"
#include "tests/support/test_devices.h"
#include "tests/support/test_unit.h"
#include "tests/support/test_world.h"
#include "tests/support/visual_foxpro_tables.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <zip.h>

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <stop_token>
#include <thread>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>

/// What a compiled program makes with its tools on its worker and does not free is its own leak, as what it
/// makes here is (see RunDialect); the sanitizer's disabling there holds for one thread alone, so the worker's
/// allocations are left out by name. Fontconfig keeps what it reads of the fonts the first time that a
/// window is shown, such as the enterprise's dialog of codes, where no pointer of its own is seen.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:kib::TRynThread::Worker::run\nleak:libfontconfig.so\n";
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

/// The cases of the script tests, which the tests run in their object model: only the language and that
/// model are registered, so a damaged script has none of the program's tools to do harm with.
QByteArrayList ScriptSeeds()
{
    RegisterScript();
    QByteArrayList seeds;
    for (const QFileInfo& file : QDir(SourcePath("tests/script/cases")).entryInfoList({"*.ryn"}))
        seeds += Pieces(file.filePath(), "////");
    return seeds;
}

/// Runs the script as the tests run their cases: Root with A and B active, the tools Print and Pair at hand,
/// and the cases' folder for the scripts that a case calls. What the script prints is its output; what else
/// it shows is told again to the driver, which counts it.
void RunScript(const QString& file)
{
    QStringList told;
    {
        const ScopedValue casesFolder(RootDirectory, SourcePath("tests/script/cases"));
        const SampleModel model;
        // An endless loop is a script's own business, as long as it can be stopped.
        QTimer stop;
        stop.callOnTimeout([&] { model.interpreter->SetBreak(true); });
        stop.start(20);
        model.interpreter->SetLines(ReadLines(file));
        {
#ifdef __SANITIZE_ADDRESS__
            // A change may drop the line that frees what the script created, or took from a selector. Scripts
            // free what they create, so such a leak is the broken script's own; what an error or a break
            // leaves, the interpreter frees, and the script cases check that with the leak check on.
            const __lsan::ScopedDisabler scriptsOwnLeaks;
#endif
            model.interpreter->DoIt();
        }
        told = model.prompt.Texts();
    }
    for (const QString& text : told)
        if (!text.startsWith("print: "))
            ShowWarning(text);
}

/// Runs a sound script that includes the file, as a script includes a library of functions: the included lines
/// run in the including script, and an error in a function that they define names the included file.
void RunIncludedScript(const QString& file)
{
    const TempFolder folder;
    folder.Write("including.ryn", ("INCLUDE(\"" + QFileInfo(file).absoluteFilePath() + "\")\n").toUtf8());
    RunScript(folder.Path("including.ryn"));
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

/// dBase tables as this program writes them, a Visual FoxPro one whose varchar and varbinary keep the length
/// of a shorter value in their last byte and whose system column marks those values and the null ones, one whose
/// binary varchar keeps its bytes and whose column of marks is a byte too narrow for its last varchar, and one
/// without a column of marks, with an autoincrementing column, a binary column of characters, a varchar and a
/// varbinary.
QByteArrayList DBaseSeeds()
{
    QByteArrayList seeds = TableSeeds("T.dbf");
    seeds.append(MakeVisualFoxProTable(
        "",
        {{"KOD", 'V', 4, 0x02},
         {"NAME", 'C', 10, 0x02},
         {"POCET", 'N', 5, 0x02},
         {"ZKR", 'Q', 3, 0},
         {"_NullFlags", '0', 1, 0x05}},
        {QByteArray("ab\0\2smrk          1xyz\x85", 23), QByteArray("abcdbuk           2q\0\1\x3A", 23)}));
    std::vector<VisualFoxProColumn> narrow = {{"BIN", 'V', 4, 0x06}};
    for (const char* name : {"A", "B", "C", "D", "E", "F"})
        narrow.push_back({name, 'C', 1, 0x02});
    narrow.push_back({"KOD", 'V', 4, 0});
    narrow.push_back({"_NullFlags", '0', 1, 0x05});
    seeds.append(MakeVisualFoxProTable("", narrow, {QByteArray("\xE6\xA7\0\2abcdefab\0\2\x05", 15)}));
    QByteArray unmarked = MakeVisualFoxProTable(
        "", {{"ID", 'I', 4, 0x0C}, {"BIN", 'C', 4, 0x04}, {"KOD", 'V', 4, 0}, {"ZKR", 'Q', 3, 0}},
        {QByteArray("\x07\0\0\0\xE6\xA7  ab\0\2xy\0", 15)});
    qToLittleEndian(quint32(8), unmarked.data() + 32 + 19);
    unmarked[32 + 23] = 1;
    seeds.append(unmarked);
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
    return {"$GPGGA,120000,4930.7500,N,01530.0000,E,1,08,0.9,400.0,M,45.0,M,,*4E\r\n"
            "$GPGSA,A,3,01,03,05,07,09,,,,,,,,1.5,0.9,1.2*35\r\n"
            "$GPGSV,2,1,08,01,40,083,46,02,17,308,41,03,07,344,39,04,22,228,45*74\r\n"
            "$GPGSV,2,2,08,05,40,083,46,06,17,308,,07,07,344,39,09,22,228,45*7B\r\n"
            "$GPRMC,120000,A,3330.0000,S,07000.0000,W,0.0,0.0,010125,,,A*7F\r\n"};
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
    // The decoder tells the damage only by its count.
    if (decoder.BadSentences() > 0)
        throw Error(QString("Dropped sentences: %1").arg(decoder.BadSentences()));
}

/// A binary tablet's settings with one button, then a word of it, whose last byte is zero.
constexpr char kBinaryTablet[] =
    "'COM1'\r\n9600\r\n'E'\r\n8\r\n1\r\n''\r\nB128P000T1007S2427AF000000Z10160000A'\r\n''\r\n'A' 'Sejmuti'\r\n"
    "\x93\x05\x01\x7f";

QByteArrayList TabletSeeds()
{
    return {"'COM1'\r\n9600\r\n'N'\r\n8\r\n1\r\n'!#065;\\'\r\n'XXXXX,YYYYY,B'\r\n''\r\n'A' 'Sejmuti'\r\n"
            "01234,00567,4",
            QByteArray(kBinaryTablet, sizeof(kBinaryTablet))};
}

/// A tablet's settings, then a word decoded by them: the lines after the ninth, the line ends between them
/// kept.
void ReadTabletFile(const QString& file)
{
    const QByteArray bytes = ReadBytes(file);
    const QStringList lines = QString::fromLatin1(bytes).split("\r\n");
    const auto parsed = ParseTabletConfig(lines.mid(0, 9));
    if (const auto* refused = std::get_if<QString>(&parsed))
        throw Error(*refused);
    const auto& config = std::get<TabletConfig>(parsed);
    const QByteArray word = lines.mid(9).join("\r\n").toLatin1();
    // The program passes over a word that it cannot read, as noise on the line; here it is a complaint.
    if (!(config.BinarniFormat ? DecodeBinaryWord(config, word) : DecodeTextWord(config, word)))
        throw Error("Unreadable word");
}

QByteArrayList Lhp160Seeds()
{
    RegisterImport();
    return {Records({{7, "a", "1a", "SM"}, {7, "a", "1a", "BK"}, {7, "b", "2b"}, {9, "a", "0a", "SM", 100, 0, 0}}),
            Lhp160Record(RowFields({3, "a", "1a"}), 40) + "\r\n"};
}

/// The record file, and beside it what else the unit has, read as the storage reads a unit of these files:
/// the header, every compartment in turn, and each again by its number.
void ReadRecordFolder(const TempFolder& folder)
{
    static const PlanProgramFolder program;
    const Owned<TLesniCelek> unit = UnitOn(folder.Path(), true);
    if (unit->GetTypDatLHP() != TTypDatLHP::LHP160)
        throw Error("Not read as record files");
    (void)WalkedNumbers(*unit);
    for (const QString& number : unit->SeznamOddeleni()->CreateStringList())
        (void)unit->OddeleniDleCislaBezTransformace(number.trimmed().toInt());
}

void ReadLhp160(const QString& file)
{
    const TempFolder folder;
    CopyFileChecked(file, folder.Path("405162.01V"));
    ReadRecordFolder(folder);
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
    ReadRecordFolder(folder);
}

QByteArrayList StandardSeeds()
{
    RegisterImport();
    return {FstData({"ODD", "DIL", "POR", "PSK", "ETAZ", "DR_ZKR", "VEK", "KATEGORIE", "ZAL_DR", "ZAL_P"},
                    {{"1", "a", "1", "1a", "1a", "SM", "40", "10,32a", "SM,BK", "1.5"},
                     {"1", "a", "1", "1a", "1a", "", "35", "", "", ""},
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
              // Again and again: a stop given before a run is asked for is forgotten.
              while (!wake.wait_for(lock, ended, std::chrono::milliseconds(20),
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
    // The manual's program writes its sum into the integer "Soucet" of the work place.
    World()->GetWorkPlace()->Add<TIntegerElement>("Soucet", 0);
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
    // As the transfer dialog shows them.
    client.onError = [](const QString& message) { ShowWarning(message); };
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
    // A drawn layer tells its failure on the map; here a failure of the capabilities is the read's
    // complaint. The tiles, which the server answers with the same bytes, are no pictures.
    if (layer->FError != Tgis_WMSLayer::kNoError && layer->FError != Tgis_WMSLayer::kBadTile)
        throw Error(layer->FFailure);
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
    // The dialog keeps the layers read before damage and tells the damage: that is the read's complaint.
    qint64 damagedLine = 0;
    const QStringList names = WmsLayerNames(answer.body, &damagedLine);
    if (damagedLine > 0)
        throw Error(DamagedCapabilities("wms", damagedLine, names.size()));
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
    return {file + "</SPI>\n", "<SPI>\r\n<HOS HOS=\"1\"></HOS><IK>\r\n</IK>\r\n</SPI>\r\n"};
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

constexpr char kUtf16Ini[] = "\xFF\xFE[\0a\0]\0\r\0\n\0k\0=\0v\0";

/// The program's settings and an installation's INI file, in the code page and the Unicode forms that they come in.
QByteArrayList IniSeeds()
{
    return {ReadBytes(SourcePath("runtime/defaults/KIB.INI")), ReadBytes(SourcePath("runtime/files/qvk.ini")),
            "\xEF\xBB\xBF[Panel]\r\nVersionService=\"http://x/\"\r\n; komentář\r\n\r\n[Sdileni]\r\nPrave_uziva=nikdo\r\n",
            QByteArray(kUtf16Ini, sizeof(kUtf16Ini) - 1)};
}

/// Every value read as text, number and flag; then one written, which must read back, and leave the other
/// sections as they were, also when the file is read again.
void ReadIni(const QString& file)
{
    IniFile ini(file, IniFile::Saving::OnRequest);
    const QStringList sections = ini.Sections();
    std::map<QString, std::vector<std::pair<QString, QString>>> before;
    for (const QString& section : sections) {
        for (const auto& [key, value] : ini.Values(section)) {
            (void)ini.ReadInteger(section, key, 0);
            (void)ini.ReadFloat(section, key, 0);
            if (ini.ReadString(section, key, "\x01") == "\x01" && !ini.ValueExists(section, key))
                std::abort();
        }
        before[section.toLower()] = ini.Values(section);
    }
    const QString section = sections.value(sections.size() / 2, "Nova");
    const QString key = ini.Keys(section).value(0, "Klic");
    ini.WriteString(section, key, "1,5");
    ini.WriteString(section, "Pridany", "x");
    ini.Save();
    const IniFile again(file, IniFile::Saving::OnRequest);
    for (const IniFile* read : {static_cast<const IniFile*>(&ini), &again}) {
        if (read->ReadString(section, key) != "1,5" || read->ReadString(section, "Pridany") != "x")
            std::abort();
        for (const QString& other : read->Sections()) {
            if (!SameText(other.trimmed(), section.trimmed()) && read->Values(other) != before[other.toLower()])
                std::abort();
        }
    }
    ini.DeleteKey(section, "Pridany");
    ini.EraseSection(section);
    ini.Save();
}

QByteArrayList PaletteSeeds()
{
    const TempFolder folder;
    WritePaletteFile(folder.Path("p.opl"), DefaultPalette());
    return {ReadBytes(folder.Path("p.opl")), ReadBytes(SourcePath("runtime/symbols/Paleta.opl")),
            " 0 0 0 černá\r\n63 63 63 bílá\r\n31  32\t33 šedá\r\n"};
}

/// Read as a palette of the editor and as an older one of six bits.
void ReadPalette(const QString& file)
{
    const TempFolder folder;
    bool refused = true;
    for (const char* name : {"p.opl", "p.txt"}) {
        CopyFileChecked(file, folder.Path(name));
        try {
            (void)ReadPaletteFile(folder.Path(name));
            refused = false;
        } catch (const NotAPaletteError&) {
        }
    }
    if (refused)
        throw Error("No palette");
}

QByteArrayList PointSymbolSeeds()
{
    RegisterExchange();
    SetProgramFolder(ProgramPath());
    return {ReadBytes(ProgramPath("Znacky/Fonty.txt")),
            "\n0 Body.CHR M 1 1\n3 Body.CHR M 0 1\n12 Body.CHR d 80 2\n1 Body.ZVF S 3,0 0.18\n"};
}

/// The list of point symbol fonts, each font's first symbols drawn and measured as a map draws them.
void DrawPointSymbols(const QString& file)
{
    const auto symbols = New<TKavoNSymbols>(file);
    const auto device = New<TestDevice>();
    symbols->SetDevice(device.Get());
    const auto point = New<TPointElement>();
    point->SetXY(50, 50);
    point->SetAngle(0.5);
    for (const QString& line : ReadLines(file)) {
        const int font = line.section(' ', 0, 0, QString::SectionSkipEmpty).toInt();
        for (int code = 0; code < 40 && font > 0 && font < 1000; ++code) {
            const int symbol = font * 1000 + code;
            symbols->PaintSymbol(40, 60, 0.25, clRed, symbol);
            symbols->InterpretSymbol(*point, symbol);
            (void)symbols->OpsanyObdelnik(*point, symbol);
            (void)symbols->Reach(symbol);
        }
    }
}

/// A code table kept as delimited text: of the tests, and with quotes, blanks and short lines.
QByteArrayList DelimitedTextSeeds()
{
    return {"LT;Mel_DR1;Mel_DR2;Mel_DR3;Mel_DR4;Mel_DR5;Mel_DR6;Mel_DR7;Mel_DR8;Mel_DR9;Mel_DR10\r\n"
            "\"3K  4S;\";BK;JD; ;LP\r\n1A;SM\r\n",
            "KOD,NAZEV,\"POZNAMKA\"\n1,\"Smrk \"\"ztepilý\"\"\",x\n\n2,Buk\n",
            "A\tB\n1\t2\t3\n\"\t\"\t\n"};
}

/// The rows as a code table reads them: every field of every row, then each row again by its first value.
void ReadDelimited(const QString& file)
{
    Dataset rows;
    rows.Open(ReadDelimitedText(file));
    QStringList firsts;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        for (int column = 0; column < rows.FieldCount(); ++column)
            rows.FieldAt(column).AsString();
        if (rows.FieldCount() > 0)
            firsts.append(rows.FieldAt(0).AsString());
    }
    if (rows.FieldCount() == 0)
        return;
    for (const QString& first : firsts) {
        if (!rows.Locate(rows.FieldAt(0), first))
            std::abort();
    }
}

/// Definition files of dBase tables, as the script tools and the shapefile export take them.
QByteArrayList FieldDefinitionSeeds()
{
    return {"PLOCHA,N,10,2\r\nNAZEV,C,40\r\n\"KOD LESA\" C 6\r\nDATUM,D,8\r\nKACENO,L,1\r\nPOCET,N,5,0\r\n",
            "A,,3\nB,F,20,6\nC,M,10\n"};
}

/// A value that a field of the type takes, so that what is refused is the definition, not the value.
QString ValueFor(const Field& field)
{
    switch (field.Type()) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc:
        return "7";
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD:
        return "12,5";
    case FieldType::Boolean:
        return "T";
    case FieldType::Date:
    case FieldType::DateTime:
        return "1.2.2027";
    case FieldType::Time:
        return "12:30";
    default:
        return QString("Smrk").left(field.Size() > 0 ? field.Size() : 4);
    }
}

/// A table made from the definitions, a row with a value in each field written, and the table read again.
void CreateFromDefinitions(const QString& file)
{
    const std::vector<FieldDef> fields = NactiDefiniciZeSouboru(file);
    if (fields.empty())
        throw Error("No definitions");
    const TempFolder folder;
    CreateDBaseTable(folder.Path("T.dbf"), fields);
    Dataset table(folder.Path("T.dbf"));
    table.Open();
    table.Append();
    for (int column = 0; column < table.FieldCount(); ++column)
        table.FieldAt(column).SetString(ValueFor(table.FieldAt(column)));
    table.Post();
    table.Close();
    ReadTable(folder.Path("T.dbf"));
}

/// The tests' interpret table, and tables that compute their result or answer by name.
QByteArrayList InterpretTableSeeds()
{
    RegisterInterpret();
    return {"Index > 9, 12\n\nIndex > 4, Name\nIndex > 0, 1\n",
            "(Index >= 3) AND (Name = 'smrk'), Index * 2 + 1\nName <> '', Name + 'x'\nTRUE, 0\n"};
}

/// A table read from the file answers for elements of several indices and names.
void AskInterpretTable(const QString& file)
{
    const auto table = New<TInterpretTable>();
    table->FElseValue = "none";
    table->SetFileName(file);
    for (const int index : {-1, 0, 3, 5, 10, 2147483647}) {
        for (const char* name : {"smrk", ""}) {
            const auto element = New<TText>();
            element->FIndex = index;
            element->SetName(name);
            table->SetInput(element);
            table->DoIt();
        }
    }
}

/// The shipped list of SMO 50 sheets, and the tests' short list.
QByteArrayList SheetListSeeds()
{
    RegisterGis();
    RegisterMapContent();
    return {ReadBytes(SourcePath("runtime/files/MAPLSMO.TXT")),
            "Nejsou to oficiální názvy\r\n  29 52  TEST   Name with  blanks\r\n  30 52  AB\r\n"};
}

/// Builds the sheets of the list, and names the sheets of every level at the middle and the corners of each.
void ReadSheetList(const QString& file)
{
    const auto root = New<TSMO>();
    root->Create_SMO_50_ByScript(file);
    for (const TSMO_50* sheet : root->Sheets50()) {
        const TDoubleRect rect = sheet->GetDoubleRect();
        for (const TDoubleCoord at : {rect.Center(), TDoubleCoord{rect.MinX, rect.MinY},
                                      TDoubleCoord{rect.MaxX, rect.MaxY}}) {
            for (const SmoLevel level :
                 {SmoLevel::SMO_2, SmoLevel::SMO_5, SmoLevel::SMO_10, SmoLevel::SMO_25, SmoLevel::SMO_50})
                (void)root->GetName(level, at.X, at.Y);
        }
    }
}

/// What the version service answers: a newer version, none, and a question that it did not take.
QByteArrayList VersionReplySeeds()
{
    return {"<valid>1</valid><new>1</new><newversion>2.1.0.7</newversion><url>http://example.cz/&amp;KIB?a=1&#382;</url>",
            "<valid>1</valid><new>0</new>", "<valid>0</valid>"};
}

/// The panel asks a web server on the loopback address, which answers with the file.
void AskVersionService(const QString& file)
{
    LoopbackWebServer& web = WebServer();
    web.body = ReadBytes(file);
    const PanelSettings settings{QString("http://127.0.0.1:%1/").arg(web.server.serverPort()), "KIB", {}};
    if (const auto offered = CheckNewVersion(ProgramPath("KIB"), settings))
        (void)IsWebAddress(QUrl(offered->page));
}

/// A document with its declaration, attributes, entities, text beside elements, a comment and a CDATA section.
QByteArrayList XmlDocumentSeeds()
{
    RegisterExchange();
    return {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
            "<A id=\"1\" n=\"Kůň &amp; &quot;syn&quot;\">\r\n<!-- poznámka -->\r\n"
            "<B>\r\n  <C> a &lt; b &#382;</C>\r\n  <D/>\r\n<![CDATA[<x>]]></B>\r\n</A>\r\n",
            "<?xml encoding='Windows-1250'?><A x='\xF8'><B/><C x='2'/></A>"};
}

/// A document read as scripts read one, then written again.
void ReadXmlDocument(const QString& file)
{
    const auto loader = New<TXMLLoad>();
    loader->FFileName = file;
    loader->DoIt();
    const Owned<TElement> document = loader->TakeOutput();
    if (loader->FError != 0)
        throw Error("Refused document");
    const auto saver = New<TXMLSave>();
    saver->FFileName = ChangeFileExt(file, ".out");
    saver->SetInput(document.Get());
    saver->DoIt();
    QFile::remove(saver->FFileName);
}

/// A schema with an include, references, a choice, types that refer to each other and the facets that the
/// exchange checks.
QByteArrayList XsdSeeds()
{
    RegisterExchange();
    return {R"xsd(<xs:schema><xs:include schemaLocation="types.xsd"/>
<xs:element name="DATAISLH"><xs:complexType><xs:sequence>
<xs:element ref="LHC" maxOccurs="unbounded"/><xs:element name="ODD" type="TOdd"/><xs:element name="DIL" type="TDil"/>
<xs:choice minOccurs="0"><xs:element name="KAT" type="xs:string"/><xs:element name="POZN"/></xs:choice>
</xs:sequence></xs:complexType></xs:element>
<xs:element name="LHC"><xs:complexType>
<xs:attribute name="LHC_KOD" type="Kod" use="required"/><xs:attribute name="LHC_IZ" type="Cyklus"/>
<xs:attribute name="DR_ZKR"><xs:simpleType><xs:union>
<xs:simpleType><xs:restriction base="xs:string"><xs:enumeration value="SM"/><xs:enumeration value="BK"/></xs:restriction></xs:simpleType>
<xs:simpleType><xs:restriction base="xs:string"><xs:pattern value="[A-Z]{2}|\d*"/></xs:restriction></xs:simpleType>
</xs:union></xs:simpleType></xs:attribute>
</xs:complexType></xs:element>
<xs:complexType name="TOdd"><xs:sequence><xs:element name="DIL" type="TDil"/></xs:sequence></xs:complexType>
<xs:complexType name="TDil"><xs:sequence><xs:element name="ODD" type="TOdd" minOccurs="0"/></xs:sequence></xs:complexType>
<xs:simpleType name="Kod"><xs:restriction base="xs:decimal">
<xs:minInclusive value="0"/><xs:maxExclusive value="999999"/><xs:totalDigits value="6"/><xs:fractionDigits value="0"/>
</xs:restriction></xs:simpleType>
<xs:simpleType name="Cyklus"><xs:union memberTypes="Kod Cyklus"/></xs:simpleType></xs:schema>)xsd"};
}

/// A schema of the exchange made into its model, which then checks values of each attribute. The file
/// includes itself under a second name, and the first name again.
void ReadXsd(const QString& file)
{
    CopyFileChecked(file, ExtractFilePath(file) + "types.xsd");
    const auto loader = New<TXSDLoad>();
    loader->FFileName = file;
    loader->FxsdPath = ExtractFilePath(file);
    loader->DoIt();
    const Owned<TDTDModel> schema = OwnedAs<TDTDModel>(loader->TakeOutput());
    QFile::remove(ExtractFilePath(file) + "types.xsd");
    if (loader->FError != 0 || !schema)
        throw Error("Refused schema");
    for (const char* name : {"DATAISLH", "LHC", "ODD"}) {
        TDTDModelElement* element = schema->FindDTDElement(name);
        if (!element || !element->GetAttributes())
            continue;
        Txs_Attributes& attributes = *element->GetAttributes();
        for (int index = 0; index < attributes.Count(); ++index) {
            for (const char* value : {"SM", "5", "", "12345", "-1,5"}) {
                QString reasons;
                (void)attributes.GetAttribute(index)->CheckRestriction(value, reasons);
            }
        }
    }
}

/// The tests' plan of one compartment as an element tree in XML, as the hidden command writes a tool model.
QByteArrayList ModelXmlSeeds()
{
    const TestWorld world;
    const TempFolder folder;
    const auto data = New<TOwnerEntity>();
    ImportMadeUpPlan(*data, 1);
    const auto saver = New<TZarnoXMLSaver>(folder.Path("map.xml"));
    saver->SetInput(data.Get());
    saver->DoIt();
    return {ReadBytes(folder.Path("map.xml"))};
}

void ReadModelXml(const QString& file)
{
    const auto loader = New<TZarnoXMLLoader>(file);
    loader->DoIt();
    (void)loader->TakeOutput();
}

/// World files of the tests: a picture of 40 by 20 pixels of one unit, and one of half a unit written with
/// decimal commas and CR LF, turned by less than a pixel over the picture.
QByteArrayList WorldFileSeeds()
{
    RegisterRaster();
    return {"1\n0\n0\n-1\n80.5\n59.5\n", "0.5\r\n0,001\r\n-0.001\r\n-0,5\r\n10\r\n90\r\n"};
}

/// The world file beside a picture, which is then placed and drawn where it lies in the view.
void PlaceByWorldFile(const QString& file)
{
    static const TempFolder folder;
    static const QString picture = [] {
        QImage image(40, 20, QImage::Format_ARGB32);
        image.fill(Qt::red);
        image.save(folder.Path("p.png"));
        return folder.Path("p.png");
    }();
    CopyFileChecked(file, folder.Path("p.pgw"));
    const auto raster = New<TGis_GeoRaster>();
    raster->SetFileName(picture);
    if (raster->FError != 0)
        throw Error("Refused world file");
    const auto device = New<TestDevice>();
    const auto interpret = New<TGis_GeoRasterInterpret>();
    interpret->Reset(device);
    interpret->Process(raster);
}

/// A table of parcel parts as a planner gets it for the government order's report (P0333.dbf): parcels of
/// numbers and of texts, with and without a subdivision, some under one stand group.
QByteArrayList ParcelTableSeeds()
{
    const TempFolder folder;
    WriteDbfTable(folder.Path("P0333.dbf"),
                  {{"ODDELENI", 'N', 4, 0},
                   {"DILEC", 'C', 2, 0},
                   {"POROST", 'C', 3, 0},
                   {"SKUPINA", 'C', 3, 0},
                   {"PARCIS", 'C', 10, 0},
                   {"PARPOD", 'C', 5, 0}},
                  {{"7", "A", "1", "1", "1208", "3"},
                   {"7", "A", "1", "1", "12", ""},
                   {"7", "A", "1", "1", "st. 45", "1"},
                   {"7", "A", "1", "2", "1208", "12"},
                   {"12", "B", "2a", " 3 ", "-0,5", "2"},
                   {"12", "B", "2a", "3", "1e3", "x"}});
    return {ReadBytes(folder.Path("P0333.dbf"))};
}

/// The table read as the government order's report reads it, and the parcels of each stand group of the seed,
/// and of one that it lacks, asked for.
void ReadParcelTable(const QString& file)
{
    const ParcelTable table(file);
    for (const auto& [compartment, sub, stand, group] :
         {std::tuple(7, "A", "1", "1"), std::tuple(7, "A", "1", "2"), std::tuple(12, "B", "2a", "3"),
          std::tuple(0, "", "", "")})
        (void)table.Of(compartment, sub, stand, group);
}

/// An archive of a folder as a script's ZipDirectory packs it: a name with Czech letters and a file of zeros.
QByteArrayList ArchiveSeeds()
{
    const TempFolder folder;
    folder.Write("src/Lesní plán/porosty.txt", "porosty");
    folder.Write("src/zeros.bin", QByteArray(1 << 16, '\0'));
    PackFolder(folder.Path("src"), folder.Path("a.zip"), [](const QString&, int) {});
    return {ReadBytes(folder.Path("a.zip"))};
}

/// A script's Unzip into a folder of its own, within a limit that an archive from the fuzzer reaches soon.
void UnpackArchiveFile(const QString& file)
{
    const TempFolder folder;
    const ScopedValue limit(UnzipMaxMB, 16);
    UnpackArchive(file, folder.Path("out"), [](const QString&, int) {});
}

/// A layer file of another GIS, as GDAL's GeoJSON driver reads it: areas with a hole and in two pieces, lines,
/// points and texts, with a group, a name and a number for each record.
QByteArrayList VectorLayerSeeds()
{
    RegisterDruvel();
    return {R"({"type": "FeatureCollection", "features": [
 {"type": "Feature", "geometry": {"type": "Polygon", "coordinates": [
   [[-10,-10],[90,-10],[90,90],[-10,90],[-10,-10]], [[30,30],[50,30],[50,50],[30,30]]]},
  "properties": {"TYP": 5, "NAZ": "smrk", "KOD": 1}},
 {"type": "Feature", "geometry": {"type": "MultiPolygon", "coordinates": [
   [[[150,0],[250,0],[250,80],[150,0]]], [[[350,0],[450,0],[450,80],[350,0]]]]},
  "properties": {"TYP": 6, "NAZ": "buk", "KOD": 2}},
 {"type": "Feature", "geometry": {"type": "MultiLineString", "coordinates": [
   [[0,0],[10,10],[20,0]], [[0,5],[10,5]]]},
  "properties": {"TYP": 7, "NAZ": "cesta", "KOD": 3}},
 {"type": "Feature", "geometry": {"type": "Point", "coordinates": [-745000.5, -1045000.25, 410]},
  "properties": {"TYP": "", "NAZ": "kříž", "KOD": 4}},
 {"type": "Feature", "geometry": {"type": "MultiPoint", "coordinates": [[1,2], [3,4]]},
  "properties": {"TYP": 8, "NAZ": "studánka", "KOD": 5}},
 {"type": "Feature", "geometry": null, "properties": {"TYP": 9, "NAZ": "prázdný", "KOD": 6}}]})"};
}

/// The file read as a model script's layers are: by the shape of each record with its group, as texts of its
/// name, and as lines of the records that a condition chooses, all of them within a rectangle; then the area
/// and the bounds of each element that came in.
void ReadVectorLayers(const QString& file)
{
    auto script = New<TModelScript>();
    script->AddLayerItem(file + ";GROUP=TYP");
    script->AddLayerItem(file + ";KIND=TXT;TEXT=NAZ");
    script->AddLayerItem(file + ";KIND=LIN");
    script->AddLayerProperty("@CONDITION=((KOD=2)OR(KOD=3))AND(NAZ='cesta')");
    const auto reader = New<TModelByScriptCreator>();
    reader->SetInput(script.Get());
    reader->SetRect(-1e6, -2e6, 1e6, 1e6);
    reader->FUseRectFilter = true;
    reader->DoIt();
    const Owned<TRectEntity> data = OwnedAs<TRectEntity>(reader->TakeOutput());
    for (int part = 0; part < data->Count(); ++part)
        for (auto* element : static_cast<TEntity*>(static_cast<TEntity*>(data->Get(part))->Get(0))
                                 ->ElementsOf<TPropertyGeometryElement>()) {
            (void)ShapeArea(*element);
            (void)element->GetDoubleRect();
        }
}

/// An SMO sheet system as the program keeps one: sheets of the list with detail down to SMO 2.
QByteArrayList SmoSheetSeeds()
{
    (void)SheetListSeeds();
    const TempFolder folder;
    const auto root = New<TSMO>();
    root->Create_SMO_50_ByScript(folder.Write("MAPLSMO.TXT", "Listy\r\n29 52 TEST Zkouska\r\n30 52 WEST Zapad\r\n"));
    TSMO_50* sheet = root->Get_SMO_50_ByAbbrev("TEST");
    sheet->Add_SMO_10_ByCR(3, 7);
    sheet->Make25Detail();
    root->Add_SMO_5_ByAbbrev(7, 2, "TEST")->MakeDetail();
    SaveModel(*root, folder.Path("smo.zrn"));
    return {ReadBytes(folder.Path("smo.zrn"))};
}

/// Every sheet of a stored system named with its neighbours, found again by its middle, and copied with its
/// detail, as printing a sheet does.
void ReadSmoSheets(const QString& file)
{
    const Owned<TSMO> root = OwnedAs<TSMO>(LoadModel(file));
    if (!root)
        throw Error("No SMO system");
    std::vector<Ref<TMapSpace>> sheets;
    const std::function<void(TSpaceTree&)> collect = [&](TSpaceTree& tree) {
        if (auto* sheet = As<TMapSpace>(&tree))
            sheets.emplace_back(sheet);
        tree.ForEachSpace(collect);
    };
    root->ForEachSpace(collect);
    for (const Ref<TMapSpace>& sheet : sheets) {
        if (!sheet)
            continue;
        (void)sheet->GetFullName();
        for (const auto side : {TMapSpace::Side::Top, TMapSpace::Side::Bottom, TMapSpace::Side::Left,
                                TMapSpace::Side::Right})
            (void)sheet->GetNeighbourName(side);
        const TDoubleCoord middle = sheet->GetDoubleRect().Center();
        TSMO::Names names;
        root->GetSMONamesByCoord(middle.X, middle.Y, names);
        (void)sheet->GetSelfCopyWithDetail();
        if (auto* sheet50 = As<TSMO_50>(sheet.Get())) {
            (void)sheet50->GetSelfCopyWithDetail10();
            (void)sheet50->GetSelfCopyWithDetail25();
        }
    }
}

/// A cadastral system of three squares in two quadrants, as the script that builds one from their outlines
/// leaves it.
QByteArrayList CadastralSheetSeeds()
{
    (void)SheetListSeeds();
    const TempFolder folder;
    const auto system = New<TMaps_SK>();
    system->FKlad_Code = 1;
    const double M = kCadastralMile;
    for (const auto& [quadrant, column, row] : {std::tuple{1, 12, 5}, {1, 12, 6}, {3, 2, 30}}) {
        Owned<TMap_SK> square = New<TMap_SK>();
        square->FQuadrant = quadrant;
        square->FColumn = column;
        square->FRow = row;
        square->FKlad_Code = 1;
        const double x = quadrant == 1 ? column * M : -column * M, y = (33 - row) * M;
        square->FX1 = x, square->FY1 = y + M, square->FX2 = x + M, square->FY2 = y + M - 3;
        square->FX3 = x + M - 3, square->FY3 = y, square->FX4 = x, square->FY4 = y + 3;
        square->Update();
        system->SetNextMap(square.Release());
    }
    system->SetSort(true);
    system->SetUpdateAll(true);
    SaveModel(*system, folder.Path("Test.zrn"));
    return {ReadBytes(folder.Path("Test.zrn"))};
}

/// A stored cadastral system as the sheet window uses one: squares found by name, by numbers and by points
/// over the system, with and without sections, and drawn.
void ReadCadastralSheets(const QString& file)
{
    const Owned<TMaps_SK> system = OwnedAs<TMaps_SK>(LoadModel(file));
    if (!system)
        throw Error("No cadastral system");
    system->SetUpdateAll(true);
    QStringList names;
    for (TElement* quadrant : system->Elements())
        if (auto* group = As<TEntity>(quadrant))
            for (TElement* column : group->Elements())
                if (auto* squares = As<TEntity>(column))
                    for (TElement* square : squares->Elements())
                        names.append(square->GetName());
    const TDoubleRect bounds = system->GetDoubleRect();
    for (const bool sections : {false, true}) {
        system->FSections = sections;
        for (const QString& name : names)
            (void)system->GetMapByName(sections ? name + "-7" : name);
        for (int step = 0; step <= 8; ++step) {
            const double x = bounds.MinX + bounds.Width() * step / 8, y = bounds.MinY + bounds.Height() * step / 8;
            if (const TMap_SK* square = system->GetMapByXY(x, y)) {
                (void)square->GetFullName();
                for (int section = 0; section <= 21; section += 7)
                    (void)square->CreateSection(section);
            }
            (void)system->GetMapByXY_SK(x, y);
        }
        (void)system->GetMapByQXRS(1, 1, 5, sections ? 3 : 0);
    }
    const auto device = New<TestDevice>();
    device->GetProjection()->ChangeProjectionByRect(bounds, device->GetPage());
    const auto interpret = New<TInterpretMap_SK>();
    interpret->FShowSections = true;
    interpret->Reset(device);
    interpret->SetInput(system.Get());
    interpret->DoIt();
}

constexpr Target kTargets[] = {
    {"model", "zrn", ModelSeeds, ReadModel},
    {"xml-map", "xml", PlanSeeds, ReadPlanIntoMap},
    {"xml-tables", "xml", PlanSeeds, ReadPlanIntoTables,
     // The tests' program folder has no growth tables.
     "Růstová tabulka .* chybí nebo je prázdná.*|Bez růstové tabulky se CBP .*"},
    {"script", "ryn", ScriptSeeds, RunScript},
    {"script-included", "ryn", ScriptSeeds, RunIncludedScript},
    {"paradox", "db", [] { return TableSeeds("T.db"); }, ReadTable},
    {"paradox-memos", "MB", MemoSeeds, ReadMemos},
    {"dbase", "dbf", DBaseSeeds, ReadTable},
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
    {"dxf", "dxf", DxfSeeds, ReadDxf, R"(\s*(SECTION|Table|LTYPE|LAYER): .*)"},
    {"dgn", "dgn", DgnSeeds, ReadDgn},
    {"vfk", "vfk", [] { return CadastreSeeds("vfk"); }, ReadVfk,
     R"(Katastr .*: \d+ parcel, 0 čísel parcel mimo plochy, 0 čísel bez parcely|Texty mapy .*: \d+)"},
    {"vgi", "vgi", [] { return CadastreSeeds("vgi"); }, ReadVgi},
    {"dialect", "ryp", DialectSeeds, CompileDialect},
    {"dialect-run", "ryp", DialectRunSeeds, RunDialect,
     // The driver stops an endless program as a user would.
     R"(Program \S+ přerušen uživatelem na řádku \d+)"},
    {"relay", "json", RelaySeeds, AskRelay},
    {"symbol-sets", "KVF", SymbolSetSeeds, ReadSymbolSet},
    {"wmts", "xml", CapabilitiesSeeds, ReadCapabilities,
     // The server answers a tile with the document, which is no picture.
     "Webová mapa .* chybí: služba .* neposlala obrázek dlaždice .*"},
    {"wms", "xml", WmsCapabilitiesSeeds, ReadWmsCapabilities},
    {"voq97", "DB", OlderPlanSeeds, ReadOlderPlan},
    {"spi", "xml", InventorySeeds, CopyInventory},
    {"ini", "ini", IniSeeds, ReadIni},
    {"palette", "opl", PaletteSeeds, ReadPalette},
    {"point-symbols", "txt", PointSymbolSeeds, DrawPointSymbols},
    {"delimited-text", "txt", DelimitedTextSeeds, ReadDelimited},
    {"field-definitions", "crt", FieldDefinitionSeeds, CreateFromDefinitions},
    {"interpret-tables", "txt", InterpretTableSeeds, AskInterpretTable},
    {"sheet-list", "TXT", SheetListSeeds, ReadSheetList},
    {"version-reply", "xml", VersionReplySeeds, AskVersionService},
    {"xml-document", "xml", XmlDocumentSeeds, ReadXmlDocument},
    {"xsd", "xsd", XsdSeeds, ReadXsd},
    {"model-xml", "xml", ModelXmlSeeds, ReadModelXml},
    {"world-file", "pgw", WorldFileSeeds, PlaceByWorldFile},
    {"smo-sheets", "zrn", SmoSheetSeeds, ReadSmoSheets},
    {"cadastral-sheets", "zrn", CadastralSheetSeeds, ReadCadastralSheets},
    {"plan-file", "s3db", PlanFileSeeds, ReadPlanFile},
    {"plan-rows", "sql", PlanRowsSeeds, ReadPlanRows},
    {"central", "sql", CentralSeeds, ReadCentral,
     // With nobody to choose from the list of units, the first is taken, and the protocol names it.
     "Seznam LHC: .*"},
    {"enterprise", "sql", EnterpriseSeeds, ReadEnterprise},
    {"statistics", "sql", StatisticsSeeds, RunStatistics},
    {"target-species", "DB", TargetSpeciesSeeds, RunTargetSpecies},
    {"vector-layers", "geojson", VectorLayerSeeds, ReadVectorLayers},
    {"parcel-table", "dbf", ParcelTableSeeds, ReadParcelTable},
    {"archive", "zip", ArchiveSeeds, UnpackArchiveFile},
};

} // namespace

std::span<const Target> Targets()
{
    return kTargets;
}

} // namespace kib::fuzz
