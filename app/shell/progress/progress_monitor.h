#pragma once

#include "kernel/technology.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;

namespace kib {

/// The panel of one running process: its name, its latest text, a gauge and a button that breaks the run off.
class TProcessMonitor : public TTool {
    KIB_CLASS(TProcessMonitor, TTool)

public:
    void Create() override;
    QWidget* Form() const { return form_; }

    void Start(const TProgressMessage& start);
    void SetText(const QString& text);
    /// Only a maximum above 0 shows the gauge.
    void SetMaxProgress(int max);
    void SetProgress(int position);
    /// "Přerušit": what reports, and every script that runs, stop. Offered only while what reports looks at
    /// its break (TTool::HeedsBreak); for other work it does nothing.
    void Abort();
    /// Gives the break to what reports, if it heeds it now. Answers whether it did; `broken`,
    /// when given, gets it.
    bool BreakProcess(std::vector<Ref<TTool>>* broken = nullptr);
    /// Shows "Přerušit" while what reports heeds it.
    void OfferBreak();

    /// The element that reports.
    Ref<TElement> FProcess;

protected:
    void Destroy() override;

private:
    bool Breakable() const;

    QPointer<QWidget> form_;
    QLabel* l_ProcessName = nullptr;
    QLabel* l_Text = nullptr;
    QProgressBar* Gauge = nullptr;
    QPushButton* b_Break = nullptr;
};

/// The user's break, whichever way it is given ("Přerušit" of the protocol window, Esc in a map window): the work
/// that a panel shows stops where it next looks, as by the panel's "Přerušit", if it heeds its break now, and so
/// does every script and compiled program that runs (TCommandLine::BreakAll). `broken`, when given, gets what was
/// broken, so that whoever gave the break can tell of the stop once it comes (TTool::WhenBreakHeard). Answers
/// whether anything was at work to be broken.
bool BreakWhatRuns(std::vector<Ref<TTool>>* broken = nullptr);

/// The window "Průběh", with one TProcessMonitor for each process that reports. When the last one ends
/// it tells its owners that it is done, and quits.
class TProgressMonitor : public TTechnology {
    KIB_CLASS(TProgressMonitor, TTechnology)

public:
    void Create() override;
    void HandleMessage(TZarnoMessage& message, bool& handled) override;

    QWidget& Form() const { return *form_; }
    TProcessMonitor* GetProcessMonitor(const TElement* process);

private:
    void StartProcess(const TProgressMessage& start);
    void EndProcess(TProcessMonitor& panel);
    void UpdateSize();

    std::unique_ptr<QWidget> form_;
    std::unique_ptr<QObject> otherBreaks_;
};

} // namespace kib
