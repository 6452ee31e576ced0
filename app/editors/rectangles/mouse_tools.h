#pragma once

#include "app/shell/interaction/interface_tool.h"

namespace kib {

using TOn_CoordsClick = std::function<void(double x, double y, TPoint mouse, int button)>;
/// One rectangle in the model and in pixels.
using TOn_RectChange = std::function<void(const TDoubleRect& realRect, const TRect& rect)>;

/// Tells scripts and handlers where on the map the mouse is pressed, released and moved.
class TSimpleGraphicEditor : public TInterfaceTool {
    KIB_CLASS(TSimpleGraphicEditor, TInterfaceTool)
public:
    void On_tm_MouseDown(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_MouseUp(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_MouseMove(TZarnoMouseEvent& event, bool& handled) override;
    /// Sets X, Y and MB, which the scripts read.
    void ProcessMouseEvent(const TZarnoMouseEvent& event);

    double FX = 0;
    double FY = 0;
    int FMB = 0;
    QString FOnMouseDownScript;
    QString FOnMouseUpScript;
    TOn_CoordsClick On_MouseDown;
    TOn_CoordsClick On_MouseUp;
    TOn_CoordsClick On_MouseMove;

private:
    void Report(const TZarnoMouseEvent& event, const QString& script, const TOn_CoordsClick& handler);
};

/// Lets the user drag a rectangle out. As a flash tool it then returns to the tool that it interrupted.
class TSimpleRectEditor : public TInterfaceTool {
    KIB_CLASS(TSimpleRectEditor, TInterfaceTool)
public:
    void RegisterCursors() override { NewCursorname("SELECTPOINT"); }
    void On_tm_MouseDown(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_StartDrag(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_DragOver(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_DragEnd(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_Review(TZarnoMessage& /*message*/, bool& /*handled*/) override { bandShown_ = false; }

    /// The pixels are as they were dragged, so their corners may be in any order.
    TOn_RectChange On_RectChange;

protected:
    TRect ShiftRect;

private:
    void ShowBand(bool shown);

    bool bandShown_ = false;
};

} // namespace kib
