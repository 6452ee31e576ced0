#pragma once

#include "app/shell/progress/progress_monitor.h"
#include "tests/support/running_shell.h"

#include <QPushButton>

namespace kib::test {

/// "Přerušit" of the panel "Průběh", clicked as soon as it is offered: a queued call, which the work's pumps serve,
/// looks for it again at every pump until the work that offers it has run. What the work had put out by then is
/// kept in `output`, as a reference that reads as null once that is gone.
class BreakWhenOffered {
public:
    explicit BreakWhenOffered(RunningShell& shell) : shell_(shell) { Look(); }
    bool clicked = false;
    Ref<TElement> output;

private:
    void Look()
    {
        QMetaObject::invokeMethod(
            &context_,
            [this] {
                TProgressMonitor* monitor = shell_.tool->GetProgressMonitor();
                for (TProcessMonitor* panel : monitor->GetTools()->ElementsOf<TProcessMonitor>()) {
                    auto* button = panel->Form()->findChild<QPushButton*>("b_Break");
                    if (!button || !button->isVisible())
                        continue;
                    if (auto* work = As<TTool>(panel->FProcess.Get()))
                        output = work->GetOutput();
                    clicked = true;
                    return button->click();
                }
                Look();
            },
            Qt::QueuedConnection);
    }

    RunningShell& shell_;
    QObject context_;
};

} // namespace kib::test
