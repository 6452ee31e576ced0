/*
 * Applies a command file to a generated sheet and runs the dialogs that word variable texts and
 * edit text blocks. TMSCInterpret takes the sheet as input and the file's path as its name, then
 * works line by line: a line's modifiers are stripped, its target is resolved, and the value is
 * written as text, list or element. Texts that begin with "?:" stay marked until a QUERYTEXTDLG
 * line collects them for TVarTextDialog, so that line has to follow the lines that set them. The
 * dialogs write to their elements after confirmation and not before.
 */
#include "app/mapview/layout/sheet_commands.h"
#include "app/mapview/layout/template_values.h"

#include "app/mapview/layout/text_block.h"
#include "kernel/reflection/properties.h"
#include "kernel/reflection/publisher.h"
#include "kernel/text/string_utils.h"
#include "kernel/values/list_elements.h"
#include "platform/core/collation.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/core/text_file.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/modal.h"

#include <QFontDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kib {
namespace {

// The rows the grid starts with. TVarTextDialog::DoIt raises the count above this and never lowers
// it, so three texts leave six empty rows.
constexpr int kFewTexts = 9;

} // namespace

// The token is trimmed but the default is not: " ? : Praha" gives " Praha". "?:" gives an empty
// string, not nullopt, so such a text still counts as variable.
std::optional<QString> VariableDefault(const QString& text)
{
    const qsizetype colon = text.indexOf(':');
    if (colon < 0 || text.left(colon).trimmed() != "?")
        return std::nullopt;
    return text.mid(colon + 1);
}

// Stops at the first bracket or dot, so a colon inside a call's arguments is left alone.
// "?:!:Find(a:b)" sets variable and command and leaves "Find(a:b)".
ValueModifiers TakeModifiers(QString& value)
{
    static const QString kDelimiters = "().:";
    ValueModifiers found;
    for (;;) {
        const qsizetype end = std::ranges::find_if(value, [](QChar c) { return kDelimiters.contains(c); }) -
                              value.begin();
        // The size is tested first, because with no delimiter left `end` is the size and
        // value[end] would be out of range.
        if (end >= value.size() || value[end] != ':')
            return found;
        const QString token = value.left(end).trimmed();
        if (token == "?")
            found.variable = true;
        else if (token == "!")
            found.command = true;
        else if (SameText(token, u"LIST"))
            found.list = true;
        // At least the colon goes in each round, so the loop ends; trimming lets spaces stand
        // around the tokens.
        value = value.mid(end + 1).trimmed();
    }
}

KIB_PUBLISH(TMSCInterpret, "T_mscip")
{
    p.Computed("Entity", &Self::GetEntity).Public();
}

// The sheet becomes the output before the file is looked for, so a template without a command file
// still passes its sheet on. A file that cannot be read also leaves the sheet as it was.
void TMSCInterpret::DoIt()
{
    TEntity* sheet = GetEntity();
    if (sheet)
        SetOutput(sheet);
    const QString file = GetName();
    if (!sheet || !FileExists(file))
        return;
    QStringList lines;
    try {
        lines = ReadLines(file);
    } catch (const std::exception&) {
        return;
    }
    for (int i = 0; i < lines.size(); ++i) {
        // Caught per line, so a line that throws does not keep the later ones from running. What
        // it had changed before is not undone.
        try {
            RunLine(*sheet, lines[i], i + 1);
        } catch (const std::exception& error) {
            Report(i + 1, error.what());
        }
    }
}

void TMSCInterpret::Report(int number, const QString& what) const
{
    ShowError("Čtení souboru " + GetName() + "\r" + "Chyba na řádku " + QString::number(number) + ": " + what);
}

