#pragma once

#include "app/capture/tablet/tablet.h"
#include "app/shell/forms/zarno_frame.h"
#include "draw/geometry/transformation.h"

#include <QDialog>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QToolButton;

namespace kib {

/// The tablet's place on the map window's bar: a lamp and a button with a menu.
class TTabletManager_Frame : public TZarno_Frame {
public:
    TTabletManager_Frame();

    QWidget* TabletPanel;
    QToolButton* TabletButton;
    QAction* Tablet_Run;
    QAction* Tablet_Settings;
    QAction* Tablet_Transformation;
    QAction* Tablet_ShowTrafo;

    void SetLamp(const QColor& color);
    QColor Lamp() const { return FLamp; }

private:
    QColor FLamp;
};

/// The tablet settings: configuration file, move tolerance, the action of each button and the port's
/// read time-outs, with a test that shows what the tablet reports.
class TTabletDialog_Form : public QDialog {
public:
    explicit TTabletDialog_Form(std::function<void(bool)> test);

    QLineEdit* ed_ConfigFile;
    QLineEdit* ed_MoveTolerance;
    QLineEdit* ed_Actions[4];
    QLabel* l_Actions[4];
    QLineEdit* ed_CharDelay;
    QLineEdit* ed_ExtraDelay;
    QPlainTextEdit* Memo;
    QLabel* l_Text;
    QLabel* l_X;
    QLabel* l_Y;
    QLabel* l_Button;
};

/// The identical points with their deviations; a row's check box takes the point in or out of the fit.
class TTransformationTableDialog_Form : public QDialog {
public:
    enum Result { New = 10, More = 11, Use = 12, Cancel = 13 };
    TTransformationTableDialog_Form();
    QListWidget* LB;
};

/// Digitizing with a tablet: its buttons become editing actions (take a point, delete it, delete the line,
/// finish the line) at the tablet's position transformed to the map by an affine transformation, which is
/// fitted on identical points clicked on the map and then taken with the tablet. The points are kept in
/// "TrTable.ott" in the program's folder.
class TTabletManagerFrame : public TZarnoFrame {
    KIB_CLASS(TTabletManagerFrame, TZarnoFrame)

public:
    enum class TtmfStatus { tmfsNIL, tmfsEditTransformation };
    enum class TTrEditStatus { tresNIL, tresWaitingForMouse, tresWaitingForTablet };

    static QString ActionName(int action);
    QString GetBActionsString() const;
    void SetBActionsString(const QString& text);
    int ButtonAction(int button) const;

    void Action_Run();
    void Action_Settings();
    void Action_Transform();
    void Action_ShowTrafo();
    bool GetTest() const { return FTest; }
    void SetTest(bool test);

    /// The tablet's report; public so that a recorded report can be played.
    void TabletAction(double x, double y, int button, bool buttonChanged);

    TTablet* Tablet();
    TTransformation_Afinni2D* Transformation();
    TTransformationTable* Table();
    static QString TableFile();
    void ReadTable();
    void WriteTable();

    void RegisterCursors() override { NewCursorname("XHAIR"); }
    void On_Activate() override;
    void EndFlashTool() override;
    void On_tm_Review(TZarnoMessage& message, bool& handled) override;
    void On_tm_MouseDown(TZarnoMouseEvent& event, bool& handled) override;

    TTabletManager_Frame* TabletFrame() const { return static_cast<TTabletManager_Frame*>(aFrame()); }
    TTabletDialog_Form* Dialog() const { return FDialog; }

    QString FConfigFile;
    int FMoveTolerance = 1;
    QString FTransformationTableFile;
    quint32 FCharDelayTime = 50;
    quint16 FExtraDelayTime = 50;
    std::array<int, 4> FBActions{1, 2, 3, 4};
    TtmfStatus FtmfStatus = TtmfStatus::tmfsNIL;
    TTrEditStatus FTrEditStatus = TTrEditStatus::tresNIL;
    double FTX = 0;
    double FTY = 0;
    TPoint FLast{-1, -1};
    bool FCursorVisible = false;

protected:
    void CreateFrame() override;

private:
    void ApplyDelays();
    void SetTabletOn(bool on);
    void SetEditStatus(TTrEditStatus status);
    void PostStatusText();
    void DrawCursor();
    void DrawPointCross(TPoint at);
    void DrawPointName(TPoint at, const QString& name);
    void ShowDrawn();
    void FillTransformationList(TTransformationTableDialog_Form& dialog);
    void StartCollecting(bool fresh);

    Ref<TTablet> FTablet;
    Ref<TTransformation_Afinni2D> FTransformation;
    Ref<TTransformationTable> FTransformationTable;
    TTabletDialog_Form* FDialog = nullptr;
    bool FTest = false;
};

} // namespace kib
