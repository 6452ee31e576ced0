#pragma once

#include "app/mapview/viewer/interactive_tool.h"
#include "app/mapview/window/map_view.h"
#include "app/shell/forms/zarno_form.h"

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QMenuBar;
class QToolButton;

namespace kib {

class MapImage;
class TFormToolManager;

/// The commands of the viewer window beside those of the map window.
enum ViewerMessage : int {
    tm_EndOfPrint = 18,
    tm_OpenImage = 24,
    tm_SaveImageAs = 25,
    tm_PrintView = 43,
    tm_NewScale = 48,
    tm_QuickView = 53,
};

/// "Zobrazovač": a plain window onto an element, with a menu of its tools, printing and the view's scale.
class TStandardImageForm : public TZARNOForm {
public:
    TStandardImageForm();

    TFormToolManager* Tool() const;
    void SetTool(TTool* tool) override;
    bool FormKeyDown(int key, TShiftState shift) override;
    void EndSizeMove() override;
    QAction* Action(const QString& name) const;

    MapImage* Image;
    QToolButton* b_QuickView;
    QToolButton* btn_Link;
    QLabel* l_x;
    QLabel* l_y;
    QLabel* l_M;
    QMenuBar* MainMenu;
    QMenu* Tools;
    QMenu* PopupMenu1;

    bool IsActive = true;

protected:
    bool CloseQuery() override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void Post(int code) const;
    void BreakThenPost(int code) const;
    void SendKey(int key) const;
    void ImageResized();
    void ChoosePrinter();

    QSize reportedSize_;
};

/// "Nastavení měřítka": asks for a scale number, or "Zobraz vše".
class Tf_SetScale : public QDialog {
public:
    Tf_SetScale();

    QComboBox* Combo;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

/// The viewer window's tool. It draws its input with a universal interpret, hosts interactive tools, of
/// which the pan-and-zoom tool is the first, and prints what it shows.
class TFormToolManager : public TInteractiveTool, public MapView {
    KIB_CLASS(TFormToolManager, TInteractiveTool)

public:
    void Create() override;
    void SetInput(TElement* input) override;
    /// Shows the window and draws.
    void DoIt() override;

    TStandardImageForm* Form() const { return FForm; }
    void SetNextTool(TInteractiveTool* tool);
    void SelectFirstTool(const std::function<bool(TTool&)>& matches) override;
    /// The viewer's tools have no icons.
    TTool* FindToolByIcon(int /*icon*/) const { return nullptr; }
    void RemoveTool(TTool* tool) override;
    void FreeTool(TTool* tool) override;

    bool GetVisible() const;
    void SetVisible(bool visible);
    QString GetCaption() const;
    void SetCaption(const QString& caption);
    bool GetTile() const;
    void SetTile(bool tile);
    bool GetQuickView() const { return FQuickView; }
    void SetQuickView(bool quick);
    void SetSimpleMenu(bool simple);
    void SetPrinterChanged(bool changed);
    void SetFreeForm(bool free);
    void SetLoadFromFile(const QString& file);
    void SetSaveToFile(const QString& file);
    /// Below 10 with up to three decimals, otherwise whole.
    static QString ScaleText(double scale);
    virtual void SetScaleText(const QString& text);
    void ChangeScaleBy(double factor);

    void HandleMessage(TZarnoMessage& message, bool& handled) override;
    void on_tm_QuitTask() override;
    void on_tm_Done(TZarnoMessage& message, bool& handled) override;
    void On_tm_Review(TZarnoMessage& message, bool& handled) override;
    void On_tm_BreakAndReview(TZarnoMessage& message, bool& handled) override;
    void On_tm_Keydown(TZarnoKeyEvent& event, bool& handled) override;
    void On_tm_MouseUp(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_MouseMove(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_MouseWheelUp(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_MouseWheelDown(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_Resize(TZarnoMessage& message, bool& handled) override;
    virtual void on_tm_ToolSelected(TZarnoMessage& message, bool& handled);
    virtual void on_tm_Print(TZarnoMessage& message, bool& handled);
    virtual void On_tm_EndOfPrint(TZarnoMessage& message, bool& handled);
    virtual void On_tm_NewScale(TZarnoMessage& message, bool& handled);
    virtual void on_tm_ShowAll(TZarnoMessage& message, bool& handled);

    bool FCloseAfterPrinting = false;
    bool FQuickView = false;
    QString FPrintToFileName;
    bool FSilentMode = false;
    QString FOnPrinterChangedScript;

protected:
    void Destroy() override;

private:
    TInterfaceTool& ViewTool() const override { return const_cast<Self&>(*this); }
    void Repaint() const override;
    void ZoomAbout(const TZarnoMouseEvent& event, double factor);
    void CheckToolItems();
    void FreeTheForm();

    QPointer<TStandardImageForm> FForm;
};

/// "Prohlížeč": zooms to a dragged rectangle, or centres the view on a click.
class TViewer : public TInteractiveTool {
    KIB_CLASS(TViewer, TInteractiveTool)

public:
    TViewer();

    TCursor GetCursor() override { return TCursor(16); }
    void On_tm_MouseDown(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_MouseMove(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_MouseUp(TZarnoMouseEvent& event, bool& handled) override;
    /// F5 halves and F6 doubles the scale number, once: the key counts as handled.
    void On_tm_Keydown(TZarnoKeyEvent& event, bool& handled) override;

    /// The rubber band, in device pixels.
    QRect ShiftRect;

private:
    void DrawBand();

    bool dragging_ = false;
};

/// Opens a viewer window onto the message's element: the main tool's command 33.
void RegisterViewerCommand();

} // namespace kib