// The first "=" splits the line, so later ones belong to the value. "Title.Text=A" sets Text of
// the element Title; a target without a dot is a property of the sheet if it has one of that name,
// and otherwise the name of a tool. Lines without "=" other than QUERYTEXTDLG are passed over
// without a report.
void TMSCInterpret::RunLine(TEntity& sheet, const QString& line, int number)
{
    const qsizetype equals = line.indexOf('=');
    if (equals < 0) {
        if (SameText(line.trimmed(), u"QUERYTEXTDLG"))
            AskForTexts(sheet);
        return;
    }
    const QString target = line.left(equals).trimmed();
    QString value = line.mid(equals + 1).trimmed();
    const ValueModifiers modifiers = TakeModifiers(value);

    TElement* object = &sheet;
    QString property = target;
    if (const qsizetype dot = target.indexOf('.'); dot >= 0) {
        const QString elementName = target.left(dot);
        object = sheet.FindElementName(elementName);
        property = target.mid(dot + 1);
        if (!object)
            return Report(number, "neznámý objekt (" + elementName + ")");
    } else if (!sheet.HasPropertyByName(target)) {
        // For a tool the value is a command line with or without "!", and it must reach the
        // element that the tool is to work on.
        TElement* element = sheet.ExecuteCommandLineToElement(value);
        if (!element)
            return Report(number, "neznámý objekt (" + value + ")");
        if (!CreateAndExecuteTool(target, element))
            Report(number, "neznámá vlastnost (" + target + ")");
        return;
    }

    // TakeModifiers has removed the mark, so it is put back here; AskForTexts finds the text by it
    // later.
    const QString prefix = modifiers.variable ? "?:" : "";
    // Without "!" the value is taken literally, and a "LIST" modifier then has no effect.
    if (!modifiers.command)
        return SetFromText(*object, property, prefix + TakeFromApos(value), number);
    if (modifiers.list) {
        auto list = New<TStringListElement>();
        for (const QString& item : sheet.ExecuteCommandLineToList(value))
            list->AddString(item);
        if (!SetObjectPropByName(object, property, list.Get()))
            return Report(number, "neznámá vlastnost (" + property + ")");
        // An object property that does not keep the list lets it go with this scope.
        return;
    }
    // A reference takes the element that the command line reaches, such as the layer of a legend.
    if (GetPropType(object, GetPropIndex(object, property)) == tkClass) {
        // An element that is not reached ends the line here, so the property keeps its reference
        // instead of being set to null.
        TElement* reached = sheet.ExecuteCommandLineToElement(value);
        if (!reached)
            return Report(number, "neznámý objekt (" + value + ")");
        if (!SetObjectPropByName(object, property, reached))
            Report(number, "neznámá vlastnost (" + property + ")");
        return;
    }
    SetFromText(*object, property, prefix + sheet.ExecuteCommandLine(value), number);
}

// A published property gets the text converted by TemplateValue, and no result means that the text
// was refused. For an unpublished name the plain text goes to SetPropertyByName, whose false is
// reported as an unknown property.
void TMSCInterpret::SetFromText(TElement& object, const QString& property, const QString& text, int number) const
{
    const PropertyInfo* published = object.Class().FindProperty(property);
    const std::optional<Value> taken = published ? TemplateValue(*published, text) : Value(text);
    if (!taken)
        return Report(number, "Chyba nastavení " + property + " <- " + text);
    if (!object.SetPropertyByName(property, *taken))
        Report(number, "neznámá vlastnost (" + property + ")");
}

void TMSCInterpret::AskForTexts(TEntity& sheet)
{
    const auto texts = New<TOwnerEntity>();
    for (TText* text : sheet.ElementsOf<TText>()) {
        if (const std::optional<QString> wording = VariableDefault(text->GetText())) {
            // The mark goes before the dialog opens: "?:Praha" becomes "Praha". If the user
            // cancels, the text therefore keeps its default without the mark.
            text->SetText(*wording);
            texts->AddElement(text);
        }
    }
    if (texts->NoElements())
        return;
    const auto dialog = New<TVarTextDialog>();
    dialog->SetInput(texts);
    dialog->DoIt();
    // The list only lent the sheet's texts to the dialog, so it is emptied before it goes out of
    // scope.
    texts->Clear();
}

// Variable texts.

