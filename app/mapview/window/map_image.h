#pragma once

#include "app/shell/interaction/interface_tool.h"
#include "draw/device/bitmap_device.h"

#include <QWidget>

namespace kib {

/// Posts a key that no control wanted to the window's tool, when that is an interactive one.
bool PostKeyDown(TTool* tool, int key, TShiftState shift);

/// Shows the bitmap of a device, and posts what the mouse does over it to a tool.
///
/// A click is mouse down and mouse up. A move with the left button held is mouse move and start drag; then
/// come drag over for each further move, drag drop and drag end. A drag that ends before its first drag over
/// has no drop, and is followed by the mouse up of a click.
class MapImage : public QWidget {
public:
    MapImage();

    void SetTool(TInterfaceTool* tool) { tool_ = tool; }
    /// Gives the device a bitmap of the widget's size.
    void Attach(TBitmapDevice& device);
    /// The same after a change of size; the picture is kept. The device's page is not set up again.
    void FitBitmap();

    /// During a drag these concern a cursor that lasts only until its end.
    TCursor GetCursor() const { return WidgetCursor(*this); }
    void SetCursor(TCursor cursor);

    /// Called when the size has changed, and when the widget comes into view.
    std::function<void()> OnResize;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    enum class Drag { None, Started, Moved };

    void Post(int code, TMouseButton button, TShiftState shift, QPoint position) const;
    void DragOver(QPoint position);
    void EndDrag(QPoint position);

    Ref<TInterfaceTool> tool_;
    Ref<TBitmapDevice> device_;
    Drag drag_ = Drag::None;
    QPoint pressedAt_;
    TShiftState dragShift_;
    TCursor restingCursor_ = crDefault;
    /// False from the loss of the focus until the end of the next click.
    bool active_ = true;
    /// What a fine wheel has turned towards its next notch.
    int wheelTurn_ = 0;
};

} // namespace kib
