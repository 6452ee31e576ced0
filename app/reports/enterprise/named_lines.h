#pragma once

#include "app/reports/enterprise/enterprise_reports.h"
#include "app/reports/excel/excel_service.h"
#include "app/reports/excel/report_frame.h"
#include "app/reports/statistics/statistics_set.h"

#include <tuple>

namespace kib {

/// The lines of a sheet counted from the cell of a defined name: line 0 is its own row, column -1 the column
/// to its left. An Error when the template has no such name.
class NamedLines {
public:
    explicit NamedLines(const QString& name) { std::tie(row_, column_) = NamedCell(name); }
    /// Lines counted from a fixed cell, for sheets without an anchor.
    NamedLines(int row, int column) : row_(row), column_(column) {}

    void Text(int line, int column, const QString& text) { zapisText(row_ + line, column_ + column, text); }
    void Number(int line, int column, double number) { zapisCislo(row_ + line, column_ + column, false, number); }
    void Area(int line, int column, double hectares) { WriteArea(row_ + line, column_ + column, hectares); }
    /// A bottom border under `count` cells of the line from `fromColumn`.
    void Border(int line, int fromColumn, int weight, int count)
    {
        podtrhniRadek(row_ + line, column_ + fromColumn, weight, count);
    }
    /// The compartment as a number, then sub-compartment, stand, group and storey, from `column` on.
    void Storey(int line, int column, const TStatistickyRadek& storey)
    {
        Number(line, column, storey.Int("NOdd"));
        Text(line, column + 1, storey.Text("NDil"));
        Text(line, column + 2, storey.Text("NPor"));
        Text(line, column + 3, storey.Text("NPSK"));
        Text(line, column + 4, storey.Text("NEtaz"));
    }

private:
    int row_ = 0;
    int column_ = 0;
};

} // namespace kib
