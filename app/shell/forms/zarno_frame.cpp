/*
 * Gives a tool a panel of controls: Create makes the panel through CreateFrame, SetFrame ties the
 * two together, and PlaceIn lays it on another tool's widget. Files dropped on the panel come back
 * to the tool as messages.
 */
#include "app/shell/forms/zarno_frame.h"

#include "app/shell/forms/alignment.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/prompt.h"
#include "platform/widgets/controls.h"

#include <QDropEvent>
#include <QTimer>

namespace kib {

void TZarno_Frame::dragEnterEvent(QDragEnterEvent* event)
{
    TakeFilesAsCopy(*event);
}

void TZarno_Frame::dropEvent(QDropEvent* event)
{
    if (!TakeFilesAsCopy(*event))
        return;
    // After the drop has ended, so that the message boxes do not hold up the program that the files came
    // from.
    QTimer::singleShot(0, this, [tool = FTool, paths = DroppedFiles(*event->mimeData())] {
        for (const QString& path : paths) {
            if (tool)
                tool->PostTextMsg(tm_DropFile, path, tool);
            ShowMessage(path);
        }
    });
}

KIB_PUBLISH(TZarnoFrame, "t_ZarnoFrame")
{
    p.Property(
        "Align", [](Self& tool) { return WidgetAlign(tool.FFrame); },
        [](Self& tool, TAlign align) { SetWidgetAlign(tool.FFrame, align); });
    for (const char* name : {"Left", "Top", "Width", "Height"})
        PublishWidgetProperty<int>(p, name);
    PublishWidgetProperty<bool>(p, "Visible");
}

void TZarnoFrame::Create()
{
    Inherited::Create();
    CreateFrame();
}

void TZarnoFrame::Destroy()
{
    // A parent deletes its children, so only a frame without one is deleted here.
    if (FFrame && !FFrame->parent())
        FFrame->deleteLater();
    Inherited::Destroy();
}

void TZarnoFrame::CreateFrame()
{
    SetFrame(new TZarno_Frame);
}

void TZarnoFrame::SetFrame(TZarno_Frame* frame)
{
    FFrame = frame;
    frame->SetTool(this);
    // Without a layout there is no useful size hint, hence the fixed starting size.
    frame->resize(frame->layout() ? frame->sizeHint() : QSize(320, 240));
}

void TZarnoFrame::PlaceIn(QWidget& parent)
{
    if (FFrame)
        PlaceWidget(*FFrame, parent);
}

} // namespace kib
