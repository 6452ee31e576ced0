/*
 * Gives a tool a window and turns the window's events into scripts. SetForm installs the form, and
 * BindFormEvents, which must follow it, connects the callbacks. Event scripts are posted as tm_Run
 * messages, mostly with the message loop given a turn at once, so a script may end the tool in the
 * middle of a call; references guard the places that go on afterwards. The form is detached and
 * hidden first and deleted later, from the event loop.
 */
#include "app/shell/forms/form_tool.h"

#include "app/shell/main_tool/main_form.h"
#include "app/shell/main_tool/main_tool.h"
#include "kernel/reflection/publisher.h"

#include <QWindow>

namespace kib {

KIB_PUBLISH(TFormTool, "t_FormTool")
{
    p.Field("ManualSetting", &Self::FManualSetting);
    p.Property("Caption", &Self::GetCaption, &Self::SetCaption);
    for (const char* name : {"Left", "Top", "Width", "Height"})
        PublishWidgetProperty<int>(p, name);
    PublishWidgetProperty<bool>(p, "Autosize");
    p.Property("Visible", &Self::GetVisible, &Self::SetVisible);
    PublishWidgetProperty<bool>(p, "AcceptDropFiles");
    p.Field("DropFileName", &Self::FDropFileName);
    p.Property("StayOnTop", &Self::GetStayOnTop, &Self::SetStayOnTop);
    // Goes through a setter because assigning the script also runs it.
    p.Property("OnCreateScript", &Self::FOnCreateScript, &Self::SetOnCreateScript);
    p.Field("OnCloseScript", &Self::FOnCloseScript);
    p.Field("OnShowScript", &Self::FOnShowScript);
    p.Field("OnDropFileScript", &Self::FOnDropFileScript);
    p.Field("OnResizeScript", &Self::FOnResizeScript);
    p.Field("OnConstrainedResizeScript", &Self::FOnConstrainedResizeScript);
    PublishWidgetProperty<int>(p, "Color");
    PublishWidgetProperty<bool>(p, "AlphaBlend");
    PublishWidgetProperty<int>(p, "AlphaBlendValue");
    PublishWidgetProperty<bool>(p, "TransparentColor");
    PublishWidgetProperty<int>(p, "TransparentColorValue");
    p.Command("ModalResult", [](Self& tool, int result) {
        // Ends a modal showing with this result; mrNone stands for no result and must not close
        // the form.
        if (tool.FForm && result != mrNone)
            tool.FForm->done(result);
    });
}

void TFormTool::Create()
{
    Inherited::Create();
    CreateForm();
}

void TFormTool::Destroy()
{
    // The form goes while the tool is still whole, before the base class takes its own part down.
    FreeForm();
    Inherited::Destroy();
}

void TFormTool::CreateForm()
{
    SetForm(new TZARNOForm);
    BindFormEvents();
}

void TFormTool::SetForm(TZARNOForm* form)
{
    // Any earlier form is released first, so the argument must be a new form and not the one
    // already held.
    FreeForm();
    FForm = form;
    form->SetTool(this);
}

void TFormTool::BindFormEvents()
{
    // The form can outlive the tool, as it is deleted later. The callbacks therefore hold a
    // reference that they test, not a bare pointer; a form whose tool is gone may close freely.
    const Ref<TFormTool> tool = this;
    FForm->OnCloseQuery = [tool] { return !tool || tool->OnFormCloseQuery(); };
    FForm->OnShow = [tool] {
        if (tool)
            tool->OnFormShow();
    };
    FForm->OnResize = [tool] {
        if (tool && tool->OnFormCanResize())
            tool->OnFormConstrainedResize();
        // Tested again because the script run for the constrained resize may have ended the tool.
        if (tool)
            tool->OnFormResize();
    };
}

void TFormTool::FreeForm()
{
    // The member is cleared before anything else, so code that is re-entered through hide() finds
    // no form and cannot free it twice.
    if (TZARNOForm* form = std::exchange(FForm, nullptr)) {
        form->SetTool(nullptr);
        form->hide();
        // The call may come from one of the form's own event handlers, in which deleting it
        // directly would leave Qt working on a dead object.
        form->deleteLater();
    }
}

QString TFormTool::GetCaption() const
{
    return FForm ? FForm->windowTitle() : QString();
}

void TFormTool::SetCaption(const QString& caption)
{
    if (FForm)
        FForm->setWindowTitle(caption);
}

bool TFormTool::GetVisible() const
{
    // isHidden tells whether the form itself is hidden, so one inside a parent that is not shown
    // still counts as visible.
    return FForm && !FForm->isHidden();
}

void TFormTool::SetVisible(bool visible)
{
    if (FForm)
        FForm->setVisible(visible);
}

bool TFormTool::GetStayOnTop() const
{
    return WidgetValue(FForm, "PopupMode") == "pmExplicit";
}

void TFormTool::SetStayOnTop(bool onTop)
{
    SetWidgetValue(FForm, "PopupMode", onTop ? "pmExplicit" : "pmNone");
    // A window manager keeps a window above another only if it is told which one.
    const auto* mainTool = As<TMainTool>(MainTool());
    if (FForm && FForm->isWindow() && mainTool && mainTool->MainForm()) {
        // Asking for the id makes Qt create the native window; before that windowHandle() may be
        // null.
        FForm->winId();
        FForm->windowHandle()->setTransientParent(onTop ? mainTool->MainForm()->windowHandle() : nullptr);
    }
}

TTool* TFormTool::AddTool(TTool* tool)
{
    TTool* added = Inherited::AddTool(tool);
    if (auto* holder = dynamic_cast<WidgetHolder*>(tool); holder && FForm)
        holder->PlaceIn(*FForm);
    return added;
}

void TFormTool::HandleMessage(TZarnoMessage& message, bool& handled)
{
    // The inherited handler may end this tool, so neither its members nor its handlers may be used
    // before this is checked.
    const Ref<TFormTool> alive = this;
    Inherited::HandleMessage(message, handled);
    if (handled || !alive)
        return;
    if (message.FMessage == tm_Show)
        on_tm_Show(message, handled);
    else if (message.FMessage == tm_Hide)
        on_tm_Hide(message, handled);
    else if (message.FMessage == tm_DropFile)
        on_tm_DropFile(message, handled);
}

void TFormTool::on_tm_Show(TZarnoMessage&, bool&)
{
    SetVisible(true);
}

void TFormTool::on_tm_Hide(TZarnoMessage&, bool&)
{
    SetVisible(false);
}

bool TFormTool::TakesDroppedFiles()
{
    return !FOnDropFileScript.isEmpty() || (FForm && FForm->GetAcceptDropFiles());
}

void TFormTool::on_tm_DropFile(TZarnoMessage& message, bool& handled)
{
    if (message.GetText().isEmpty())
        return;
    // Stored before the script runs, so that the script can read DropFileName. Without a script
    // the name is still kept, but the message stays unhandled.
    FDropFileName = message.GetText();
    if (FOnDropFileScript.isEmpty())
        return;
    handled = true;
    RunEventScript(FOnDropFileScript);
}

void TFormTool::RunEventScript(const QString& script)
{
    if (script.isEmpty())
        return;
    PostTextMsg(tm_Run, script);
    // Gives the posted script its turn before returning. Callers must expect that the tool, or its
    // form, has changed or gone by then.
    LetMessagesRun(true);
}

void TFormTool::SetOnCreateScript(const QString& script)
{
    // Runs the script only when the text changes: assigning the same one twice runs it once, and
    // clearing it runs nothing.
    if (std::exchange(FOnCreateScript, script) != script)
        RunEventScript(script);
}

void TFormTool::OnFormConstrainedResize()
{
    RunEventScript(FOnConstrainedResizeScript);
}

void TFormTool::OnFormResize()
{
    RunEventScript(FOnResizeScript);
}

bool TFormTool::OnFormCloseQuery()
{
    // Only posted, without letting messages run here, so the script does not hold up the answer.
    // That is always true, so the script cannot keep the form open through it.
    if (!FOnCloseScript.isEmpty())
        PostTextMsg(tm_Run, FOnCloseScript);
    return true;
}

void TFormTool::OnFormShow()
{
    RunEventScript(FOnShowScript);
}

} // namespace kib
