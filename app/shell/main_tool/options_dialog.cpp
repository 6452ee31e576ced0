/*
 * Shows a handful of the program's options in a modal form and hands them back on request. The
 * constructor copies the values into the widgets and keeps no reference to the options; LayOut
 * then arranges the widgets. Closing with OK changes no option by itself: the edits reach a
 * TOptions only when the caller passes one to StoreTo.
 */
#include "app/shell/main_tool/options_dialog.h"

#include "app/shell/dialogs/project_intro_dialog.h"
#include "app/shell/main_tool/options.h"
#include "kernel/global_settings.h"
#include "kernel/text/path_utils.h"
#include "platform/widgets/controls.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>

namespace kib {

namespace {
constexpr int kLongestAutoSaveInterval = 180;
}

TF_Options::TF_Options(const TOptions& options, QWidget* parent)
    : QDialog(parent), ed_Script(new QLineEdit(options.FScriptDirectory)),
      ed_Service(new QLineEdit(options.GetServiceDirectory())),
      ed_Project(new QLineEdit(options.GetProjectDirectory())),
      c_DontViewDialog(new QCheckBox("Nezobrazovat úvodní dialog projektů")),
      c_OpenLastProject(new QCheckBox("Otevírat poslední projekt")),
      cb_AutoSave(new QCheckBox("Automatické ukládání projektu")), ed_AutoSaveInterval(new QSpinBox)
{
    setWindowTitle("Možnosti");
    c_DontViewDialog->setChecked(options.FDontViewProjectIntroDialog);
    c_OpenLastProject->setChecked(options.FAutoOpenLastProject);
    LinkIntroChoices(*c_OpenLastProject, *c_DontViewDialog);

    cb_AutoSave->setChecked(options.FAutoSave);
    // The range comes before the value, since a spin box clamps what it is given to its present
    // range. A stored 0 therefore shows as 1.
    ed_AutoSaveInterval->setRange(1, kLongestAutoSaveInterval);
    // A longer interval is not cut down to the limit: for 500 the box stays at its minimum of 1,
    // where setValue would have made it 180.
    if (options.FAutoSaveInterval <= kLongestAutoSaveInterval)
        ed_AutoSaveInterval->setValue(options.FAutoSaveInterval);
    // Set by hand for the start, because toggled reports only later changes.
    ed_AutoSaveInterval->setEnabled(options.FAutoSave);
    connect(cb_AutoSave, &QCheckBox::toggled, ed_AutoSaveInterval, &QWidget::setEnabled);
    LayOut();
}

void TF_Options::LayOut()
{
    // For information only: the field is disabled, no member points to it and StoreTo does not
    // read it.
    auto* programFolder = new QLineEdit(ExecPath() + "::(" + RootDirectory + ")");
    programFolder->setEnabled(false);
    programFolder->setMinimumWidth(360);
    auto* folders = new QGroupBox("Adresáře neboli složky:");
    auto* folderRows = new QFormLayout(folders);
    folderRows->addRow("Spouštěcí:", programFolder);
    folderRows->addRow("Skripty:", ed_Script);
    folderRows->addRow("Značky:", FolderRow(ed_Service));
    folderRows->addRow("Projekty:", FolderRow(ed_Project));

    auto* buttons = new QDialogButtonBox;
    buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    buttons->addButton("Storno", QDialogButtonBox::RejectRole);
    // The role given to each button decides which of these two signals it raises, whatever its
    // label says.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The widgets were made without a parent. Adding them to a layout installed on the dialog or
    // on the group gives them one, which also destroys them.
    auto* rows = new QFormLayout(this);
    rows->addRow(folders);
    rows->addRow(c_DontViewDialog);
    rows->addRow(c_OpenLastProject);
    rows->addRow(cb_AutoSave);
    rows->addRow("Interval (min):", ed_AutoSaveInterval);
    rows->addRow(buttons);
}

void TF_Options::StoreTo(TOptions& options) const
{
    options.FScriptDirectory = ed_Script->text();
    // Both folders go through their setters, which also update PathOfLibraries and make the
    // project folder absolute. Assigning the text directly would skip that.
    options.SetServiceDirectory(ed_Service->text());
    options.SetProjectDirectory(ed_Project->text());
    options.FDontViewProjectIntroDialog = c_DontViewDialog->isChecked();
    options.FAutoOpenLastProject = c_OpenLastProject->isChecked();
    options.FAutoSave = cb_AutoSave->isChecked();
    // Stored even while automatic saving is off, so the number is there when it is switched on
    // again.
    options.FAutoSaveInterval = ed_AutoSaveInterval->value();
}

} // namespace kib
