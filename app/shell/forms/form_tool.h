#pragma once

#include "app/shell/forms/with_widget.h"
#include "app/shell/forms/zarno_form.h"
#include "app/shell/interaction/interface_tool.h"

#include <QPointer>

namespace kib {

/// A tool that owns a window. Scripts and tool models set the window's place and look through its
/// properties, and can have scripts run on the window's events.
class TFormTool : public WithWidget<TInterfaceTool> {
    KIB_CLASS(TFormTool, TInterfaceTool)

public:
    void Create() override;

    /// Null after the form has been destroyed by other means.
    TZARNOForm* aForm() const { return FForm; }
    QWidget* Widget() const override { return FForm; }

    QString GetCaption() const;
    void SetCaption(const QString& caption);
    bool GetVisible() const;
    virtual void SetVisible(bool visible);
    /// Above the main window.
    bool GetStayOnTop() const;
    void SetStayOnTop(bool onTop);

    /// The widget of a frame or control tool is placed on the form.
    TTool* AddTool(TTool* tool) override;
    void HandleMessage(TZarnoMessage& message, bool& handled) override;
    /// With a script for dropped files, or when its own form accepts them: the tool keeps the name of the file
    /// dropped last.
    bool TakesDroppedFiles() override;
    TCursor GetCursor() override { return crDefault; }
    void SetCursor(TCursor /*cursor*/) override {}

    /// For tool models and scripts only.
    bool FManualSetting = false;
    /// The file dropped last.
    QString FDropFileName;

protected:
    void Destroy() override;

    /// Makes the form and hands it to SetForm. The base also binds its events.
    virtual void CreateForm();
    /// The tool takes the form over and becomes its Tool.
    void SetForm(TZARNOForm* form);
    /// Connects the form's close query, resize and show to the handlers below.
    void BindFormEvents();
    /// Safe also from within one of the form's own events.
    void FreeForm();

    virtual void on_tm_DropFile(TZarnoMessage& message, bool& handled);
    virtual void on_tm_Show(TZarnoMessage& message, bool& handled);
    virtual void on_tm_Hide(TZarnoMessage& message, bool& handled);
    virtual bool OnFormCanResize() { return true; }
    virtual void OnFormConstrainedResize();
    virtual void OnFormResize();
    virtual bool OnFormCloseQuery();
    virtual void OnFormShow();

    /// Has the main tool run the script, with this tool as its sender, before the call returns. The script
    /// may free the tool.
    void RunEventScript(const QString& script);

private:
    void SetOnCreateScript(const QString& script);

    QPointer<TZARNOForm> FForm;
    QString FOnCloseScript;
    QString FOnResizeScript;
    QString FOnConstrainedResizeScript;
    QString FOnShowScript;
    QString FOnCreateScript;
    QString FOnDropFileScript;
};

} // namespace kib
