#pragma once

#include "app/editors/lines/layer_line_editor.h"

namespace kib {

/// Cuts a line of the layer in two: one click picks the line, the next the inner vertex nearest to the
/// pointer. The line stays in its layer meanwhile, so that its owners can take the new part.
class TPolyLineDivider : public TPolyLineEditorNoFrame {
    KIB_CLASS(TPolyLineDivider, TPolyLineEditorNoFrame)
public:
    void On_Activate() override;
    void On_DeActivate() override;
    bool IsPossibleToDeactivate() override { return FEditorStatus != gesPrepare; }
    void On_tm_Keydown(TZarnoKeyEvent& event, bool& handled) override;
    void On_tm_MouseDown(TZarnoMouseEvent&, bool&) override {}
    void On_tm_MouseUp(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_MouseMove(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_StartDrag(TZarnoMouseEvent&, bool&) override {}
    void On_tm_DragOver(TZarnoMouseEvent&, bool&) override {}
    void On_tm_DragDrop(TZarnoMouseEvent&, bool&) override {}
    void On_tm_DragEnd(TZarnoMouseEvent&, bool&) override {}
    void StoreObject() override;

protected:
    void DrawFeedback() override;

private:
    /// Lets go of the line, and waits for the next.
    void Release();

    int divisionVertex_ = 1;
};

} // namespace kib
