// A report-sized sheet: 60,000 rows of 44 cells, each row a copy of a formatted pattern row that is then
// filled.

#include "platform/workbook/workbook_files.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace kib {
namespace {

constexpr int kColumns = 44;

// Reads the peak resident memory that Linux keeps for the process. It never falls, so a figure
// also covers whatever ran earlier in the same process. Without the file or the line the result is
// 0.
double PeakMemoryMegabytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmHWM:"))
            return std::stod(line.substr(6)) / 1024;
    }
    return 0;
}

/// The pattern row 0: a bold text, numbers with two decimals, a bottom border.
Worksheet& PatternSheet(Workbook& workbook)
{
    Worksheet& sheet = workbook.AddSheet("List1");
    CellFormat text;
    text.font.bold = true;
    CellFormat number;
    number.numberFormat = "0.00";
    number.borders.bottom = BorderStyle::Thin;
    sheet.SetFormat(0, 0, workbook.AddFormat(text));
    for (int column = 1; column < kColumns; ++column)
        sheet.SetFormat(0, column, workbook.AddFormat(number));
    return sheet;
}

void Fill(Worksheet& sheet, int row, int value)
{
    // Makes a label that changes with every row: value 85 gives 2Aa5.
    sheet.SetText(row, 0, QStringLiteral("%1Aa%2").arg(value / 40).arg(value % 40));
    for (int column = 1; column < kColumns; ++column) {
        // True for columns 5, 16, 27 and 38. The odd ones, 5 and 27, get the short text, the even
        // ones the text with an accented letter, and the other columns a number.
        if (column % 11 == 5)
            sheet.SetText(row, column, column % 2 ? QStringLiteral("SM") : QStringLiteral("probírka"));
        else
            sheet.SetNumber(row, column, value * 0.25 + column);
    }
}

/// Rows 1 to `rows` copied from the pattern and filled.
void BuildByCopies(Worksheet& sheet, int rows)
{
    // Row 0 is never filled, so it stays a clean pattern for every copy.
    for (int row = 1; row <= rows; ++row) {
        sheet.CopyRange({0, 0, 0, kColumns - 1}, row, 0);
        Fill(sheet, row, row);
    }
}

QString OutputPath(const QTemporaryDir& folder)
{
    // With the variable set, the sheet is kept there for a look, and each run overwrites the one
    // before. Otherwise it vanishes with the temporary folder.
    const QString wanted = qEnvironmentVariable("KIB_WORKBOOK_OUT");
    return wanted.isEmpty() ? folder.filePath("sheet.xls") : wanted;
}

void WriteSheet(benchmark::State& state)
{
    const QTemporaryDir folder;
    for (auto _ : state) {
        Workbook workbook;
        BuildByCopies(PatternSheet(workbook), int(state.range(0)));
        WriteWorkbook(workbook, OutputPath(folder));
    }
    state.counters["peakMB"] = PeakMemoryMegabytes();
}
BENCHMARK(WriteSheet)->Arg(15000)->Arg(60000)->Unit(benchmark::kMillisecond)->Iterations(1);

void ReadSheet(benchmark::State& state)
{
    // This scope frees the written workbook before reading is timed, though the peak memory still
    // includes it.
    const QTemporaryDir folder;
    {
        Workbook workbook;
        BuildByCopies(PatternSheet(workbook), int(state.range(0)));
        WriteWorkbook(workbook, folder.filePath("sheet.xls"));
    }
    for (auto _ : state) {
        const auto workbook = ReadWorkbook(folder.filePath("sheet.xls"));
        benchmark::DoNotOptimize(workbook->Sheet(0).RowCount());
    }
    state.counters["peakMB"] = PeakMemoryMegabytes();
}
BENCHMARK(ReadSheet)->Arg(15000)->Arg(60000)->Unit(benchmark::kMillisecond)->Iterations(1);

/// The report writers' two ways to grow a sheet: copies at the end, or rows inserted at a name.
void AppendRows(benchmark::State& state)
{
    for (auto _ : state) {
        // The workbook is local to the pass, so its release is timed along with the building.
        Workbook workbook;
        BuildByCopies(PatternSheet(workbook), int(state.range(0)));
    }
}
BENCHMARK(AppendRows)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);

void InsertAtName(benchmark::State& state)
{
    for (auto _ : state) {
        Workbook workbook;
        Worksheet& sheet = PatternSheet(workbook);
        // The total row, its merged cells and the name lie at the place of insertion, so every
        // insert has to move all three.
        sheet.SetText(2, 0, "Celkem");
        sheet.Merge({2, 1, 2, 3});
        workbook.Names().push_back({"konec", 0, {2, 0, 2, 0}});
        for (int i = 0; i < state.range(0); ++i) {
            // Looked up again in each pass, because the insert pushes the named row down: new rows
            // go to 2, then 3, then 4, and stay in order above the total. The pattern in row 0
            // lies above and does not move.
            const int row = workbook.FindName("konec")->range.firstRow;
            sheet.InsertRows(row, 1);
            sheet.CopyRange({0, 0, 0, kColumns - 1}, row, 0);
            Fill(sheet, row, i);
        }
    }
}
// The second size is four times the first, so a cost that is linear in the rows shows as about
// four times the time.
BENCHMARK(InsertAtName)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace kib
