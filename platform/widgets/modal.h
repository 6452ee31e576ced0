#pragma once

#include <QStringList>

#include <functional>

class QDialog;

namespace kib {

/// Shows the dialog modally and answers its result. When nobody attends the program the dialog is
/// cancelled without being shown.
int RunModal(QDialog& dialog);

/// Whether RunModal shows a dialog to someone: a person at the program, or a ModalOperator.
bool DialogsShown();

/// The titles of the dialogs that RunModal has open, outermost first, whose fields, check boxes, lists or
/// cells (with what an open cell holds) differ from what they showed when the dialog opened: an end of the
/// program now would lose what was typed into them.
QStringList ChangedOpenDialogs();

/// Stands in for the user while it lives. RunModal shows each dialog and hands it to the function, which
/// fills it in and presses a button; a dialog that it leaves open is cancelled.
class ModalOperator {
public:
    explicit ModalOperator(std::function<void(QDialog&)> operate);
    ~ModalOperator();
    ModalOperator(const ModalOperator&) = delete;
    ModalOperator& operator=(const ModalOperator&) = delete;

private:
    friend int RunModal(QDialog& dialog);

    std::function<void(QDialog&)> operate_;
    ModalOperator* outer_;
};

} // namespace kib
