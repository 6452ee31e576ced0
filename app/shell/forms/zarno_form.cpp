#include "app/shell/forms/zarno_form.h"

#include "app/shell/interaction/events.h"
#include "kernel/global_settings.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/modal.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include <utility>

namespace kib {

namespace {

constexpr std::chrono::milliseconds kStillTime{200};

void KeepOnDesktop(QWidget& form, QPoint corner)
{
    const QScreen* screen = QGuiApplication::screenAt(corner);
    const QRect desktop = (screen ? screen : form.screen())->virtualGeometry();
    // Fields shown since the last showing make the form grow only later, when its layout is redone.
    form.resize(form.size().expandedTo(form.minimumSizeHint()));
    const QSize size = form.frameSize();
    const int right = desktop.x() + desktop.width() - size.width();
    const int bottom = desktop.y() + desktop.height() - BruzasConstant - size.height();
    form.move(std::max(desktop.x(), std::min(corner.x(), right)),
              std::max(desktop.y(), std::min(corner.y(), bottom)));
}

} // namespace

TZARNOForm::TZARNOForm() : QDialog(nullptr, Qt::Window)
{
    setWindowTitle("KIB"); // until its tool gives it a caption of its own
    // Quitting is the main tool's decision.
    setAttribute(Qt::WA_QuitOnClose, false);
    stillTimer_.setSingleShot(true);
    stillTimer_.callOnTimeout(this, &TZARNOForm::EndSizeMove);
}

void TZARNOForm::StartSizeMove()
{
    FSizeMove = true;
    if (OnStartSizeMove)
        OnStartSizeMove();
}

void TZARNOForm::EndSizeMove()
{
    FSizeMove = false;
    if (OnEndSizeMove)
        OnEndSizeMove();
}

void TZARNOForm::NoteSizeMove(const QEvent& event)
{
    if (!event.spontaneous() || !isVisible())
        return;
    stillTimer_.start(kStillTime);
    if (!FSizeMove)
        StartSizeMove();
}

bool TZARNOForm::FormKeyDown(int, TShiftState)
{
    return false;
}

int TZARNOForm::ShowModal()
{
    const QPointer<TZARNOForm> alive(this);
    runsModally_ = true;
    hide();
    const int result = RunModal(*this);
    if (alive)
        runsModally_ = false;
    return result == mrNone ? mrCancel : result;
}

void TZARNOForm::reject()
{
    if (runsModally_)
        done(mrCancel);
}

bool TZARNOForm::CloseQuery()
{
    return !OnCloseQuery || OnCloseQuery();
}

void TZARNOForm::closeEvent(QCloseEvent* event)
{
    event->setAccepted(CloseQuery());
}

void TZARNOForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (const auto corner = std::exchange(showAt_, std::nullopt); corner && !event->spontaneous())
        KeepOnDesktop(*this, *corner);
    if (OnShow && !event->spontaneous())
        OnShow();
}

void TZARNOForm::resizeEvent(QResizeEvent* event)
{
    NoteSizeMove(*event);
    if (OnResize)
        OnResize();
}

void TZARNOForm::moveEvent(QMoveEvent* event)
{
    NoteSizeMove(*event);
}

void TZARNOForm::keyPressEvent(QKeyEvent* event)
{
    if (!FormKeyDown(VirtualKey(*event), ShiftState(*event)))
        QDialog::keyPressEvent(event);
}

void TZARNOForm::dragEnterEvent(QDragEnterEvent* event)
{
    if (!FTool || !FTool->TakesDroppedFiles())
        return event->ignore();
    TakeFilesAsCopy(*event);
}

void TZARNOForm::dropEvent(QDropEvent* event)
{
    // The tool asked again: a key may have chosen another tool while the files were dragged over the form.
    if (!FTool || !FTool->TakesDroppedFiles() || !TakeFilesAsCopy(*event))
        return event->ignore();
    // One at a time, so that a script run for a file still finds its name in the tool.
    QTimer::singleShot(0, this, [tool = FTool, paths = DroppedFiles(*event->mimeData()) << QString()] {
        for (const QString& path : paths) {
            if (tool)
                Send(New<TZarnoTextMessage>(tm_DropFile, tool, tool, path));
        }
    });
}

} // namespace kib
