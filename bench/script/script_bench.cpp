#include "program_dump.h"
#include "script/command_line.h"
#include "script/condition.h"
#include "script/dialect/compiler.h"
#include "script/register.h"
#include "script/selectors.h"
#include "tests/support/peak_memory.h"
#include "tests/support/test_support.h"

#include <benchmark/benchmark.h>

#include <QFile>

#include <stdexcept>

namespace kib {
namespace {

/// bench/run compares its one pass with the same loop in CPython.
void LoopPasses(benchmark::State& state)
{
    RegisterScript();
    const Owned<TWorld> world = New<TWorld>();
    const Owned<TCommandLine> interpreter = New<TCommandLine>(world.Get());
    interpreter->SetLines(
        {"s: INTEGER", QString("FOR i = 1 TO %1").arg(state.range(0)), "s = {s + i MOD 7}", "END"});
    for (auto _ : state)
        interpreter->DoIt();
}
BENCHMARK(LoopPasses)->Arg(250'000)->Arg(1'000'000)->Iterations(1)->Unit(benchmark::kMillisecond);

void SelectAll(benchmark::State& state)
{
    const Owned<TOwnerEntity> root = New<TOwnerEntity>();
    for (int i = 0; i < state.range(0); ++i)
        root->AddNamed<TOwnerElement>(QString::number(i));
    const Owned<TAllSelector> selector = New<TAllSelector>();
    selector->FCondition = "CLASS(TOwnerElement) AND NOT (Name ENDSTEXT '7')";
    selector->SetInput(root);
    for (auto _ : state) {
        selector->DoIt();
        Free(selector->GetOutput());
    }
}
BENCHMARK(SelectAll)->Arg(50'000)->Arg(500'000)->Unit(benchmark::kMillisecond);

/// Functions nested to the depth around an operand that fills a line of 4 MB: reading the line should cost
/// the same at any depth.
void NestedFunctions(benchmark::State& state)
{
    RegisterScript();
    const int depth = int(state.range(0));
    const QString text =
        QString("ABS(").repeated(depth) + QString(4'000'000, u' ') + "-1" + QString(depth, u')');
    for (auto _ : state)
        benchmark::DoNotOptimize(CompileExpression(text));
}
BENCHMARK(NestedFunctions)->Arg(10)->Arg(1999)->Unit(benchmark::kMillisecond);

Owned<TRynProgram> CompileProgram(const QStringList& lines)
{
    const Owned<TProgramCompiler> compiler = New<TProgramCompiler>();
    compiler->SetSource(lines);
    compiler->DoIt();
    return compiler->TakeProgram();
}

/// The loop of LoopPasses compiled once; bench/run compares it with CPython's.
void CompiledLoopPasses(benchmark::State& state)
{
    RegisterScript();
    const Owned<TWorld> world = New<TWorld>();
    const Owned<TRynProgram> program = CompileProgram(
        {"PROGRAM b;", "BEGIN", "  s, i: INTEGER;", QString("  FOR i := 1 TO %1 DO").arg(state.range(0)),
         "    s := (s + i) MOD 7;", "END."});
    world->AddElement(program);
    for (auto _ : state) {
        program->Run();
        program->CleanUp();
    }
}
BENCHMARK(CompiledLoopPasses)->Arg(250'000)->Arg(1'000'000)->Iterations(1)->Unit(benchmark::kMillisecond);

/// A long program of a procedure and its calls.
QStringList LinesOfCalls(int count)
{
    QStringList lines = {"PROGRAM b;", "PROCEDURE p(VAR a: INTEGER; s: STRING);", "BEGIN", "  a := a + 1;", "END;",
                         "BEGIN", "  n: INTEGER; e: TElement;"};
    for (int line = 0; line < count; ++line) {
        switch (line % 4) {
        case 0: lines << QString("  n := (n + %1) * 2 MOD 1000;").arg(line); break;
        case 1: lines << "  IF n > 10 THEN p(n, 'text') ELSE n := n - 1;"; break;
        case 2: lines << "  e := .WorkPlace\\Item;"; break;
        default: lines << "  FOR n := 1 TO 3 DO BEGIN x: FLOAT := n / 2; END;"; break;
        }
    }
    lines << "END.";
    return lines;
}

/// With KIB_DUMP_PROGRAM=FILE, the programs of the sizes in KIB_DUMP_PROGRAM_LINES (a list such as
/// "2000,100000") are compiled plain and for debugging, and each tree is written to FILE.<lines> and
/// FILE.<lines>.debug, to compare them between builds.
void DumpProgramsOfCalls()
{
    const QString path = qEnvironmentVariable("KIB_DUMP_PROGRAM");
    if (path.isEmpty())
        return;
    for (const QString& size : qEnvironmentVariable("KIB_DUMP_PROGRAM_LINES").split(',', Qt::SkipEmptyParts)) {
        for (const bool debug : {false, true}) {
            const Owned<TProgramCompiler> compiler = New<TProgramCompiler>();
            compiler->FDebuged = debug;
            compiler->SetSource(LinesOfCalls(size.toInt()));
            compiler->DoIt();
            QFile file(path + "." + size + (debug ? ".debug" : ""));
            if (!file.open(QIODevice::WriteOnly))
                throw std::runtime_error("cannot write the dump of the program");
            file.write(DumpProgram(*compiler->TakeProgram()).toUtf8());
        }
    }
}

/// The time should grow with the lines, and the tree stay small.
void CompileLines(benchmark::State& state)
{
    RegisterScript();
    DumpProgramsOfCalls();
    const QStringList lines = LinesOfCalls(int(state.range(0)));
    test::ForgetPeakMemory();
    for (auto _ : state) {
        const Owned<TRynProgram> program = CompileProgram(lines);
        state.counters["peakMB"] = test::PeakMemoryMegabytes();
    }
}
BENCHMARK(CompileLines)->Arg(25'000)->Arg(100'000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kib
