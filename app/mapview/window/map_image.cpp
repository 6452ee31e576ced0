/*
 * Paints a device's bitmap in a widget and turns Qt's mouse events into messages posted to a tool.
 * The state drag_ goes from None to Started at the first move with the left button held, to Moved
 * at the first drag over, and back to None in EndDrag. That state decides whether a release is a
 * drop or a click.
 */
#include "app/mapview/window/map_image.h"

#include <QMouseEvent>

namespace kib {

MapImage::MapImage()
{
    setObjectName("Image");
    // Qt no longer clears the background, so paintEvent must cover the exposed area itself and
    // fills it with white where the bitmap falls short.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

bool PostKeyDown(TTool* tool, int key, TShiftState shift)
{
    auto* interactive = As<TInterfaceTool>(tool);
    if (interactive)
        interactive->PostKeyEvent(tm_Keydown, interactive, key, shift);
    return interactive != nullptr;
}

void MapImage::Attach(TBitmapDevice& device)
{
    device_ = &device;
    device.OwnBitmap(std::make_unique<TBitmap>(std::max(width(), 1), std::max(height(), 1)));
}

void MapImage::FitBitmap()
{
    // An empty size is skipped, so a collapsed widget keeps its last picture.
    TBitmap* bitmap = device_ ? device_->GetBitmap() : nullptr;
    if (bitmap && !size().isEmpty() && bitmap->Image().size() != size())
        bitmap->SetSize(width(), height());
}

void MapImage::SetCursor(TCursor cursor)
{
    if (drag_ == Drag::None)
        restingCursor_ = cursor;
    SetWidgetCursor(*this, cursor);
}

void MapImage::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const TBitmap* bitmap = device_ ? device_->GetBitmap() : nullptr;
    if (!bitmap || !bitmap->Image().rect().contains(event->rect()))
        painter.fillRect(event->rect(), Qt::white);
    if (bitmap)
        painter.drawImage(event->rect().topLeft(), bitmap->Image(), event->rect());
}

void MapImage::resizeEvent(QResizeEvent*)
{
    // Sizes set while the widget is hidden are not reported; showEvent calls OnResize when it
    // comes into view.
    if (OnResize && isVisible())
        OnResize();
}

void MapImage::showEvent(QShowEvent*)
{
    if (OnResize)
        OnResize();
}

void MapImage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        active_ = false;
}

void MapImage::Post(int code, TMouseButton button, TShiftState shift, QPoint position) const
{
    if (tool_)
        tool_->PostMouseEvent(code, tool_, button, shift, position.x(), position.y(), active_);
}

void MapImage::mousePressEvent(QMouseEvent* event)
{
    if (drag_ != Drag::None)
        return;
    pressedAt_ = event->pos();
    Post(tm_MouseDown, ToMouseButton(event->button()), ShiftState(*event), pressedAt_);
}

void MapImage::mouseMoveEvent(QMouseEvent* event)
{
    const bool held = event->buttons().testFlag(Qt::LeftButton);
    // A dialog that has come up during the drag has taken the release of the button.
    if (drag_ != Drag::None && !held)
        EndDrag(event->pos());

    if (drag_ != Drag::None)
        return DragOver(event->pos());
    Post(tm_MouseMove, TMouseButton::mbLeft, ShiftState(*event), event->pos());
    if (!held)
        return;

    drag_ = Drag::Started;
    dragShift_ = ShiftState(*event);
    Post(tm_StartDrag, TMouseButton::mbLeft, dragShift_, {});
    // The window system merges the moves of a quick hand, and this one may be the whole drag.
    if ((event->pos() - pressedAt_).manhattanLength() >= QApplication::startDragDistance()) {
        // With a start distance of 10, a press at (100, 100) and a first move to (106, 105) are 11
        // apart and give two drag overs. A first move to (103, 102) gives none yet.
        DragOver(pressedAt_);
        DragOver(event->pos());
    }
}

void MapImage::DragOver(QPoint position)
{
    drag_ = Drag::Moved;
    Post(tm_DragOver, TMouseButton::mbLeft, dragShift_, position);
}

void MapImage::mouseReleaseEvent(QMouseEvent* event)
{
    if (drag_ != Drag::None && event->button() != Qt::LeftButton)
        return;
    // Must be read before EndDrag resets drag_. A drag still in Started counts as a click: drag
    // end, then mouse up.
    const bool clicked = drag_ != Drag::Moved;
    if (drag_ == Drag::Moved)
        Post(tm_DragDrop, TMouseButton::mbLeft, dragShift_, event->pos());
    if (drag_ != Drag::None)
        EndDrag(event->pos());
    if (clicked)
        Post(tm_MouseUp, ToMouseButton(event->button()), ShiftState(*event), event->pos());
    // Set after the posts, so the click that ends the inactive state still carries false itself.
    active_ = true;
}

void MapImage::EndDrag(QPoint position)
{
    drag_ = Drag::None;
    SetCursor(restingCursor_);
    Post(tm_DragEnd, TMouseButton::mbLeft, dragShift_, position);
}

void MapImage::wheelEvent(QWheelEvent* event)
{
    constexpr int kNotch = QWheelEvent::DefaultDeltasPerStep;
    // Turns of 50, 50 and 50 add up to 150: one notch is posted and 30 is kept. The remainder
    // keeps its sign, so a turn back uses it up first.
    wheelTurn_ += event->angleDelta().y();
    const int code = wheelTurn_ > 0 ? tm_MouseWheelUp : tm_MouseWheelDown;
    for (int notches = std::abs(wheelTurn_) / kNotch; notches > 0; --notches)
        Post(code, TMouseButton::mbMiddle, ShiftState(*event), event->position().toPoint());
    wheelTurn_ %= kNotch;
}

} // namespace kib
