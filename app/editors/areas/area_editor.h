#pragma once

#include "app/editors/base/graphic_editor.h"
#include "app/geomtools/areas/geometry_union.h"

namespace kib {

/// What the user has chosen in the dialog of an area, beside mrOk (store) and mrCancel.
enum AreaDialogResult : int { arDelete = 3, arLoopLines = 4 };

/// The base of the editors that make areas of the lines that are on the map already: a click chooses an
/// area, which is shown hatched while its dialog is open.
class TClickedAreaEditor : public TGraphicEditor {
    KIB_CLASS(TClickedAreaEditor, TGraphicEditor)
public:
    void RegisterCursors() override { NewCursorname("SELECTAREA"); }
    void On_Activate() override;
    void On_DeActivate() override;
    void On_tm_MouseUp(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_Review(TZarnoMessage& message, bool& handled) override;
    void BeforeFlashReview() override { HideArea(); }
    void XORDraw() override;

protected:
    /// Builds what the clicks need.
    virtual void Prepare() {}
    /// A left click at FClick.
    virtual void OnClick(TShiftState shift) = 0;

    void SetArea(TAreaElement* area);
    void SetGArea(TGeometryElement* element);
    /// Lets go of all that belongs to one click.
    virtual void EndClick();
    void ShowArea();
    void HideArea();
    /// With the area shown. Answers the dialog's result.
    int RunDialog(TElement* input, TElement* output);
    void ReportChange(const TDoubleRect& place);

    /// Builds the areas that FLines enclose, and takes the one under the click.
    void MakeArea();
    /// Makes the borders of the area its own: they leave every owner that is no area.
    void DetachAreaLines();

    TDoubleCoord FClick;
    /// The chosen piece of ground, and the stored element that it belongs to, if any.
    Ref<TAreaElement> FArea;
    Ref<TGeometryElement> FGArea;
    Owned<TRectEntity> FLines;
    Owned<TEntity> FAreas;

private:
    void Hatch();

    /// What is on the screen, the chosen area first. The dialog may regroup the parts meanwhile.
    std::vector<Ref<TAreaElement>> hatched_;
};

} // namespace kib
