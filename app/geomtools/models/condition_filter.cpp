/*
 * Lets the user fill a grid of attribute values, turns it into a condition text and reads a layer
 * through that condition. The values travel from the stored model into the grid, on acceptance
 * back into a new model, and from the refilled grid into FCondition, which CreateData hands to the
 * layer reader. The model holds one string list per attribute, with equal indexes forming one
 * alternative, and one further list for window geometry and column widths. Grid row 0 carries the
 * attribute names, so alternatives start at row 1. The methods that touch the grid work only while
 * DoIt has the form open.
 */
#include "app/geomtools/models/condition_filter.h"

#include "geo/layers/model_script.h"
#include "kernel/model_file/loader.h"
#include "kernel/model_file/saver.h"
#include "kernel/reflection/publisher.h"
#include "kernel/values/list_elements.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/widgets/modal.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>
#include <QToolBar>

namespace kib {

namespace {

// Names the list that keeps the window layout. ColumnNames leaves it out, so it never becomes a
// grid column or part of the condition.
const QString kSize = "@_SIZE";

// A table cell that was never filled has no item at all; it reads as empty text, the same as one
// that was cleared.
QString Cell(const QTableWidget& grid, int row, int column)
{
    const QTableWidgetItem* item = grid.item(row, column);
    return item ? item->text() : QString();
}

// Decides whether a value goes into the condition bare: "12" and "-5" do, while "1.5", an empty
// text and a number beyond 64 bits do not and get quotes.
bool IsInteger(const QString& value)
{
    bool ok = false;
    value.toLongLong(&ok);
    return ok;
}

} // namespace

TConditionFilterForm::TConditionFilterForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Podmínka pro čtení vrstvy");
    auto* layout = new QVBoxLayout(this);
    auto* tools = new QToolBar(this);
    const std::pair<const char*, const char*> buttons[] = {
        {"b_New", "Vytvoření nové kontroly"},
        {"b_Open", "Načtení existující kontroly ze souboru"},
        {"b_Save", "Uložení aktuální kontroly do aktuálního souboru"},
        {"b_SaveAs", "Uložení kontroly pod novým názvem"}};
    for (const auto& [name, hint] : buttons) {
        QAction* action = tools->addAction(QString(name).mid(2));
        action->setObjectName(name);
        action->setToolTip(hint);
    }
    layout->addWidget(tools);
    auto* panels = new QHBoxLayout;
    panels->addWidget(new QLabel("AND", this));
    panels->addStretch();
    panels->addWidget(new QLabel("OR", this));
    layout->addLayout(panels);

    // Two rows to begin with: the names and one blank alternative. The columns come later, from
    // FillProperties.
    SG = new QTableWidget(2, 0, this);
    SG->setObjectName("SG");
    // Dragging a row header changes only the order on screen. Cells are read by logical row, so
    // the order in the condition stays as it was.
    SG->verticalHeader()->setSectionsMovable(true);
    SG->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    SG->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* menu = new QMenu(this);
    menu->addAction("Vyhodit řádek");
    connect(SG, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& at) { menu->popup(SG->viewport()->mapToGlobal(at)); });
    SG->installEventFilter(this);
    layout->addWidget(SG);

    auto* box = new QDialogButtonBox(this);
    box->addButton("OK", QDialogButtonBox::AcceptRole);
    box->addButton("Storno", QDialogButtonBox::RejectRole);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);
    connect(SG, &QTableWidget::cellChanged, this, [this] { Modified = true; });
}

// The filter sees the key before the table does, and the event is passed on, so the table still
// handles it with the new row in place.
bool TConditionFilterForm::eventFilter(QObject* watched, QEvent* event)
{
    // Enter or Down on the last row opens a new one, as a form of alternatives grows.
    if (watched == SG && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) &&
            SG->currentRow() == SG->rowCount() - 1)
            SG->setRowCount(SG->rowCount() + 1);
    }
    return QDialog::eventFilter(watched, event);
}

// A refusal returns before QDialog::accept, so the form stays open with its contents and the user
// can correct the value.
void TConditionFilterForm::accept()
{
    // The condition has no escape for a quote: a value with one would change what it says.
    if (Tool) {
        if (const QString refused = Tool->RefusedValue(); !refused.isEmpty())
            return ShowMessage("Hodnota " + refused + " obsahuje apostrof, který podmínka nemůže nést.");
    }
    QDialog::accept();
}

KIB_PUBLISH(TConditionFilterDialog, "t_ConditionFilter")
{
    p.Field("FilterProperties", &Self::FFilterProperties);
    p.Field("LayerDescription", &Self::FLayerDescription);
    p.Field("DataDirectory", &Self::FDataDirectory);
    p.Field("Condition", &Self::FCondition);
    p.Property("Data", &Self::GetData, &Self::SetData).NotStored();
    p.Field("DataIndex", &Self::FDataIndex);
    p.Field("FileName", &Self::FFileName);
    p.Property("Model", &Self::GetModel, &Self::SetModel).NotStored().Public();
}

