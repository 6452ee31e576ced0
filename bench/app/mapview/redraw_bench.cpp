// The stand map of a made-up plan in a window of 1600 by 1000 pixels, drawn as the program draws it, and its
// areas by a bare QPainter from ready coordinates. The first argument is the number of compartments, the second
// the width of the view in metres (0 shows the whole plan). The runs that bench/run reads take one pass, which
// is what a user waits for when the map first appears.

#include "stand_plan.h"

#include "app/mapview/interprets/default_script.h"
#include "draw/interpret/universal_interpret.h"
#include "geo/space/area_element.h"

#include <benchmark/benchmark.h>

namespace kib {
namespace {

using bench::kWindow;
using bench::Plan;
using bench::ThePlan;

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
    // The plan first: it registers the interprets that the layer names.
    TRectEntity* groups = ThePlan(int(state.range(0))).groups;
    const Owned<TThematicLayer> layer = New<TThematicLayer>();
    layer->SetLayClassName("Tgis_PorostniSkupina");
    layer->SetInterpretName("Tgis_PorostniSkupinaInterpret");
    layer->SetSymbol(1);
    layer->SetUseSymbol(true);
    layer->AddAndUpdateRect(groups);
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
