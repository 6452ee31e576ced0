#pragma once

#include "app/shell/forms/control_tool.h"
#include "app/shell/interaction/interface_tool.h"

#include <QImage>

/// The tools that move the view of a map window. Run as a flash over an editor, they return to it after each
/// action.
namespace kib {

/// Tells the window of a tool that the tool has changed its view. With `drawOver` the picture is not cleared
/// before that element is drawn.
void PostViewChanged(TDeviceTool& tool, TElement* drawOver = nullptr);

/// Zooms to a dragged rectangle, and centres the view on a click.
class TStandardViewer : public TInterfaceTool {
    KIB_CLASS(TStandardViewer, TInterfaceTool)

public:
    void RegisterCursors() override { NewCursorname("WAIT"); }
    void On_tm_Keydown(TZarnoKeyEvent& event, bool& handled) override;
    void On_tm_MouseDown(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_MouseUp(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_StartDrag(TZarnoMouseEvent& /*event*/, bool& handled) override { handled = true; }
    void On_tm_DragOver(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_DragEnd(TZarnoMouseEvent& event, bool& handled) override;
    /// A redraw has wiped the band.
    void On_tm_Review(TZarnoMessage& message, bool& handled) override;

private:
    void ToggleBand() const;
    void CenterOn(QPoint pixel);

    /// The corners of the rubber band; the second only while the band is on the screen.
    QPoint anchor_;
    std::optional<QPoint> corner_;
};

/// Pans the view by dragging the picture.
class TShiftImage : public TInterfaceTool {
    KIB_CLASS(TShiftImage, TInterfaceTool)

public:
    void RegisterCursors() override;
    void On_tm_StartDrag(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_DragOver(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_DragDrop(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_DragEnd(TZarnoMouseEvent& event, bool& handled) override;

private:
    void ShowPictureAt(QPoint mouse) const;

    QImage picture_;
    /// Where the first drag over found the mouse.
    std::optional<QPoint> grabbed_;
};

/// Two coordinate fields, to try control tools with.
class TTestControlTool : public TControlTool {
    KIB_CLASS(TTestControlTool, TControlTool)

protected:
    void CreateControl() override;
};

} // namespace kib
