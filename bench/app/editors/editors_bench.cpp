// The editors in the map window on a plan of 500 compartments, worked by mouse events as a user works them:
// a move of the mouse while a border is drawn, snapping to the borders around, and the opening of the stand
// dialog by a click into a stand group.

#include "app/editors/lines/layer_line_editor.h"
#include "app/editors/lines/parallel_editor.h"
#include "app/editors/texts/annotation_editor.h"
#include "app/geomtools/search/snapping.h"
#include "editing_window.h"
#include "tests/support/made_up_plan.h"


#include <benchmark/benchmark.h>

#include <chrono>

namespace kib {
namespace {

struct Plan : test::EditingWindow {
    Plan()
    {
        Open();
        test::ImportMadeUpPlan(*FindZarnoEntity(world, "World.ObjectModel.DATA"), 500);
        // A group in the middle of the plan.
        const TRectEntity& groups = Layer("ARE_DET");
        const TDoubleCoord centre = groups.GetDoubleRect().Center();
        group = std::ranges::min(groups.ElementsOf<Tgis_PorostniSkupina>(), {}, [&](auto* each) {
            const TDoubleCoord offset = each->GetDoubleRect().Center() - centre;
            return offset.X * offset.X + offset.Y * offset.Y;
        });
        middle = group->GetDoubleRect().Center();
        ShowAll();
    }

    Tgis_PorostniSkupina* group;
    TDoubleCoord middle;
};

Plan& ThePlan()
{
    test::StartOffscreenApplication();
    static Plan& plan = *new Plan;
    return plan;
}

/// The pointer goes back and forth beside a corner of the group, a border begun in its middle following it.
void MoveWithSnapping(benchmark::State& state)
{
    Plan& plan = ThePlan();
    plan.Use("LINES", "DRAWBORDER", plan.middle);
    const TDoubleCoord corner = plan.group->GetGeometry()->Coords().front();
    plan.Click(plan.middle);
    const auto& snap = *plan.Tool<TPolyLineEditorNoFrame>("DRAWBORDER").GetSnapTool();
    int moves = 0;
    int snapped = 0;
    for (auto _ : state) {
        plan.MouseMove(corner + (moves++ % 2 ? TDoubleCoord{2, 1} : TDoubleCoord{-1, -2}));
        snapped += int(snap.FSnapped);
    }
    state.counters["snapped"] = benchmark::Counter(snapped, benchmark::Counter::kAvgIterations);
    plan.Key(Qt::Key_Escape);
    plan.prompt.QueueAnswer(Answer::No);
}

/// The pointer goes back and forth over the label of the group with the editor of stand labels, which picks
/// the label under it at every move.
void MoveOverLabels(benchmark::State& state)
{
    Plan& plan = ThePlan();
    // The labels, as the import makes them.
    plan.Script("CALL(KIB\\Labels.RYN)");
    plan.Use("TEXTS", "EDITLABEL", plan.middle);
    auto& editor = plan.Tool<TGeometryTextAnnotationEditor>("EDITLABEL");
    const TDoubleCoord at = plan.middle;
    int moves = 0;
    int picked = 0;
    for (auto _ : state) {
        plan.MouseMove(at + (moves++ % 2 ? TDoubleCoord{2, 1} : TDoubleCoord{-1, -2}));
        picked += int(editor.GetText() != nullptr);
    }
    state.counters["picked"] = benchmark::Counter(picked, benchmark::Counter::kAvgIterations);
    state.counters["labels"] = plan.Layer("TXT_PSK").Count();
}

/// From the click to the dialog on the screen; the dialog is then cancelled, untimed. The first opening,
/// which makes the form, is also counted alone, in seconds.
void OpenStandDialog(benchmark::State& state)
{
    Plan& plan = ThePlan();
    plan.Use("AREAS", "GROUPS", plan.middle);
    static std::optional<double> first;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto shown = start;
        const ModalOperator user([&](QDialog& dialog) {
            shown = std::chrono::steady_clock::now();
            test::Press(dialog, "Storno");
        });
        plan.Click(plan.middle);
        const double seconds = std::chrono::duration<double>(shown - start).count();
        state.SetIterationTime(seconds);
        if (!first)
            first = seconds;
    }
    state.counters["first"] = *first;
}

/// A border of the group is picked with the editor of parallels, and the pointer goes back and forth across it,
/// so that every move puts the preview on the other side.
void MoveChoosingSide(benchmark::State& state)
{
    Plan& plan = ThePlan();
    plan.Use("LINES", "PARALLELEDGE", plan.middle);
    const Path ring = plan.group->GetGeometry()->Coords();
    const TDoubleCoord along = ring[1] - ring[0];
    const TDoubleCoord on = (ring[0] + ring[1]) * 0.5;
    const TDoubleCoord across = TDoubleCoord{-along.Y, along.X} * (3 / std::hypot(along.X, along.Y));
    plan.Click(on);
    auto& editor = plan.Tool<TMultiParalelLineEditor>("PARALLELEDGE");
    int moves = 0;
    int switched = 0;
    bool side = editor.FRSide;
    for (auto _ : state) {
        plan.MouseMove(on + (moves++ % 2 ? across : across * -1));
        switched += int(std::exchange(side, editor.FRSide) != side);
    }
    state.counters["switched"] = benchmark::Counter(switched, benchmark::Counter::kAvgIterations);
    plan.Key(Qt::Key_Escape);
}

BENCHMARK(MoveWithSnapping)->Unit(benchmark::kMillisecond);
BENCHMARK(MoveChoosingSide)->Unit(benchmark::kMillisecond);
BENCHMARK(MoveOverLabels)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenStandDialog)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kib
