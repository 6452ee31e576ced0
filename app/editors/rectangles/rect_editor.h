#pragma once

#include "app/editors/rectangles/mouse_tools.h"

namespace kib {

/// Shows a rectangle of the map, such as the extent of a print, for the user to move and resize. Enter
/// confirms it; there is no other way out unless on_PossibleToDeacivate allows one.
class TGeneralRectEditor : public TInterfaceTool {
    KIB_CLASS(TGeneralRectEditor, TInterfaceTool)
public:
    void On_Activate() override;
    void On_DeActivate() override;
    bool IsPossibleToDeactivate() override;
    bool IKnowIDontHaveAnyCursors() override { return true; }
    void BeforeFlashReview() override { Show(false); }
    void EndFlashTool() override { Show(true); }
    void On_tm_Keydown(TZarnoKeyEvent& event, bool& handled) override;
    void On_tm_MouseMove(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_DragOver(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_Review(TZarnoMessage& message, bool& handled) override;

    /// Takes the centre and the size from the properties, or where they are 0 from the view.
    virtual void PrepareRect();
    /// Decides what a drag from the pointer would do.
    virtual void ChangeCursor();
    virtual void XORDraw();
    /// Reports the rectangle and leaves, whatever the value.
    void SetConfirm(bool confirm);

    /// Resizing keeps the shape and the centre.
    bool FFixRatio = false;
    /// The rectangle can only be moved.
    bool FFixScale = false;
    /// The centre and the size always come from the view.
    bool FAuto = false;
    double FCenterX = 0;
    double FCenterY = 0;
    double FWidth = 0;
    double FHeight = 0;
    double FMinX = 0;
    double FMinY = 0;
    TOn_RectChange On_ConfirmRect;
    std::function<void(bool& possibleToDeactivate)> on_PossibleToDeacivate;

private:
    enum DragPart { dsLeft = 1, dsRight = 2, dsTop = 4, dsBottom = 8, dsMove = 16 };

    TRect PageRect() const { return GetDevice()->GetProjection()->GetPageRect(fRealRect); }
    void Show(bool shown);
    void MoveEdges(TDoubleCoord shift);
    void ResizeAboutCenter(TDoubleCoord shift);
    void Leave();

    bool FConfirm = false;
    TDoubleRect fRealRect;
    /// Width to height.
    double ratio = 1;
    QFlags<DragPart> DragStatus;
    TPoint pointer_;
    bool shown_ = false;
};

} // namespace kib
