#pragma once

#include <QString>

#include <functional>
#include <utility>

/// What every workbook report of a forest unit does around its rows: it closes the workbooks that the
/// service holds, opens its template from the program's folder "sablony", saves the scratch copy "zzz" into
/// the plan's folder "vypocty", walks the plan's compartments, and saves its output there.
namespace kib {

class TElement;
class TLesniCelek;
class TOddeleni;

/// A template of the folder "sablony": `name`.xlt, or the name itself where it has its extension.
QString TemplatePath(const QString& name);
/// The plan's folder "vypocty", with a trailing separator.
QString OutputFolder(TLesniCelek& unit);

/// Closes every workbook, opens the template and saves the scratch copy. A template that cannot be opened
/// raises an Error that names it.
void StartReport(TLesniCelek& unit, const QString& templateName);
/// Saves the current workbook as `name`.xls into "vypocty". A failed save raises an Error, and a file there
/// stays as it was.
void FinishReport(TLesniCelek& unit, const QString& name);

/// The row and column (from 1) of a defined name of the current workbook, which a sheet's lines are counted
/// from; an Error when the template has none.
std::pair<int, int> NamedCell(const QString& name);

/// Runs the body; an Error it raises is shown once, with the report's title, and ends the report.
void RunReport(const QString& title, const std::function<void()>& body);

/// The reports read the DB98 table set in Paradox. Others raise an Error that says so; VOQ97 with the
/// text "Pro Voq97-Paradox nelze provést".
void RequireDb98Paradox(TLesniCelek& unit);
/// Loads the header and each compartment in turn, and releases the last one afterwards.
void WalkCompartments(TLesniCelek& unit, const std::function<void(TOddeleni&)>& visit);

/// A property of a forest element as the model gives it.
QString PropertyText(TElement& element, const char* property);
double PropertyNumber(TElement& element, const char* property);

/// A number with two decimals, shown so where the template's cell has no format of its own.
void WriteArea(int row, int column, double hectares);
/// Skips an empty text, so that the cell stays as the template has it.
void WriteText(int row, int column, const QString& text);

} // namespace kib
