#include "app/reports/enterprise/named_lines.h"

#include "app/codelists/books/code_books.h"
#include "app/codelists/books/management_sets.h"
#include "app/forest/tree/unit.h"
#include "app/reports/excel/excel_service.h"
#include "app/reports/statistics/statistics_set.h"
#include "app/storage/unit/forest_unit.h"
#include "platform/core/numbers.h"

#include <map>

namespace kib {
namespace {

/// How a column shows its field: a text, a number, an area with two decimals, a number rounded to a whole,
/// or the storey's designation (compartment, sub-compartment, stand, group and storey in five columns).
enum class Shown { Text, Number, Area, Whole, Storey };

struct ListColumn {
    /// From the anchor's column; -1 is the column to its left.
    int column;
    const char* field;
    Shown shown = Shown::Text;
    /// Below the row's first line, for lists whose rows take two lines.
    int line = 0;
    /// Put before the text.
    const char* prefix = "";
};

/// When the cells named for the query row's properties are filled: after the lines, before them (so that
/// the title written next stays), or never.
enum class Names { After, Before, None };

/// A list of one line (or more) per row of its set, from the line `firstLine` below its anchor; without an
/// anchor the lines count from row 2, column 1.
struct ListSheet {
    const char* anchor;
    int firstLine;
    std::vector<ListColumn> columns;
    int linesPerRow = 1;
    /// Sorted ascending by this key first, when there is one.
    const char* sortKey = nullptr;
    Names names = Names::After;
    /// A title written into row 3, column 4, as a formula text, after the names.
    const char* title = nullptr;
    /// Anything that the sheet shows beside its lines.
    void (*finish)(TLesniCelek&) = nullptr;
};

using S = Shown;

/// The felling reasons name the management sets that the reports leave out.
void ManagementSetsLeftOut(TLesniCelek& unit)
{
    TCisHsMN* sets = unit.CiselZarno() ? unit.CiselZarno()->cisHsMN() : nullptr;
    zapisDoJmena("neuvedene_HS", "Neuvedené HS: " + (sets ? sets->HScoNejdouDoSestavDTO() : QString()));
}

const std::map<PlainList, ListSheet>& Lists()
{
    static const std::map<PlainList, ListSheet> lists = {
        {PlainList::LargeFellings,
         {"Zacatek",
          0,
          {{0, nullptr, S::Storey},
           {5, "NVEK", S::Number},
           {6, "NProcentoTezby", S::Number},
           {7, "NPlochaDleProcenta", S::Area},
           {8, "NPlochaTezby", S::Area},
           {9, "NObjemTezby", S::Number}}}},
        {PlainList::FellingReasons,
         {"Zacatek",
          0,
          {{0, nullptr, S::Storey},
           {5, "NVEK", S::Number},
           {6, "NHS"},
           {7, "NDUVOD"},
           {8, "NPlochaTezby", S::Area},
           {9, "NObjemTezby", S::Number},
           {1, "NDuvTxt", S::Text, 1, "Důvod:"}},
          2,
          nullptr,
          Names::After,
          nullptr,
          ManagementSetsLeftOut}},
        {PlainList::LowStocking,
         {"Zacatek",
          0,
          {{-1, "NHS"},
           {0, nullptr, S::Storey},
           {5, "NZAKM", S::Number},
           {6, "NPSK_P", S::Area},
           {7, "NZas_Celk", S::Number},
           {8, "NPlochaTezby", S::Area},
           {9, "NObjemTezby", S::Number}},
          1,
          "HSODDDILPOR"}},
        {PlainList::Clearings, {"Zacatek", 0, {{0, nullptr, S::Storey}, {5, "NEtaz_PP1", S::Area}}}},
        {PlainList::SpeciesMass,
         {"Zacatek",
          0,
          {{0, nullptr, S::Storey}, {5, "NDR_ZKR"}, {6, "NZAST", S::Number}, {7, "NHmotnatost", S::Number}}}},
        // The owner list's template names its anchor in lower case; names are found case-blind.
        {PlainList::StandOwners,
         {"zacatek",
          1,
          {{0, "NOdd", S::Number},
           {1, "NDil"},
           {2, "NPor"},
           {3, "NPlocha", S::Area},
           {4, "NMAJ_KOD"},
           {5, "NMAJ_DRUH"},
           {6, "NMAJ_NAZ"},
           {7, "NOLH"}},
          1,
          nullptr,
          Names::None}},
        {PlainList::WrongForestTypes,
         {"Zacatek",
          0,
          {{1, "NOdd", S::Number}, {2, "NDil"}, {3, "NPor"}, {4, "NPSK"}, {6, "NChybnyLT"}, {8, "NNovyLT"}}}},
        {PlainList::FellingsBySpecies,
         {"Zacatek",
          1,
          {{0, "Drev"},
           {1, "Vek_st", S::Number},
           {2, "Objem_TezSkut", S::Number},
           {3, "PrumTloustka", S::Whole},
           {4, "ObjemTezDleProc", S::Number},
           {5, "PrumTloustkaSpoc", S::Whole}},
          1,
          nullptr,
          Names::Before,
          "Těžby dle dřevin a věkových stupňů"}},
        {PlainList::AfforestationTasks,
         {nullptr,
          0,
          {{0, "NOrg_Ur1", S::Number},
           {1, "NOrg_Ur2", S::Number},
           {2, "NOdd", S::Number},
           {3, "NDil"},
           {4, "NPor"},
           {5, "NPSK"},
           {6, "NEtaz"},
           {7, "NPSK_P", S::Area},
           {8, "NStareOzn"},
           {9, "NZAL_DRUH"},
           {10, "NZAL_DR"},
           {11, "NZAL_DR_P", S::Number},
           {12, "NZAL_P", S::Area},
           {13, "NHS"},
           {14, "NLES_OBL"},
           {15, "NLES_PODOBL"},
           {16, "NLT"},
           {17, "NCIL_HS"},
           {18, "NLVS", S::Number},
           {19, "NMZD", S::Number}},
          1,
          nullptr,
          Names::None}},
    };
    return lists;
}

void WriteCell(NamedLines& lines, int line, const ListColumn& column, const TStatistickyRadek& row)
{
    switch (column.shown) {
    case Shown::Text:
        lines.Text(line, column.column, column.prefix + row.Text(column.field));
        break;
    case Shown::Number:
        lines.Number(line, column.column, row.Real(column.field));
        break;
    case Shown::Area:
        lines.Area(line, column.column, row.Real(column.field));
        break;
    case Shown::Whole:
        lines.Number(line, column.column, double(RoundToEven(row.Real(column.field))));
        break;
    case Shown::Storey:
        lines.Storey(line, column.column, row);
        break;
    }
}

void WriteList(TLesniCelek& unit, TStatistickaMnozina& set, const ListSheet& sheet)
{
    if (sheet.names == Names::Before)
        vyplnPojmenovaneBunky(unit.LHC(), nullptr);
    if (sheet.title)
        zapisVzorec(3, 4, sheet.title);
    if (sheet.sortKey)
        set.setridPodlePropertyString(sheet.sortKey, true);
    NamedLines lines = sheet.anchor ? NamedLines(sheet.anchor) : NamedLines(2, 1);
    int line = sheet.firstLine;
    for (const TStatistickyRadek* row : set.Radky()) {
        for (const ListColumn& column : sheet.columns)
            WriteCell(lines, line + column.line, column, *row);
        line += sheet.linesPerRow;
    }
    if (sheet.names == Names::After)
        vyplnPojmenovaneBunky(unit.LHC(), nullptr);
    if (sheet.finish)
        sheet.finish(unit);
}

} // namespace

EnterpriseWriter ListOf(PlainList list)
{
    const ListSheet& sheet = Lists().at(list);
    return [&sheet](TLesniCelek& unit, TStatistickaMnozina& set) { WriteList(unit, set, sheet); };
}

} // namespace kib