Tf_AskForText::Tf_AskForText() : Grid(new QTableWidget(kFewTexts, 2))
{
    setWindowTitle("Nastavení proměnných textů");
    Grid->setObjectName("Grid");
    Grid->setHorizontalHeaderLabels({"Název", "Text"});
    Grid->verticalHeader()->hide();
    // Qt emits customContextMenuRequested only under this policy.
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Grid, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
        QMenu menu;
        menu.addAction("Nastavení písma", [this] {
            bool chosen = false;
            const QFont font = QFontDialog::getFont(&chosen, Grid->font(), this);
            if (chosen)
                Grid->setFont(font);
        });
        // A scroll area gives the position in its viewport's coordinates, hence the mapping
        // through the viewport and not the grid.
        menu.exec(Grid->viewport()->mapToGlobal(at));
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Grid);
    layout->addLayout(AcceptRejectRow(*this, "Potvrzení", "OKBtn", "CancelBtn"));
    resize(500, 320);
}

void Tf_AskForText::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The text column takes what the name column leaves, and at least 50: a width of 500 with
    // names at 100 gives 400.
    Grid->setColumnWidth(1, std::max(width() - Grid->columnWidth(0), 50));
}

KIB_PUBLISH(TVarTextDialog, "T_vartxt")
{
    p.Computed("Texts", &Self::GetTexts).Public();
    p.Computed("TextCount", &Self::TextCount).Public();
}

int TVarTextDialog::TextCount() const
{
    return GetTexts() ? GetTexts()->Count() : 0;
}

// Null for a missing input, an index out of range or an element that is no TText. The accessors
// below rely on it: they read such a row as empty and ignore a write to it.
TText* TVarTextDialog::GetText(int index) const
{
    return GetTexts() && index >= 0 && index < TextCount() ? As<TText>(GetTexts()->Get(index)) : nullptr;
}

QString TVarTextDialog::GetTextName(int index) const
{
    TText* text = GetText(index);
    return text ? text->GetName() : QString();
}

QString TVarTextDialog::GetTextString(int index) const
{
    TText* text = GetText(index);
    return text ? text->GetText() : QString();
}

void TVarTextDialog::SetTextString(int index, const QString& value)
{
    if (TText* text = GetText(index))
        text->SetText(value);
}

// Row i stands for text i both when the grid is filled and when it is read back, so the input must
// keep its order while the dialog is open.
void TVarTextDialog::DoIt()
{
    const int count = TextCount();
    if (count == 0)
        return;
    Tf_AskForText form;
    if (count > kFewTexts)
        form.Grid->setRowCount(count);
    for (int i = 0; i < count; ++i) {
        auto* name = new QTableWidgetItem(GetTextName(i));
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        form.Grid->setItem(i, 0, name);
        form.Grid->setItem(i, 1, new QTableWidgetItem(GetTextString(i)));
    }
    if (RunModal(form) != QDialog::Accepted)
        return;
    // The table returns null for a cell without an item, which counts as an empty wording.
    for (int i = 0; i < count; ++i)
        SetTextString(i, form.Grid->item(i, 1) ? form.Grid->item(i, 1)->text() : QString());
}

// Text blocks.

TD_txtblkForm::TD_txtblkForm() : ListBox(new QPlainTextEdit)
{
    ListBox->setObjectName("ListBox");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ListBox);
    layout->addLayout(AcceptRejectRow(*this, "OK", "OKBtn", "CancelBtn"));
}

KIB_PUBLISH(TD_TxtBlkTool, "D_txtblk") {}

void TD_TxtBlkTool::DoIt()
{
    auto* block = As<TTextBlock>(GetInput());
    if (!block)
        return;
    TD_txtblkForm form;
    form.setWindowTitle(block->GetName());
    form.ListBox->setPlainText(block->LineTexts().join('\n'));
    if (RunModal(form) != QDialog::Accepted)
        return;
    // Sorting is turned off first, so that the lines stay in the order in which they were typed. A
    // confirmed edit leaves the block unsorted.
    block->SetSorted(false);
    // An emptied editor gives one empty line, not none, because split keeps empty parts.
    block->SetLineTexts(form.ListBox->toPlainText().split('\n'));
}

} // namespace kib
