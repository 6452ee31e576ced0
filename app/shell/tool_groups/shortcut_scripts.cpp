/*
 * Binds key presses to scripts through a list of entries, each with a shortcut, a script and a
 * comment. Scripts add an entry by name and then edit it through the "Actual" properties, which
 * refer to the entry added last unless another is set. A key press walks the list in order and
 * runs the first entry that matches.
 */
#include "app/shell/tool_groups/shortcut_scripts.h"

#include "kernel/reflection/publisher.h"

namespace kib {

KIB_PUBLISH(TZarnoShortCutScript, "t_ExtendedFormTool")
{
    p.Field("ShortCut", &Self::FShortCut);
    p.Computed("RealShortCut", &Self::GetRealShortCut);
    p.Field("Script", &Self::FScript);
    p.Field("Comment", &Self::FComment);
}

void TZarnoShortCutScript::SetName(const QString& name)
{
    // "Ctrl+K | Clean up" gives the shortcut "Ctrl+K" and the comment "Clean up". Without a bar,
    // indexOf returns -1, so mid(0) makes the whole name the comment and the shortcut stays as it
    // was.
    const qsizetype bar = name.indexOf('|');
    if (bar >= 0)
        FShortCut = name.left(bar).trimmed();
    FComment = name.mid(bar + 1).trimmed();
}

bool TZarnoShortCutScript::Matches(int key, TShiftState shift) const
{
    // An empty shortcut matches nothing. Of a sequence of several strokes only the first, keys[0],
    // is compared.
    const QKeySequence keys(FShortCut);
    if (keys.isEmpty() || key == 0)
        return false;
    const Qt::KeyboardModifiers modifiers = keys[0].keyboardModifiers();
    // Other flags in the state are masked out, as they would spoil the comparison for equality
    // below.
    TShiftState held = shift & (ssShift | ssCtrl | ssAlt);
    // A character other than a letter, such as "+", takes Shift on some keyboards and not on others, and the
    // key pressed already tells the character typed: Shift counts only where the shortcut asks for it.
    const int character = keys[0].key();
    // For "Ctrl++" pressed with Ctrl and Shift, `held` drops to Ctrl alone and agrees with the
    // shortcut. "Ctrl+K" is a letter and keeps Shift in the comparison, so Ctrl+Shift+K does not
    // match it.
    if (character > Qt::Key_Space && character <= Qt::Key_AsciiTilde &&
        !(character >= Qt::Key_A && character <= Qt::Key_Z) && !modifiers.testFlag(Qt::ShiftModifier))
        held.setFlag(ssShift, false);
    return key == VirtualKey(character, modifiers) && held == ShiftState(modifiers);
}

KIB_PUBLISH(TZarnoShortCutScripts, "t_ExtendedFormTool")
{
    p.Command("NewShortCutScriptName", [](Self& scripts, const QString& name) {
        scripts.FActualShortCutScript = scripts.AddNamed<TZarnoShortCutScript>(name);
    });
    p.Field("ActualShortCutScript", &Self::FActualShortCutScript).NotStored();

    // The inner lambdas copy `field` because they outlive this call, while `p` is needed only
    // during it. Without an actual entry a property reads as empty and ignores writes.
    const auto publishActual = [&p](const char* name, QString TZarnoShortCutScript::*field) {
        p.Property(
             name,
             [field](Self& scripts) {
                 return scripts.FActualShortCutScript ? scripts.FActualShortCutScript.Get()->*field
                                                      : QString();
             },
             [field](Self& scripts, const QString& value) {
                 if (scripts.FActualShortCutScript)
                     scripts.FActualShortCutScript.Get()->*field = value;
             })
            .NotStored();
    };
    publishActual("ActualShortCut", &TZarnoShortCutScript::FShortCut);
    publishActual("ActualScript", &TZarnoShortCutScript::FScript);
    publishActual("ActualComment", &TZarnoShortCutScript::FComment);
}

void TZarnoShortCutScripts::On_tm_Keydown(TZarnoKeyEvent& event, bool&)
{
    for (auto* script : ElementsOf<TZarnoShortCutScript>()) {
        // Returning at the first match means that of two entries with the same shortcut the
        // earlier one wins, and that the list is not walked further after the script has run.
        if (script->Matches(event.Key, event.Shift))
            return script->DoIt();
    }
}

} // namespace kib
