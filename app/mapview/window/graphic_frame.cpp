/*
 * Runs a small map inside a panel and ties MapView's shared drawing logic to the frame's messages.
 * The panel's image shows the device's bitmap and posts the mouse to the tool; the frame offers
 * mouse and key messages to its active tool first and handles what is left. DoIt and a change of
 * size only post a request, and the drawing happens when that message comes back to the frame.
 * Create must make the device before it attaches it to the image.
 */
#include "app/mapview/window/graphic_frame.h"

#include "app/mapview/window/map_image.h"
#include "app/shell/progress/progress_monitor.h"
#include "draw/geometry/rect_entity.h"
#include "draw/interpret/universal_interpret.h"

#include <QVBoxLayout>

namespace kib {

namespace {

constexpr double kKeyZoomStep = 2;

} // namespace

TZarnoGraphic_Frame::TZarnoGraphic_Frame() : Image(new MapImage)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->addWidget(Image);
    Image->OnResize = [this] { ImageResized(); };
}

void TZarnoGraphic_Frame::SetTool(TTool* tool)
{
    TZarno_Frame::SetTool(tool);
    Image->SetTool(As<TInterfaceTool>(tool));
}

// The bitmap is fitted even while the tool is idle. An idle tool returns before reportedSize_ is
// changed, so a later call still finds the difference and reports it.
void TZarnoGraphic_Frame::ImageResized()
{
    Image->FitBitmap();
    TTool* tool = GetTool();
    if (!tool || tool->Has(st_IDLE))
        return;
    if (std::exchange(reportedSize_, Image->size()) != Image->size())
        tool->PostMsg(tm_Resize, tool);
}

KIB_PUBLISH(TZarnoGraphicFrame, "t_ZarnoGraphicFrame")
{
    PublishViewCommands(p);
    p.Command("NewThematic", &Self::SetNewThematic);
}

void TZarnoGraphicFrame::Create()
{
    Inherited::Create();
    CreateDevice();
    CreateInterpret();
    AttachDeviceToImage();
}

void TZarnoGraphicFrame::CreateFrame()
{
    SetFrame(new TZarnoGraphic_Frame);
}

void TZarnoGraphicFrame::CreateDevice()
{
    const auto device = New<TImageCanvasDevice>();
    SetDevice(device);
}

void TZarnoGraphicFrame::CreateInterpret()
{
    SetInterpret(Add<TUniversalInterpret>());
}

void TZarnoGraphicFrame::AttachDeviceToImage()
{
    if (auto* device = As<TBitmapDevice>(GetDevice()); device && Frame())
        Frame()->Image->Attach(*device);
}

void TZarnoGraphicFrame::Destroy()
{
    // Draw may still be on the call stack. The break makes it stop, and its keeper holds the
    // interpret until then.
    if (IsDrawing())
        GetInterpret()->SetBreak(true);
    Inherited::Destroy();
}

void TZarnoGraphicFrame::DoIt()
{
    if (!Has(st_IDLE))
        PostMsg(tm_ReView, this);
}

void TZarnoGraphicFrame::SetInput(TElement* input)
{
    // Envelop lets go of the old envelope, so an active tool that was working on an input must get
    // the new one. A tool without an input is left alone.
    const Owned<TRectEntity> envelope = Envelop(input);
    Inherited::SetInput(envelope);
    if (TTool* active = GetActiveTool(); active && active != this && active->GetInput())
        active->SetInput(envelope);
}

void TZarnoGraphicFrame::SetNewThematic(TElement* map)
{
    PostMsg(tm_ChangeThematic, this, map);
    LetMessagesRun(true);
}

void TZarnoGraphicFrame::SelectFirstTool(const std::function<bool(TTool&)>& matches)
{
    for (const Ref<TTool>& tool : ToolList()) {
        if (tool && matches(*tool))
            return tool->PostMsgToOwners(tm_ToolSelected, tool);
    }
}

TCursor TZarnoGraphicFrame::GetCursor()
{
    return Frame() ? Frame()->Image->GetCursor() : crDefault;
}

void TZarnoGraphicFrame::SetCursor(TCursor cursor)
{
    if (Frame())
        Frame()->Image->SetCursor(cursor);
}

void TZarnoGraphicFrame::On_tm_Cursor(TZarnoCursorEvent& event, bool&)
{
    SetCursor(event.Cursor);
}

void TZarnoGraphicFrame::Repaint() const
{
    if (Frame())
        Frame()->Image->update();
}

void TZarnoGraphicFrame::HandleMessage(TZarnoMessage& message, bool& handled)
{
    // The mouse and the keys are the active tool's first.
    const bool interaction = Is<TZarnoMouseEvent>(&message) || Is<TZarnoKeyEvent>(&message);
    if (TTool* active = GetActiveTool(); interaction && active && active != this) {
        // The active tool may free this frame while it handles the message, so members are used
        // again only if the reference still holds.
        const Ref<Self> alive = this;
        active->HandleMessage(message, handled);
        if (handled || !alive)
            return;
    }
    Inherited::HandleMessage(message, handled);
    if (handled)
        return;
    // Taken as handled, so that each case can simply return; the default takes it back.
    handled = true;
    switch (message.FMessage) {
    case tm_ShowAll:
        ShowAll();
        return RequestRedraw();
    case tm_RePaint:
        return Repaint();
    case tm_ProjectionChanged:
        return;
    case tm_ChangeThematic:
        return ChangeThematic(message.FData);
    default:
        handled = false;
    }
}

void TZarnoGraphicFrame::On_tm_Keydown(TZarnoKeyEvent& event, bool&)
{
    if (Has(st_IDLE) || !GetProjection())
        return;
    switch (event.Key) {
    case vk::Escape:
        // Esc stops the drawing, and as the user's break the work on a panel of "Průběh" and any script.
        BreakWhatRuns();
        return PostMsg(tm_BreakInterpret, this);
    case vk::F5:
        return ZoomBy(1 / kKeyZoomStep);
    case vk::F6:
        return ZoomBy(kKeyZoomStep);
    }
}

void TZarnoGraphicFrame::On_tm_Resize(TZarnoMessage&, bool& handled)
{
    // The device sets up its page for the new size before the redraw, which is only posted here.
    handled = true;
    if (GetDevice())
        GetDevice()->SetupPage();
    RequestRedraw();
}

void TZarnoGraphicFrame::On_tm_Review(TZarnoMessage& message, bool& handled)
{
    // The active tool is sent a review afterwards, because the redraw covers its overlay.
    // On_tm_ReviewByElement does not tell it.
    Draw([&] { Inherited::On_tm_Review(message, handled); }, true);
}

void TZarnoGraphicFrame::On_tm_ReviewByElement(TZarnoMessage& message, bool& handled)
{
    Draw([&] { Inherited::On_tm_ReviewByElement(message, handled); }, false);
}

void TZarnoGraphicFrame::on_tm_Done(TZarnoMessage& message, bool& handled)
{
    handled = true;
    if (Is<TUniversalInterpret>(message.FSender.Get()))
        ServePostponed();
}

void TZarnoGraphicFrame::on_tm_QuitTask()
{
    // During a drawing this only sets st_DIE and breaks the drawing off. ServePostponed then calls
    // this method again, and that call goes on to the inherited one.
    if (PostponeWhileDrawing(st_DIE))
        return;
    Inherited::on_tm_QuitTask();
}

} // namespace kib
