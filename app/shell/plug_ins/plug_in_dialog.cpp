/*
 * Lets the user edit the world's list of plug-ins. The dialog works on that list itself, not on a
 * copy, and a row number in the widget serves as the index into it. Add and Remove change the
 * list, then Store rebuilds the rows and writes the file, so closing the dialog has nothing left
 * to save.
 */
#include "app/shell/plug_ins/plug_in_dialog.h"

#include "app/shell/plug_ins/plug_ins.h"
#include "platform/core/error.h"
#include "platform/core/file_version.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/widgets/controls.h"

#include <QDialogButtonBox>
#include <QListWidget>

namespace kib {

TPlugInDialog::TPlugInDialog(TWorld& world, QWidget* parent)
    : QDialog(parent), SL(&PlugInList(world)), List(new QListWidget)
{
    setWindowTitle("Plug-Ins");
    resize(460, 300);
    auto* buttons = new QDialogButtonBox;
    connect(buttons->addButton("Přidat", QDialogButtonBox::ActionRole), &QPushButton::clicked, this,
            &TPlugInDialog::Add);
    connect(buttons->addButton("Odebrat", QDialogButtonBox::ActionRole), &QPushButton::clicked, this,
            &TPlugInDialog::Remove);
    connect(buttons->addButton("Zavřít", QDialogButtonBox::AcceptRole), &QPushButton::clicked, this,
            &QDialog::accept);

    QLabel* path = PlainLabel();
    connect(List, &QListWidget::currentRowChanged, path, [this, path](int row) {
        // The row is -1 when nothing is current, and the label is then emptied.
        path->setText(row >= 0 && row < SL->Count() ? SL->GetString(row) : QString());
    });
    auto* column = new QVBoxLayout(this);
    column->addWidget(List);
    column->addWidget(path);
    column->addWidget(buttons);
    Fill();
}

void TPlugInDialog::Fill()
{
    List->clear();
    for (const TElement* entry : SL->Elements())
        List->addItem(entry->GetName());
}

void TPlugInDialog::Store()
{
    // The rows are rebuilt before writing: if the file cannot be written, the change still holds
    // in the world's list and on the screen.
    Fill();
    try {
        SavePlugInList(*SL);
    } catch (const Error& error) {
        ShowError(error.Text());
    }
}

void TPlugInDialog::Add()
{
    const auto path = ChooseFileToOpen({}, "ZARNO Plug-In (*.BPL)|*.BPL;*.so");
    if (!path)
        return;
    if (!FileExists(*path)) {
        ShowMessage(*path + " .. ňák ho nemůžu najít nebo co");
        return;
    }
    const QString description = TFileVersion(*path).FileDescription();
    // A library without a description is listed by its file name, for example "Tools.so".
    SL->AddNameString(description.isEmpty() ? ExtractFileName(*path) : description, *path);
    Store();
    // Loaded only after it is listed and saved. A library that is refused stays in the list and is
    // tried again at the next start.
    LoadPlugIn(*path);
}

void TPlugInDialog::Remove()
{
    if (List->currentRow() < 0)
        return;
    // Only the entry goes. LoadPlugIn keeps libraries in memory, so the classes of this one remain
    // until the program ends.
    SL->FreeElementIndex(List->currentRow());
    ShowMessage("Odebrání modulu se projeví až po restartu programu");
    Store();
}

} // namespace kib
