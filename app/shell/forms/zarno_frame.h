#pragma once

#include "app/shell/forms/with_widget.h"
#include "app/shell/interaction/interface_tool.h"

#include <QPointer>
#include <QWidget>

namespace kib {

/// The base of the panels that frame tools show. A descendant lays out its controls in its constructor.
class TZarno_Frame : public QWidget {
public:
    TTool* GetTool() const { return FTool; }
    virtual void SetTool(TTool* tool) { FTool = tool; }

    /// Each dropped file goes to the tool as a text message, and its path is shown to the user.
    bool GetAcceptDropFiles() const { return acceptDrops(); }
    virtual void SetAcceptDropFiles(bool value) { setAcceptDrops(value); }

    /// Whether Esc in the panel is the user's break of what runs, also while work lets no input in, as it is
    /// in a map window (TZARNOForm::EscapeBreaks): so it is in a small map inside a dialog.
    virtual bool EscapeBreaks() const { return false; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    Ref<TTool> FTool;
};

/// An interactive tool with a panel of controls, which lies on the window, control or tool bar of the tool
/// that it is added to. Inside a tool group it also gets the window's device.
class TZarnoFrame : public WithWidget<TInterfaceTool> {
    KIB_CLASS(TZarnoFrame, TInterfaceTool)

public:
    void Create() override;

    /// Null once the window that it lay on is gone.
    QWidget* aFrame() const { return FFrame; }
    QWidget* Widget() const override { return FFrame; }
    void PlaceIn(QWidget& parent) override;

protected:
    /// A frame that has been placed ends with its parent, any other with the tool.
    void Destroy() override;

    /// Makes the frame and hands it to SetFrame.
    virtual void CreateFrame();
    /// The tool becomes the frame's Tool.
    void SetFrame(TZarno_Frame* frame);

private:
    QPointer<TZarno_Frame> FFrame;
};

} // namespace kib
