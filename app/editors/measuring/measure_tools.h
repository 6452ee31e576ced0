#pragma once

#include "app/editors/lines/poly_editor.h"
#include "app/shell/forms/zarno_frame.h"

class QLabel;

namespace kib {

/// A line that is drawn only to be measured. Whatever would store it starts a new one.
class TMeasureTool : public TPolyElementEditor {
    KIB_CLASS(TMeasureTool, TPolyElementEditor)
public:
    void Create() override;
    void CreateNewObject() override;
    bool ConfirmAndStore() override;
    void DeleteObject() override { CreateNewObject(); }
    void ExecuteDialog() override;
    bool IsPossibleToDeactivate() override { return true; }
    void On_Activate() override;
    void On_DeActivate() override;

    /// Run by the right button, before the measurement is dropped.
    QString FUserScript;
    /// Layer paths between commas, whose lines and points the measurement snaps to.
    QString FSnapLevels;

protected:
    void RegisterMeasureCursors(const QString& first);
};

class TMeasureLengthTool : public TMeasureTool {
    KIB_CLASS(TMeasureLengthTool, TMeasureTool)
public:
    void RegisterCursors() override { RegisterMeasureCursors("LINESELECT"); }

protected:
    void DrawFeedback() override { DrawAsLine(); }
};

class TMeasureAreaTool : public TMeasureTool {
    KIB_CLASS(TMeasureAreaTool, TMeasureTool)
public:
    void RegisterCursors() override { RegisterMeasureCursors("SELECTAREA"); }
    void SendInfo() override;
    void SetUsePattern(bool hatched);

protected:
    void DrawFeedback() override;

private:
    bool FUsePattern = false;
};

class TMeasureMonitor_FRAME : public TZarno_Frame {
public:
    TMeasureMonitor_FRAME();

    QLabel* l_Text;
};

/// Shows the length or the area that the active editor reports.
class TMeasureMonitorFrame : public TZarnoFrame {
    KIB_CLASS(TMeasureMonitorFrame, TZarnoFrame)
public:
    void HandleMessage(TZarnoMessage& message, bool& handled) override;
    TMeasureMonitor_FRAME* MeasureFrame() const { return static_cast<TMeasureMonitor_FRAME*>(aFrame()); }

    QString FLengthText;
    QString FLengthFormat;
    QString FAreaText;
    QString FAreaFormat;
    bool FAreaInHA = false;

protected:
    void CreateFrame() override { SetFrame(new TMeasureMonitor_FRAME); }

private:
    void On_tm_LengthChanged(double metres);
    void On_tm_AreaChanged(double squareMetres);
};

} // namespace kib
