#pragma once

#include "kernel/technology.h"

#include <QPointer>
#include <QWidget>

#include <memory>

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
};

} // namespace kib
