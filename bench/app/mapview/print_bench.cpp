// The whole area layer of the made-up plan in a view on an A3 desktop, printed to a PDF file at 300 dots per
// inch through TDynamicPrint, as a script prints it; on one sheet, and on a number of sheets (the second
// argument) to compare what each further sheet costs. The PDF goes to KIB_PRINT_OUT when that is set.

#include "stand_plan.h"

#include "app/mapview/interprets/default_script.h"
#include "app/mapview/layout/desktop.h"
#include "app/mapview/printing/printing.h"
#include "app/mapview/themes/thematic_maps.h"
#include "draw/interpret/interpret_script.h"
#include "draw/interpret/universal_interpret.h"
#include "platform/canvas/printer.h"
#include "tests/support/peak_memory.h"

#include <benchmark/benchmark.h>

namespace kib {
namespace {

constexpr int kDotsPerInch = 300;

void PrintAreas(benchmark::State& state)
{
    bench::Plan& plan = bench::ThePlan(int(state.range(0)));
    const int sheets = int(state.range(1));
    const Owned<TThematicLayer> layer = New<TThematicLayer>();
    layer->SetLayClassName("Tgis_PorostniSkupina");
    layer->SetInterpretName("Tgis_PorostniSkupinaInterpret");
    layer->SetSymbol(1);
    layer->SetUseSymbol(true);
    layer->AddAndUpdateRect(plan.groups);

    const Owned<TRectEntity> envelope = New<TRectEntity>();
    auto* desktop = envelope->Add<TDesktop>();
    desktop->SetByDoubleRect({0, 0, 0.42, 0.297});
    auto* view = desktop->Add<TView>();
    view->SetByDoubleRect({0.01, 0.01, 0.41, 0.287});
    view->GetProjection()->SetView(view);
    view->GetProjection()->SetModelView(plan.groups->GetDoubleRect());
    view->SetModel(layer);
    envelope->ResetAndUpdate();

    const auto creator = New<TUniversalKavonScriptCreator>();
    creator->DoIt();
    const Owned<TUniversalInterpret> interpret = New<TUniversalInterpret>();
    interpret->SetScript(As<TInterpretScript>(creator->TakeOutput().Release()));
    interpret->SetInput(envelope);
    interpret->SetDevice(plan.device);

    PrinterSelection selection = GetPrintersPrinter();
    selection.resolution = kDotsPerInch;
    selection.layout.setPageSize(QPageSize(QPageSize::A3));
    selection.layout.setOrientation(QPageLayout::Landscape);
    Printer().SetPrinter(selection);
    const QString out = qEnvironmentVariable("KIB_PRINT_OUT", "/tmp/kib-print-bench.pdf");
    test::ForgetPeakMemory();
    for (auto _ : state) {
        Printer().FileName = out;
        const auto print = New<TDynamicPrint>();
        print->SetInterpret(interpret);
        print->FFitToPage = true;
        print->SetPropertyBooleanByName("BeginDoc", true);
        for (int sheet = 0; sheet < sheets; ++sheet) {
            if (sheet > 0)
                print->SetPropertyBooleanByName("NewPage", true);
            print->DoIt();
            if (print->FError != 0)
                state.SkipWithError("the print failed");
        }
        print->SetPropertyBooleanByName("EndDoc", true);
    }
    state.counters["peakMB"] = test::PeakMemoryMegabytes();
    Printer().FileName.clear();
}

BENCHMARK(PrintAreas)->Args({125, 1})->Args({500, 1})->Args({500, 6})->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kib
