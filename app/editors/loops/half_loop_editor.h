#pragma once

#include "app/editors/loops/loop_mark_editor.h"
#include "app/geomtools/search/snapping.h"

namespace kib {

/// A half-loop pair says that a stand reaches across a line, such as a road, to the other side: two
/// half-loop symbols on the line facing each other. The first click on a detail line starts the first
/// point, which slides along the line; leaving the line starts the second, and a click on a line places
/// it. The pair goes into the loop-point layer as two consecutive points, pair codes 10 and 11. A click on
/// a loop point offers to delete its pair.
class TPulslucky : public TGraphicEditor {
    KIB_CLASS(TPulslucky, TGraphicEditor)
public:
    void Create() override;
    void RegisterCursors() override;
    void On_Activate() override;
    void On_tm_MouseUp(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_MouseMove(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_MouseDown(TZarnoMouseEvent&, bool& handled) override { handled = true; }
    void On_tm_Review(TZarnoMessage& message, bool& handled) override;
    void XORDraw() override;

    virtual void ChangeCursor();
    virtual void ChangePosition();

    void PrepareQTrees();
    void StoreSlu();
    void DeleteSlu();
    void FindSecondPoint();

    void SetDetLevel(const QString& name);
    void SetSLULevel(const QString& name);
    TPointLineSnapTool* GetSnapTool() const { return FSnapTool; }
    TRectEntityQTree* GetDetQT() const { return FDetQT; }
    TRectEntityQTree* GetSLUQT() const { return FSLUQT; }
    TSluckovaniStatus GetSluckovaniStatus() const { return FSluckovaniStatus; }

    QString FDetLevel;
    QString FSLULevel;
    Ref<TEntity> FDetLines;
    Ref<TEntity> FSluPoints;
    int FPixelTolerance = 0;
    int FSlucka = 0;
    int FGroup = 0;
    int FGroupColor = 0;
    double FMinDistance = 0;
    double FX = 0;
    double FY = 0;
    bool FSluFound = false;
    bool FSnapped = false;
    Ref<TKavonPointElement> FS1;
    Ref<TKavonPointElement> FS2;

private:
    enum Cursor { kNoSelect, kFirst, kSecond, kNew, kOld };
    static constexpr int kFirstCode = 10;
    static constexpr int kSecondCode = 11;

    bool Snap();
    TDoubleCoord SnappedPoint() const { return {FSnapTool->FSnapX, FSnapTool->FSnapY}; }
    TDoubleCoord Pointer() const { return {FX, FY}; }
    void SetStatus(TSluckovaniStatus status, int cursor);
    void PaintHalf(TDoubleCoord at, double angle, TColor color);
    void AddPoint(TDoubleCoord at, double angle, int code);
    void Erase();

    TSluckovaniStatus FSluckovaniStatus = ssFind;
    TDoubleCoord FP1;
    TDoubleCoord FP2;
    Owned<TPointLineSnapTool> FSnapTool;
    Owned<TRectEntityQTree> FDetQT;
    Owned<TRectEntityQTree> FSLUQT;
    Owned<TKavoNSymbols> FSymbols;
    bool drawn_ = false;
};

} // namespace kib
