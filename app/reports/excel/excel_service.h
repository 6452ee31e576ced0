#pragma once

#include "platform/workbook/workbook.h"

#include <memory>

/// The spreadsheet program of the reports. A report opens a template as the current workbook, writes texts,
/// numbers and formulas into the sheet "List1", copies pattern rows, draws borders, fills the cells that the
/// template names from the query row, and saves the result. The "application" is this program's own list of
/// open workbooks, each held in memory until it is closed; nothing outside is started.
///
/// Rows and columns count from 1 here, as the spreadsheet program counts them. Routines without a workbook
/// argument act on "List1" of AktualniSesit, and raise an Error that names the workbook when it has none or
/// when a defined name that they are given is missing.
namespace kib {

class TElement;
class TLHC;

/// One open workbook, and the file that it came from, for messages.
class TSesit {
public:
    TSesit(std::unique_ptr<Workbook> book, QString source)
        : book_(std::move(book)), source_(std::move(source))
    {
    }

    Workbook& Book() { return *book_; }
    const QString& Source() const { return source_; }
    /// The sheet of that name, case-blind; an Error that names the workbook if it has none.
    Worksheet& List(const QString& name);

    /// The page breaks that "List1" could not take past the file's limit: the row of the first, and how many;
    /// a save tells them once in the protocol.
    int firstDroppedBreak = 0;
    int droppedBreaks = 0;
    int toldDroppedBreaks = 0;

private:
    std::unique_ptr<Workbook> book_;
    QString source_;
};

using SesitRef = std::weak_ptr<TSesit>;

class TExcelAplikace {
public:
    std::vector<std::shared_ptr<TSesit>> Workbooks;
    bool visible = false;
};

using ExcelRef = std::shared_ptr<TExcelAplikace>;

/// The two references that the service holds for the whole program.
ExcelRef& ExcelAplikace();
SesitRef& AktualniSesit();

inline bool jePrirazeno(const ExcelRef& reference)
{
    return bool(reference);
}
inline bool jePrirazeno(const SesitRef& reference)
{
    return !reference.expired();
}

// Connection and workbooks.

void spustExcel(ExcelRef& application);
/// A file that cannot be read is told to the user and gives no workbook.
void otevriSesit(const ExcelRef& application, const QString& path, SesitRef& workbook);
void otevriSablonu(const QString& path, bool keepVisible);
void otevriSablonuDo(const QString& path, bool keepVisible, SesitRef& workbook);
void otevriSesitVExcelu(const QString& path);
void zavriSesit(const ExcelRef& application, const SesitRef& workbook);
void zavriVsechnySesity();
/// Save as .xls, making the folders first. A file there is replaced only once the new one is complete.
void ulozSesitJako(const QString& path);
void ulozSesitJakoDo(const SesitRef& workbook, const QString& path);
/// The same into the plan's folder "vypocty"; a failure is told to the user, and the old file stays.
void ulozDoVypoctu(const QString& planFolder, const QString& name);
void ulozSesitDoSouboru(const SesitRef& workbook, const QString& path);

/// As OtevriSablonu, but a template that cannot be opened raises its Error instead of telling the user.
void OpenTemplate(const QString& path, bool keepVisible);
/// The workbook that the routines act on; an Error if there is none.
TSesit& CurrentWorkbook();
Worksheet& CurrentSheet();

// Defined names.

/// (0, 0) when the workbook has no such name.
void dejPoziciJmena(const SesitRef& workbook, const QString& name, int& row, int& column);
void zapisDoJmena(const QString& name, const QString& text);
void zapisTextOdJmena(const QString& name, int rowOffset, int columnOffset, const QString& text);
void zapisCisloOdJmena(const QString& name, int rowOffset, int columnOffset, double number);
void podtrhniOdJmena(const QString& name, int rowOffset, int columnOffset, int weight, int count);
void vlozRadekUJmena(const QString& name);
/// Every name whose text before "__" is a property of the query row gets that property's text.
void vyplnPojmenovaneBunky(TLHC* unit, TElement* recognisedStands);

// Cells, rows and formatting of "List1".

/// A text stays a text, whatever it looks like.
void zapisText(int row, int column, const QString& text);
void zapisCislo(int row, int column, bool skipZero, double number);
/// A text that begins with "=" is a formula in R1C1 notation; any other goes in as zapisText.
void zapisVzorec(int row, int column, const QString& text);
void zapisVzorecCislo(int row, int column, double number);
void podtrhniRadek(int row, int firstColumn, int weight, int count);
/// The workbook keeps one font for a cell: `start` and `length` are accepted and the whole cell changes.
void nastavPismo(int row, int column, int start, int length, const QString& fontName, double size,
                 const QString& fontStyle);
void kopirujRadek(int sourceRow, int targetRow);
void kopirujVExceluZem(int sourceRow1, int sourceColumn1, int sourceRow2, int sourceColumn2, int targetRow,
                       int targetColumn);
void smazRadkyListu(int first, int last, int& rowCounter);
void sloucitBunkyListu(int row1, int column1, int row2, int column2);
/// Past the file's 1,026 breaks a break is dropped, and the save says so in the protocol.
void vlozKonecStranky(int row, int column);
double vyskaRadku(int first, int last);
void prenesRadky(int first, int last, int targetRow, bool copy, double& height);

// Cells of another workbook.

void zapisTextDoListu(int row, int column, const SesitRef& workbook, const QString& sheetName,
                      const QString& text);
void ctiTextZListu(int row, int column, const SesitRef& workbook, const QString& sheetName, QString& text);

// Sheet-level building blocks.

void vlozRadek(Worksheet& sheet, int row);
void sloucitBunky(Worksheet& sheet, int row1, int column1, int row2, int column2);
/// To the service's clipboard, which holds a copy until the next copy.
void kopirujRadky(Worksheet& sheet, int first, int last);
void smazRadky(Worksheet& sheet, int first, int last);
void vlozZeSchranky(Worksheet& sheet, int row);
void kopirujOblast(Worksheet& source, int sourceRow1, int sourceColumn1, int sourceRow2, int sourceColumn2,
                   Worksheet& target, int targetRow, int targetColumn);

/// An edge's weight as the automation calls give it (2 thin, 3 medium, 4 thick) in the file's style.
BorderStyle BorderOfWeight(int weight);

} // namespace kib
