#pragma once

#include "app/shell/progress/progress_monitor.h"
#include "tests/support/running_shell.h"

#include <QPushButton>

#include <functional>

namespace kib::test {

/// "Přerušit" of the panel "Průběh", clicked as soon as it is offered: a queued call, which the work's pumps serve,
/// looks for it again at every pump until the work that offers it has run. What the work had put out by then is
/// kept in `output`, as a reference that reads as null once that is gone. Another way of the user's break, such
/// as Esc in the map window, can be given in place of the click, at the same moment.
class BreakWhenOffered {
public:
    explicit BreakWhenOffered(RunningShell& shell, std::function<void()> breakOff = {})
        : shell_(shell), breakOff_(std::move(breakOff))
    {
        Look();
    }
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
                    return breakOff_ ? breakOff_() : button->click();
                }
                Look();
            },
            Qt::QueuedConnection);
    }

    RunningShell& shell_;
    std::function<void()> breakOff_;
    QObject context_;
};

} // namespace kib::test
