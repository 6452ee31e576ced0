/*
 * Fills the form workbooks of recognised stands from the records of the set that the unit
 * publishes as UznanePorostyMN. The dialog command has the set computed, removes the records of
 * other regions and species from it, and calls the writer of the chosen decree. Each writer passes
 * a table of forms to WriteForms, which makes one workbook after another from their column lists.
 * All steps share that one set: the filters delete from it for good, so the computation must come
 * first and the writing last.
 */
#include "app/reports/recognised_stands/recognised_stands.h"

#include "app/forest/base/text_helpers.h"
#include "app/reports/excel/excel_service.h"
#include "app/reports/excel/report_frame.h"
#include "app/reports/statistics/statistics_set.h"
#include "app/storage/unit/forest_unit.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/error.h"
#include "platform/core/ini_file.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/widgets/modal.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <span>
#include <utility>

namespace kib {
namespace {

/// How a value of a record goes into its cell: codes and designations as text, counts as numbers, the two
/// areas with two decimals.
enum class Kind { Text, Integer, Area };

// One cell of a record's row. Offsets may leave gaps: posudek goes from 1 to 3, and no value is
// written to the column between.
struct FormColumn {
    /// From the column of "Zacatek"; -1 is the column to its left.
    int offset;
    const char* property;
    Kind kind = Kind::Text;
};

using K = Kind;

/// A form: its template and output name, the name below its table that the records push down, and whether
/// it shows the region.
struct Form {
    const char* name;
    // Must exist in the template, as must "Zacatek"; otherwise NamedCell raises an Error and the
    // form is not made.
    const char* end;
    bool region;
    std::vector<FormColumn> columns;
};

// Shared by UznPor23 and UznPor25. It must stay above kForms2014, which copies it: these objects
// are initialised in the order of their definition, and a copy taken earlier would miss the
// columns.
const std::vector<FormColumn> kStandColumns = {
    {0, "poradoveCisloPorostu", K::Integer}, {1, "Drevina"}, {2, "oblastProvenience"}, {3, "vyskovePasmo"},
    {4, "PuvodPorostu", K::Integer}, {5, "vek", K::Integer}, {6, "Oddeleni", K::Integer}, {7, "Dilec"},
    {8, "Porost"}, {9, "PorostniSkupina"}, {10, "Zakm", K::Integer}, {11, "Zast", K::Integer},
    {12, "PlochaSkupiny", K::Area}, {13, "PlochaDreviny", K::Area}, {14, "FenotypTrida"}, {15, "Poznamka"}};

const std::vector<Form> kForms2014 = {
    {"UznPor23", "konec", true, kStandColumns},
    {"UznPor25", "konec", true, kStandColumns},
    {"UznPor27b",
     "konec",
     true,
     {{0, "poradoveCisloPorostu", K::Integer}, {1, "oblastProvenience"}, {2, "vyskovePasmo"},
      {3, "Oddeleni", K::Integer}, {4, "Dilec"}, {5, "Porost"}, {6, "PorostniSkupina"}}},
};

const std::vector<Form> kForms2004 = {
    {"posudek",
     "konec",
     true,
     {{0, "Drevina"}, {1, "StareOznaceniPorSkupiny"}, {3, "poradoveCisloPorostu", K::Integer},
      {4, "NoveOznaceniPorSkupiny"}, {5, "oblastProvenience"}, {6, "vyskovePasmo"}, {7, "PopisBonVekZakmZast"},
      {8, "PlochaSkupiny", K::Area}, {9, "PlochaDreviny", K::Area}, {10, "FenotypTrida"},
      {11, "PuvodPorostu", K::Integer}, {12, "OchranLhuta"}, {13, "NavrhOmezMytTez", K::Integer},
      {14, "Poznamka"}}},
    {"uznani_identif",
     "Konec",
     true,
     {{0, "oblastProvenience"}, {1, "vyskovePasmo"}, {2, "PuvodPorostu", K::Integer}, {3, "vek", K::Integer},
      {5, "NoveOznaceniPorSkupiny"}, {6, "PlochaSkupiny", K::Area}, {7, "PlochaDreviny", K::Area},
      {8, "FenotypTrida"}}},
    {"uznani_selekt",
     "Konec",
     true,
     {{0, "EvidCisloUznaneJednotky"}, {1, "poradoveCisloPorostu", K::Integer}, {2, "NoveOznaceniPorSkupiny"},
      {3, "oblastProvenience"}, {4, "vyskovePasmo"}, {5, "PopisBonVekZakmZast"}, {6, "PlochaSkupiny", K::Area},
      {7, "PlochaDreviny", K::Area}, {8, "FenotypTrida"}, {9, "PuvodPorostu", K::Integer}, {10, "OchranLhuta"},
      {11, "NavrhOmezMytTez", K::Integer}, {12, "Poznamka"}}},
    {"posudek_kolvar",
     "konec",
     true,
     {{0, "Drevina"}, {1, "StareOznaceniPorSkupiny"}, {3, "poradoveCisloPorostu", K::Integer},
      {4, "NoveOznaceniPorSkupiny"}, {5, "oblastProvenience"}, {6, "vyskovePasmo"}, {7, "bonita", K::Integer},
      {8, "vek", K::Integer}, {9, "Zakm", K::Integer}, {10, "PopisZast"}, {11, "PlochaSkupiny", K::Area},
      {12, "PlochaDreviny", K::Area}, {13, "FenotypTrida"}, {14, "PuvodPorostu", K::Integer},
      {15, "OchranLhuta"}, {16, "NavrhOmezMytTez", K::Integer}, {17, "Poznamka"}}},
};

// Both forms start one column left of "Zacatek", so that cell may not lie in the first column:
// with it in column 2, offset -1 writes to column 1.
const std::vector<Form> kForms2010 = {
    {"posudek10",
     "konec",
     false,
     {{-1, "poradoveCisloPorostu", K::Integer}, {0, "Drevina"}, {1, "StareOznaceniPorSkupiny"},
      {2, "Oddeleni", K::Integer}, {3, "Dilec"}, {4, "Porost"}, {5, "PorostniSkupina"}, {7, "oblastProvenience"},
      {8, "vyskovePasmo"}, {9, "bonita", K::Integer}, {10, "vek", K::Integer}, {11, "Zakm", K::Integer},
      {12, "Zast", K::Integer}, {13, "PlochaSkupiny", K::Area}, {14, "PlochaDreviny", K::Area},
      {15, "FenotypTrida"}, {16, "PuvodPorostu", K::Integer}, {17, "Poznamka"}, {18, "OchranLhuta"},
      {19, "NavrhOmezMytTez", K::Integer}}},
    {"uznani_identif10",
     "Konec",
     false,
     {{-1, "Drevina"}, {0, "oblastProvenience"}, {1, "vyskovePasmo"}, {2, "PuvodPorostu", K::Integer},
      {3, "vek", K::Integer}, {5, "Oddeleni", K::Integer}, {6, "Dilec"}, {7, "Porost"}, {8, "PorostniSkupina"},
      {10, "PlochaSkupiny", K::Area}, {11, "PlochaDreviny", K::Area}, {12, "FenotypTrida"}}},
};

// Looks the set up by its published name. A missing property or an object of another type raises
// an Error, so callers get a reference that they need not test.
TStatistickaMnozina& RecognisedStands(TLesniCelek& unit)
{
    const PropertyInfo* property = unit.Class().FindPublicProperty(QStringLiteral("UznanePorostyMN"));
    auto* set = property ? As<TStatistickaMnozina>(static_cast<TElement*>(property->Get(unit).ToObject())) : nullptr;
    if (!set)
        throw Error("Soubor uznaných porostů nelze vytvořit.");
    return *set;
}

/// Removes and frees, from the last to the first, the records that `keep` refuses.
template <typename Keep>
void KeepOnly(TStatistickaMnozina& set, Keep keep)
{
    // The list is copied, since Free takes records out of the set while the loop is still running.
    const std::vector<TStatistickyRadek*> records = set.Radky();
    for (auto record = records.rbegin(); record != records.rend(); ++record)
        if (!keep(**record))
            (*record)->Free();
}

void VyberKrajZUznPor(TLesniCelek& unit, int VKraj)
{
    TStatistickaMnozina& set = RecognisedStands(unit);
    // Stored even when 0, because WriteForm reads it back for the cell "kraj". 0 stands for all
    // regions and removes nothing. The choice narrows what is left: after region 3, a call with
    // region 5 empties the set.
    set.SetPropertyIntByName("Kraj", VKraj);
    if (VKraj != 0)
        KeepOnly(set, [&](TStatistickyRadek& record) { return record.Int("Kraj") == VKraj; });
}

void VyberDrevinuZUznPor(TLesniCelek& unit, const QString& VDrevina)
{
    // Both sides are compared without blanks and in upper case, so "sm" finds "SM"; an empty text
    // or * keeps every species.
    const QString wanted = BezMezer(VDrevina).toUpper();
    if (wanted.isEmpty() || wanted == "*")
        return;
    KeepOnly(RecognisedStands(unit),
             [&](TStatistickyRadek& record) { return BezMezer(record.Text("Drevina")).toUpper() == wanted; });
}

void WriteValue(int row, int column, const TStatistickyRadek& record, const FormColumn& value)
{
    switch (value.kind) {
    case Kind::Integer:
        zapisCislo(row, column, false, record.Int(value.property));
        break;
    case Kind::Area:
        WriteArea(row, column, record.Real(value.property));
        break;
    case Kind::Text:
        WriteText(row, column, record.Text(value.property));
        break;
    }
}

/// One form; the first of an operation closes what the service holds.
void WriteForm(TLesniCelek& unit, const Form& form, bool first)
{
    if (first) {
        StartReport(unit, form.name);
    } else {
        // Done without StartReport, which would close the workbooks of the forms already made. The
        // scratch copy is saved here too.
        OpenTemplate(TemplatePath(form.name), true);
        ulozDoVypoctu(unit.ZdrojNazev(), "zzz");
    }
    TStatistickaMnozina& set = RecognisedStands(unit);
    const auto [startRow, startColumn] = NamedCell("Zacatek");
    // Called only for its Error: a template without the end name fails before any row is inserted.
    NamedCell(form.end);
    int line = 0;
    for (TStatistickyRadek* record : set.Radky()) {
        // Each record first gets a new row at the end name, which moves down. `line` is raised
        // before writing, so with "Zacatek" in row 10 the records fill rows 11, 12 and so on. An
        // empty set inserts nothing, and the form is still saved.
        vlozRadekUJmena(form.end);
        ++line;
        for (const FormColumn& column : form.columns)
            WriteValue(startRow + line, startColumn + column.offset, *record, column);
    }
    vyplnPojmenovaneBunky(unit.LHC(), &set);
    if (form.region) {
        // Looked up only now, because the inserted rows shift a name that lies below the table.
        // The value is the one that VyberKrajZUznPor stored.
        const auto [row, column] = NamedCell("kraj");
        zapisCislo(row, column, false, set.GetPropertyIntByName("Kraj"));
    }
    FinishReport(unit, form.name);
}

/// Each form in turn; one that fails is told, and the next is tried. The user learns which were made.
void WriteForms(TLesniCelek& unit, std::span<const Form> forms)
{
    // The unit's first compartment is current for the named cells; loading it also tells the plan's folder,
    // which every form is saved into, whether or not the first form can be made.
    bool loaded = false;
    RunReport("Formuláře uznaných porostů nebyly vytvořeny", [&] {
        unit.nactiPrvniOddeleni();
        // RunReport returns normally after an Error too, so only this flag tells that the body ran
        // to its end; `done` below works alike.
        loaded = true;
    });
    if (!loaded)
        return;
    QStringList made;
    for (const Form& form : forms) {
        bool done = false;
        RunReport("Formulář " + QString(form.name) + ".xls nebyl vytvořen", [&] {
            // The first form is known by its address in the table, so StartReport runs for it
            // alone, whether or not that form succeeds.
            WriteForm(unit, form, &form == &forms.front());
            done = true;
        });
        if (done)
            made.append(QString(form.name) + ".xls");
    }
    if (!made.isEmpty())
        ShowMessage("Formuláře uznaných porostů ve složce " + OutputFolder(unit) + ":\n" + made.join(", "));
}

// This and the two functions below are published as operations and also called through kDecrees,
// so they share one signature. They write the set as it stands, without computing or narrowing it.
void VystupDoExceluProUznanePorosty_29_2004sbPlZn2014(TLesniCelek& unit)
{
    WriteForms(unit, kForms2014);
}

void VystupDoExceluProUznanePorosty_29_2004sb(TLesniCelek& unit)
{
    WriteForms(unit, kForms2004);
}

void VystupDoExceluProUznanePorosty_44_2010sb(TLesniCelek& unit)
{
    WriteForms(unit, kForms2010);
}

// The command "Uznané porosty": the choices are kept in KIB.INI for the next time.

const QString kIniSection = QStringLiteral("UznanePorosty");

QString IniPath()
{
    return JoinPath(ProgramFolder(), "KIB.INI");
}

struct Decree {
    const char* label;
    void (*write)(TLesniCelek&);
};

// The position in this list is what KIB.INI keeps under Vyhlaska. A new entry belongs at the end,
// or a stored choice would point to another decree.
constexpr Decree kDecrees[] = {
    {"Vyhláška 29/2004 Sb., formuláře 2014 (UznPor23, UznPor25, UznPor27b)",
     VystupDoExceluProUznanePorosty_29_2004sbPlZn2014},
    {"Vyhláška 29/2004 Sb. (posudek, uznání identifikovaného a selektovaného zdroje)",
     VystupDoExceluProUznanePorosty_29_2004sb},
    {"Vyhláška 44/2010 Sb. (posudek10, uznani_identif10)", VystupDoExceluProUznanePorosty_44_2010sb},
};

/// Asks for the stands to take, the region, the species and the forms; computes the list, narrows it and
/// writes the forms. Nothing happens when the user cancels.
void UznanePorosty(TLesniCelek& unit)
{
    const IniFile ini(IniPath());
    QDialog dialog;
    dialog.setWindowTitle("Uznané porosty");
    auto* layout = new QVBoxLayout(&dialog);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    auto* classAB = new QRadioButton("fenotypová třída A nebo B, nebo s číslem výběru", &dialog);
    classAB->setObjectName("TiskAB");
    auto* classC = new QRadioButton("fenotypová třída C", &dialog);
    classC->setObjectName("TridaC");
    (ini.ReadBool(kIniSection, "TiskAB", true) ? classAB : classC)->setChecked(true);
    auto* kinds = new QVBoxLayout;
    kinds->addWidget(classAB);
    kinds->addWidget(classC);
    form->addRow("Porosty:", kinds);
    auto* region = new QSpinBox(&dialog);
    region->setObjectName("Kraj");
    // The spin box shows its minimum, 0, as the text for all regions, and VyberKrajZUznPor takes 0
    // in the same sense.
    region->setRange(0, 9999);
    region->setSpecialValueText("všechny kraje");
    region->setValue(ini.ReadInteger(kIniSection, "Kraj", 0));
    form->addRow("Kraj:", region);
    auto* species = new QLineEdit(ini.ReadString(kIniSection, "Drevina", "*"), &dialog);
    species->setObjectName("Drevina");
    species->setToolTip("Zkratka dřeviny; * nebo nic pro všechny dřeviny.");
    form->addRow("Dřevina:", species);
    auto* decree = new QComboBox(&dialog);
    decree->setObjectName("Vyhlaska");
    for (const Decree& item : kDecrees)
        decree->addItem(item.label);
    // A stored number outside the list is brought back into it, 7 to 2 and -1 to 0, so that the
    // index into kDecrees below is valid.
    decree->setCurrentIndex(std::clamp(ini.ReadInteger(kIniSection, "Vyhlaska", 0), 0, int(std::size(kDecrees)) - 1));
    form->addRow("Formuláře:", decree);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (RunModal(dialog) != QDialog::Accepted)
        return;
    // Stored only after OK and before the computation, so the choices are kept even if a later
    // step fails.
    IniFile out(IniPath());
    out.WriteString(kIniSection, "TiskAB", classAB->isChecked() ? "1" : "0");
    out.WriteInteger(kIniSection, "Kraj", region->value());
    out.WriteString(kIniSection, "Drevina", species->text());
    out.WriteInteger(kIniSection, "Vyhlaska", decree->currentIndex());

    // ProvadetVypocet is set before the computation is called. The filters follow, since they can
    // only remove records that are already there; their own order makes no difference to what
    // remains.
    RecognisedStands(unit).SetPropertyBooleanByName("ProvadetVypocet", true);
    unit.CallMethodByName("provedVypoctyProUznanePorosty", {Value(classAB->isChecked())});
    VyberKrajZUznPor(unit, region->value());
    VyberDrevinuZUznPor(unit, species->text());
    kDecrees[decree->currentIndex()].write(unit);
}

} // namespace

void RegisterRecognisedStands()
{
    // exchange gives the old value and sets true, so the operations are published on the first
    // call and later calls do nothing.
    static bool registered = false;
    if (std::exchange(registered, true))
        return;
    Publisher<TLesniCelek>::Extend([](Publisher<TLesniCelek>& p) {
        // The single steps are published beside the whole command; a caller who runs them without
        // the dialog has to keep the order of computing, narrowing and writing.
        p.Method("VyberKrajZUznPor", VyberKrajZUznPor, {"VKraj"});
        p.Method("VyberDrevinuZUznPor", VyberDrevinuZUznPor, {"VDrevina"});
        p.Method("VystupDoExceluProUznanePorosty_29_2004sbPlZn2014",
                 VystupDoExceluProUznanePorosty_29_2004sbPlZn2014);
        p.Method("VystupDoExceluProUznanePorosty_29_2004sb", VystupDoExceluProUznanePorosty_29_2004sb);
        p.Method("VystupDoExceluProUznanePorosty_44_2010sb", VystupDoExceluProUznanePorosty_44_2010sb);
        p.Method("UznanePorosty", UznanePorosty);
    });
}

} // namespace kib
