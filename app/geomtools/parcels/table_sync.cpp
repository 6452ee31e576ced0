/*
 * Builds the shared window and tool base with which a dBase or Paradox table is synchronised with
 * the project's model. Typing or browsing a path opens the table, turns the indicator green and
 * puts the column names into the field choices. The Hobluj button then runs Check, counts the run
 * if it writes, and calls DoIt, so work starts only after the checks pass.
 * TSynchronize_Table_Model owns the form from Create to Destroy and shows it modally. MappedField
 * and MappedName turn a choice's text into access to a column, with an empty name meaning that
 * nothing is mapped.
 */
#include "app/geomtools/parcels/table_sync.h"

#include "kernel/global_settings.h"
#include "kernel/message.h"
#include "kernel/reflection/publisher.h"
#include "kernel/world.h"
#include "platform/core/code_page.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/dataset/table_error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace kib {

TableSyncForm::TableSyncForm(const QString& caption)
{
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    auto* tableRow = new QHBoxLayout;
    tableRow->addWidget(new QLabel("Tabulka:"));
    ed_Table = new QLineEdit;
    ed_Table->setObjectName("ed_Table");
    tableRow->addWidget(ed_Table, 1);
    b_Browse = new QPushButton("...");
    b_Browse->setObjectName("b_Browse");
    tableRow->addWidget(b_Browse);
    l_Indicator = new QLabel(QStringLiteral("°"));
    l_Indicator->setAlignment(Qt::AlignCenter);
    l_Indicator->setMinimumWidth(20);
    // A label doesn't paint its palette's window colour by itself; without this the red or green
    // of SetIndicator would not show.
    l_Indicator->setAutoFillBackground(true);
    tableRow->addWidget(l_Indicator);
    layout->addLayout(tableRow);

    groups_ = new QVBoxLayout;
    layout->addLayout(groups_);
    options_ = new QVBoxLayout;
    layout->addLayout(options_);

    cb_Protocol = new QCheckBox("Protokol");
    cb_Protocol->setObjectName("cb_Protocol");
    l_Error = new QLabel;
    l_Error->setStyleSheet("color: red");
    Gauge = new QProgressBar;
    Gauge->setValue(0);
    b_Hobluj = new QPushButton("Hobluj!");
    b_Hobluj->setObjectName("b_Hobluj");
    b_Close = new QPushButton("Zavřít");
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(cb_Protocol);
    bottom->addWidget(l_Error, 1);
    bottom->addWidget(b_Hobluj);
    bottom->addWidget(b_Close);
    layout->addWidget(Gauge);
    layout->addLayout(bottom);
    SetIndicator(false);

    // This fires on each edit, also when the browse button sets the text, so the table is tried
    // again with every character typed.
    connect(ed_Table, &QLineEdit::textChanged, this, [this] { OpenTable(); });
    connect(b_Browse, &QPushButton::clicked, this, [this] {
        if (const auto chosen = ChooseFileToOpen("Tabulka", "DB tabulky|*.DBF;*.DB", ed_Table->text()))
            ed_Table->setText(*chosen);
    });
    connect(cb_Protocol, &QCheckBox::toggled, this, [this](bool on) { protocol_ = on; });
    connect(b_Hobluj, &QPushButton::clicked, this, [this] { Hobluj(); });
    connect(b_Close, &QPushButton::clicked, this, [this] { done(mrCancel); close(); });
}

void TableSyncForm::SetProtocol(bool protocol)
{
    cb_Protocol->setChecked(protocol);
    // Set directly as well, because toggled is not emitted when the box already has the wanted
    // state.
    protocol_ = protocol;
}

QGridLayout* TableSyncForm::AddGroup(const QString& heading)
{
    auto* title = new QLabel(heading);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    groups_->addWidget(title);
    auto* grid = new QGridLayout;
    groups_->addLayout(grid);
    return grid;
}

QComboBox* TableSyncForm::AddFieldChoice(QGridLayout& layout, const QString& caption, const QString& colour)
{
    // An empty grid already reports one row, so the first choice lands in row 1, the next in row
    // 2, and row 0 stays empty.
    const int row = layout.rowCount();
    auto* label = new QLabel(caption);
    if (!colour.isEmpty())
        label->setStyleSheet("color: " + colour);
    auto* choice = new QComboBox;
    choice->setEditable(true);
    choice->setMinimumWidth(160);
    choice->addItems(fieldList_);
    choice->setCurrentIndex(-1);
    label->setBuddy(choice);
    layout.addWidget(label, row, 0);
    layout.addWidget(choice, row, 1);
    choices_.push_back(choice);
    return choice;
}

void TableSyncForm::SetIndicator(bool open)
{
    QPalette palette = l_Indicator->palette();
    palette.setColor(QPalette::Window, open ? QColor(Qt::green) : QColor(Qt::red));
    l_Indicator->setPalette(palette);
}

void TableSyncForm::OpenTable()
{
    SetIndicator(false);
    const QString path = ResolvePath(ed_Table->text().trimmed());
    if (ed_Table->text().trimmed().isEmpty() || !FileExists(path))
        return;
    table_.Close();
    try {
        table_.SetFile(path);
        // The form's own handle only reads the table; rows can't be changed through it.
        table_.SetReadOnly(true);
        table_.Open();
    } catch (const TableError&) {
        // A file that exists but is no readable table leaves the indicator red without a message,
        // since the path may still be half typed; Check tells the user later.
        table_.Close();
        return;
    }
    if (!table_.Active())
        return;
    SetIndicator(true);
    FillFieldList();
}

