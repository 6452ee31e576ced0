// The stand map of a made-up plan in a window of 1600 by 1000 pixels, drawn as the program draws it, and its
// areas by a bare QPainter from ready coordinates. The first argument is the number of compartments, the second
// the width of the view in metres (0 shows the whole plan). The runs that bench/run reads take one pass, which
// is what a user waits for when the map first appears.

#include "app/geomtools/register.h"
#include "app/gis/forest/stands.h"
#include "app/mapview/interprets/default_script.h"
#include "app/mapview/register.h"
#include "app/mapview/themes/thematic_maps.h"
#include "app/scripttools/register.h"
#include "draw/device/bitmap_device.h"
#include "draw/geometry/palette.h"
#include "draw/interpret/universal_interpret.h"
#include "geo/space/area_element.h"
#include "platform/core/paths.h"
#include "script/command_line.h"
#include "tests/support/made_up_plan.h"
#include "tests/support/test_world.h"
#include "tests/support/window_support.h"


#include <map>

#include <benchmark/benchmark.h>

namespace kib {
namespace {

constexpr QSize kWindow(1600, 1000);

struct Plan : test::TestWorld {
    explicit Plan(int compartments)
    {
        RegisterMapView();
        RegisterGeomTools();
        RegisterScriptTools();
        SetProgramFolder(test::ProgramPath());
        NactiBarvickuZeSouboru(test::ProgramPath("Paleta.opl"));

        const test::TempFolder folder;
        test::WriteMadeUpPlan(folder.Path("plan.xml"), compartments, 10);
        TEntity& data = *world->GetObjectModel()->AddNamed<TOwnerEntity>("DATA");
        test::MapReader(data, folder.Path("plan.xml"))->DoIt();
        for (const char* script : {"Maps/00_Collection.ryn", "Maps/10_Stands.ryn", "Labels.RYN"})
            RunScriptFile(test::ProgramPath("kib/") + script, world);
        map = world->GetObjectModel()->FindElementClass<TThematicMaps>()->GetActualMap();
        groups = As<TRectEntity>(map->FLayers->FindElementName("ARE_DET"));

        device->OwnBitmap(std::make_unique<TBitmap>(kWindow.width(), kWindow.height()));
        device->GetPage()->SetColor(clWhite);
        device->GetProjection()->SetVirtualScale(10000);
    }

    /// With 0 it shows the whole plan.
    void LookAcross(double metres) const
    {
        const TDoubleRect whole = groups->GetDoubleRect();
        const TDoubleCoord half{metres / 2, metres / 2 * kWindow.height() / kWindow.width()};
        const TDoubleRect view =
            metres > 0 ? TDoubleRect::Spanning(whole.Center() - half, whole.Center() + half) : whole;
        device->GetProjection()->ChangeProjectionByRect(view, device->GetPage());
    }

    TThematicMap* map;
    TRectEntity* groups;
    const Owned<TBitmapDevice> device = New<TBitmapDevice>();
};

Plan& ThePlan(int compartments)
{
    test::StartOffscreenApplication();
    static std::map<int, Plan*> plans;
    Plan*& plan = plans[compartments];
    if (!plan)
        plan = new Plan(compartments);
    return *plan;
}

void Redraw(benchmark::State& state, TElement& what)
{
    const Plan& plan = ThePlan(int(state.range(0)));
    const Owned<TUniversalKavonScriptCreator> creator = New<TUniversalKavonScriptCreator>();
    creator->DoIt();
    const Owned<TUniversalInterpret> interpret = New<TUniversalInterpret>();
    interpret->SetScript(As<TInterpretScript>(creator->GetOutput()));
    interpret->SetInput(&what);
    plan.LookAcross(double(state.range(1)));
    interpret->Reset(plan.device);
    for (auto _ : state) {
        plan.device->Reset();
        interpret->DoIt();
    }
}

void BareQPainter(benchmark::State& state)
{
    const Plan& plan = ThePlan(int(state.range(0)));
    plan.LookAcross(0);
    const TPageProjection& projection = *plan.device->GetProjection();
    std::vector<std::pair<QColor, Path>> areas;
    for (Tgis_PorostniSkupina* group : plan.groups->ElementsOf<Tgis_PorostniSkupina>()) {
        for (const TAreaElement* part : GeometryOf<TAreaElement>(group)->Parts())
            areas.emplace_back(ToQColor(DejBarvicku(group->FBarva)), part->Coords());
    }

    QImage image(kWindow, QImage::Format_RGB32);
    QPolygon polygon;
    for (auto _ : state) {
        QPainter painter(&image);
        painter.fillRect(image.rect(), Qt::white);
        painter.setPen(Qt::NoPen);
        for (const auto& [color, ring] : areas) {
            polygon.clear();
            for (const TDoubleCoord vertex : ring) {
                const TDoubleCoord pixel = projection.GetExactPagePoint(vertex);
                polygon.append({qRound(pixel.X), qRound(pixel.Y)});
            }
            painter.setBrush(color);
            painter.drawPolygon(polygon);
        }
    }
}

void PlainAreas(benchmark::State& state)
{
    const Owned<TThematicLayer> layer = New<TThematicLayer>();
    layer->SetLayClassName("Tgis_PorostniSkupina");
    layer->SetInterpretName("Tgis_PorostniSkupinaInterpret");
    layer->SetSymbol(1);
    layer->SetUseSymbol(true);
    layer->AddAndUpdateRect(ThePlan(int(state.range(0))).groups);
    Redraw(state, *layer);
}

void StandMap(benchmark::State& state)
{
    Redraw(state, *ThePlan(int(state.range(0))).map);
}

/// Hatches, all borders and all labels, which the map itself leaves out at small scales.
void StandMapWithoutScaleLimits(benchmark::State& state)
{
    for (TThematicLayer* layer : ThePlan(int(state.range(0))).map->ElementsOf<TThematicLayer>())
        layer->FMaxScaleNumber = layer->FMinScaleNumber > 0 ? layer->FMinScaleNumber : 0;
    StandMap(state);
}

BENCHMARK(BareQPainter)->Arg(500)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainAreas)->Args({125, 0})->Args({500, 0})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(StandMap)->Args({500, 0})->Args({500, 2000})->Unit(benchmark::kMillisecond);
BENCHMARK(StandMapWithoutScaleLimits)->Args({500, 0})->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kib
