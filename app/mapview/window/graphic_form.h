#pragma once

#include "app/mapview/window/map_view.h"
#include "app/shell/tool_groups/extended_form_tool.h"

namespace kib {

class MapImage;
class TBitmap;

/// The form of the map window: the map's image between the bars.
class TGraphic_Form : public TExtendedZARNO_Form {
public:
    TGraphic_Form();

    void SetTool(TTool* tool) override;
    bool FormKeyDown(int key, TShiftState shift) override;
    bool EscapeBreaks() const override { return true; }
    void EndSizeMove() override;

    MapImage* const Image;

private:
    void ImageResized();

    /// The size that the tool was last told of.
    QSize reportedSize_;
};

/// The map window. It draws its input with a universal interpret, zooms and pans, and hosts the map editors,
/// which draw their exclusive-or overlays on its device and are sent a review after each redraw.
class TGraphicForm : public TExtendedFormTool, public MapView {
    KIB_CLASS(TGraphicForm, TExtendedFormTool)

public:
    void Create() override;
    /// Shows the window and draws the map.
    void DoIt() override;
    /// The tool's input becomes an envelope that shares the element, and the view is fitted to it.
    void SetInput(TElement* input) override;
    void SetVisible(bool visible) override;

    TGraphic_Form* Form() const { return static_cast<TGraphic_Form*>(aForm()); }
    using MapView::ShowAll;
    /// Looks in the tool groups.
    void SelectFirstTool(const std::function<bool(TTool&)>& matches) override;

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

protected:
    void Destroy() override;
    void CreateForm() override;

private:
    TInterfaceTool& ViewTool() const override { return const_cast<Self&>(*this); }
    void Repaint() const override;
    /// Shows the picture again if anything has been drawn on it since it was last shown.
    void RepaintIfDrawn() const;
    QString StatusText(int panel) const;
    void SetStatusText(int panel, const QString& text);
    void ZoomAbout(const TZarnoMouseEvent& event, double factor);

    QSize sizeBeforeUpdate_;
    /// A redraw of the whole map is about to start, and will show whatever is asked for until then.
    bool redrawAhead_ = false;
    /// The picture when it was last shown, and how often it had been changed by then.
    mutable std::pair<const TBitmap*, quint64> shown_{};
};

} // namespace kib