void TableSyncForm::FillFieldList()
{
    table_.First();
    fieldList_.clear();
    for (const FieldDef& column : table_.Schema().columns)
        fieldList_.append(column.name);
    for (QComboBox* choice : choices_) {
        // Clearing the choice also wipes its edit text, so a mapping made by hand or for an
        // earlier table is saved here and put back below, even if the new table has no such
        // column. RequireColumns catches that case.
        const QString kept = choice->currentText();
        choice->clear();
        choice->addItems(fieldList_);
        // Adding items to an empty choice selects the first one, which would map an untouched
        // attribute to the first column. This must come before the text is restored, as it clears
        // the edit text.
        choice->setCurrentIndex(-1);
        choice->setEditText(kept);
    }
}

bool TableSyncForm::Check()
{
    if (table_.Active())
        return true;
    ::kib::ShowError("DB Tabulka není nastavena nebo nejde otevřít ... Další pokus !");
    ed_Table->setFocus();
    return false;
}

bool TableSyncForm::RequireField(QComboBox* choice, const QString& what)
{
    if (!MappedName(choice).isEmpty())
        return true;
    ::kib::ShowError(what + kRequiredSuffix);
    choice->setFocus();
    return false;
}

// Passes over empty choices, since they leave their attribute unmapped, and stops at the first
// named column that the table lacks, with the focus on its choice.
bool TableSyncForm::RequireColumns(std::initializer_list<QComboBox*> choices)
{
    for (QComboBox* choice : choices) {
        const QString name = MappedName(choice);
        if (name.isEmpty() || table_.FindField(name))
            continue;
        ::kib::ShowError("Položka " + name + " v tabulce " + QFileInfo(table_.TableName()).fileName() +
                         " není ... znova!");
        choice->setFocus();
        return false;
    }
    return true;
}

void TableSyncForm::Hobluj()
{
    if (!Check())
        return;
    if (Writes())
        ++writings_;
    DoIt();
}

void TableSyncForm::LineAlways(const QString& text) const
{
    PostProtocolLine(text);
    LetMessagesRun();
}

void TableSyncForm::Line(const QString& text) const
{
    if (protocol_)
        LineAlways(text);
}

// Inside the class this name hides the function of the namespace, so message boxes are raised with
// the qualified ::kib::ShowError, while a plain call only sets the red label.
void TableSyncForm::ShowError(const QString& text)
{
    l_Error->setText(text);
}

// Takes the row number from the table's current position, so call it before moving to another row.
// The line is written even when the protocol is switched off.
void TableSyncForm::TellRowError(const QString& error)
{
    const QString text = QString("Řádek %1 tabulky: %2").arg(table_.RecNo()).arg(error);
    LineAlways(text);
    ::kib::ShowError(text);
}

KIB_PUBLISH(TSynchronize_Table_Model, "t_Synchronize_TABLE_Model")
{
    p.Field("TableName", &Self::FTableName);
    p.Field("ErrorsToProtocol", &Self::FErrorsToProtocol);
    p.Computed("Writings", &Self::Writings).Public();
}

void TSynchronize_Table_Model::Create()
{
    TTool::Create();
    form_ = CreateForm();
    if (form_)
        form_->SetTool(this);
}

void TSynchronize_Table_Model::Destroy()
{
    delete form_.data();
    TTool::Destroy();
}

void TSynchronize_Table_Model::ShowForm()
{
    if (!form_)
        return;
    // The published setting replaces whatever the check box held from the last showing, and the
    // count of writing runs starts again from zero.
    form_->SetProtocol(FErrorsToProtocol);
    form_->ClearWritings();
    form_->ShowModal();
}

TEntity* ProjectData(TElement& tool)
{
    TEntity* model = WorldOfOrScoped(&tool).GetObjectModel();
    return model ? As<TEntity>(model->FindElementName("DATA")) : nullptr;
}

// With an empty name both members stay null, and the text methods then return an empty string, the
// same as for an empty value.
MappedField::MappedField(Dataset& table, const QString& name)
{
    if (!name.isEmpty()) {
        field_ = table.FieldByName(name);
        table_ = &table;
    }
}

QString MappedField::Text() const
{
    return field_ ? field_.AsString() : QString();
}

QString MappedField::ShownText() const
{
    if (!field_)
        return {};
    const CodePage stored = table_->Schema().codePage;
    const QString text = field_.AsString();
    // Without transliteration the bytes are shown as they stand, read in the program's code page.
    if (!field_.Def().IsText() || DBTransLiterate || stored == CodePage::Windows1250)
        return text;
    // Turns the text back into its stored bytes and reads those as Windows-1250. In a table stored
    // in code page 852, for example, č is byte 9F, which is shown as ź.
    return Decode(Encode(text, stored), CodePage::Windows1250);
}

// A missing choice and one holding only spaces both count as not mapped.
QString MappedName(const QComboBox* choice)
{
    return choice ? choice->currentText().trimmed() : QString();
}

} // namespace kib
