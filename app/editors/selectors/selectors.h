#pragma once

#include "app/editors/base/graphic_editor.h"
#include "app/editors/selectors/rubber_band.h"
#include "app/geomtools/search/pick_up.h"

namespace kib {

/// What a frame does to the elements that it touches.
enum class FrameMode { Add, Toggle, Remove };

/// The base of the tools that pick map elements with the mouse: into a selection level, or without one into
/// the output. Its interpret marks them; running it again must take the marks away.
class TGraphicSelector : public TFrameTool {
    KIB_CLASS(TGraphicSelector, TFrameTool)
public:
    void On_Activate() override;
    void On_DeActivate() override;
    bool IsPossibleToDeactivate() override;
    void On_tm_MouseDown(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_StartDrag(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_DragOver(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_DragEnd(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_Review(TZarnoMessage& message, bool& handled) override;
    void EndFlashTool() override;

    /// With `multi` the element joins or leaves the selection; otherwise it replaces it.
    virtual void ProcessSelect(TElement* element, bool multi);
    virtual void ProcessSelectForRect(FrameMode /*mode*/, const TDoubleRect& /*frame*/) {}
    /// The entity of a script path, or null.
    TEntity* FindLevel(const QString& path) { return FindLevelFor(*this, path); }

    QString FLevelName;
    QString FLocalLevelName;
    QString FSelectLevelName;
    int FPixelTolerance = 0;
    bool FMultiSelect = false;
    bool FInterpretAlways = false;
    QString FOnSelectScript;
    QString FDialogScript;
    /// For scripts only.
    double FSelX = 0;
    double FSelY = 0;

protected:
    /// Marks the element, or takes its marks away.
    void Redraw(TElement* element);
    /// Takes the element into the selection or out of it.
    void Toggle(TEntity& selection, TElement& element);
    void SelectionChanged(TEntity& selection);
    void RunScript(const QString& file);
    TDoubleCoord ModelPoint(const TZarnoMouseEvent& event) const;
    double Tolerance() const;
    bool IsMulti(const TZarnoMouseEvent& event) const
    {
        return FMultiSelect && event.Shift.testFlag(ssShift);
    }
    /// A click of the selectors that search the frame under the pointer. `title` heads a failure's report.
    void PickInFrame(const TZarnoMouseEvent& event, TPickUpGeometry& picker, double tolerance,
                     const QString& title);

    Ref<TEntity> FLevel;
    Ref<TEntity> FSelectLevel;

private:
    RubberBand band_;
};

class TPolyLineSelector : public TGraphicSelector {
    KIB_CLASS(TPolyLineSelector, TGraphicSelector)
public:
    void RegisterCursors() override { NewCursorname("LINESELECT"); }
    void On_tm_MouseUp(TZarnoMouseEvent& event, bool& handled) override;
};

class TAreaSelector : public TGraphicSelector {
    KIB_CLASS(TAreaSelector, TGraphicSelector)
public:
    void RegisterCursors() override { NewCursorname("AREASELECT"); }
    void On_tm_MouseUp(TZarnoMouseEvent& event, bool& handled) override;
};

class TPointSelector : public TGraphicSelector {
    KIB_CLASS(TPointSelector, TGraphicSelector)
public:
    void RegisterCursors() override { NewCursorname("POINTSELECT"); }
    void On_tm_MouseUp(TZarnoMouseEvent& event, bool& handled) override;
};

/// Picks the elements of one layer, by a click or by a frame.
class TGraphicSelectorNoFrame : public TGraphicSelector {
    KIB_CLASS(TGraphicSelectorNoFrame, TGraphicSelector)
public:
    void RegisterCursors() override;
    void On_Activate() override;
    void On_DeActivate() override;
    void On_tm_MouseMove(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_MouseUp(TZarnoMouseEvent& event, bool& handled) override;
    void ProcessSelectForRect(FrameMode mode, const TDoubleRect& frame) override;
    virtual void PrepareQTree();

    /// Over nothing, over an element, and over a selected one.
    QString FCursor0Name;
    QString FCursor1Name;
    QString FCursor2Name;

private:
    /// The tree of the level, built when it is missing.
    TRectEntityQTree* LevelTree();
    TRectEntity* ElementAt(const TZarnoMouseEvent& event);

    Owned<TRectEntityQTree> FLevelQT;
};

/// The same for lines; it needs a selection level.
class TPolyLineSelectorNoFrame : public TGraphicSelectorNoFrame {
    KIB_CLASS(TPolyLineSelectorNoFrame, TGraphicSelectorNoFrame)
public:
    void RegisterCursors() override;
    void On_tm_MouseUp(TZarnoMouseEvent& event, bool& handled) override;
};

/// Bases for selectors that search trees of their own.
class TQTreeSelector : public TGraphicSelector {
    KIB_CLASS(TQTreeSelector, TGraphicSelector)
public:
    Ref<TRectEntityQTree> FQTree;
};

class TDoubleQTreeSelector : public TQTreeSelector {
    KIB_CLASS(TDoubleQTreeSelector, TQTreeSelector)
public:
    Ref<TRectEntityQTree> FQTree1;
};

} // namespace kib
