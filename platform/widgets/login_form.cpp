/*
 * Asks for a user name, a password and an alias in a dialog that starts with the offered values,
 * and returns them only if vybrano was set when the dialog was accepted.
 */
#include "platform/widgets/login_form.h"

#include "platform/widgets/modal.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

namespace kib {

TFVybBase::TFVybBase(QWidget* parent)
    : QDialog(parent), EUserName(new QLineEdit), EPassword(new QLineEdit), EAlias(new QLineEdit)
{
    setWindowTitle("Vyběr database LHP :");
    EPassword->setEchoMode(QLineEdit::Password);

    auto* buttons = new QDialogButtonBox;
    ButOK = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    ButStorno = buttons->addButton("Storno", QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Tied to the dialog's signal and not to the button, so an accept() called from code counts
    // too.
    connect(this, &QDialog::accepted, this, [this] { vybrano = true; });

    auto* form = new QFormLayout(this);
    form->addRow("USER NAME :", EUserName);
    form->addRow("PASSWORD :", EPassword);
    form->addRow("ALIAS :", EAlias);
    form->addRow(buttons);
}

void TFVybBase::showEvent(QShowEvent* event)
{
    vybrano = false;
    QDialog::showEvent(event);
}

std::optional<Login> AskLoginInForm(const Login& offered)
{
    TFVybBase form;
    form.EUserName->setText(offered.userName);
    form.EPassword->setText(offered.password);
    form.EAlias->setText(offered.alias);
    RunModal(form);
    // No value means cancelled; accepting with blank fields still gives a Login, with empty
    // strings in it.
    if (!form.vybrano)
        return std::nullopt;
    return Login{form.EUserName->text(), form.EPassword->text(), form.EAlias->text()};
}

} // namespace kib
