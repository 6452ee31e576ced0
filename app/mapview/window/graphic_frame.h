#pragma once

#include "app/mapview/window/map_view.h"
#include "app/shell/forms/zarno_frame.h"

namespace kib {

class MapImage;

/// The panel of TZarnoGraphicFrame: the map's image, which passes the mouse to the frame's tool.
class TZarnoGraphic_Frame : public TZarno_Frame {
public:
    TZarnoGraphic_Frame();

    void SetTool(TTool* tool) override;
    bool EscapeBreaks() const override { return true; }

    MapImage* const Image;

private:
    void ImageResized();

    /// The size that the tool was last told of.
    QSize reportedSize_;
};

/// A small map inside a dialog or a page that a script has built, such as the colour and hatch of a stand
/// group shown in the stand dialog. Like the map window it draws its input with its own device and universal
/// interpret, is moved and zoomed by commands, and passes the mouse, the wheel and keys to its active tool.
/// It draws only when asked to, and only what is in view.
class TZarnoGraphicFrame : public TZarnoFrame, public MapView {
    KIB_CLASS(TZarnoGraphicFrame, TZarnoFrame)

public:
    void Create() override;
    /// Draws the input, unless the frame is idle.
    void DoIt() override;
    /// The input becomes an envelope that shares the element, and the view is fitted to it.
    void SetInput(TElement* input) override;

    TZarnoGraphic_Frame* Frame() const { return static_cast<TZarnoGraphic_Frame*>(aFrame()); }
    /// Looks among the frame's own tools.
    void SelectFirstTool(const std::function<bool(TTool&)>& matches) override;
    /// Shows another map, keeping the view where it is.
    void SetNewThematic(TElement* map);

    TCursor GetCursor() override;
    void SetCursor(TCursor cursor) override;

    void HandleMessage(TZarnoMessage& message, bool& handled) override;
    void on_tm_QuitTask() override;
    void on_tm_Done(TZarnoMessage& message, bool& handled) override;
    void On_tm_Cursor(TZarnoCursorEvent& event, bool& handled) override;
    void On_tm_Keydown(TZarnoKeyEvent& event, bool& handled) override;
    void On_tm_Review(TZarnoMessage& message, bool& handled) override;
    void On_tm_ReviewByElement(TZarnoMessage& message, bool& handled) override;
    void On_tm_Resize(TZarnoMessage& message, bool& handled) override;

protected:
    void CreateFrame() override;
    void Destroy() override;
    virtual void CreateDevice();
    virtual void CreateInterpret();
    /// The device draws into the bitmap of the image.
    virtual void AttachDeviceToImage();

private:
    TInterfaceTool& ViewTool() const override { return const_cast<Self&>(*this); }
    void Repaint() const override;
};

} // namespace kib
