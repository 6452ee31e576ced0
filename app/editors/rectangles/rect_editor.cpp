/*
 * Shows a rectangle that is held in model coordinates, fRealRect, and projected to pixels anew for
 * each drawing and hit test. A mouse move decides which edges the pointer would grab, and the
 * following drag applies its steps to them. The frame is drawn with an XOR pen, so each change of
 * fRealRect stands between Show(false) and Show(true). Enter reports the rectangle and leaves,
 * while Escape leaves only if a handler permits it.
 */
#include "app/editors/rectangles/rect_editor.h"

#include "app/editors/base/graphic_editor.h"
#include "kernel/reflection/publisher.h"
#include "platform/canvas/canvas.h"

namespace kib {

namespace {

// All in pixels.
constexpr int kFirstWidth = 600;
constexpr int kFirstHeight = 400;
constexpr int kEdgeReach = 10;
constexpr int kHandleArm = 30;
constexpr int kSizeForEdgeHandles = 300;

} // namespace

KIB_PUBLISH(TGeneralRectEditor, "t_SimpleGraphicEditors")
{
    p.Field("FixRatio", &Self::FFixRatio);
    p.Field("Width", &Self::FWidth);
    p.Field("CenterX", &Self::FCenterX);
    p.Field("CenterY", &Self::FCenterY);
    p.Field("FixScale", &Self::FFixScale);
    p.Field("Height", &Self::FHeight);
    p.Field("MinX", &Self::FMinX);
    p.Field("MinY", &Self::FMinY);
    p.Field("Auto", &Self::FAuto);
    p.Property("Confirm", &Self::FConfirm, &Self::SetConfirm).NotStored();
}

void TGeneralRectEditor::On_Activate()
{
    Inherited::On_Activate();
    FConfirm = false;
    // A frame left on the screen must go before PrepareRect replaces fRealRect, from which its
    // pixels are worked out.
    Show(false);
    PrepareRect();
    Show(true);
}

void TGeneralRectEditor::On_DeActivate()
{
    Show(false);
    Inherited::On_DeActivate();
}

bool TGeneralRectEditor::IsPossibleToDeactivate()
{
    // Once the user has finished, the window must be able to take the tool away.
    bool possible = !GetActive();
    // An active tool starts from no, so without a handler Escape has no effect.
    if (!possible && on_PossibleToDeacivate)
        on_PossibleToDeacivate(possible);
    return possible;
}

void TGeneralRectEditor::SetConfirm(bool confirm)
{
    FConfirm = confirm;
    // The device is needed by PageRect; without one the tool leaves and reports nothing.
    if (On_ConfirmRect && GetDevice())
        On_ConfirmRect(fRealRect, PageRect());
    Leave();
}

void TGeneralRectEditor::Leave()
{
    On_DeActivate();
    SetSelected(false);
}

void TGeneralRectEditor::On_tm_Keydown(TZarnoKeyEvent& event, bool&)
{
    if (event.Key == vk::Return) {
        SetConfirm(true);
    } else if (event.Key == vk::Escape && IsPossibleToDeactivate()) {
        FConfirm = true;
        Leave();
    }
}

void TGeneralRectEditor::PrepareRect()
{
    if (!GetDevice())
        return;
    const TPageProjection& view = *GetDevice()->GetProjection();
    // Zero counts as not set. FCenterX decides for both coordinates and FWidth for both sizes, so
    // a height given without a width is replaced too.
    if (FAuto || FCenterX == 0) {
        FCenterX = view.GetCenterX();
        FCenterY = view.GetCenterY();
    }
    if (FAuto || FWidth == 0) {
        FWidth = view.GetModelLengthHoriz(kFirstWidth);
        FHeight = view.GetModelLengthVert(kFirstHeight);
    }
    // With a centre of 1000 and a width of 600, the rectangle runs from 700 to 1300.
    FMinX = FCenterX - FWidth / 2;
    FMinY = FCenterY - FHeight / 2;
    fRealRect = {FMinX, FMinY, FMinX + FWidth, FMinY + FHeight};
    ratio = FHeight == 0 ? 1 : FWidth / FHeight;
}

void TGeneralRectEditor::On_tm_MouseMove(TZarnoMouseEvent& event, bool&)
{
    pointer_ = {event.X, event.Y};
    ChangeCursor();
}

void TGeneralRectEditor::ChangeCursor()
{
    const TRect rect = PageRect();
    DragStatus = {};
    // Beyond the reach of the edges DragStatus stays empty, and On_tm_DragOver then changes
    // nothing but the pointer.
    if (!rect.Grown(kEdgeReach).ToQRect().adjusted(0, 0, 1, 1).contains(pointer_))
        return SetCursor(crNoDrop);

    // An edge at 100 is grabbed from 91 to 109. In a rectangle so small that both edges are in
    // reach, the first one wins, so opposite edges are never grabbed together.
    const auto grab = [this](int position, int first, DragPart firstEdge, int second, DragPart secondEdge) {
        if (std::abs(first - position) < kEdgeReach)
            DragStatus |= firstEdge;
        else if (std::abs(second - position) < kEdgeReach)
            DragStatus |= secondEdge;
    };
    grab(pointer_.x(), rect.Left, dsLeft, rect.Right, dsRight);
    grab(pointer_.y(), rect.Top, dsTop, rect.Bottom, dsBottom);

    const bool sideways = DragStatus.testAnyFlags({dsLeft, dsRight});
    const bool upright = DragStatus.testAnyFlags({dsTop, dsBottom});
    // Inside the rectangle, away from its edges, the whole of it is moved; FFixScale makes that so
    // at the edges as well.
    if (!DragStatus || FFixScale) {
        DragStatus = dsMove;
        SetCursor(crSizeAll);
    } else if (sideways && upright) {
        // Top left and bottom right share one diagonal: the two flags are both set or both clear
        // there. At the other two corners they differ.
        SetCursor(DragStatus.testFlag(dsLeft) == DragStatus.testFlag(dsTop) ? crSizeNWSE : crSizeNESW);
    } else {
        SetCursor(sideways ? crSizeWE : crSizeNS);
    }
}

void TGeneralRectEditor::On_tm_DragOver(TZarnoMouseEvent& event, bool&)
{
    const TPoint step = TPoint(event.X, event.Y) - pointer_;
    pointer_ += step;
    if (!DragStatus)
        return;
    const TPageProjection& view = *GetDevice()->GetProjection();
    // Pixels count downwards and the model's Y upwards, hence the minus: a drag down gives a
    // negative shift.Y.
    const TDoubleCoord shift{view.GetModelLengthHoriz(step.x()), -view.GetModelLengthVert(step.y())};
    Show(false);
    if (FFixRatio && !DragStatus.testFlag(dsMove))
        ResizeAboutCenter(shift);
    else
        MoveEdges(shift);
    Show(true);
}

void TGeneralRectEditor::MoveEdges(TDoubleCoord shift)
{
    // dsMove moves all four edges alike, which keeps the size.
    const auto moves = [this](DragPart edge) { return DragStatus.testAnyFlags({edge, dsMove}); };
    fRealRect.MinX += moves(dsLeft) ? shift.X : 0;
    fRealRect.MaxX += moves(dsRight) ? shift.X : 0;
    fRealRect.MaxY += moves(dsTop) ? shift.Y : 0;
    fRealRect.MinY += moves(dsBottom) ? shift.Y : 0;
}

void TGeneralRectEditor::ResizeAboutCenter(TDoubleCoord shift)
{
    // The centre is taken before an edge moves, since moving one edge alone would shift it.
    const TDoubleCoord center = fRealRect.Center();
    FCenterX = center.X;
    FCenterY = center.Y;
    MoveEdges(shift);
    // At a corner the width leads and the height follows. With 600 by 400 and a ratio of 1.5,
    // pulling the right edge out by 30 gives a width of 630 and a height of 420, so each side edge
    // ends up only 15 further out.
    const double width =
        DragStatus.testAnyFlags({dsLeft, dsRight}) ? fRealRect.Width() : fRealRect.Height() * ratio;
    const TDoubleCoord half{width / 2, width / ratio / 2};
    fRealRect = TDoubleRect::Spanning(center - half, center + half);
}

void TGeneralRectEditor::On_tm_Review(TZarnoMessage& message, bool& handled)
{
    Inherited::On_tm_Review(message, handled);
    // The redraw has wiped the frame, so the flag is cleared without drawing; Show(false) would
    // put a frame on the screen here.
    shown_ = false;
    Show(GetActive());
}

void TGeneralRectEditor::Show(bool shown)
{
    if (std::exchange(shown_, shown) != shown)
        XORDraw();
}

void TGeneralRectEditor::XORDraw()
{
    // Drawing and erasing are the same call, so what is drawn may depend only on the rectangle and
    // the projection, not on state that changes between the two.
    if (!UseXorPen(GetDevice(), clGray, 3))
        return;
    TCanvas& canvas = *GetDevice()->GetHandle();
    const auto [l, t, r, b] = PageRect();
    canvas.Rectangle(l, t, r, b);

    GetDevice()->GetPen()->Width = 7;
    const auto handle = [&](std::initializer_list<TPoint> points) {
        canvas.Polyline({points.begin(), points.size()});
    };
    const int left = l - 4, top = t - 4, right = r + 3, bottom = b + 3;
    handle({{left, t + kHandleArm}, {left, top}, {l + kHandleArm, top}});
    handle({{r - kHandleArm, top}, {right, top}, {right, t + kHandleArm}});
    handle({{right, b - kHandleArm}, {right, bottom}, {r - kHandleArm, bottom}});
    handle({{l + kHandleArm, bottom}, {left, bottom}, {left, b - kHandleArm}});
    // Handles in the middle of the edges need more than 300 pixels on the shorter side: 600 by 400
    // gets them, 600 by 300 does not.
    if (std::min(r - l, b - t) <= kSizeForEdgeHandles)
        return;
    const int middleX = l + (r - l) / 2, middleY = t + (b - t) / 2;
    for (const int x : {left, right})
        handle({{x, middleY + kHandleArm}, {x, middleY - kHandleArm}});
    for (const int y : {top, bottom})
        handle({{middleX - kHandleArm, y}, {middleX + kHandleArm, y}});
}

} // namespace kib