QString TConditionFilterDialog::GetDefaultFileName() const
{
    return WithTrailingSeparator(ProgramFolder()) + "ConditionFilter.zrn";
}

// Form points to a local object, so it has to be null again on each way out. The model is saved
// before the layer is read: if reading fails, the grid that the user filled is still there next
// time. Cancelling leaves both the file and the output alone.
void TConditionFilterDialog::DoIt()
{
    PrepareModel();
    TConditionFilterForm form;
    Form = &form;
    form.Tool = this;
    FillProperties();
    if (RunModal(form) == QDialog::Accepted) {
        AcceptModel();
        SaveModel();
        try {
            CreateData();
        } catch (const Error& error) {
            ShowMessage(error.Text());
            Form = nullptr;
            return;
        }
        InsertDataToOutput();
    }
    Form = nullptr;
}

// The model's name is the attribute list it was made for. A stored grid is used only if that name
// equals FFilterProperties apart from case; for another list the values would stand under the
// wrong columns, so an empty model is made.
void TConditionFilterDialog::PrepareModel()
{
    Owned<TElement> loaded = FileExists(GetDefaultFileName()) ? kib::Load(GetDefaultFileName()) : nullptr;
    auto* model = As<TOwnerEntity>(loaded.Get());
    if (model && model->GetName().compare(FFilterProperties, Qt::CaseInsensitive) == 0) {
        SetModel(OwnedAs<TOwnerEntity>(std::move(loaded)).Release());
        return;
    }
    CreateModelByProperties();
}

// "KOD, NAZ" gives the lists KOD, NAZ and @_SIZE, all without values. A blank property text gives
// @_SIZE alone, since splitting it would still yield one nameless part.
void TConditionFilterDialog::CreateModelByProperties()
{
    auto model = New<TOwnerEntity>();
    model->SetName(FFilterProperties);
    if (!FFilterProperties.trimmed().isEmpty()) {
        for (const QString& part : FFilterProperties.split(','))
            model->AddNamed<TStringListElement>(part.trimmed());
    }
    // The layout list goes in last because FillProperties takes the number of rows from the first
    // list, which has to be an attribute.
    model->AddNamed<TStringListElement>(kSize);
    SetModel(model.Release());
}

QStringList TConditionFilterDialog::ColumnNames() const
{
    QStringList names;
    if (FModel) {
        for (TStringListElement* list : FModel->ElementsOf<TStringListElement>()) {
            if (list->GetName() != kSize)
                names << list->GetName();
        }
    }
    return names;
}

// Called twice in a run: to show the stored model, and from AcceptModel to show the rows that were
// kept.
void TConditionFilterDialog::FillProperties()
{
    if (!Form || !FModel || FModel->NoElements())
        return;
    auto* size = As<TStringListElement>(FModel->FindElementName(kSize));
    if (size) {
        const QRect now = Form->geometry();
        const int left = size->GetIntegerByName("LEFT"), top = size->GetIntegerByName("TOP");
        const int width = size->GetIntegerByName("WIDTH"), height = size->GetIntegerByName("HEIGHT");
        // Each of the four numbers counts only when above nought; otherwise the form keeps its
        // present value, as with a new model that has no layout yet.
        Form->setGeometry(left > 0 ? left : now.x(), top > 0 ? top : now.y(), width > 0 ? width : now.width(),
                          height > 0 ? height : now.height());
    }
    const QStringList names = ColumnNames();
    QTableWidget& grid = *Form->SG;
    grid.setColumnCount(int(names.size()));
    grid.setHorizontalHeaderLabels(names);
    const auto columns = FModel->ElementsOf<TStringListElement>();
    // One row more than there are values, for the names: three alternatives make four rows. With
    // no values the row count is left as it is.
    if (!columns.empty() && columns.front()->GetName() != kSize && columns.front()->Count() > 0)
        grid.setRowCount(columns.front()->Count() + 1);
    for (int c = 0; c < names.size(); ++c) {
        auto* list = As<TStringListElement>(FModel->FindElementName(names[c]));
        grid.setItem(0, c, new QTableWidgetItem(names[c]));
        for (int r = 0; list && r < list->Count() && r + 1 < grid.rowCount(); ++r)
            grid.setItem(r + 1, c, new QTableWidgetItem(list->GetString(r)));
        if (const int width = size ? size->GetIntegerByName(names[c] + "_Width") : 0; width > 0)
            grid.setColumnWidth(c, width);
    }
    // Setting items fires cellChanged, which marks the form as modified, so the flag is cleared
    // after the last cell.
    Form->Modified = false;
}

