#pragma once

#include "app/editors/areas/area_editor.h"

namespace kib {

/// Builds the areas of a layer, such as the hatched ones, inside a frame such as a stand group: from the
/// frame's border, construction lines, loop lines and the areas built before. Clicks with Shift merge
/// neighbouring areas before the dialog opens. A click on a stored area opens the dialog on that.
class TEditorSRFPloch : public TClickedAreaEditor {
    KIB_CLASS(TEditorSRFPloch, TClickedAreaEditor)
public:
    void RegisterCursors() override;
    void On_DeActivate() override;
    void On_tm_MouseMove(TZarnoMouseEvent& event, bool& handled) override;

    void PrepareQTrees();
    /// Finds what lies under the point, and shows by the cursor what a click would do.
    void ChangeCursor(TDoubleCoord point);
    bool FindFrame(TDoubleCoord point);
    void FindLines();
    /// Adds the lines of the tree's entries near the frame, or without frames near the view.
    void FindLinesInQT(const TQTree& tree, bool copies);
    /// Merges the area under the click into the chosen one.
    void ExpandArea();

    // Layer paths; the last two may be several between commas.
    QString FFrameLevelName;
    QString FTargetLevelName;
    QString FConstructLevelName;
    QString FSluLevelName;
    /// Otherwise a stored area takes its borders out of the construction layers.
    bool FConstructLevelCopy = false;
    // The look of new loop lines.
    int FDefSluGroup = 0;
    int FDefSluColor = 0;
    int FDefSluSymbol = 0;
    int FDefSluSymbolExtra = 0;
    bool FNoFrame = false;

protected:
    void Prepare() override;
    void OnClick(TShiftState shift) override;
    void EndClick() override;

private:
    bool FrameIsRestricted() const;
    void ChooseArea();
    void StartLines(const QString& name);
    void AskUser();
    void StoreArea();
    void DeleteArea();
    void ReturnLines();
    void MakeLoopLines();

    Ref<TEntity> FTargetLevel;
    /// The first of their lists, which receive lines.
    Ref<TEntity> FConstructLevel;
    Ref<TEntity> FSluLevel;
    Owned<TRectEntityQTree> FFrameQT;
    Owned<TRectEntityQTree> FTargetQT;
    Owned<TRectEntityQTree> FConstructQT;
    Owned<TRectEntityQTree> FSluQT;

    /// The frame's element, and its part under the pointer.
    Ref<TGeometryElement> FBigFrame;
    Ref<TAreaElement> FFrame;
    /// The stored area under the pointer.
    Ref<TGeometryElement> target_;
    /// 1 where the user may change nothing.
    int FRestrict = 0;
};

} // namespace kib
