/*
 * Gives reports their common course: StartReport opens a template as the only workbook, the
 * report's body fills it, and FinishReport saves it under its own name. Helpers along the way
 * raise Errors, and RunReport turns one into a message that begins with the report's title. The
 * rest checks the plan's data type, walks its compartments and writes values into cells.
 */
#include "app/reports/excel/report_frame.h"

#include "app/reports/excel/excel_service.h"
#include "app/storage/unit/forest_unit.h"
#include "platform/core/numbers.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"

namespace kib {

QString TemplatePath(const QString& name)
{
    const bool withExtension = name.endsWith(".xlt", Qt::CaseInsensitive) || name.endsWith(".xltx", Qt::CaseInsensitive);
    return JoinPath(JoinPath(ProgramFolder(), "sablony"), withExtension ? name : name + ".xlt");
}

QString OutputFolder(TLesniCelek& unit)
{
    return WithTrailingSeparator(JoinPath(unit.ZdrojNazev(), "vypocty"));
}

void StartReport(TLesniCelek& unit, const QString& templateName)
{
    // Closed before the template opens, so Connect finds an empty list and starts a new
    // application object.
    zavriVsechnySesity();
    OpenTemplate(TemplatePath(templateName), true);
    ulozDoVypoctu(unit.ZdrojNazev(), "zzz");
}

void FinishReport(TLesniCelek& unit, const QString& name)
{
    const QString path = OutputFolder(unit) + name + ".xls";
    try {
        ulozSesitJako(path);
    } catch (const Error& error) {
        throw Error("Nepodařilo se uložení do souboru " + path + "\n" + error.Text());
    }
}

std::pair<int, int> NamedCell(const QString& name)
{
    int row = 0;
    int column = 0;
    dejPoziciJmena(AktualniSesit(), name, row, column);
    if (row == 0)
        throw Error("šablona nemá jméno " + name);
    return {row, column};
}

void RunReport(const QString& title, const std::function<void()>& body)
{
    try {
        body();
    } catch (const Error& error) {
        ShowError(title + ": " + error.Text());
    }
}

void RequireDb98Paradox(TLesniCelek& unit)
{
    // Only voq98 returns; every other type raises an Error, so this belongs before any output.
    switch (unit.GetTypDatLHP()) {
    case TTypDatLHP::voq98:
        // Opened now, so that the plan's folder is known before the first file is saved.
        unit.LOvr98();
        return;
    case TTypDatLHP::voq97:
        throw Error("Pro Voq97-Paradox nelze provést");
    case TTypDatLHP::DBlite:
        throw Error("plán je uložen v SQLite; sestava potřebuje tabulky DB98 v Paradoxu.");
    default:
        throw Error("sestava potřebuje plán v tabulkách DB98 v Paradoxu.");
    }
}

void WalkCompartments(TLesniCelek& unit, const std::function<void(TOddeleni&)>& visit)
{
    unit.nactiPrvniOddeleni();
    unit.LoadCodeBooks(false);
    for (TOddeleni* compartment = unit.LHC()->Oddeleni(); compartment;) {
        // The compartments are freed after the walk, so `visit` should not keep the reference.
        visit(*compartment);
        if (unit.KonecOddeleni())
            break;
        unit.nactiOddeleni(false);
        TOddeleni* next = unit.LHC()->Oddeleni();
        // The same pointer again means that the load brought nothing new; null then ends the loop.
        compartment = next == compartment ? nullptr : next;
    }
    unit.LHC()->OddeleniMN()->FreeAll();
}

QString PropertyText(TElement& element, const char* property)
{
    return element.GetPropertyStringByName(property);
}

double PropertyNumber(TElement& element, const char* property)
{
    return element.GetPropertyFloatByName(property);
}

void WriteArea(int row, int column, double hectares)
{
    // Rounded to hundredths: 1.237 goes through 123.7 and 124 to 1.24. Totals are rounded from
    // their own sum, so two lines of 1.234 show 1.23 each and a total of 1.47 plus 1, that is
    // 2.47.
    zapisCislo(row, column, false, double(RoundToEven(hectares * 100)) / 100);
    Worksheet& sheet = CurrentSheet();
    // A copy, because cells refer to formats by index and a change in the table itself could reach
    // other cells. A number format set by the template stays.
    CellFormat format = sheet.Owner().Formats()[sheet.FormatAt(row - 1, column - 1)];
    if (format.numberFormat == "General") {
        format.numberFormat = "0.00";
        sheet.SetFormat(row - 1, column - 1, sheet.Owner().AddFormat(format));
    }
}

void WriteText(int row, int column, const QString& text)
{
    // An empty text leaves the template's cell as it is.
    if (!text.isEmpty())
        zapisText(row, column, text);
}

} // namespace kib
