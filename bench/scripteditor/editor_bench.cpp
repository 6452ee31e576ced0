/*
 * Times two interface tasks offscreen: typing a character into a long script, and refilling a
 * report list with one row per element. The widgets are built and shown before the timed loop.
 */
#include "kernel/entity.h"
#include "scripteditor/browser/element_list.h"
#include "scripteditor/editor/document.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace kib {
namespace {

void StartApplication()
{
    // QApplication keeps references to argc and argv for its whole life, so they are static and
    // outlive this call.
    static int argc = 1;
    static char name[] = "ExplorerBench";
    static char* argv[] = {name};
    // Qt picks its platform while the application object is constructed, so this has to come
    // first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qApp)
        new QApplication(argc, argv);
}

/// A character typed in the middle of a script of that many lines, and the repainting.
void Keystroke(benchmark::State& state)
{
    StartApplication();
    TRYNDocument document;
    document.setText(QString("IF n > 3 THEN s = \"a.ryn\" // note\n").repeated(state.range()));
    document.setCursorPosition(state.range() / 2, 0);
    document.show();
    QApplication::processEvents();
    for (auto _ : state) {
        document.insert("x");
        QApplication::processEvents();
        // Takes the character out again, so the document doesn't grow from pass to pass; the undo
        // is timed too.
        document.undo();
    }
}
BENCHMARK(Keystroke)->Arg(100)->Arg(10'000)->Unit(benchmark::kMillisecond);

void FillListView(benchmark::State& state)
{
    StartApplication();
    const Owned<TOwnerEntity> input = New<TOwnerEntity>();
    for (int i = 0; i < state.range(); ++i)
        input->AddNamed<TOwnerElement>(QString::number(i));
    ElementList list(TViewStyle::vsReport);
    list.show();
    for (auto _ : state) {
        std::vector<ElementRow> rows;
        for (TElement* element : input->Elements())
            rows.push_back({element, {element->GetName(), element->ClassName()}});
        // The rows are moved into the model, which is why each pass builds them anew.
        list.Model().Fill({"Name", "Class"}, std::move(rows));
        QApplication::processEvents();
    }
}
BENCHMARK(FillListView)->Arg(5'000)->Arg(50'000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kib
