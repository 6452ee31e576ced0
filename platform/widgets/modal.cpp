#include "platform/widgets/modal.h"

#include "platform/core/prompt.h"
#include "platform/core/pump.h"

namespace kib {

namespace {
ModalOperator* currentOperator = nullptr;
}

int RunModal(QDialog& dialog)
{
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

ModalOperator::ModalOperator(std::function<void(QDialog&)> operate)
    : operate_(std::move(operate)), outer_(std::exchange(currentOperator, this))
{
}

ModalOperator::~ModalOperator()
{
    currentOperator = outer_;
}

} // namespace kib
