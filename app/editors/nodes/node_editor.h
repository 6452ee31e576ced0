#pragma once

#include "app/editors/base/graphic_editor.h"
#include "app/editors/selectors/rubber_band.h"
#include "app/geomtools/search/snapping.h"
#include "geo/network/node.h"
#include "geo/space/area_element.h"

#include <map>
#include <set>

namespace kib {

/// What lies under the pointer.
enum TNodeEditor_SelStatus : quint8 { ness_None, ness_Node, ness_Line, ness_Point, ness_Insert };
KIB_ENUM(TNodeEditor_SelStatus, "ness_None", "ness_Node", "ness_Line", "ness_Point", "ness_Insert")

/// Fits an area, and the areas that hold it, to its moved borders; the elements that carry them are stamped
/// with the time and the user. `region` grows by what must be drawn again.
void RefitArea(TAreaElement& area, TDoubleRect& region, const QString& user);

/// Moves the junctions and inner vertices of a network of lines. Every line end at a junction goes with it,
/// so neighbouring areas stay without a gap. Shift or a frame selects several; Ctrl inserts and deletes
/// vertices.
/// The lines of a layer and of a further one, and every node where they end or meet.
struct LinesAndJunctions {
    Owned<TRectEntity> lines;
    Owned<TRectEntity> junctions;
};
LinesAndJunctions FindLinesAndJunctions(TEntity& level, TEntity* further);

class TNodeEditor : public TGraphicEditor {
    KIB_CLASS(TNodeEditor, TGraphicEditor)
public:
    void RegisterCursors() override;
    void On_Activate() override;
    void On_DeActivate() override;
    void BeforeFlashReview() override { ShowOverlay(false); }
    void EndFlashTool() override;
    void On_tm_Keydown(TZarnoKeyEvent& event, bool& handled) override;
    void On_tm_MouseDown(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_MouseUp(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_MouseMove(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_StartDrag(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_DragOver(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_DragEnd(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_Review(TZarnoMessage& message, bool& handled) override;
    void XORDraw() override;

    virtual void PrepareQTree();
    virtual void PrepareSnapQTree();

    /// Selects the end of each of its lines too.
    void SelectNode(TNode& node);
    void SelectLinePoint(TPolyLineElement& line, int index);
    bool IsSelectedNode(const TNode* node) const { return FSelNodes->Contains(node); }
    bool IsSelectedLine(const TPolyLineElement* line) const { return FSelLines->Contains(line); }
    bool IsSelectedLinePoint(const TPolyLineElement* line, int index) const;
    bool GetIsSelect() const { return !FSelLines->NoElements(); }
    void ClearSelect();

    /// Whether AllowEditTool lets the line, or every line of the node, be edited.
    bool CheckLine(TPolyLineElement* line);
    bool CheckNode(const TNode& node);

    /// Finds what lies under the pointer.
    void CHangeSelectCursor();
    /// Snaps the pointer, and takes the preview of the move there.
    void CHangeSetupCursor();
    /// Carries the move out.
    void StoreNode();

    void SetSnapTool(TPointLineSnapTool* tool) { ExchangeSubTool(FSnapTool, tool); }
    void SetAllowEditTool(TBooleanTool* tool) { ExchangeSubTool(FAllowEditTool, tool); }
    bool GetSnapping() const;

private:
    enum Cursor {
        kNothing = 0,
        kPoint = 1,
        kNode = 2,
        kPointSelected = 4,
        kNodeSelected = 5,
        kPointMove = 7,
        kNodeMove = 8,
        kSnapPoint = 9,
        kSnapBody = 10,
        kPointNew = 11,
        kPointDelete = 12,
        kForbidden = 13
    };

    /// False if what lies there may not be edited.
    bool Pick();
    void PickVertex(TPolyLineElement& line, double tolerance);
    void PickSegment(TPolyLineElement& line, double tolerance);
    Cursor CursorOfPick() const;
    void ClickOnPick();
    void InsertOrDeleteVertex();
    void SelectInside(const TDoubleRect& frame);
    void DropSelection();
    /// Refits the changed lines and their areas, and has them drawn. `region` covers their former course.
    void Commit(const std::vector<TPolyLineElement*>& lines, TDoubleRect region);
    TEntity* ProjectOfLevel() const;

    void ShowOverlay(bool shown);
    void DrawMarkers();
    void DrawPreview();

    QString FLevelName;
    QString FLevel1Name;
    QString FSnapLevelName;
    QString FAuxProjectsName;
    QString FVarningText;
    int FPixelTolerance = 0;
    Ref<TPointLineSnapTool> FSnapTool;
    Ref<TBooleanTool> FAllowEditTool;

    Ref<TEntity> FLevel;
    Ref<TEntity> FLevel1;
    Ref<TEntity> FAuxProjects;
    Owned<TRectEntityQTree> FNodeQT;
    Owned<TRectEntityQTree> FLineQT;
    Owned<TRectEntityQTree> FSnapQT;

    Owned<TOwnerEntity> FSelNodes = New<TOwnerEntity>();
    Owned<TOwnerEntity> FSelLines = New<TOwnerEntity>();
    /// The selected vertices of each line of FSelLines.
    std::map<const TPolyLineElement*, std::set<int>> FSelPoints;

    // Under the pointer.
    TNodeEditor_SelStatus FSelStatus = ness_None;
    Ref<TNode> FSelN;
    Ref<TPolyLineElement> FSelL;
    int FSelP = -1;
    /// It is selected already.
    bool FSelSel = false;
    bool FSelShift = false;
    bool FSelCtrl = false;
    Cursor pickCursor_ = kNothing;

    TDoubleCoord pointer_;
    TDoubleCoord insertion_;
    TDoubleCoord grab_;
    /// Where the grabbed point is to go.
    TDoubleCoord target_;
    RubberBand band_;
    bool overlayShown_ = false;
};

} // namespace kib