// Rebuilds the model from the grid rather than editing it, then refills the grid so that
// GetCondition sees complete rows only. The order matters: the cells and widths are read before
// the grid is cut down.
void TConditionFilterDialog::AcceptModel()
{
    if (!Form)
        return;
    QTableWidget& grid = *Form->SG;
    std::vector<QStringList> rows;
    for (int r = 1; r < grid.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid.columnCount(); ++c)
            cells << Cell(grid, r, c);
        // One empty cell drops the whole row. This removes the blank row at the end and keeps all
        // attribute lists equally long, which the row count in FillProperties depends on.
        if (!cells.contains(QString()))
            rows.push_back(cells);
    }
    QList<int> widths;
    for (int c = 0; c < grid.columnCount(); ++c)
        widths << grid.columnWidth(c);
    CreateModelByProperties();
    if (FModel->NoElements())
        return;
    const QStringList names = ColumnNames();
    for (const QStringList& cells : rows) {
        for (int c = 0; c < names.size() && c < cells.size(); ++c)
            As<TStringListElement>(FModel->FindElementName(names[c]))->AddString(cells[c]);
    }
    auto* size = As<TStringListElement>(FModel->FindElementName(kSize));
    const QRect at = Form->geometry();
    size->SetIntegerByName("LEFT", at.x());
    size->SetIntegerByName("TOP", at.y());
    size->SetIntegerByName("WIDTH", at.width());
    size->SetIntegerByName("HEIGHT", at.height());
    for (int c = 0; c < names.size() && c < widths.size(); ++c)
        size->SetIntegerByName(names[c] + "_Width", widths[c]);
    // Needed when no row was complete: FillProperties leaves the row count alone for empty lists,
    // so a blank row would remain and enter the condition as a comparison with ''.
    grid.setRowCount(1);
    FillProperties();
    FCondition = GetCondition();
}

// Looks at incomplete rows too, although AcceptModel would drop them. The first value found is
// returned for the message.
QString TConditionFilterDialog::RefusedValue() const
{
    if (!Form)
        return {};
    const QTableWidget& grid = *Form->SG;
    for (int r = 1; r < grid.rowCount(); ++r) {
        for (int c = 0; c < grid.columnCount(); ++c) {
            if (Cell(grid, r, c).contains('\''))
                return Cell(grid, r, c);
        }
    }
    return {};
}

// Does no filtering of its own and takes the names from row 0, so the grid must have been refilled
// first. For the rows 1, x and 2, y under KOD and NAZ, the second pass appends
// OR((KOD=2)AND(NAZ='y')). Without alternatives only the prefix is left.
QString TConditionFilterDialog::GetCondition() const
{
    QString condition = "@CONDITION=";
    if (!Form)
        return condition;
    const QTableWidget& grid = *Form->SG;
    for (int r = 1; r < grid.rowCount(); ++r) {
        condition += r == 1 ? "(" : "OR(";
        for (int c = 0; c < grid.columnCount(); ++c) {
            const QString value = Cell(grid, r, c);
            condition += c == 0 ? "(" : "AND(";
            condition += Cell(grid, 0, c) + "=" + (IsInteger(value) ? value : "'" + value + "'") + ")";
        }
        condition += ")";
    }
    return condition;
}

void TConditionFilterDialog::SaveModel()
{
    if (FModel)
        kib::SaveModel(*FModel, GetDefaultFileName());
}

// Builds a script for a single layer with the condition attached, then runs it through the model
// reader. FCondition must be up to date by then, which AcceptModel sees to.
void TConditionFilterDialog::CreateData()
{
    Owned<TModelScriptCreator> creator = New<TModelScriptCreator>();
    creator->FDirectory = FDataDirectory;
    creator->AddLayerItem(FLayerDescription);
    creator->AddLayerProperty(FCondition);
    creator->DoIt();
    Owned<TModelScript> script = OwnedAs<TModelScript>(creator->TakeOutput());
    Owned<TModelByScriptCreator> reader = New<TModelByScriptCreator>();
    reader->SetInput(script);
    reader->SetCompatibility30(true);
    reader->DoIt();
    SetData(reader->TakeOutput().Release());
}

void TConditionFilterDialog::InsertDataToOutput()
{
    auto* output = As<TEntity>(GetOutput());
    if (!output || !FData)
        return;
    // The position has to exist already: with three elements the last index is 2, so a DataIndex
    // of 2 inserts there and 3 appends. An empty output also gets the data appended.
    if (!output->NoElements() && output->GetLastIndex() >= FDataIndex)
        output->InsertElement(FDataIndex, FData);
    else
        output->AddElement(FData);
}

} // namespace kib
