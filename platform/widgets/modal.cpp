#include "platform/widgets/modal.h"

#include "platform/core/prompt.h"
#include "platform/core/pump.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableWidget>
#include <QTextEdit>
#include <QWindow>

#include <algorithm>
#include <optional>
#include <vector>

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

/// What the dialog's controls show, in the order of its children. An open cell counts with what it holds;
/// its editor, made and dropped as the cells are entered, does not count of its own.
QStringList Values(const QDialog& dialog)
{
    QStringList values;
    const auto inCell = [](const QWidget* widget) {
        for (const QWidget* above = widget->parentWidget(); above; above = above->parentWidget()) {
            if (qobject_cast<const QAbstractItemView*>(above))
                return true;
        }
        return false;
    };
    for (QWidget* widget : dialog.findChildren<QWidget*>()) {
        if (inCell(widget))
            continue;
        if (auto* field = qobject_cast<QLineEdit*>(widget))
            values << field->text();
        else if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget))
            values << spin->text();
        else if (auto* list = qobject_cast<QComboBox*>(widget))
            values << list->currentText();
        else if (auto* text = qobject_cast<QPlainTextEdit*>(widget))
            values << text->toPlainText();
        else if (auto* rich = qobject_cast<QTextEdit*>(widget))
            values << rich->toPlainText();
        else if (auto* button = qobject_cast<QAbstractButton*>(widget); button && button->isCheckable())
            values << (button->isChecked() ? "1" : "0");
        else if (auto* cells = qobject_cast<QTableWidget*>(widget)) {
            for (int row = 0; row < cells->rowCount(); ++row) {
                for (int column = 0; column < cells->columnCount(); ++column) {
                    const QTableWidgetItem* item = cells->item(row, column);
                    auto* open = qobject_cast<QLineEdit*>(cells->indexWidget(cells->model()->index(row, column)));
                    values << (open ? open->text() : item ? item->text() : QString());
                }
            }
        }
    }
    return values;
}

struct OpenDialog {
    QPointer<QDialog> dialog;
    /// Until the dialog is on the screen, nothing.
    std::optional<QStringList> shown;
};

std::vector<OpenDialog> openDialogs;

/// Keeps what the dialog shows once it is on the screen, while it runs: a dialog may fill fields as it
/// is shown.
class Opened {
public:
    explicit Opened(QDialog& dialog, bool shown)
    {
        openDialogs.push_back({&dialog, std::nullopt});
        if (shown) {
            openDialogs.back().shown = Values(dialog);
            return;
        }
        QMetaObject::invokeMethod(
            &dialog,
            [depth = openDialogs.size(), &dialog] {
                if (openDialogs.size() >= depth && openDialogs[depth - 1].dialog == &dialog)
                    openDialogs[depth - 1].shown = Values(dialog);
            },
            Qt::QueuedConnection);
    }
    ~Opened() { openDialogs.pop_back(); }
    Opened(const Opened&) = delete;
    Opened& operator=(const Opened&) = delete;
};

} // namespace

QStringList ChangedOpenDialogs()
{
    QStringList titles;
    for (const OpenDialog& open : openDialogs) {
        if (open.dialog && open.shown && open.dialog->isVisible() && Values(*open.dialog) != *open.shown)
            titles << open.dialog->windowTitle();
    }
    return titles;
}

int RunModal(QDialog& dialog)
{
    LiftAboveFloatingWindows(dialog);
    const KeepAboveNewFloatingWindows above(dialog);
    if (currentOperator) {
        dialog.open();
        ProcessMessages();
        const Opened opened(dialog, true);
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
    int result = QDialog::Rejected;
    {
        const Opened opened(dialog, false);
        result = dialog.exec();
    }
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
