/*
 * Lets the user confirm or change the block's path and the settings beside it, and leaves the
 * answer in the dialog's properties. Form makes the window at its first use, so properties can be
 * set before DoIt shows anything. The backup settings and the control folder live in the widgets
 * alone, while the block name is copied into its field before the dialog runs and back after it.
 */
#include "app/exchange/cad/block_export_dialog.h"

#include "kernel/reflection/publisher.h"
#include "platform/widgets/controls.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QToolButton>

namespace kib {

TExportLHCDialog_Form::TExportLHCDialog_Form()
    : ed_BlockName(new QLineEdit), c_Backup(new QCheckBox("Zálohovat původní bloky")),
      ed_Backup(new QLineEdit), ed_ControlDirectory(new QLineEdit)
{
    setWindowTitle("Export do bloků");
    ed_BlockName->setObjectName("ed_BlockName");
    c_Backup->setObjectName("c_Backup");
    ed_Backup->setObjectName("ed_Backup");
    ed_ControlDirectory->setObjectName("ed_ControlDirectory");
    ed_BlockName->setMinimumWidth(360);
    auto* layout = new QFormLayout(Client);
    // The buttons "..." choose a folder, starting from the field's one if it exists.
    const auto row = [](QLineEdit* field, const char* buttonName) {
        QWidget* box = FolderRow(field);
        // The button is made inside FolderRow, so it is looked up by its type to get its name.
        if (auto* button = box->findChild<QToolButton*>())
            button->setObjectName(buttonName);
        return box;
    };
    layout->addRow("Blok :", row(ed_BlockName, "b_TEZ"));
    layout->addRow(c_Backup);
    layout->addRow("Koncovka:", ed_Backup);
    layout->addRow("Složka řídících souborů :", row(ed_ControlDirectory, "c_ControlDirectory"));
}

KIB_PUBLISH(TExportLHCDialog, "f_ExportLHC")
{
    p.Field("Directory", &Self::FDirectory);
    p.Field("BlockName", &Self::FBlockName);
    // Reading or setting this makes the form if there is none yet, since the check box holds the
    // value.
    p.Property(
        "Backup", [](Self& dialog) { return dialog.Form()->c_Backup->isChecked(); },
        [](Self& dialog, bool on) { dialog.Form()->c_Backup->setChecked(on); });
    p.Property(
        "BackupName", [](Self& dialog) { return dialog.Form()->ed_Backup->text(); },
        [](Self& dialog, const QString& text) { dialog.Form()->ed_Backup->setText(text); });
    p.Property(
        "ControlDirectory", [](Self& dialog) { return dialog.Form()->ed_ControlDirectory->text(); },
        [](Self& dialog, const QString& text) { dialog.Form()->ed_ControlDirectory->setText(text); });
}

void TExportLHCDialog::CreateForm()
{
    // The form must be set first, as the events are bound to it.
    SetForm(new TExportLHCDialog_Form);
    BindFormEvents();
}

TExportLHCDialog_Form* TExportLHCDialog::Form()
{
    if (!aForm())
        CreateForm();
    return static_cast<TExportLHCDialog_Form*>(aForm());
}

void TExportLHCDialog::DoIt()
{
    // The block is joined with the separator that the folder itself uses, so that the field shows one kind.
    if (!FDirectory.isEmpty()) {
        const bool separated = FDirectory.endsWith('\\') || FDirectory.endsWith('/');
        // A forward slash is used only if the folder has one and no backslash: "D:/data" and "B1"
        // give "D:/data/B1", while "D:\data" or a plain "data" gets a backslash.
        const QChar separator = FDirectory.contains('/') && !FDirectory.contains('\\') ? '/' : '\\';
        FBlockName = FDirectory + (separated ? QString() : QString(separator)) + FBlockName;
    }
    Form()->ed_BlockName->setText(FBlockName);
    Inherited::DoIt();
    // The text is taken from the field, with the user's changes. After a cancel the name is empty,
    // which the block exports take as no block.
    FBlockName = FResult == mrOk ? Form()->ed_BlockName->text() : QString();
}

} // namespace kib
