#include "platform/widgets/modal.h"

#include "platform/core/prompt.h"
#include "platform/core/pump.h"

#include <algorithm>

namespace kib {

namespace {

ModalOperator* currentOperator = nullptr;

/// A window that stays on top would hide the dialog that blocks it, and the program would seem to hang.
void LiftAboveFloatingWindows(QDialog& dialog)
{
    const auto floats = [](const QWidget* window) {
        return window->isVisible() && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    };
    if (std::ranges::any_of(QApplication::topLevelWidgets(), floats))
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
}

} // namespace

int RunModal(QDialog& dialog)
{
    LiftAboveFloatingWindows(dialog);
    if (currentOperator) {
        dialog.open();
        ProcessMessages();
        currentOperator->operate_(dialog);
        if (dialog.isVisible())
            dialog.reject();
        return dialog.result();
    }
    if (IsUnattended()) {
        EchoProtocolLine("Dialog zrušen: " + dialog.windowTitle());
        dialog.reject();
        return QDialog::Rejected;
    }

    // A dialog raised by long work must not inherit its waiting cursor.
    const bool busy = QApplication::overrideCursor() != nullptr;
    if (busy)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    const int result = dialog.exec();
    if (busy)
        QApplication::restoreOverrideCursor();
    return result;
}

bool DialogsShown()
{
    return currentOperator || !IsUnattended();
}

ModalOperator::ModalOperator(std::function<void(QDialog&)> operate)
    : operate_(std::move(operate)), outer_(std::exchange(currentOperator, this))
{
}

ModalOperator::~ModalOperator()
{
    currentOperator = outer_;
}

} // namespace kib
