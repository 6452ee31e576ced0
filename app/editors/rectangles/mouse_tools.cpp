/*
 * Turns mouse events into map coordinates, and lets the user drag out a rectangle. The first tool
 * sends press and release to a script and then to a handler, both through Report; moves reach the
 * handler alone. The second keeps the drag in ShiftRect, in pixels, and converts it to the model
 * only when the drag ends. Its band is drawn with an XOR pen, so the same rectangle has to be
 * drawn twice to vanish.
 */
#include "app/editors/rectangles/mouse_tools.h"

#include "app/editors/base/graphic_editor.h"
#include "kernel/reflection/publisher.h"
#include "platform/canvas/canvas.h"

namespace kib {

KIB_PUBLISH(TSimpleGraphicEditor, "t_SimpleGraphicEditors")
{
    p.Field("Y", &Self::FY);
    p.Field("X", &Self::FX);
    p.Field("OnMouseUpScript", &Self::FOnMouseUpScript);
    p.Field("OnMouseDownScript", &Self::FOnMouseDownScript);
    p.Field("MB", &Self::FMB);
}

void TSimpleGraphicEditor::ProcessMouseEvent(const TZarnoMouseEvent& event)
{
    FX = GetDevice()->GetProjection()->GetModelX(event.X);
    FY = GetDevice()->GetProjection()->GetModelY(event.Y);
    FMB = int(event.Button);
}

void TSimpleGraphicEditor::Report(const TZarnoMouseEvent& event, const QString& script,
                                  const TOn_CoordsClick& handler)
{
    const Ref<Self> alive = this;
    if (!script.isEmpty()) {
        ProcessMouseEvent(event);
        PostTextMsg(tm_Run, script);
        LetMessagesRun(true);
    }
    if (alive && handler) {
        // While messages ran, another mouse event may have changed FX, FY and FMB, so they are set
        // again from this event.
        ProcessMouseEvent(event);
        handler(FX, FY, {event.X, event.Y}, FMB);
    }
}

void TSimpleGraphicEditor::On_tm_MouseDown(TZarnoMouseEvent& event, bool&)
{
    Report(event, FOnMouseDownScript, On_MouseDown);
}

void TSimpleGraphicEditor::On_tm_MouseUp(TZarnoMouseEvent& event, bool&)
{
    Report(event, FOnMouseUpScript, On_MouseUp);
}

void TSimpleGraphicEditor::On_tm_MouseMove(TZarnoMouseEvent& event, bool&)
{
    // The empty script keeps a move from posting a message and from letting messages run.
    Report(event, {}, On_MouseMove);
}

KIB_PUBLISH(TSimpleRectEditor, "t_SimpleGraphicEditors") {}

void TSimpleRectEditor::ShowBand(bool shown)
{
    // Drawing happens only when the state changes, because a second drawing of a visible band
    // would erase it.
    if (std::exchange(bandShown_, shown) != shown && UseXorPen(GetDevice(), clLime, 3))
        GetDevice()->GetHandle()->Rectangle(ShiftRect.Left, ShiftRect.Top, ShiftRect.Right, ShiftRect.Bottom);
}

void TSimpleRectEditor::On_tm_MouseDown(TZarnoMouseEvent& event, bool& handled)
{
    if (event.Button != TMouseButton::mbLeft)
        return;
    ShiftRect = {event.X, event.Y, event.X, event.Y};
    handled = true;
}

void TSimpleRectEditor::On_tm_StartDrag(TZarnoMouseEvent&, bool& handled)
{
    handled = true;
}

void TSimpleRectEditor::On_tm_DragOver(TZarnoMouseEvent& event, bool& handled)
{
    // The band is erased with its old corner still in ShiftRect; once the corner has moved, the
    // old outline could no longer be hit.
    ShowBand(false);
    ShiftRect.Right = event.X;
    ShiftRect.Bottom = event.Y;
    ShowBand(true);
    handled = true;
}

void TSimpleRectEditor::On_tm_DragEnd(TZarnoMouseEvent&, bool& handled)
{
    handled = true;
    ShowBand(false);
    GetDevice()->SetPen({});
    const TPageProjection& view = *GetDevice()->GetProjection();
    if (On_RectChange) {
        On_RectChange(TDoubleRect::Spanning(view.GetModelPoint(ShiftRect.Left, ShiftRect.Top),
                                            view.GetModelPoint(ShiftRect.Right, ShiftRect.Bottom)),
                      ShiftRect);
    }
    if (FCanBeFlash && FFlashTool)
        PostMsgToOwners(tm_ToolSelected, FFlashTool);
}

} // namespace kib
