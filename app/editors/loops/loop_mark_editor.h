#pragma once

#include "app/editors/base/graphic_editor.h"
#include "draw/symbol/point/point_symbols.h"
#include "geo/kavon/elements.h"

class QCheckBox;

namespace kib {

class TIntegerListElement;

/// The steps of placing a loop mark, and of the half-loop pair editor.
enum TSluckovaniStatus : quint8 { ssFind, ssAngle, ssPosition, ssFirst, ssSecond, ssOld };
KIB_ENUM(TSluckovaniStatus, "ssFind", "ssAngle", "ssPosition", "ssFirst", "ssSecond", "ssOld")

/// The symbols of Fonty.txt bound to the device; null without the file, and marks are then not drawn.
Owned<TKavoNSymbols> LoopSymbols(TDevice* device);

/// What the loop mark dialog answers beside OK and Storno.
enum LoopDialogResult : int { lrAngle = 3, lrPosition = 4 };

class TSluckovaniDialog_Form : public TZarnoDialog_Form {
public:
    TSluckovaniDialog_Form();

    QCheckBox* cb_Slucka;
    QPushButton* b_Angle;
    QPushButton* b_Position;
};

/// Asks whether the line gets its loop mark, or lets the user turn the mark or move it along the line first.
class TSluckovaniDialog : public TZarnoDialog {
    KIB_CLASS(TSluckovaniDialog, TZarnoDialog)
public:
    TSluckovaniDialog_Form* Form() const { return static_cast<TSluckovaniDialog_Form*>(aForm()); }
    /// False, and nothing written, while there is no form.
    bool GetSlucka() const;
    void SetSlucka(bool shown);

protected:
    void CreateForm() override;

private:
    void cb_SluckaClick();
};

/// A loop mark on a border says that the line does not divide a stand: the two areas on its sides are one.
/// The planner points at a line of the detail layer; the mark sits at the foot of the perpendicular from
/// the pointer, may be turned or moved along the line, and on OK the line moves into the loop layer. A click
/// on a loop line moves it back. In repair mode only the marks of loop lines are adjusted.
class TSluckovani : public TGraphicEditor {
    KIB_CLASS(TSluckovani, TGraphicEditor)
public:
    void Create() override;
    void RegisterCursors() override;
    void On_Activate() override;
    void On_tm_MouseUp(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_MouseMove(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_MouseDown(TZarnoMouseEvent&, bool& handled) override { handled = true; }
    void On_tm_Resize(TZarnoMessage& message, bool& handled) override;
    void On_tm_Review(TZarnoMessage& message, bool& handled) override;
    void XORDraw() override;

    virtual void ChangeCursor();
    virtual void ChangeAngle();
    virtual void ChangePosition();

    void PrepareQTrees();
    void StoreLineToSlu();
    void StoreLineToDet();
    void SetPointOnLine();
    bool CheckDruh();
    bool CheckAreaBorder();
    bool CheckForTool();

    void SetDetLevel(const QString& name);
    void SetSLULevel(const QString& name);
    void SetDruhyList(const QString& kinds);
    QString GetDruhyList();
    TIntegerListElement* GetDruhy();
    void SetCheckAreaClassName(const QString& name);
    TBooleanTool* GetCheckTool() const { return FCheckTool; }
    void SetCheckTool(TBooleanTool* tool) { ExchangeFieldTool(FCheckTool, tool); }
    TKavonLineElement* GetLine() const { return As<TKavonLineElement>(GetInput()); }
    void SetLine(TElement* line) { SetInput(line); }
    TSluckovaniStatus GetSluckovaniStatus() const { return FSluckovaniStatus; }
    void SetSluckovaniStatus(TSluckovaniStatus status);
    bool GetIsSlucka() const;
    TRectEntityQTree* GetDetQT() const { return FDetQT; }
    TRectEntityQTree* GetSLUQT() const { return FSLUQT; }

    QString FDetLevel;
    QString FSLULevel;
    Ref<TEntity> FDetLines;
    Ref<TEntity> FSluLines;
    int FPixelTolerance = 0;
    int FSlucka = 0;
    bool FRepairOnly = false;
    QString FErrorDruhMessage;
    QString FErrorAreaBorderMessage;
    QString FErrorToolMessage;
    QString FCheckAreaClassName;
    double FX = 0;
    double FY = 0;
    bool FDetFound = false;
    bool FError_Druh = false;
    bool FError_AreaBorder = false;
    bool FError_Tool = false;
    double FOldX = 0;
    double FOldY = 0;
    double FOldAngle = 0;
    int FOldSymbol = 0;

protected:
    /// The symbol of the line, in the grey of the editor.
    void PaintMark(TDoubleCoord at, double angle, int symbol);
    void RedrawLine(TElement* line);
    TKavoNSymbols* Symbols() const { return FSymbols; }

    TSluckovaniStatus FSluckovaniStatus = ssFind;
    Owned<TRectEntityQTree> FDetQT;
    Owned<TRectEntityQTree> FSLUQT;

private:
    enum Cursor { kNoSelect, kDetToSlu, kSluToDet, kMove, kAngle, kRepair, kRefused };

    void RunDialog();
    void FinishRepair(bool confirmed);
    bool ChangedSinceClick() const;
    void RestoreMark();
    void ShowFirstError();

    Ref<TBooleanTool> FCheckTool;
    Ref<TIntegerListElement> FDruhy;
    const ClassInfo* checkAreaClass_ = nullptr;
    Owned<TKavoNSymbols> FSymbols;
    bool drawn_ = false;
};

} // namespace kib
