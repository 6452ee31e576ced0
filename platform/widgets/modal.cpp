#include "platform/widgets/modal.h"

#include "platform/core/prompt.h"
#include "platform/core/pump.h"

#include <QWindow>

#include <algorithm>

namespace kib {

namespace {

ModalOperator* currentOperator = nullptr;

bool StaysOnTop(const QWidget& window)
{
    return window.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

/// A window that stays on top would hide the dialog that blocks it, and the program would seem to hang.
void LiftAboveFloatingWindows(QDialog& dialog)
{
    const auto floats = [](const QWidget* window) { return window->isVisible() && StaysOnTop(*window); };
    if (std::ranges::any_of(QApplication::topLevelWidgets(), floats))
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
}

/// A window that stays on top can also appear while the dialog is open, such as the protocol window that
/// the first of the lines waiting in the queue brings up. The dialog then goes above it, where it is,
/// without being shown anew: hiding it would end it.
class KeepAboveNewFloatingWindows : public QObject {
public:
    explicit KeepAboveNewFloatingWindows(QDialog& dialog) : dialog_(dialog) { qApp->installEventFilter(this); }
    ~KeepAboveNewFloatingWindows() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && Floats(qobject_cast<QWidget*>(watched)) && dialog_.isVisible()) {
            if (!StaysOnTop(dialog_)) {
                dialog_.overrideWindowFlags(dialog_.windowFlags() | Qt::WindowStaysOnTopHint);
                if (QWindow* handle = dialog_.windowHandle())
                    handle->setFlags(dialog_.windowFlags());
            }
            // The new window is put on the screen after this event.
            QMetaObject::invokeMethod(&dialog_, &QWidget::raise, Qt::QueuedConnection);
        }
        return false;
    }

private:
    /// Popups, hints and dialogs opened later over this one stay above it.
    bool Floats(const QWidget* window) const
    {
        return window && window != &dialog_ && window->isWindow() && StaysOnTop(*window) &&
               !window->isModal() && window->windowType() != Qt::Popup && window->windowType() != Qt::ToolTip &&
               !dialog_.isAncestorOf(window);
    }

    QDialog& dialog_;
};

} // namespace

int RunModal(QDialog& dialog)
{
    LiftAboveFloatingWindows(dialog);
    const KeepAboveNewFloatingWindows above(dialog);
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
