#pragma once

#include "app/shell/interaction/interface_tool.h"

#include <QKeySequence>

namespace kib {

/// A key bound to a script file. Its name is written as "Ctrl+K | comment".
class TZarnoShortCutScript : public TTool {
    KIB_CLASS(TZarnoShortCutScript, TTool)

public:
    QString GetName() const override { return FShortCut + ' ' + FComment; }
    void SetName(const QString& name) override;
    /// Has the main tool run the script.
    void DoIt() override { PostTextMsg(tm_Run, FScript); }

    /// The shortcut as it has been understood; empty if it has not.
    QString GetRealShortCut() const { return QKeySequence(FShortCut).toString(); }
    bool Matches(int key, TShiftState shift) const;

    QString FShortCut;
    QString FScript;
    QString FComment;
};

/// Runs the first of its shortcut scripts whose key is pressed. Its place is among a window's monitors.
class TZarnoShortCutScripts : public TInterfaceTool {
    KIB_CLASS(TZarnoShortCutScripts, TInterfaceTool)

public:
    void On_tm_Keydown(TZarnoKeyEvent& event, bool& handled) override;

private:
    Ref<TZarnoShortCutScript> FActualShortCutScript;
};

} // namespace kib
