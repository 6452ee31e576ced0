/*
 * Times the import of a cadastre file, the grouping of its parcels, their listing over a forest
 * plan and their update from a table, with GEOS doing two comparable jobs on the same geometry.
 * CadastreFile supplies the input, Cadastre reads it into a model with two layers, and
 * ParcelsOverPlan adds the forest plan and the parcel groups; the table case takes its model and
 * rows from SyncTable instead. Input files are ready before a timed loop starts, each loop runs
 * once, and counters report how much came out.
 */
#include "app/exchange/cadastre/vfk_import.h"
#include "app/exchange/register.h"
#include "app/geomtools/parcels/groups_from_parcels.h"
#include "app/geomtools/parcels/parcel_list.h"
#include "app/geomtools/parcels/parcel_table_sync.h"
#include "app/gis/cadastre/parcel_group.h"
#include "app/gis/cadastre/parcel_part.h"
#include "app/gis/forest/forest_model.h"
#include "app/gis/forest/stands.h"
#include "geo/space/area_element.h"
#include "app/geomtools/register.h"
#include "bench/support/geos_peer.h"
#include "app/gis/cadastre/parcel_model.h"
#include "geo/kavon/elements.h"
#include "geo/space/collections.h"
#include "platform/core/error.h"
#include "platform/core/safe_file.h"
#include "platform/core/scripted_prompt.h"
#include "platform/dataset/database.h"
#include "platform/dataset/dataset.h"
#include "tests/support/made_up_plan.h"
#include "tests/support/peak_memory.h"
#include "tests/support/test_support.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <benchmark/benchmark.h>
#include <geos_c.h>

namespace kib::test {
namespace {

/// make-cadastre's exchange file of about that many parcels (a seventh of the cells holds a building
/// parcel besides its own), five bends in each straight line: 50,000 parcels have some 500,000 points. It
/// lies in KIB_CADASTRE_DIR when that is set, where bench/run measures its peer on the same file.
QString CadastreFile(int parcels, const TempFolder& folder)
{
    const QString directory = qEnvironmentVariable("KIB_CADASTRE_DIR", folder.Path());
    const QString path = directory + QString("/cadastre%1.vfk").arg(parcels);
    // Only the count is in the name, so a file that is already there is used whatever settings it
    // was made with. After a change to the settings below, old files must go.
    if (QFile::exists(path))
        return path;
    // Seven cells give eight parcels. For 12,500 parcels that makes 10,937 cells, and with 125
    // columns the division rounded up gives 88 rows, so 11,000 cells; for 50,000 it comes out even
    // at 250 by 175.
    const int cells = parcels * 7 / 8;
    const int columns = parcels >= 50000 ? 250 : 125;
    QProcess maker;
    maker.start(SourcePath("tools/make-cadastre"),
                {path, "--columns", QString::number(columns), "--rows", QString::number((cells + columns - 1) / columns),
                 "--bends", "5"});
    // No time limit: Qt's default of 30 seconds could end the wait while a large file is still
    // being written.
    maker.waitForFinished(-1);
    if (maker.exitCode() != 0)
        throw Error("make-cadastre: " + QString::fromUtf8(maker.readAllStandardError()));
    return path;
}

/// A parcel model read from the file, with its part and line layers.
struct Cadastre {
    Cadastre()
    {
        RegisterExchange();
        RegisterGeomTools();
        lines->SetName("LIN_PAR");
    }

    void Read(const QString& path)
    {
        const Owned<TCreateParcelModelFromISKN> reader = New<TCreateParcelModelFromISKN>();
        reader->SetParcelModel(model.Get());
        reader->FARE_PAR = areas.Get();
        reader->FLIN_PAR = lines.Get();
        reader->FFileName = path;
        reader->DoIt();
        // The reader reports failure in FError, so without this check a case would go on to
        // measure a model that was not read properly. The error carries the texts gathered by the
        // prompt.
        if (reader->FError != 0)
            throw Error(prompt.Texts().join('\n'));
    }

