/*
 * Puts a three-way question into the form of TZarnoDialog and offers it as two plain functions.
 * AskDialog creates the dialog, sets its texts, runs it and returns its result code, and AskYesNo
 * reduces that code to a bool.
 */
#include "app/shell/dialogs/confirm_dialog.h"

#include "kernel/reflection/publisher.h"
#include "platform/core/prompt.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/look.h"

namespace kib {

KIB_PUBLISH(TZarnoConfirmDialog, "t_ConfirmDialog")
{
    p.Property("Text", &Self::GetText, &Self::SetText);
}

void TZarnoConfirmDialog::CreateForm()
{
    auto* form = new TZarnoDialog_Form;
    form->b_OK->setText("&Ano");
    form->AddButton("&Ne", kNo);

    auto* picture = new QLabel;
    picture->setPixmap(Icon("help").pixmap(48));
    l_Message = PlainLabel();
    l_Message->setAlignment(Qt::AlignCenter);
    l_Message->setMinimumWidth(380);
    auto* row = new QHBoxLayout(form->Client);
    row->addWidget(picture);
    row->addWidget(l_Message, 1);
    // The text is read from the label at the time of copying, so a later SetText is included.
    CopiesAsBox(*form, {"&Ano", "&Ne", "&Storno"}, [label = l_Message] { return label->text(); });
    SetForm(form);
}

QString TZarnoConfirmDialog::GetText() const
{
    // The label exists once CreateForm has run, so the form is tested first.
    return aForm() ? l_Message->text() : QString();
}

void TZarnoConfirmDialog::SetText(const QString& text)
{
    if (aForm())
        l_Message->setText(text);
}

int AskDialog(const QString& caption, const QString& text)
{
    if (IsUnattended()) {
        const Answer answer = Ask(text, {Answer::Yes, Answer::No, Answer::Cancel}, Answer::Cancel);
        // Translates the prompt's answer into the codes that the dialog itself would return.
        return answer == Answer::Yes ? mrOk : answer == Answer::No ? TZarnoConfirmDialog::kNo : mrCancel;
    }
    const auto dialog = New<TZarnoConfirmDialog>();
    dialog->SetCaption(caption);
    dialog->SetText(text);
    dialog->DoIt();
    return dialog->FResult;
}

bool AskYesNo(const QString& text)
{
    return AskDialog("Potvrzení", text) == mrOk;
}

} // namespace kib
