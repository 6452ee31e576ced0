#pragma once

#include "app/mapview/viewer/interactive_tool.h"

#include <QDialog>

#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;

namespace kib {

class MapImage;
class TDesktop;
class TImageCanvasDevice;
class TPrintDialogTool;
class TPrintPages;
class TUniversalInterpret;

/// The messages by which the print dialog's form tells its tool what the user has changed.
enum PrintDialogMessage : int {
    tm_FitToPage = 200,
    tm_PrintScaleChanged = 201,
    tm_PrintOverlapChanged = 202,
    tm_CenterPage = 203,
    tm_RasterLines = 204,
};

/// The print dialog: scale, overlap, fitting, centring, line rasterising and the choice of pages, over a
/// preview of the sheets on the desktop. Once the user prints, it shows the progress of the print.
class TPrnDlg : public QDialog {
public:
    TPrnDlg();

    TPrintDialogTool* Tool() const;
    void SetTool(TPrintDialogTool* tool);
    /// Disables what could change the print.
    void SetSilentMode(bool silent);
    bool GetSilentMode() const { return FSilentMode; }
    /// The progress phase: shown without blocking; closes itself once the printer has finished.
    void StartProgress();
    /// Whether the planner gave the print up ("Storno", or closing the window) while it ran.
    bool PrintGivenUp() const { return givenUp_; }
    /// The job has been handed to the print server: the print ends once the server has printed it or failed.
    void AwaitJob();
    /// The print server has done with the job, or has been followed long enough: the window closes, and tells
    /// the print's end when it printed.
    void JobEnded(bool printed);
    /// Breaks off the drawing of a print that the planner gives up.
    std::function<void()> OnGiveUp;
    /// The numbers of "Pouze stránky:", or none when all pages are to be printed.
    std::optional<std::vector<int>> SelectedPages() const;

    QLineEdit* ed_Scale;
    QLineEdit* ed_Overlap;
    QPushButton* b_FitToPage;
    QPushButton* b_CutMark;
    QPushButton* b_CenterPage;
    QPushButton* b_RasterLines;
    MapImage* Image;
    QGroupBox* g_Pages;
    QRadioButton* r_AllPages;
    QRadioButton* r_Pages;
    QLineEdit* ed_Pages;
    QLabel* lbStart;
    QLabel* lbTime;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    QTimer* Timer;

    bool TheEnd = false;
    double Start = 0;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void Post(int code) const;
    void ScaleLeft();
    void OverlapLeft();
    void Tick();
    void EnableControls(bool enabled);
    void GiveUp();

    /// Whether the end of the job is known: printed or not.
    bool Ended() const { return jobEnd_.has_value(); }

    Ref<TTool> tool_;
    bool FSilentMode = false;
    bool givenUp_ = false;
    bool awaitingJob_ = false;
    std::optional<bool> jobEnd_;
};

/// Lays a desktop out on the printer's sheets and lets the user set scale, overlap and pages. Its input is a
/// preview desktop of the sheets and the desktop's frame; its output, once the user prints, the sheets.
class TPrintDialogTool : public TInteractiveTool {
    KIB_CLASS(TPrintDialogTool, TInteractiveTool)

public:
    void Create() override;
    /// Only a desktop.
    void SetInput(TElement* input) override;
    void DoIt() override;
    void HandleMessage(TZarnoMessage& message, bool& handled) override;
    void on_tm_QuitTask() override;
    void On_tm_Review(TZarnoMessage& message, bool& handled) override;

    TDevice* GetPrintDevice() const { return FPrintDevice; }
    void SetPrintDevice(TDevice* device) { FPrintDevice = device; }
    TPrnDlg* Form() const { return form_; }
    virtual bool GetVisible() const;
    virtual void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    /// Made with the print device on first use.
    TPrintPages* GetPrintPages();
    double GetScale();
    void SetScale(double scale);
    TDesktop* GetDesktop() const;
    /// The window of the print's progress has closed: the tool ends.
    void FormClosed();
    void PutStartTime(double time);
    void PutPageNo(const QString& text);

    virtual void on_tm_FitToPage(TZarnoMessage& message, bool& handled);
    virtual void on_tm_PrintScaleChanged(TZarnoMessage& message, bool& handled);
    virtual void on_tm_PrintOverlapChanged(TZarnoMessage& message, bool& handled);
    virtual void on_tm_CenterPage(TZarnoMessage& message, bool& handled);
    virtual void on_tm_RasterLines(TZarnoMessage& message, bool& handled);

    bool FMultiPage = false;
    bool FSilentMode = false;
    QString FFileName;

protected:
    void Destroy() override;
    virtual void MakeDialogForm();
    virtual void MakePreviewDevice();
    virtual void AttachPreviewBitmap();
    virtual void MakePreviewInterpret();
    virtual void AttachInterpretDevice();

private:
    void RecomputePreview();
    void FreeForm();
    void ClearPreview();
    void ApplyRasterLines(bool on);

    QPointer<TPrnDlg> form_;
    Ref<TDevice> FPrintDevice;
    Ref<TElement> FDesktop;
    Ref<TPrintPages> FPrintPages;
    Ref<TDrawRectangle> FFrame;
    Ref<TImageCanvasDevice> FPreviewDevice;
    Ref<TUniversalInterpret> FPreviewInterpret;
};

/// Where the state of the line-rasterising button is kept: section PRINT of the program's ini file.
bool ReadRasterizeLines();
void WriteRasterizeLines(bool on);

} // namespace kib
