/*
 * Turns the published fields of a script tool into a platform prompt when DoIt runs, and keeps the
 * answer, if the tool has one, as text in FResult.
 */
#include "app/shell/dialogs/script_prompts.h"

#include "kernel/reflection/publisher.h"
#include "platform/core/prompt.h"

namespace kib {

KIB_PUBLISH(TChooseFile, "t_ScriptPrompts")
{
    p.Field("Caption", &Self::FCaption);
    p.Field("Filter", &Self::FFilter);
    p.Field("FileName", &Self::FFileName);
    p.Field("DefaultExtension", &Self::FDefaultExtension);
}

void TChooseFile::DoIt()
{
    const std::optional<QString> path =
        FDefaultExtension.isEmpty() ? ChooseFileToOpen(FCaption, FFilter, FFileName)
                                    : ChooseFileToSave(FCaption, FFilter, FFileName, FDefaultExtension);
    // Cancelling gives no path, which becomes an empty string for the script to test.
    FResult = path.value_or(QString());
}

KIB_PUBLISH(TAskUser, "t_ScriptPrompts")
{
    p.Field("Text", &Self::FText);
}

void TAskUser::DoIt()
{
    // The result is text, so the answer is spelled out as a word.
    FResult = Confirm(FText) ? "true" : "false";
}

KIB_PUBLISH(TAskText, "t_ScriptPrompts")
{
    p.Field("Caption", &Self::FCaption);
    p.Field("Label", &Self::FLabel);
    p.Field("Text", &Self::FText);
}

void TAskText::DoIt()
{
    // A cancelled prompt gives an empty string, just as an entered empty text would.
    FResult = AskText(FCaption, FLabel, FText).value_or(QString());
}

KIB_PUBLISH(TInformUser, "t_ScriptPrompts")
{
    p.Field("Text", &Self::FText);
    p.Field("ToProtocol", &Self::FToProtocol);
}

void TInformUser::DoIt()
{
    if (FToProtocol)
        PostProtocolLine(FText);
    else
        ShowMessage(FText);
}

} // namespace kib
