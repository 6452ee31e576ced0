/*
 * Shows a map in a window and turns wheel, keys, resizes and tool messages into redraws of it. The
 * device draws into a bitmap, and the form's image widget, attached to that device, puts it on the
 * screen. Input handlers change the projection and then post a message, so the drawing itself
 * starts later, from the review handlers at the end. Three pieces of state tie this together:
 * st_IDLE holds redraws back, shown_ remembers which picture the screen has, and redrawAhead_
 * merges redraws that are waiting together.
 */
#include "app/mapview/window/graphic_form.h"

#include "app/mapview/window/map_image.h"
#include "app/shell/progress/progress_monitor.h"
#include "draw/device/bitmap_device.h"
#include "draw/geometry/rect_entity.h"
#include "draw/interpret/universal_interpret.h"
#include "platform/core/collation.h"

namespace kib {

namespace {

constexpr int tm_EndOfPrint = 18;

constexpr double kFirstScale = 5000;
// Factors of the scale denominator: one step up takes 5000 to 3750. The two are not inverses, so a
// step down from there gives 5625, not 5000.
constexpr double kWheelUpFactor = 0.75;
constexpr double kWheelDownFactor = 1.5;
constexpr double kKeyZoomStep = 2;

} // namespace

TGraphic_Form::TGraphic_Form() : Image(new MapImage)
{
    setWindowTitle("KIB");
    resize(900, 600);
    SetClient(Image);
    Image->OnResize = [this] { ImageResized(); };
}

void TGraphic_Form::SetTool(TTool* tool)
{
    TExtendedZARNO_Form::SetTool(tool);
    // A tool of another class reaches the image as null, while the form itself still holds it.
    Image->SetTool(As<TInterfaceTool>(tool));
}

bool TGraphic_Form::FormKeyDown(int key, TShiftState shift)
{
    return PostKeyDown(GetTool(), key, shift);
}

void TGraphic_Form::EndSizeMove()
{
    // The base goes first: ImageResized posts nothing as long as GetSizeMove answers true, so this
    // call reports the size at which the drag ended.
    TExtendedZARNO_Form::EndSizeMove();
    if (isVisible())
        ImageResized();
}

void TGraphic_Form::ImageResized()
{
    Image->FitBitmap();
    TTool* tool = GetTool();
    if (GetSizeMove() || !tool || tool->Has(st_IDLE))
        return;
    // The size is recorded only past the return above, so one skipped during a drag still counts
    // as new afterwards. The same size twice posts nothing.
    if (std::exchange(reportedSize_, Image->size()) != Image->size())
        tool->PostMsg(tm_Resize, tool);
}

KIB_PUBLISH(TGraphicForm, "t_GraphicForm")
{
    p.Command("NextTool", [](Self&, TTool*) {});
    PublishViewCommands(p);
    p.Command("FreeForm", [](Self& window, bool free) {
        if (free)
            window.FreeForm();
    });
    p.Property(
        "Text2", [](Self& window) { return window.StatusText(2); },
        [](Self& window, const QString& text) { window.SetStatusText(2, text); });
}

void TGraphicForm::Create()
{
    Inherited::Create();
    // The device has to be in place before the image is attached to it and the first scale is set.
    const auto device = New<TImageCanvasDevice>();
    SetDevice(device);
    device->GetPage()->SetColor(clWhite);
    Form()->Image->Attach(*device);
    device->GetProjection()->SetScale(kFirstScale);
    SetInterpret(Add<TUniversalInterpret>());
}

void TGraphicForm::Destroy()
{
    // A running drawing is told to stop before the base takes the window apart.
    if (IsDrawing())
        GetInterpret()->SetBreak(true);
    Inherited::Destroy();
}

void TGraphicForm::CreateForm()
{
    SetForm(new TGraphic_Form);
}

void TGraphicForm::DoIt()
{
    SetVisible(true);
    if (!Has(st_IDLE))
        PostMsg(tm_ReView, this);
}

void TGraphicForm::SetVisible(bool visible)
{
    Inherited::SetVisible(visible);
    if (Form() && GetDevice()) {
        Form()->Image->FitBitmap();
        Form()->Image->setFocus();
        GetDevice()->SetupPage();
    }
}

QString TGraphicForm::StatusText(int panel) const
{
    return Form() ? Form()->GetStatusText(panel) : QString();
}

void TGraphicForm::SetStatusText(int panel, const QString& text)
{
    if (Form())
        Form()->SetStatusText(panel, text);
}

TCursor TGraphicForm::GetCursor()
{
    return Form() ? Form()->Image->GetCursor() : crDefault;
}

void TGraphicForm::SetCursor(TCursor cursor)
{
    if (Form())
        Form()->Image->SetCursor(cursor);
}

void TGraphicForm::On_tm_Cursor(TZarnoCursorEvent& event, bool&)
{
    SetCursor(event.Cursor);
}

void TGraphicForm::SelectFirstTool(const std::function<bool(TTool&)>& matches)
{
    // Groups and their tools are tried in order, and the first match ends both loops. Without a
    // match nothing is posted.
    for (auto* group : GetTools()->ElementsOf<TExtendedToolGroup>()) {
        for (TTool* tool : group->ToolList()) {
            if (matches(*tool))
                return tool->PostMsgToOwners(tm_ToolSelected, tool);
        }
    }
}

void TGraphicForm::BeginUpdate()
{
    Set(st_IDLE, true);
    if (Form())
        sizeBeforeUpdate_ = Form()->Image->size();
}

void TGraphicForm::EndUpdate()
{
    Set(st_IDLE, false);
    // Only the net change counts: a window that goes from 900 to 800 pixels and back within the
    // update posts no resize.
    if (Form() && Form()->Image->size() != sizeBeforeUpdate_)
        PostMsg(tm_Resize, this);
}

void TGraphicForm::HandleMessage(TZarnoMessage& message, bool& handled)
{
    // Handling a message may destroy the window. The reference then reads null, and no member may
    // be touched after that.
    const Ref<Self> alive = this;
    Inherited::HandleMessage(message, handled);
    if (!alive)
        return;
    // The active tool may have drawn something.
    if (!IsDrawing())
        RepaintIfDrawn();
    if (handled)
        return;

    // Set ahead of the switch so that each case can simply return; the default case takes it back.
    handled = true;
    switch (message.FMessage) {
    case tm_EndOfPrint:
        return;
    case tm_ShowAll:
        ShowAll();
        return RequestRedraw();
    case tm_RePaint:
        return Repaint();
    case tm_ChangeThematic:
        return ChangeThematic(message.FData);
    default:
        handled = false;
    }
}

// What is shown.

void TGraphicForm::SetInput(TElement* input)
{
    const Owned<TRectEntity> envelope = Envelop(input);
    Inherited::SetInput(envelope);
    if (TTool* active = GetActiveTool())
        active->SetInput(envelope);
}

// The view.

/// The point under the cursor stays there.
void TGraphicForm::ZoomAbout(const TZarnoMouseEvent& event, double factor)
{
    TPageProjection* projection = GetProjection();
    if (!projection)
        return;
    // Must be read before the scale changes. With the centre at 100 and the cursor over 140, a
    // factor of 0.75 brings the cursor over 130; the centre moves to 100 + 140 - 130 = 110, and
    // the cursor is over 140 again.
    const TDoubleCoord pivot = projection->GetModelPoint(event.X, event.Y);
    projection->SetScale(projection->GetScale() * factor);
    projection->SetCenterPoint(projection->GetCenterPoint() + pivot -
                               projection->GetModelPoint(event.X, event.Y));
    PostMsg(tm_BreakAndReview, this);
    PostMsg(tm_ProjectionChanged, this, projection);
}

void TGraphicForm::On_tm_MouseWheelUp(TZarnoMouseEvent& event, bool& handled)
{
    handled = true;
    ZoomAbout(event, kWheelUpFactor);
}

void TGraphicForm::On_tm_MouseWheelDown(TZarnoMouseEvent& event, bool& handled)
{
    handled = true;
    ZoomAbout(event, kWheelDownFactor);
}

void TGraphicForm::On_tm_Keydown(TZarnoKeyEvent& event, bool&)
{
    if (Has(st_IDLE) || !Form() || !GetProjection())
        return;
    switch (event.Key) {
    case vk::Escape:
        // Esc stops the drawing, and as the user's break the work on a panel of "Průběh" and any script.
        BreakWhatRuns();
        return PostMsg(tm_BreakInterpret, this);
    case vk::F5:
        return event.Shift.testFlag(ssCtrl) ? SetViewAll(true) : ZoomBy(1 / kKeyZoomStep);
    case vk::F6:
        return ZoomBy(kKeyZoomStep);
    case vk::F7:
        const QPoint mouse = Form()->Image->mapFromGlobal(QCursor::pos());
        GetProjection()->SetCenterPoint(GetProjection()->GetModelPoint(mouse.x(), mouse.y()));
        return ViewChanged();
    }
}

void TGraphicForm::On_tm_Resize(TZarnoMessage&, bool& handled)
{
    handled = true;
    if (GetDevice())
        GetDevice()->SetupPage();
    RequestRedraw();
}

// Drawing.

void TGraphicForm::Repaint() const
{
    if (!Form())
        return;
    const auto* device = As<TBitmapDevice>(GetDevice());
    TBitmap* bitmap = device ? device->GetBitmap() : nullptr;
    // Compared before shown_ is overwritten on the next line. Without a bitmap this is false, and
    // the whole image is updated.
    const bool sameBitmap = bitmap && shown_.first == bitmap;
    shown_ = {bitmap, bitmap ? bitmap->Changes() : 0};
    const std::optional<TRect> changed = bitmap ? bitmap->TakeChangedRect() : std::nullopt;
    if (!sameBitmap)
        return Form()->Image->update();
    // A mark drawn in exclusive-or changes a band of the picture: only that goes to the screen again, and
    // nothing when the screen shows the picture as it is.
    if (changed)
        Form()->Image->update(changed->ToQRect());
}

void TGraphicForm::RepaintIfDrawn() const
{
    const auto* device = As<TBitmapDevice>(GetDevice());
    const TBitmap* bitmap = device ? device->GetBitmap() : nullptr;
    // A change count that differs from the one last shown means something was drawn since, even
    // into the same bitmap.
    if (!bitmap || shown_ != std::pair{bitmap, bitmap->Changes()})
        Repaint();
}

void TGraphicForm::On_tm_Review(TZarnoMessage& message, bool& handled)
{
    // FData is null both when no element was given and when the given one is gone; Expired tells
    // them apart, so a vanished element does not cause a full redraw.
    const bool whole = !message.FData && !message.FData.Expired();
    if (whole && !IsDrawing() && !Has(st_IDLE)) {
        // LetMessagesRun below can bring further full reviews in here while the first still waits.
        // They return at once, so three in a row end in one drawing, made after the other waiting
        // messages have had their effect.
        if (std::exchange(redrawAhead_, true))
            return;
        const Ref<Self> alive = this;
        LetMessagesRun(true);
        if (!alive)
            return;
        redrawAhead_ = false;
        // With nothing to draw, the map before must not stay.
        if (!GetInput() && GetDevice())
            GetDevice()->Clear();
    }
    Draw([&] { Inherited::On_tm_Review(message, handled); }, true);
}

void TGraphicForm::On_tm_ReviewByElement(TZarnoMessage& message, bool& handled)
{
    Draw([&] { Inherited::On_tm_ReviewByElement(message, handled); }, false);
}

/// The redraw goes through the window, so that the monitors and the active tool learn of it.
void TGraphicForm::On_tm_BreakAndReview(TZarnoMessage& message, bool& handled)
{
    // During a drawing the request is only noted under this flag; on_tm_Done calls ServePostponed
    // when the interpreter reports its end.
    if (PostponeWhileDrawing(st_BREAK_AND_DOIT))
        handled = true;
    else
        Inherited::On_tm_BreakAndReview(message, handled);
}

void TGraphicForm::on_tm_Done(TZarnoMessage& message, bool& handled)
{
    handled = true;
    // A Done from any other sender counts as handled but serves nothing.
    if (Is<TUniversalInterpret>(message.FSender.Get()))
        ServePostponed();
}

void TGraphicForm::on_tm_QuitTask()
{
    // The drawing is checked first, so IsPossibleToQuit is not asked until quitting no longer has
    // to wait for it.
    if (PostponeWhileDrawing(st_DIE) || !IsPossibleToQuit())
        return;
    FreeForm();
    Inherited::on_tm_QuitTask();
}

} // namespace kib
