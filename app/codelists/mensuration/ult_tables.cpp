/*
 * Loads tab-separated volume tables from a folder into memory and hands them out for reading. The
 * form height file drives the loading: each of its filled lines names a table, whose own file is
 * then read, and supplies that table's form heights. The result is shared state of this module, so
 * NactiTabulkyULT has to run before the other functions find anything, and running it again
 * invalidates spans taken earlier.
 */
#include "app/codelists/mensuration/ult_tables.h"

#include "app/forest/base/text_helpers.h"
#include "platform/core/numbers.h"
#include "platform/core/paths.h"
#include "platform/core/text_file.h"

#include <algorithm>

namespace kib {
namespace {

std::vector<TDrevinaULT> loadedTables;
QStringList speciesLines;

struct AgeRange {
    const char* table;
    int from;
    int to = std::numeric_limits<int>::max();
};

// A range without an upper age is open-ended. Tables not named here keep the defaults of
// TDrevinaULT, which cover all ages from 0.
constexpr AgeRange kAgeRanges[] = {
    {"JD_41", 0, 80}, {"JD_81", 81, 120}, {"JD_121", 121}, {"BO_41", 0, 80}, {"BO_81", 81}};

/// The cells after the first. Those beyond the header have no height and are left out.
TTloustka ParseRow(const QString& line, const QString& header)
{
    const QStringList heights = header.split('\t').mid(1);
    const QStringList cells = line.split('\t').mid(1, heights.size());
    const auto height = [&](int column) { return StrToIntDef(heights[column], -1); };

    TTloustka row;
    bool anyFilled = false;
    for (int column = 0; column < cells.size(); ++column) {
        if (IsBlank(cells[column])) {
            // An empty cell counts as "after" as soon as one value has been seen, even if more
            // values follow it.
            row.v.push_back(anyFilled ? TTloustka::kAfterValues : TTloustka::kBeforeValues);
            continue;
        }
        if (!std::exchange(anyFilled, true)) {
            row.ihmin = column;
            row.hmin = height(column);
            // If the first filled cell is in the last column there is no next height, and the step
            // is 0.
            row.hdif = column + 1 < heights.size() ? height(column + 1) - height(column) : 0;
        }
        row.ihmax = column;
        row.hmax = height(column);
        // The files hold hundredths: "125" becomes 1.25.
        row.v.push_back(StrToIntDef(cells[column], 0) / 100.0);
    }
    return row;
}

// Cells -1, 0.4, 0.5, -2 become 0.4, 0.5 with indexes 0 to 1; the heights stay as parsed. A row
// without values gets a single 0, so that index 0 exists.
TTloustka Packed(TTloustka row)
{
    std::erase(row.v, TTloustka::kBeforeValues);
    std::erase(row.v, TTloustka::kAfterValues);
    if (row.v.empty())
        row.v = {0};
    row.ihmin = 0;
    row.ihmax = int(row.v.size()) - 1;
    return row;
}

TDrevinaULT LoadTable(const QString& name)
{
    TDrevinaULT table;
    table.drevina = name;
    table.fname = "HT_" + name + ".txt";
    for (const AgeRange& range : kAgeRanges) {
        if (name == range.table) {
            table.tmin = range.from;
            table.tmax = range.to;
        }
    }
    table.NaplnTab(ReadLines(AdresarObjULT() + table.fname));
    return table;
}

} // namespace

void TDrevinaULT::NaplnTab(QStringList lines)
{
    lines.removeIf(IsBlank);
    Tloustky.clear();
    // With no lines at all the loop does not run, so the header is not asked for.
    for (const QString& line : lines.mid(1)) {
        Tloustky.push_back(ParseRow(line, lines.first()));
        Tloustky.back().d = StrToIntDef(CastPredZnakem(line, '\t'), 0);
    }

    // Stands in for the first and last row of an empty table, which makes all the limits 0.
    const TTloustka none;
    const TTloustka& first = Tloustky.empty() ? none : Tloustky.front();
    const TTloustka& last = Tloustky.empty() ? none : Tloustky.back();
    dmin = first.d;
    dmax = last.d;
    // The diameter step is taken from the first two rows alone.
    ddif = Tloustky.size() > 1 ? Tloustky[1].d - dmin : 0;
    dr_hmin = first.hmin;
    dr_hdif = first.hdif;
    dr_hmax = last.hmax;
}

QString AdresarObjULT()
{
    return ProgramFolder() + "ObjULT/";
}

void NactiTabulkyULT()
{
    loadedTables.clear();
    speciesLines.clear();
    if (!DirectoryExists(AdresarObjULT()))
        return;

    speciesLines = ReadLines(AdresarObjULT() + "ULT_Dreviny.txt");
    const QStringList formHeights = ReadLines(AdresarObjULT() + "HT_VV.txt");
    // Filled apart and moved in at the end, so a file that fails to load leaves no half-read set
    // of tables.
    std::vector<TDrevinaULT> tables;
    for (const QString& line : formHeights.mid(1)) {
        if (IsBlank(line))
            continue;
        const QString name = CastPredZnakem(line, '\t');
        tables.push_back(LoadTable(name));
        // Finds the first table of that name, the same one that IndexDrevinyULT reports, even if
        // the name occurs twice.
        std::ranges::find(tables, name, &TDrevinaULT::drevina)->VytV =
            Packed(ParseRow(line, formHeights.first()));
    }
    loadedTables = std::move(tables);
}

std::span<const TDrevinaULT> TabulkyULT()
{
    return loadedTables;
}

const QStringList& DrevinyULT()
{
    return speciesLines;
}

int IndexDrevinyULT(const QString& name)
{
    const auto table = std::ranges::find(loadedTables, name, &TDrevinaULT::drevina);
    return table != loadedTables.end() ? int(table - loadedTables.begin()) : -1;
}

} // namespace kib
