// The stand map of a made-up plan in a window of 1600 by 1000 pixels, drawn as the program draws it, and its
// areas by a bare QPainter from ready coordinates. The first argument is the number of compartments, the
// second the width of the view in metres (0 shows the whole plan). The runs of one pass are what a user waits
// for when the map first appears; bench/run reads the redraw from the one that draws both sides in turns, whose
// second argument is the number of rounds.

#include "stand_plan.h"

#include "app/mapview/interprets/default_script.h"
#include "draw/interpret/universal_interpret.h"
#include "geo/space/area_element.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace kib {
namespace {

using bench::kWindow;
using bench::Plan;
using bench::ThePlan;

/// The program's drawing of one element tree into the plan's window.
class Redrawing {
public:
    Redrawing(const Plan& plan, TElement& what, double metres) : plan_(plan)
    {
        creator_->DoIt();
        interpret_->SetScript(As<TInterpretScript>(creator_->GetOutput()));
        interpret_->SetInput(&what);
        plan.LookAcross(metres);
        interpret_->Reset(plan.device);
    }

    void Draw()
    {
        plan_.device->Reset();
        interpret_->DoIt();
    }

private:
    const Plan& plan_;
    const Owned<TUniversalKavonScriptCreator> creator_ = New<TUniversalKavonScriptCreator>();
    const Owned<TUniversalInterpret> interpret_ = New<TUniversalInterpret>();
};

/// The plan's areas filled by a bare QPainter from coordinates copied out beforehand, in the same window.
class BareDrawing {
public:
    explicit BareDrawing(const Plan& plan) : projection_(*plan.device->GetProjection())
    {
        plan.LookAcross(0);
        for (Tgis_PorostniSkupina* group : plan.groups->ElementsOf<Tgis_PorostniSkupina>()) {
            for (const TAreaElement* part : GeometryOf<TAreaElement>(group)->Parts())
                areas_.emplace_back(ToQColor(DejBarvicku(group->FBarva)), part->Coords());
        }
    }

    void Draw()
    {
        QPainter painter(&image_);
        painter.fillRect(image_.rect(), Qt::white);
        painter.setPen(Qt::NoPen);
        for (const auto& [color, ring] : areas_) {
            polygon_.clear();
            for (const TDoubleCoord vertex : ring) {
                const TDoubleCoord pixel = projection_.GetExactPagePoint(vertex);
                polygon_.append({qRound(pixel.X), qRound(pixel.Y)});
            }
            painter.setBrush(color);
            painter.drawPolygon(polygon_);
        }
    }

private:
    const TPageProjection& projection_;
    std::vector<std::pair<QColor, Path>> areas_;
    QImage image_{kWindow, QImage::Format_RGB32};
    QPolygon polygon_;
};

/// The layer of stand groups as the program makes it, after the plan, which registers the interprets it
/// names.
Owned<TThematicLayer> GroupLayer(TRectEntity* groups)
{
    Owned<TThematicLayer> layer = New<TThematicLayer>();
    layer->SetLayClassName("Tgis_PorostniSkupina");
    layer->SetInterpretName("Tgis_PorostniSkupinaInterpret");
    layer->SetSymbol(1);
    layer->SetUseSymbol(true);
    layer->AddAndUpdateRect(groups);
    return layer;
}

void Redraw(benchmark::State& state, TElement& what)
{
    Redrawing redrawing(ThePlan(int(state.range(0))), what, double(state.range(1)));
    for (auto _ : state)
        redrawing.Draw();
}

void BareQPainter(benchmark::State& state)
{
    BareDrawing bare(ThePlan(int(state.range(0))));
    for (auto _ : state)
        bare.Draw();
}

void PlainAreas(benchmark::State& state)
{
    const Owned<TThematicLayer> layer = GroupLayer(ThePlan(int(state.range(0))).groups);
    Redraw(state, *layer);
}

/// The area layer and the bare QPainter drawn in turns in one process, so that a load on the machine strikes
/// both alike; the first of each pair alternates. Each counter is the median of its side's passes, the first
/// passes included, and the ratio is the median of the rounds' ratios.
void RedrawAgainstBareQPainter(benchmark::State& state)
{
    const Plan& plan = ThePlan(int(state.range(0)));
    const Owned<TThematicLayer> layer = GroupLayer(plan.groups);
    BareDrawing bare(plan);
    Redrawing redrawing(plan, *layer, 0);
    const int rounds = int(state.range(1));
    std::vector<double> redraws, bares, ratios;
    const auto seconds = [](auto&& draw) {
        const auto start = std::chrono::steady_clock::now();
        draw();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            double redrawn = 0, filled = 0;
            if (round % 2 == 0) {
                redrawn = seconds([&] { redrawing.Draw(); });
                filled = seconds([&] { bare.Draw(); });
            } else {
                filled = seconds([&] { bare.Draw(); });
                redrawn = seconds([&] { redrawing.Draw(); });
            }
            redraws.push_back(redrawn);
            bares.push_back(filled);
            ratios.push_back(redrawn / filled);
        }
    }
    const auto median = [](std::vector<double> values) {
        std::ranges::nth_element(values, values.begin() + values.size() / 2);
        return values[values.size() / 2];
    };
    state.counters["redraw"] = median(redraws);
    state.counters["bare"] = median(bares);
    state.counters["ratio"] = median(ratios);
    state.counters["firstRedraw"] = redraws.front();
    state.counters["firstBare"] = bares.front();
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
BENCHMARK(RedrawAgainstBareQPainter)
    ->Args({125, 15})
    ->Args({500, 15})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(StandMap)->Args({500, 0})->Args({500, 2000})->Unit(benchmark::kMillisecond);
BENCHMARK(StandMapWithoutScaleLimits)->Args({500, 0})->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kib