    // Members are made in this order and destroyed in reverse, so the prompt is there before the
    // model and the layers and outlives them.
    ScriptedPrompt prompt;
    const TempFolder folder;
    const Owned<Tgis_ParcelModel> model = New<Tgis_ParcelModel>();
    const Owned<TGeometryElementCollection> areas = New<TGeometryElementCollection>();
    const Owned<TPolyLineCollection> lines = New<TPolyLineCollection>();
};

void ImportVfk(benchmark::State& state)
{
    Cadastre cadastre;
    const QString path = CadastreFile(int(state.range(0)), cadastre.folder);
    // Reset after the file is made, so that the peak belongs to the import.
    ForgetPeakMemory();
    for (auto _ : state)
        cadastre.Read(path);
    state.counters["peakMB"] = PeakMemoryMegabytes();
    state.counters["parcels"] = cadastre.areas->Count();
}
BENCHMARK(ImportVfk)->Arg(12500)->Arg(50000)->Iterations(1)->Unit(benchmark::kMillisecond);

/// Each group: its number and comment, then its geometry's label point, bounds and rings to full precision.
void WriteGroups(TEntity& groups, const QString& path)
{
    // Seventeen significant digits bring a finite double back exactly, so any change of a
    // coordinate shows up in the text: 0.1 is written as 0.10000000000000001.
    const auto number = [](double value) { return QByteArray::number(value, 'g', 17); };
    QByteArray text;
    for (auto* group : groups.ElementsOf<Tgis_SkupinaParcel>()) {
        text += QByteArray::number(group->GetCislo()) + ' ' + group->GetComment().toUtf8();
        if (auto* area = As<TAreaElement>(group->GetGeometry())) {
            const TDoubleRect bounds = area->GetDoubleRect();
            text += " @ " + number(area->GetRefPoint().X) + ',' + number(area->GetRefPoint().Y) + " [" +
                    number(bounds.MinX) + ',' + number(bounds.MinY) + ',' + number(bounds.MaxX) + ',' +
                    number(bounds.MaxY) + ']';
            for (const Path& ring : area->Rings()) {
                text += " |";
                for (const TDoubleCoord& point : ring)
                    text += ' ' + number(point.X) + ',' + number(point.Y);
            }
        }
        text += '\n';
    }
    WriteFileSafely(path, text);
}

/// With KIB_GROUPS_OUT set, the groups are written to that file, to compare them between builds.
void GroupsFromParcels(benchmark::State& state)
{
    Cadastre cadastre;
    cadastre.Read(CadastreFile(int(state.range(0)), cadastre.folder));
    const Owned<TGeometryElementCollection> groupAreas = New<TGeometryElementCollection>();
    const Owned<TPolyLineCollection> groupLines = New<TPolyLineCollection>();
    // Every parcel is a group of its own, so that every parcel line is a group border.
    int owner = 0;
    for (auto* part : cadastre.areas->ElementsOf<Tgis_ParcelaCast>())
        part->FSuperID = ++owner;
    const Owned<TCreateSKPfromPAR> tool = New<TCreateSKPfromPAR>();
    tool->FParcelModel = cadastre.model.Get();
    tool->FARE_PAR = cadastre.areas.Get();
    tool->FLIN_PAR = cadastre.lines.Get();
    tool->FARE_SKP = groupAreas.Get();
    tool->FLIN_SKP = groupLines.Get();
    tool->FSimpleKatparMode = true;
    tool->FUseSuperID = true;
    for (auto _ : state)
        tool->DoIt();
    state.counters["groups"] = groupAreas->Count();
    state.counters["lines"] = groupLines->Count();
    // Written after the loop, so it costs the measurement nothing. Both sizes write to the same
    // path, so after a full run the file holds the groups of the larger one.
    if (const QString path = qEnvironmentVariable("KIB_GROUPS_OUT"); !path.isEmpty())
        WriteGroups(*groupAreas, path);
}
BENCHMARK(GroupsFromParcels)->Arg(12500)->Arg(50000)->Iterations(1)->Unit(benchmark::kMillisecond);

/// The parcels grouped by kind of land, over the forest map of the 500-compartment plan.
struct ParcelsOverPlan : Cadastre {
    explicit ParcelsOverPlan(int parcels)
    {
        Read(CadastreFile(parcels, folder));
        ImportMadeUpPlan(*data, 500);
        const Owned<TGeometryElementCollection> groupAreas = New<TGeometryElementCollection>();
        const Owned<TPolyLineCollection> groupLines = New<TPolyLineCollection>();
        const Owned<TCreateSKPfromPAR> groups = New<TCreateSKPfromPAR>();
        groups->FParcelModel = model.Get();
        groups->FARE_PAR = areas.Get();
        groups->FLIN_PAR = lines.Get();
        groups->FARE_SKP = groupAreas.Get();
        groups->FLIN_SKP = groupLines.Get();
        groups->FSimpleKatparMode = true;
        groups->DoIt();
        model->UpdateAll();
    }
    TEntity* Layer(const char* name) { return As<TEntity>(layers->FindElementName(name)); }

