#pragma once

#include "app/editors/nodes/node_editor.h"

namespace kib {

/// Makes a stretch of a border follow the same border of another layer exactly, as where a map must meet
/// its neighbour. Four picks bound the two stretches: the first point of the line to change, the first point
/// of the reference, then their second points; a fifth click confirms. The changed line takes the
/// reference's vertices between the points, and its nodes move there with every line end that meets them.
/// The reference line is not changed.
class TLineBorderZip : public TGraphicEditor {
    KIB_CLASS(TLineBorderZip, TGraphicEditor)
public:
    void RegisterCursors() override;
    void On_tm_MouseUp(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_MouseMove(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_Review(TZarnoMessage& message, bool& handled) override;
    void On_Activate() override;
    void On_DeActivate() override;
    void BeforeFlashReview() override { ShowOverlay(false); }
    void EndFlashTool() override;
    void XORDraw() override;

    virtual void PrepareQTree();
    /// Finds what the current step may take under the pointer, and shows it by the cursor.
    void CHangeSelectCursor();
    void ClearSelect();
    /// Carries the change out, and starts over.
    void ZipIt();

    QString FLevelName;
    QString FLevelpName;
    QString FLevel1Name;
    QString FLevel1pName;
    int FPixelTolerance = 0;
    QString FAuxProjectsName;
    bool FOnlyLevel = false;

    Ref<TEntity> FLevel;
    Ref<TEntity> FLevelp;
    Ref<TEntity> FLevel1;
    Ref<TEntity> FLevel1p;
    Ref<TEntity> FAuxProjects;
    Owned<TRectEntityQTree> FNodeQT;
    Owned<TRectEntityQTree> FLineQT;
    Owned<TRectEntityQTree> FNode1QT;
    Owned<TRectEntityQTree> FLine1QT;
    double FX = 0;
    double FY = 0;

    // Under the pointer.
    Ref<TNode> FSelN;
    Ref<TPolyLineElement> FSelL;
    int FSelP = -1;
    TNodeEditor_SelStatus FSelEStatus = ness_None;
    /// 1 and 3 take the points of the line to change, 2 and 4 those of the reference, 5 confirms.
    int FSelStatus = 1;
    // The trees of the line to change and of the reference.
    Ref<TRectEntityQTree> FSelNQT;
    Ref<TRectEntityQTree> FSelLQT;
    Ref<TRectEntityQTree> FSelNQT1;
    Ref<TRectEntityQTree> FSelLQT1;

    // The picked points: nodes, or vertex indices on the lines.
    Ref<TNode> FN11;
    Ref<TNode> FN12;
    Ref<TPolyLineElement> FL1;
    int FP11 = -1;
    int FP12 = -1;
    Ref<TNode> FN21;
    Ref<TNode> FN22;
    Ref<TPolyLineElement> FL2;
    int FP21 = -1;
    int FP22 = -1;

private:
    enum Cursor {
        kNothing,
        kPoint1,
        kPoint2,
        kPoint3,
        kPoint4,
        kNode1,
        kNode2,
        kNode3,
        kNode4,
        kPointRefused,
        kNodeRefused,
        kConfirm
    };

    /// The nodes and lines of a layer and its further layer, in two new trees; none without nodes.
    bool PrepareLayers(TEntity* level, TEntity* further, const QString& progress, Owned<TRectEntityQTree>& nodes,
                       Owned<TRectEntityQTree>& lines);
    bool FindNode(TRectEntityQTree* tree);
    bool FindVertex(TRectEntityQTree* tree);
    Cursor PickFirst();
    /// The second point of a line, which must lie on the line of its first point.
    Cursor PickSecond(TNode* firstNode, TPolyLineElement* firstLine, int firstIndex, TRectEntityQTree* nodes,
                      TRectEntityQTree* lines, Cursor node, Cursor vertex);
    void TakePick();
    /// Moves the node, and the ends of its other lines, onto the place.
    void MoveNode(TNode& node, TDoubleCoord place, const TPolyLineElement& changed, TRectEntity& region,
                  std::set<TAreaElement*>& areas);
    TEntity* ProjectOf(TPolyLineElement& line) const;

    void ShowOverlay(bool shown);
    void DrawNumeral(TDoubleCoord at, int numeral);

    Owned<TRectEntity> FR;
    bool overlayShown_ = false;
};

} // namespace kib
