/*
 * Builds the find and replace dialog and keeps its controls consistent with each other. The
 * constructor lays the controls out, sets the defaults and connects the signals; from then on,
 * changes of the search text, the replace choice or the regular expression option lead to
 * UpdateControls. Both confirming buttons pass through Confirm, which records the search text
 * before it closes the dialog with their result.
 */
#include "scripteditor/search/find_dialog.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>

namespace kib {

namespace {

// Adding a control to the layout makes the box its parent. Radio buttons exclude each other within
// one parent, so each pair of choices needs a box of its own.
QGroupBox* Group(const QString& title, std::initializer_list<QWidget*> controls)
{
    auto* group = new QGroupBox(title);
    auto* layout = new QVBoxLayout(group);
    for (QWidget* control : controls)
        layout->addWidget(control);
    return group;
}

} // namespace

TSyntaxFindDialog::TSyntaxFindDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Find or replace text");
    setMinimumWidth(360);
    LayOut();
    for (QComboBox* box : {FindTextComboBox, NewTextComboBox}) {
        box->setEditable(true);
        // Must follow setEditable, which creates the line edit and its default completer.
        box->setCompleter(nullptr);
        box->setInsertPolicy(QComboBox::NoInsert);
    }
    for (QRadioButton* choice : {SearchRadioButton, ForwardRadioButton, GlobalRadioButton, HomeRadioButton})
        choice->setChecked(true);
    CompressCheckBox->setToolTip("Treat continous space characters as one space");
    OKButton->setDefault(true);

    connect(FindTextComboBox, &QComboBox::editTextChanged, this, &TSyntaxFindDialog::UpdateControls);
    connect(ReplaceRadioButton, &QRadioButton::toggled, this, &TSyntaxFindDialog::UpdateControls);
    connect(RECheckBox, &QCheckBox::toggled, this, &TSyntaxFindDialog::UpdateControls);
    connect(OKButton, &QPushButton::clicked, this, [this] { Confirm(Accepted); });
    connect(AllButton, &QPushButton::clicked, this, [this] { Confirm(kYesToAll); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // The defaults were set before the signals were connected, so the first state has to be worked
    // out here. With an empty search text, OK starts disabled.
    UpdateControls();
}

void TSyntaxFindDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FindTextComboBox->setFocus();
    FindTextComboBox->lineEdit()->selectAll();
}

void TSyntaxFindDialog::LayOut()
{
    // The grid has no parent yet; its boxes become children of the dialog when the form takes the
    // grid in.
    auto* groups = new QGridLayout;
    groups->addWidget(Group(" Options: ", {CaseCheckBox, WholeWordCheckBox, NonSpacingCheckBox,
                                           CompressCheckBox, RECheckBox, PromptCheckBox}),
                      0, 0, 2, 1);
    groups->addWidget(Group(" Operation: ", {SearchRadioButton, ReplaceRadioButton}), 0, 1);
    groups->addWidget(Group(" Direction: ", {ForwardRadioButton, BackwardRadioButton}), 1, 1);
    groups->addWidget(Group(" Scope: ", {GlobalRadioButton, SelectedRadioButton}), 2, 0);
    groups->addWidget(Group("Origin: ", {CursorRadioButton, HomeRadioButton}), 2, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {OKButton, AllButton, CancelButton})
        buttons->addWidget(button);

    auto* form = new QFormLayout(this);
    form->addRow("Text to find:", FindTextComboBox);
    form->addRow(Label2, NewTextComboBox);
    form->addRow(groups);
    form->addRow(buttons);
}

void TSyntaxFindDialog::UpdateControls()
{
    const bool replacing = ReplaceRadioButton->isChecked();
    for (auto* control : std::initializer_list<QWidget*>{Label2, NewTextComboBox, PromptCheckBox})
        control->setEnabled(replacing);
    // These options keep their check marks while disabled, but TextSearch counts a disabled option
    // as off. A regular expression therefore searches forward.
    for (auto* control : std::initializer_list<QWidget*>{CompressCheckBox, WholeWordCheckBox,
                                                         ForwardRadioButton, BackwardRadioButton})
        control->setEnabled(!RECheckBox->isChecked());
    OKButton->setEnabled(!FindTextComboBox->currentText().isEmpty());
    // Relies on the OK state set just above.
    AllButton->setEnabled(OKButton->isEnabled() && replacing);
}

void TSyntaxFindDialog::Confirm(int result)
{
    // Copied first, because removing the current item can change the edit text.
    const QString text = FindTextComboBox->currentText();
    // Moves a repeated text to the top instead of listing it twice: a, b becomes b, a after
    // confirming b. For a new text the index is -1 and nothing is removed.
    FindTextComboBox->removeItem(FindTextComboBox->findText(text));
    FindTextComboBox->insertItem(0, text);
    FindTextComboBox->setCurrentIndex(0);
    done(result);
}

} // namespace kib