    // Order matters here: layers and forest are taken from data as the members are made, before
    // the constructor's body imports the plan into data. Both are borrowed from data, which must
    // outlive their use.
    const Owned<TOwnerEntity> data = New<TOwnerEntity>();
    TOwnerEntity* layers = data->NamedPart<TOwnerEntity>("Layers");
    Tgis_ForestModel* forest = data->NamedPart<Tgis_ForestModel>("LHC");
};

void ParcelListByGroups(benchmark::State& state)
{
    ParcelsOverPlan plan(int(state.range(0)));
    const Owned<TSoupisParcel> tool = New<TSoupisParcel>();
    tool->FByPAR = true;
    tool->FBySKP = true;
    tool->FForestModel = plan.forest;
    tool->FParcelModel = plan.model.Get();
    tool->FDETLines = plan.Layer("LIN_DET");
    tool->FPARLines = plan.lines.Get();
    tool->FTolerance = 0.1;
    tool->FWorkbookFileName = plan.folder.Path("list.xls");
    ForgetPeakMemory();
    for (auto _ : state)
        tool->DoIt();
    state.counters["peakMB"] = PeakMemoryMegabytes();
    state.counters["rows"] = tool->FLastRow;
    // The prompt has been gathering since the plan was made, so messages from the reading and the
    // grouping would count here too.
    state.counters["messages"] = plan.prompt.Texts().size();
}
BENCHMARK(ParcelListByGroups)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

/// GEOS's overlay of the same parcels and stand groups: a tree of the stand groups, and the area of each
/// parcel's intersection with those its rectangle meets.
void ParcelOverlayWithGeos(benchmark::State& state)
{
    ParcelsOverPlan plan(int(state.range(0)));
    bench::GeosPeer geos;
    const auto polygons = [&](const TEntity& layer) {
        std::vector<GEOSGeometry*> shapes;
        for (const TElement* element : layer.ElementsView()) {
            const auto* shape = As<TGeometryElement>(element);
            const auto* area = shape ? As<TAreaElement>(shape->GetGeometry()) : nullptr;
            const std::vector<Path> rings = area ? area->Rings() : std::vector<Path>();
            // GEOS needs a closed ring of at least four points, a triangle with its first point
            // repeated; shorter ones and elements without an area are left out.
            if (rings.empty() || rings.front().size() < 4)
                continue;
            if (GEOSGeometry* polygon = geos.Polygon({rings.front()}))
                shapes.push_back(polygon);
        }
        return shapes;
    };
    const std::vector<GEOSGeometry*> standGroups = polygons(*plan.Layer("ARE_DET"));
    const std::vector<GEOSGeometry*> parcels = polygons(*plan.areas);
    double covered = 0;
    for (auto _ : state) {
        geos.IntersectPairs(parcels, standGroups, [&](GEOSGeometry& piece) {
            double area = 0;
            // GEOSArea_r returns 0 on failure; such a piece adds nothing.
            if (GEOSArea_r(geos.context, &piece, &area))
                covered += area;
        });
    }
    // From square metres to hectares: 25,000 becomes 2.5. The sum runs over all iterations, so it
    // is the area of one overlay only while the case runs once.
    state.counters["coveredHa"] = covered / 10000;
}
BENCHMARK(ParcelOverlayWithGeos)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

/// GEOS's faces of the same parcel lines, which meet at their ends already.
void PolygonizeWithGeos(benchmark::State& state)
{
    Cadastre cadastre;
    cadastre.Read(CadastreFile(int(state.range(0)), cadastre.folder));
    GEOSContextHandle_t context = GEOS_init_r();
    std::vector<GEOSGeometry*> strings;
    for (auto* line : cadastre.lines->ElementsOf<TKavonLineElement>()) {
        const std::vector<TDoubleCoord> points = line->GetGeometry()->Coords();
        // GEOS reads the points as plain doubles in the order X, Y, X, Y, so TDoubleCoord has to
        // be exactly two adjacent doubles; the zeros say that there is no Z and no M. The line
        // must have a point, as front() needs one.
        GEOSCoordSequence* sequence =
            GEOSCoordSeq_copyFromBuffer_r(context, &points.front().X, unsigned(points.size()), 0, 0);
        // The line string takes over the sequence, so only the strings are freed at the end.
        strings.push_back(GEOSGeom_createLineString_r(context, sequence));
    }
    GEOSGeometry* faces = nullptr;
    // GEOS only borrows the strings and returns a new collection. The pointer keeps the last
    // result, so a case with more iterations would have to free the earlier ones.
    for (auto _ : state)
        faces = GEOSPolygonize_r(context, strings.data(), unsigned(strings.size()));
    state.counters["faces"] = GEOSGetNumGeometries_r(context, faces);
    GEOSGeom_destroy_r(context, faces);
    for (GEOSGeometry* string : strings)
        GEOSGeom_destroy_r(context, string);
    GEOS_finish_r(context);
}
BENCHMARK(PolygonizeWithGeos)->Arg(50000)->Iterations(1)->Unit(benchmark::kMillisecond);

/// A dBase table of that many parcel rows, in KIB_SYNC_DIR when that is set, where bench/run reads it with its
/// peer; and a parcel model with each of its parcels.
QString SyncTable(int rows, Tgis_ParcelModel& model, const TempFolder& folder)
{
    const QString directory = qEnvironmentVariable("KIB_SYNC_DIR", folder.Path());
    const QString name = QString("sync%1").arg(rows);
    const QString path = directory + '/' + name + ".dbf";
    Tgis_Katastr* unit = model.CreateKatastrCislo(600100);
    // The parcels are made in the model on every call, even when the table is there already,
    // because only the table can outlast the run. The number and its remainder by 3 must match
    // PARCIS and PARPOD written below, as they are the key that joins a row to its parcel: 12,500
    // goes with 2.
    for (int number = 1; number <= rows; ++number) {
        unit->CreateParcelaCislo(number, number % 3, 0, nullptr)->CreateParCast();
    }
    if (QFile::exists(path))
        return path;
    const DatabasePtr database = Database::DBase(directory);
    database->CreateTable({.name = name,
                           .columns = {IntegerColumn("KU"), IntegerColumn("PARCIS"), IntegerColumn("PARPOD"),
                                       FloatColumn("VYMERA"), IntegerColumn("KULTURA"), IntegerColumn("LV"),
                                       TextColumn("VLASTNIK", 12)}});
    Dataset table(database, name);
    table.Open();
    for (int number = 1; number <= rows; ++number) {
        table.Insert();
        table["KU"].SetInteger(600100);
        table["PARCIS"].SetInteger(number);
        table["PARPOD"].SetInteger(number % 3);
        // The remainder is taken first, so the acreage runs from 0 to 99 / 7, about 14.14; row 107
        // gets 7 / 7.0 = 1.
        table["VYMERA"].SetFloat(number % 100 / 7.0);
        table["KULTURA"].SetInteger(number % 2 ? 10 : 2);
        table["LV"].SetInteger(number % 500 + 1);
        table["VLASTNIK"].SetString(QString::number(1000 + number % 97));
        table.Post();
    }
    table.Close();
    return path;
}

/// Parcel > Synchronizace s tabulkou in key mode over a table of parcels: acreage, land use, ownership sheet
/// and owner written to every parcel.
void SyncParcelsFromDbf(benchmark::State& state)
{
    // Qt picks its platform when the application is made, so this must come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps hold of argc and argv, which must live as long as it does. All are
    // static, so the second size uses the same application; a process can have only one at a time.
    static int argc = 1;
    static char name[] = "ParcelsBench";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
    const ScriptedPrompt prompt;
    const TempFolder folder;
    const Owned<Tgis_ParcelModel> model = New<Tgis_ParcelModel>();
    const QString path = SyncTable(int(state.range(0)), *model, folder);
    ForgetPeakMemory();
    for (auto _ : state) {
        TSynchronize_Table_ParcelModel_Form form;
        form.SetParcelModel(model.Get());
        form.ed_Table->setText(path);
        const std::pair<QComboBox*, const char*> mapping[] = {
            {form.cb_KU, "KU"},         {form.cb_PARCIS, "PARCIS"}, {form.cb_PARPOD, "PARPOD"},
            {form.cb_Vymera, "VYMERA"}, {form.cb_Kultura, "KULTURA"}, {form.cb_LV, "LV"}};
        for (const auto& [choice, column] : mapping)
            choice->setEditText(column);
        form.Hobluj();
    }
    state.counters["peakMB"] = PeakMemoryMegabytes();
    Tgis_Katastr* unit = model->GetKatastrCislo(600100);
    // Spot check of the last row: LV is number % 500 + 1, so both 12,500 and 50,000 have 1 in the
    // table.
    state.counters["written"] = unit->GetParcelaCislo(int(state.range(0)), int(state.range(0)) % 3, -1)->FLV;
    state.counters["messages"] = prompt.Texts().size();
}
BENCHMARK(SyncParcelsFromDbf)->Arg(12500)->Arg(50000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kib::test
