#include "app/exchange/cad/shp_export.h"
#include "cad_fixture.h"
#include "tests/support/break_by_click.h"
#include "geo/space/area_element.h"
#include "kernel/values/list_elements.h"
#include "platform/dataset/dataset.h"
#include "platform/core/error.h"
#include "platform/core/safe_file.h"
#include "tests/support/made_up_plan.h"
#include "tests/support/test_shapes.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

#include <csignal>
#include <map>

#include <sys/resource.h>

namespace kib::test {
namespace {

Owned<TAreaElement> PlainArea(const Path& ring)
{
    Owned<TAreaElement> area = New<TAreaElement>();
    area->SetCoords(ring);
    area->RecalculateRect();
    return area;
}

double JsonRingArea(const QJsonArray& ring)
{
    double twice = 0;
    for (qsizetype i = 0; i + 1 < ring.size(); ++i) {
        const QJsonArray a = ring[i].toArray();
        const QJsonArray b = ring[i + 1].toArray();
        twice += a[0].toDouble() * b[1].toDouble() - b[0].toDouble() * a[1].toDouble();
    }
    return std::abs(twice) / 2;
}

/// The features of a shapefile as another program reads them.
QJsonArray Features(const QString& shapeFile)
{
    return QJsonDocument::fromJson(RunGdal("ogr2ogr", {"-f", "GeoJSON", "/vsistdout/", shapeFile}).toUtf8())
        .object()["features"]
        .toArray();
}

/// Files of this process may not grow beyond the size while it lives: a write beyond fails as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes)
    {
        getrlimit(RLIMIT_FSIZE, &before_);
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit = before_;
        limit.rlim_cur = rlim_t(bytes);
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &before_);
        signal(SIGXFSZ, SIG_DFL);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit before_{};
};

class ShpExport : public CadTest {
protected:
    Owned<TExportSHPFile> Writer(TEntity& layer, const QString& name = "out.shp")
    {
        Owned<TExportSHPFile> writer = New<TExportSHPFile>();
        writer->FFileName = folder.Path(name);
        writer->FLayer = &layer;
        return writer;
    }
};

TEST_F(ShpExport, WritesTheStandGroupsWithAPolygonAndARowEach)
{
    const Owned<TOwnerEntity> data = New<TOwnerEntity>();
    const QJsonObject totals = ImportMadeUpPlan(*data, 1);
    auto& groups = *As<TEntity>(As<TEntity>(data->FindElementName("Layers"))->FindElementName("ARE_DET"));
    int multiAreas = 1;
    for (TGeometryElement* group : groups.ElementsOf<TGeometryElement>()) {
        if (auto* multi = As<TMultiAreaElement>(group->GetGeometry()); multi && multi->Count() > 1)
            ++multiAreas;
    }
    // One group of two pieces.
    Owned<TMultiAreaElement> pieces = New<TMultiAreaElement>();
    pieces->AddElement(PlainArea(Square(-500000, -1000000, 100)).Release());
    pieces->AddElement(PlainArea(Square(-500200, -1000000, 100)).Release());
    pieces->RecalculateRect();
    TPropertyGeometryElement* split = AddShape(*As<TRectEntity>(&groups), *pieces.Release());
    split->GetPropertiesAnyway()->SetPropertyStringByName("Nazev", "dvojdílná");

    const Owned<TExportSHPFile> writer = Writer(groups, "ARE_DET.shp");
    writer->SetPropertiesAsFields(true);
    writer->DoIt();
    const QByteArray first = ReadBytes(folder.Path("ARE_DET.shp")) + ReadBytes(folder.Path("ARE_DET.dbf"));
    writer->DoIt();
    EXPECT_EQ(ReadBytes(folder.Path("ARE_DET.shp")) + ReadBytes(folder.Path("ARE_DET.dbf")), first);

    const int count = totals["stand_groups"].toInt() + totals["glades"].toInt() + 1;
    EXPECT_THAT(RunGdal("ogrinfo", {"-so", "-al", folder.Path("ARE_DET.shp")}).toStdString(),
                testing::HasSubstr("Feature Count: " + std::to_string(count)));
    const QJsonArray features = Features(folder.Path("ARE_DET.shp"));
    ASSERT_EQ(features.size(), count);
    double hectares = 0;
    int multiParts = 0;
    for (const QJsonValue& feature : features) {
        const QJsonObject geometry = feature.toObject()["geometry"].toObject();
        QJsonArray polygons = geometry["coordinates"].toArray();
        if (geometry["type"].toString() == "MultiPolygon")
            ++multiParts;
        else
            polygons = QJsonArray{polygons};
        for (const QJsonValue& polygon : polygons) {
            const QJsonArray rings = polygon.toArray();
            hectares += JsonRingArea(rings[0].toArray()) / 10000;
            for (qsizetype i = 1; i < rings.size(); ++i)
                hectares -= JsonRingArea(rings[i].toArray()) / 10000;
        }
    }
    EXPECT_EQ(multiParts, multiAreas);
    EXPECT_NEAR(hectares, totals["hectares"].toDouble() + 2, 0.01);
    EXPECT_EQ(features.last().toObject()["properties"].toObject()["Nazev"].toString(), "dvojdílná");
}

// Names cut to ten characters stay apart; a property that no element has gives no field.
TEST_F(ShpExport, NamedFieldsAreUniqueAndOnlyWhereTheElementsHaveThem)
{
    const Owned<TOwnerEntity> data = New<TOwnerEntity>();
    ImportMadeUpPlan(*data, 1);
    auto& groups = *As<TEntity>(As<TEntity>(data->FindElementName("Layers"))->FindElementName("ARE_DET"));
    const Owned<TExportSHPFile> writer = Writer(groups, "ARE_DET.shp");
    for (const char* field : {"ODDELENI_CISLO=Oddeleni", "ODDELENI_CISLO_DILCE=Dilec", "DRUH=Druh", "PSK=Skupina"})
        writer->SetNextPropertyField(field);
    writer->DoIt();
    const QJsonObject row = Features(folder.Path("ARE_DET.shp"))[0].toObject()["properties"].toObject();
    EXPECT_EQ(row.keys(), (QStringList{"ODDELENI_1", "ODDELENI_C", "PSK"})) << "keys in the order of their names";
    EXPECT_EQ(row["ODDELENI_C"].toInt(), 1);
    EXPECT_FALSE(row["ODDELENI_1"].toString().isEmpty());
    EXPECT_FALSE(row["PSK"].toString().isEmpty());
}

TEST_F(ShpExport, NumbersTheShapesOfTheFirstKindWithARowEach)
{
    const Owned<TPolyLineCollection> layer = LineLayer({{{0, 0}, {10, 0}, {10, 10}}});
    AddShape(*layer, *RingArea(Square(0, 0, 5)).Release());
    AddShape(*layer, *NewPolyLine(Path{{1, 1}, {2, 2}}).Release());
    const Owned<TExportSHPFile> writer = Writer(*layer);
    writer->FExportDBF = true;
    writer->SetNextFieldDef("CISLO,N,6");
    writer->SetNextFieldDef("DELKA,N,12,3");
    writer->GetTransferModel()->AddNameString("RecNo", "CISLO");
    writer->GetTransferModel()->AddNameString("G_Length", "DELKA");
    writer->DoIt();

    const QByteArray shp = ReadBytes(folder.Path("out.shp"));
    EXPECT_EQ(shp.size(), 100 + 8 + 44 + 4 + 3 * 16 + 8 + 44 + 4 + 2 * 16);
    EXPECT_EQ(qFromBigEndian<qint32>(shp.constData() + 24) * 2, shp.size());
    EXPECT_EQ(qFromBigEndian<qint32>(shp.constData() + 100), 1);
    EXPECT_EQ(qFromBigEndian<qint32>(shp.constData() + 100 + 8 + 44 + 4 + 48), 2);
    const QString listing = RunGdal("ogrinfo", {"-al", folder.Path("out.shp")});
    EXPECT_EQ(OgrField(listing, "CISLO"), QStringList({"1", "2"}));
    EXPECT_EQ(OgrField(listing, "DELKA"), QStringList({"20.000", "1.414"}));

    // One line of three vertices, without a table.
    const Owned<TPolyLineCollection> single = LineLayer({{{0, 0}, {10, 0}, {10, 10}}});
    Writer(*single, "one.shp")->DoIt();
    EXPECT_EQ(ReadBytes(folder.Path("one.shp")).size(), 204);
    EXPECT_EQ(ReadBytes(folder.Path("one.shx")).size(), 108);
    EXPECT_FALSE(QFile::exists(folder.Path("one.dbf")));
}

TEST_F(ShpExport, ANumberWiderThanItsFieldIsLeftOutWithALineInTheProtocol)
{
    const Owned<TPolyLineCollection> layer =
        LineLayer({{{-5, 0}, {15, 0}}, {{-2000, 0}, {0, 0}}, {{-1, 0}, {1999, 0}}});
    const Owned<TExportSHPFile> writer = Writer(*layer);
    writer->FExportDBF = true;
    writer->SetNextFieldDef("ZAPAD,N,3,0");
    writer->SetNextFieldDef("DELKA,N,3,1");
    writer->GetTransferModel()->AddNameString("G_MinX", "ZAPAD");
    writer->GetTransferModel()->AddNameString("G_Length", "DELKA");
    // A number field filled from the elements' names, which are numbers but for one.
    writer->SetNextFieldDef("CISLO,N,5,0");
    writer->GetTransferModel()->AddNameString("Name", "CISLO");
    layer->Get(0)->SetName("12");
    layer->Get(1)->SetName("Hráz");
    layer->Get(2)->SetName("7");
    writer->DoIt();

    EXPECT_EQ(OgrField(RunGdal("ogrinfo", {"-al", folder.Path("out.shp")}), "CISLO"),
              QStringList({"12", "(null)", "7"}));
    EXPECT_EQ(prompt.ProtocolLines().filter("není číslo").join("\n"),
              "Hodnota \"Hráz\" v tabulce out.dbf, poli CISLO, řádku 2 není číslo, a pole zůstalo prázdné.");
    // The decimals give way first; a whole part that does not fit leaves the field empty, without a sign or a
    // digit of it that another program would read as a number.
    const QString listing = RunGdal("ogrinfo", {"-al", folder.Path("out.shp")});
    EXPECT_EQ(OgrField(listing, "ZAPAD"), QStringList({"-5", "(null)", "-1"}));
    EXPECT_EQ(OgrField(listing, "DELKA"), QStringList({"20.0", "(null)", "(null)"}));
    const QStringList told = prompt.ProtocolLines().filter("je širší, než pole dovolí, a pole zůstalo prázdné");
    EXPECT_EQ(told, QStringList({"Číslo -2000 v tabulce out.dbf, poli ZAPAD, řádku 2 je širší, než pole dovolí, a pole "
                                 "zůstalo prázdné.",
                                 "Číslo 2000 v tabulce out.dbf, poli DELKA, řádku 2 je širší, než pole dovolí, a pole "
                                 "zůstalo prázdné.",
                                 "Číslo 2000 v tabulce out.dbf, poli DELKA, řádku 3 je širší, než pole dovolí, a pole "
                                 "zůstalo prázdné."}))
        << prompt.ProtocolLines().join("\n").toStdString();
}

// A column that the definition gives as a date is one in the file: another program and this one's reader take its
// values as dates, whether they come as the program writes a date, as eight digits or in ISO form.
TEST_F(ShpExport, ADateColumnHoldsDates)
{
    const Owned<TPolyLineCollection> layer =
        LineLayer({{{0, 0}, {1, 0}}, {{0, 1}, {1, 1}}, {{0, 2}, {1, 2}}, {{0, 3}, {1, 3}}, {{0, 4}, {1, 4}}});
    const Owned<TExportSHPFile> writer = Writer(*layer);
    writer->FExportDBF = true;
    writer->SetNextFieldDef("DEN,D,10");
    writer->GetTransferModel()->AddNameString("Name", "DEN");
    const QStringList names{"15.12.2024", "1.5.2024 7:04:09", "20240501", "2024-05-02", "zítra"};
    for (int i = 0; i < int(names.size()); ++i)
        layer->Get(i)->SetName(names[i]);
    writer->DoIt();

    const QByteArray table = ReadBytes(folder.Path("out.dbf"));
    ASSERT_GT(table.size(), 32 + 32);
    EXPECT_EQ(table[32 + 11], 'D');
    EXPECT_EQ(table[32 + 16], 8);
    // GDAL lists no line for the empty date of the last row.
    EXPECT_EQ(OgrField(RunGdal("ogrinfo", {"-al", folder.Path("out.dbf")}), "DEN"),
              QStringList({"2024/12/15", "2024/05/01", "2024/05/01", "2024/05/02"}));
    Dataset read(folder.Path("out.dbf"));
    read.Open();
    EXPECT_EQ(read["DEN"].Def().type, FieldType::Date);
    EXPECT_EQ(read["DEN"].AsString(), "15.12.2024");
    read.Last();
    EXPECT_TRUE(read["DEN"].IsNull());
    EXPECT_EQ(prompt.ProtocolLines().filter("zítra").join("\n"),
              "Hodnota \"zítra\" v tabulce out.dbf, poli DEN, řádku 5 není datum, a pole zůstalo prázdné.");
}

TEST_F(ShpExport, OrientsRingsInTheFileAndLeavesTheLayerAlone)
{
    Owned<TAreaElement> area = PlainArea(Square(0, 0, 10));
    Owned<TAreaElement> hole = PlainArea({{2, 2}, {2, 4}, {4, 4}, {4, 2}, {2, 2}});
    hole->FIsHole = true;
    area->AddHole(hole.Release());
    const Owned<TAreaCollection> layer = New<TAreaCollection>();
    TAreaElement* shape = area.Get();
    AddShape(*layer, *area.Release());
    const Path holeBefore = shape->Holes()[0]->Coords();
    Writer(*layer)->DoIt();
    EXPECT_EQ(shape->Holes()[0]->Coords(), holeBefore);

    const QByteArray shp = ReadBytes(folder.Path("out.shp"));
    const char* content = shp.constData() + 108;
    ASSERT_EQ(qFromLittleEndian<qint32>(content + 36), 2);
    const int points = qFromLittleEndian<qint32>(content + 40);
    const int holeStart = qFromLittleEndian<qint32>(content + 48);
    Path all;
    for (int i = 0; i < points; ++i)
        all.push_back({qFromLittleEndian<double>(content + 52 + 16 * i),
                       qFromLittleEndian<double>(content + 60 + 16 * i)});
    EXPECT_LT(SignedRingArea(Path(all.begin(), all.begin() + holeStart)), 0);
    EXPECT_GT(SignedRingArea(Path(all.begin() + holeStart, all.end())), 0);
}

// A disk that fills as the files are made (their headers find no room) or while they are closed (the last
// shape, which is written then, finds none); here a limit on the size of files stops them. The export must fail
// and leave the files that stood, not put a cut one in place nor leave its own beside them.
TEST_F(ShpExport, AShapeFileThatFindsNoRoomLeavesTheFilesThatStoodAndSaysWhy)
{
    const QString kTooLarge = "Soubor je pro souborový systém příliš velký.";
    const Owned<TPolyLineCollection> layer = LineLayer({{{0, 0}, {10, 0}, {10, 10}}});
    Writer(*layer)->DoIt();
    const QByteArray shp = ReadBytes(folder.Path("out.shp"));
    const QByteArray shx = ReadBytes(folder.Path("out.shx"));

    AddShape(*layer, *NewPolyLine(Path{{1, 1}, {2, 2}, {3, 1}}).Release());
    for (const qint64 room : {qint64(shp.size()), qint64(50)}) {
        const Owned<TExportSHPFile> writer = Writer(*layer);
        try {
            const FileSizeLimit limit(room);
            writer->DoIt();
            ADD_FAILURE() << "written in " << room << " bytes";
        } catch (const FileError& error) {
            // The reason is the file's own, whether the header or a later shape found no room: freeing room on the
            // disk would not help.
            const QString file = folder.Path("out.shp");
            EXPECT_TRUE(error.Text() == "Soubor " + file + " nelze vytvořit: " + kTooLarge ||
                        error.Text() == "Do souboru " + file + " nelze zapsat: " + kTooLarge)
                << room << ": " << qPrintable(error.Text());
        }
        EXPECT_EQ(ReadBytes(folder.Path("out.shp")), shp) << room;
        EXPECT_EQ(ReadBytes(folder.Path("out.shx")), shx) << room;
        EXPECT_EQ(QDir(folder.Path("")).entryList({"out*~*"}, QDir::Files), QStringList()) << room;
    }
}

// The shapes find room and their table, wider, finds none: the shapes that stood stay with their table, which
// still describes them row for row.
TEST_F(ShpExport, AShapefileWhoseTableFindsNoRoomLeavesTheShapesThatStood)
{
    const Owned<TPolyLineCollection> layer = LineLayer({{{0, 0}, {10, 0}}, {{0, 5}, {10, 5}}, {{0, 9}, {10, 9}}});
    const auto write = [&] {
        const Owned<TExportSHPFile> writer = Writer(*layer);
        writer->FExportDBF = true;
        writer->SetNextFieldDef("CISLO,N,6");
        writer->SetNextFieldDef("POPIS,C,250");
        writer->GetTransferModel()->AddNameString("RecNo", "CISLO");
        writer->DoIt();
    };
    write();
    std::map<QString, QByteArray> stood;
    for (const char* extension : {".shp", ".shx", ".dbf"})
        stood[extension] = ReadBytes(folder.Path(QString("out") + extension));
    ASSERT_GT(stood[".dbf"].size(), stood[".shp"].size() + 200);

    AddShape(*layer, *NewPolyLine(Path{{0, 12}, {10, 12}}).Release());
    {
        const FileSizeLimit limit(stood[".shp"].size() + 150);
        EXPECT_THROW(write(), FileError);
    }
    for (const auto& [extension, bytes] : stood)
        EXPECT_EQ(ReadBytes(folder.Path("out" + extension)), bytes) << extension.toStdString();
    EXPECT_EQ(QDir(folder.Path("")).entryList({"out*~*"}, QDir::Files), QStringList());
}

// A shapefile of which one file is shared read-only is never replaced; one written anew keeps the old rights.
TEST_F(ShpExport, AShapefileKeepsItsRightsAndNoneOfItsFilesIsReplacedWhereOneIsReadOnly)
{
    const Owned<TPolyLineCollection> layer = LineLayer({{{0, 0}, {10, 0}}});
    const auto write = [&] {
        const Owned<TExportSHPFile> writer = Writer(*layer);
        writer->FExportDBF = true;
        writer->SetNextFieldDef("CISLO,N,6");
        writer->GetTransferModel()->AddNameString("RecNo", "CISLO");
        writer->DoIt();
    };
    const QStringList extensions{".shp", ".shx", ".dbf", ".cpg"};
    for (const QString& extension : extensions)
        folder.Write("out" + extension, "old");
    const QFile::Permissions rights = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    for (const QString& extension : extensions)
        ASSERT_TRUE(QFile::setPermissions(folder.Path("out" + extension), rights));
    write();
    for (const QString& extension : extensions) {
        EXPECT_NE(ReadBytes(folder.Path("out" + extension)), "old") << extension.toStdString();
        EXPECT_EQ(QFile::permissions(folder.Path("out" + extension)).toInt() & 0x7077, rights.toInt())
            << extension.toStdString();
    }

    // The folder is open to all: only the files' own rights may keep them.
    ASSERT_TRUE(QFile::setPermissions(folder.Path(), QFile::Permissions(0x7777)));
    AddShape(*layer, *NewPolyLine(Path{{0, 5}, {10, 5}}).Release());
    for (const QString& readOnly : extensions) {
        SCOPED_TRACE(readOnly.toStdString());
        std::map<QString, QByteArray> stood;
        for (const QString& extension : extensions)
            stood[extension] = ReadBytes(folder.Path("out" + extension));
        QFile::setPermissions(folder.Path("out" + readOnly), QFile::ReadOwner | QFile::ReadGroup);
        EXPECT_EQ(InChildBoundByAccessRights(write), 0) << kNotRefused;
        for (const auto& [extension, bytes] : stood)
            EXPECT_EQ(ReadBytes(folder.Path("out" + extension)), bytes) << extension.toStdString();
        EXPECT_EQ(QDir(folder.Path("")).entryList({"out*~*"}, QDir::Files), QStringList());
        QFile::setPermissions(folder.Path("out" + readOnly), rights);
    }
}

/// The shapes and a table whose fields a definition file gives; the files that stood stay whole when a run
/// is broken off, and when its shapes find no room.
TEST_F(ShpExport, ARunThatIsBrokenOffOrFindsNoRoomLeavesTheFilesThatStood)
{
    std::vector<Path> paths;
    for (int i = 0; i < 200; ++i)
        paths.push_back({{0, double(i)}, {10, double(i)}});
    const Owned<TPolyLineCollection> layer = LineLayer(paths);
    const QString definition = folder.Write("def.crt", "KOD N 4\r\n");
    const auto writer = [&] {
        Owned<TExportSHPFile> made = Writer(*layer);
        made->FExportDBF = true;
        made->FCRTFileName = definition;
        made->GetTransferModel()->AddNameString("RecNo", "KOD");
        return made;
    };
    writer()->DoIt();
    const auto files = [&] {
        return std::vector<QByteArray>{ReadBytes(folder.Path("out.shp")), ReadBytes(folder.Path("out.shx")),
                                       ReadBytes(folder.Path("out.dbf"))};
    };
    const std::vector<QByteArray> before = files();
    ASSERT_EQ(OgrField(RunGdal("ogrinfo", {"-al", folder.Path("out.shp")}), "KOD").size(), 200u);

    AddShape(*layer, *NewPolyLine(Path{{1, 1}, {2, 2}, {3, 1}}).Release());
    const Owned<TExportSHPFile> broken = writer();
    ASSERT_TRUE(broken->HeedsBreak());
    {
        const BreakByClick click(*broken);
        broken->DoIt();
    }
    EXPECT_EQ(broken->FError, 1);
    EXPECT_EQ(files(), before);
    EXPECT_EQ(prompt.ProtocolLines(), QStringList({"Export do souboru " + folder.Path("out.shp") +
                                                   " byl přerušen, soubory zůstaly, jak byly."}));

    {
        const FileSizeLimit limit(ReadBytes(folder.Path("out.shp")).size());
        EXPECT_THROW(writer()->DoIt(), FileError);
    }
    EXPECT_EQ(files(), before) << "the table waits for its shapes";
    EXPECT_EQ(QDir(folder.Path("")).entryList({"out*~*"}, QDir::Files), QStringList());
}

// Two exports of one layer at once, in two programs or a script beside the menu, each write files of their own: each
// puts a shapefile whole in place, the one that ends last stays, and neither leaves anything beside it.
TEST_F(ShpExport, TwoWritesOfOneShapefileAtOnceEachPutTheirOwnInPlace)
{
    const QString path = folder.Path("out.shp");
    const std::vector<DbfField> fields{{"CISLO", 'N', 6, 0}};
    ShapeFileWriter first(path, ShapeFileWriter::Point);
    ShapeFileWriter second(path, ShapeFileWriter::Point);
    first.WritePoint({1, 1});
    second.WritePoint({2, 2});
    second.WritePoint({3, 3});
    first.WritePoint({4, 4});
    // Each point's X with its row's number.
    const auto read = [&] {
        QStringList points;
        for (const QJsonValue& feature : Features(path)) {
            const QJsonObject object = feature.toObject();
            points << QString::number(object["geometry"].toObject()["coordinates"].toArray()[0].toDouble()) + "/" +
                          object["properties"].toObject()["CISLO"].toVariant().toString();
        }
        return points;
    };
    first.Commit(fields, {{"10"}, {"40"}});
    EXPECT_EQ(read(), QStringList({"1/10", "4/40"}));
    second.Commit(fields, {{"20"}, {"30"}});
    EXPECT_EQ(read(), QStringList({"2/20", "3/30"}));
    EXPECT_EQ(QDir(folder.Path("")).entryList({"out*~*"}, QDir::Files), QStringList());
}

// What exports that a kill ended left beside the shapefile goes with its next export, under the fixed names of
// earlier versions too; a file that another program's export still writes stays.
TEST_F(ShpExport, TheNextExportTakesWhatEndedExportsLeftBesideItsFiles)
{
    const QStringList ended{"out.shp.~kib-Ab12Cd", "out.shx.~kib-Ab12Cd", "out.dbf.~kib-Ab12Cd", "out~kib.shp",
                            "out~kib.shx", "out~kib.dbf"};
    for (const QString& name : ended)
        folder.Write(name, "left by an export that was ended");
    const QStringList others{"other.shp.~kib-Ab12Cd", "out.shp.~kib-Ab12C", "out.txt"};
    for (const QString& name : others)
        folder.Write(name, "not the export's");
    const QString inFlight = folder.Write("out.shp.~kib-Zz99Yy", "written now");
    const WriteHold held(inFlight);

    const Owned<TPolyLineCollection> layer = LineLayer({{{0, 0}, {10, 0}}});
    const Owned<TExportSHPFile> writer = Writer(*layer);
    writer->FExportDBF = true;
    writer->SetNextFieldDef("CISLO,N,6");
    writer->GetTransferModel()->AddNameString("RecNo", "CISLO");
    writer->DoIt();
    QStringList expected = others + QStringList{"out.shp.~kib-Zz99Yy", "out.shp", "out.shx", "out.dbf", "out.cpg"};
    expected.sort();
    EXPECT_EQ(QDir(folder.Path("")).entryList(QDir::Files, QDir::Name), expected);
    EXPECT_EQ(OgrField(RunGdal("ogrinfo", {"-al", folder.Path("out.shp")}), "CISLO"), QStringList({"1"}));
}

TEST_F(ShpExport, TellsWhatIsMissing)
{
    // Each refusal leaves Error set, which the menu's script reads before it says the layer is in the file.
    const Owned<TPolyLineCollection> empty = New<TPolyLineCollection>();
    const Owned<TExportSHPFile> ofEmpty = Writer(*empty);
    ofEmpty->DoIt();
    EXPECT_EQ(prompt.Texts().last(), " Vrstva pro export není definována nebo je prázdná!");
    EXPECT_EQ(ofEmpty->FError, 1);

    const Owned<TPolyLineCollection> strange = New<TPolyLineCollection>();
    strange->Add<TPropertyGeometryElement>();
    const Owned<TExportSHPFile> ofStrange = Writer(*strange);
    ofStrange->DoIt();
    EXPECT_EQ(prompt.Texts().last(), "Export SHP Vrstva obsahuje elementy neznámého typu!");
    EXPECT_EQ(ofStrange->FError, 1);

    const Owned<TPolyLineCollection> lines = LineLayer({{{0, 0}, {1, 1}}});
    const Owned<TExportSHPFile> writer = Writer(*lines, "");
    writer->FFileName.clear();
    writer->DoIt();
    EXPECT_EQ(prompt.Texts().last(), "Export SHP Chybí jméno souboru pro export!");
    EXPECT_EQ(writer->FError, 1);
    writer->FFileName = folder.Path("lines.shp");
    writer->DoIt();
    EXPECT_EQ(writer->FError, 0);
    writer->SetNextFieldDef("JEN,C");
    EXPECT_EQ(prompt.Texts().last(), "Error field definition: JEN,C");
    EXPECT_TRUE(writer->GetDBFDefinition()->NoElements());
}

} // namespace
} // namespace kib::test
