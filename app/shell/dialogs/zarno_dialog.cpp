/*
 * Builds the common dialog window, a client area above a row of buttons, and runs it modally for a
 * tool. A button press ends the form with a result code, which DoIt stores in FResult before it
 * runs the closing script. Scripts reach the buttons through published properties that look up the
 * current form at each access.
 */
#include "app/shell/dialogs/zarno_dialog.h"

#include "kernel/reflection/publisher.h"

#include <utility>

namespace kib {

namespace {

void PublishButtonText(Publisher<TZarnoDialog>& p, const char* name, QPushButton* TZarnoDialog_Form::*button)
{
    // Looks the button up at each access, because SetForm may have put another form in place
    // since; without a form it gives null.
    const auto find = [button](TZarnoDialog& dialog) {
        return dialog.DialogForm() ? dialog.DialogForm()->*button : nullptr;
    };
    p.Property(
        name, [find](TZarnoDialog& dialog) { return WidgetValue(find(dialog), "Caption").toString(); },
        [find](TZarnoDialog& dialog, const QString& text) { SetWidgetValue(find(dialog), "Caption", text); });
}

QWidget* ButtonPanel(TZarnoDialog& dialog)
{
    return dialog.DialogForm() ? dialog.DialogForm()->Panel1 : nullptr;
}

} // namespace

TZarnoDialog_Form::TZarnoDialog_Form()
    : Client(new QWidget), Panel1(new QWidget), buttons_(new QHBoxLayout(Panel1))
{
    SetWidgetValue(this, "BorderStyle", "bsDialog");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->setSpacing(0);
    layout->addWidget(Client, 1);
    layout->addWidget(Panel1);

    // The stretch comes first and takes the spare width, which pushes the buttons to the right.
    buttons_->addStretch();
    b_OK = AddButton("&OK", mrOk);
    b_OK->setDefault(true);
    b_Storno = AddButton("&Storno", mrCancel);
}

QPushButton* TZarnoDialog_Form::AddButton(const QString& caption, int result)
{
    auto* button = new QPushButton(caption);
    // While b_Storno is still null, "OK" and "Storno" are appended. Afterwards the row is stretch
    // 0, OK 1, Storno 2, so a further button goes in at 2 and Storno moves to 3.
    buttons_->insertWidget(b_Storno ? buttons_->indexOf(b_Storno) : buttons_->count(), button);
    connect(button, &QPushButton::clicked, this, [this, result] {
        // Only mrOk has to pass CanAccept; a button with another result closes the dialog whatever
        // the fields hold.
        if (result != mrOk || CanAccept())
            done(result);
    });
    return button;
}

void TZarnoDialog_Form::keyPressEvent(QKeyEvent* event)
{
    // The key is swallowed only if Move_Kurzor answers true; other keys, and Enter with no focused
    // control, go on to the base form.
    if (VirtualKey(*event) != vk::Return || !focusWidget() || !Move_Kurzor(focusWidget()->objectName()))
        TZARNOForm::keyPressEvent(event);
}

KIB_PUBLISH(TZarnoDialog, "T_ZarnoDialog")
{
    p.Field("Result", &Self::FResult);
    p.Field("Restrict", &Self::FRestrict);
    p.Property("MMLog", &Self::FMMLog, &Self::SetMMLog);
    p.Field("DontShowForm", &Self::FDontShowForm);
    p.Field("NewObject", &Self::FNewObject);
    p.Field("Modified", &Self::FModified);
    PublishButtonText(p, "OKText", &TZarnoDialog_Form::b_OK);
    PublishButtonText(p, "StornoText", &TZarnoDialog_Form::b_Storno);
    p.Field("StatusScript", &Self::FStatusScript);
    // The inverse of the panel's visibility; buttons added by AddButton lie on the same panel and
    // vanish with it.
    p.Property(
        "HideStandardButtons",
        [](Self& dialog) { return WidgetValue(ButtonPanel(dialog), "Visible") == false; },
        [](Self& dialog, bool hide) { SetWidgetValue(ButtonPanel(dialog), "Visible", !hide); });
    p.Field("AfterDoItScript", &Self::FAfterDoItScript);
    p.Command("SendResize", [](Self& dialog, bool) {
        dialog.PostMsgToOwners(tm_Resize);
        LetMessagesRun(true);
    });
}

void TZarnoDialog::CreateForm()
{
    SetForm(new TZarnoDialog_Form);
    BindFormEvents();
}

void TZarnoDialog::DoIt()
{
    // The form runs its own message loop, in which a script may end this tool; the members may be
    // touched afterwards only if this reference still holds.
    const Ref<TZarnoDialog> alive = this;
    FResult = mrNone;
    // The corner is used up by this call, even if the form is not shown, so a later showing is not
    // moved.
    if (const auto corner = std::exchange(showAt_, std::nullopt); corner && !FDontShowForm && DialogForm())
        DialogForm()->ShowAt(*corner);
    const int result = FDontShowForm ? mrOk : aForm() ? aForm()->ShowModal() : mrCancel;
    if (!alive)
        return;
    // Stored before the script is posted, so that the script can read the result.
    FResult = result;
    RunEventScript(FAfterDoItScript);
}

void TZarnoDialog::SendStatus()
{
    if (!FStatusScript.isEmpty())
        PostTextMsg(tm_Run, FStatusScript);
}

} // namespace kib
