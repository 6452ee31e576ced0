/*
 * Builds an input dialog whose controls the caller sets up and reads directly, with odpoved
 * telling whether "Aplikuj" ended it.
 */
#include "platform/widgets/input_form.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLineEdit>

namespace kib {

TFdotazZad::TFdotazZad(QWidget* parent)
    : QDialog(parent), Label1(new QLabel), Label2(new QLabel), Label3(new QLabel), Label4(new QLabel),
      Edit1(new QLineEdit), Edit2(new QLineEdit), CheckBox1(new QCheckBox)
{
    auto* buttons = new QDialogButtonBox;
    OKBtn = buttons->addButton("Aplikuj", QDialogButtonBox::AcceptRole);
    CancelBtn = buttons->addButton("Storno", QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // Set before accept(), so that whoever is told of the end of the dialog already sees it.
        odpoved = true;
        accept();
    });

    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(Label3, 0, 2);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(Edit2, 1, 1);
    grid->addWidget(Label4, 1, 2);
    grid->addWidget(CheckBox1, 2, 0, 1, 3);
    grid->addWidget(buttons, 3, 0, 1, 3);
    // The dialog starts on "Storno", so a stray Space cancels.
    CancelBtn->setFocus();
}

void TFdotazZad::showEvent(QShowEvent* event)
{
    // Without this, cancelling a second showing would still report the first one's yes.
    odpoved = false;
    QDialog::showEvent(event);
}

} // namespace kib
