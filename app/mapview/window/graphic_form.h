#pragma once

#include "app/shell/tool_groups/extended_form_tool.h"

namespace kib {

class MapImage;
class TInterpretScript;
class TUniversalInterpret;

/// The form of the map window: the map's image between the bars.
class TGraphic_Form : public TExtendedZARNO_Form {
public:
    TGraphic_Form();

    void SetTool(TTool* tool) override;
    bool FormKeyDown(int key, TShiftState shift) override;
    void EndSizeMove() override;

    MapImage* const Image;

private:
    void ImageResized();

    /// The size that the tool was last told of.
    QSize reportedSize_;
};

/// The map window. It draws its input with a universal interpret, zooms and pans, and hosts the map editors,
/// which draw their exclusive-or overlays on its device and are sent a review after each redraw.
///
/// Messages run while it draws. A request that arrives then breaks the drawing off and is served after it, so
/// drawings never nest and many requests make one redraw. While it is idle it draws nothing.
class TGraphicForm : public TExtendedFormTool {
    KIB_CLASS(TGraphicForm, TExtendedFormTool)

public:
    void Create() override;
    /// Shows the window and draws the map.
    void DoIt() override;
    /// The tool's input becomes an envelope that shares the element, and the view is fitted to it.
    void SetInput(TElement* input) override;
    void SetVisible(bool visible) override;

    TGraphic_Form* Form() const { return static_cast<TGraphic_Form*>(aForm()); }
    TPageProjection* GetProjection() const;
    TInterpretScript* GetInterpretScript() const;
    void SetInterpretScript(TInterpretScript* script);
    bool IsDrawing() const;

    /// Fits the view to the input, without a redraw.
    void ShowAll();
    void SetViewAll(bool viewAll);
    /// Shows the element as large as MinScale allows.
    void SetElementForProjection(TElement* element);
    /// Shows exactly its rectangle, and leaves the history of views alone.
    void SetReViewByElement(TElement* element);
    /// Marks the element until the next redraw; a second time takes the mark away.
    void SetElementForPattern(TElement* element);
    /// "UP", "DOWN", "LEFT" or "RIGHT".
    void SetShiftView(const QString& direction);
    /// "IN" or "OUT".
    void SetZoom(const QString& direction);

    QString GetText() const override { return StatusText(0); }
    void SetText(const QString& text) override { SetStatusText(0, text); }
    QString GetText1() const override { return StatusText(1); }
    void SetText1(const QString& text) override { SetStatusText(1, text); }
    TCursor GetCursor() override;
    void SetCursor(TCursor cursor) override;
    void BeginUpdate() override;
    void EndUpdate() override;

    void HandleMessage(TZarnoMessage& message, bool& handled) override;
    void on_tm_QuitTask() override;
    void on_tm_Done(TZarnoMessage& message, bool& handled) override;
    void On_tm_Cursor(TZarnoCursorEvent& event, bool& handled) override;
    void On_tm_Keydown(TZarnoKeyEvent& event, bool& handled) override;
    void On_tm_MouseWheelUp(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_MouseWheelDown(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_Review(TZarnoMessage& message, bool& handled) override;
    void On_tm_ReviewByElement(TZarnoMessage& message, bool& handled) override;
    void On_tm_BreakAndReview(TZarnoMessage& message, bool& handled) override;
    void On_tm_Resize(TZarnoMessage& message, bool& handled) override;

    /// The smallest scale number that showing one element may set; 0 for no limit.
    double FMinScale = 0;

protected:
    void Destroy() override;
    void CreateForm() override;

private:
    TUniversalInterpret* Universal() const;
    QString StatusText(int panel) const;
    void SetStatusText(int panel, const QString& text);
    void SelectFirstTool(const std::function<bool(TTool&)>& matches);
    void ReviewElement(TElement* element, bool freeIt);

    void FitViewTo(TElement* element);
    void ChangeThematic(TElement* map);
    void ZoomBy(double factor);
    void ZoomAbout(const TZarnoMouseEvent& event, double factor);
    void ViewChanged();
    void RequestRedraw();

    bool PostponeWhileDrawing(TToolState request);
    void Draw(const std::function<void()>& drawing, bool tellActiveTool);
    void ServePostponed();
    void Repaint() const;

    QSize sizeBeforeUpdate_;
    /// A redraw of the whole map is about to start, and will show whatever is asked for until then.
    bool redrawAhead_ = false;
};

} // namespace kib
