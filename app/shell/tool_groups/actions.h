#pragma once

#include "kernel/tool.h"

#include <QAction>

#include <functional>

namespace kib {

/// What a tool button or a menu item is bound to.
class TZarnoAction : public QAction {
public:
    explicit TZarnoAction(QObject* owner);

    /// What a click does. The base calls OnExecute.
    virtual void Execute();

    bool GetCLient() const { return FCLient; }
    virtual void SetCLient(bool client) { FCLient = client; }
    /// Shown as the tool tip, and in the status line.
    QString GetHint() const { return statusTip(); }
    void SetHint(const QString& hint);

    std::function<void()> OnExecute;
    QString FUID;
    /// Into the images of the bar that it is on.
    int FImageIndex = -1;

private:
    bool FCLient = false;
};

/// Runs a script file at once, in an interpreter of its own.
class TScriptAction : public TZarnoAction {
public:
    using TZarnoAction::TZarnoAction;

    void Execute() override;

    QString FScript;
};

/// Selects a tool, or runs it.
class TToolAction : public TZarnoAction {
public:
    using TZarnoAction::TZarnoAction;

    void Execute() override;
    void SetCLient(bool client) override;
    TTool* GetTool() const { return FTool; }
    void SetTool(TTool* tool);

    /// The tool is run after OnExecute.
    bool FDirectExecute = false;
    /// For models and scripts only.
    bool FZarnoMonitor = false;
    bool FAllowFlash = false;

private:
    Ref<TTool> FTool;
};

} // namespace kib
