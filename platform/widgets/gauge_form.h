#pragma once

#include "platform/core/prompt.h"

#include <QWidget>

class QProgressBar;

namespace kib {

/// A window with one progress bar, and the waiting cursor while it shows. Its creator owns it, so that
/// the work can still ask DoCloseQuery after the user has closed it.
class TF_gaugeForm : public QWidget {
public:
    explicit TF_gaugeForm(QWidget* parent = nullptr);

    int GetMaxValue() const;
    void SetMaxValue(int value);
    int GetProgress() const;
    /// Ignored while the maximum is 0.
    void SetProgress(int value);

    /// The user has asked to close the window.
    bool DoCloseQuery() const { return FCloseQuery; }
    /// Asks whether the work is really to stop.
    static bool RealyClose(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QProgressBar* progressBar_;
    bool FCloseQuery = false;
    std::optional<BusyCursor> busyCursor_;
};

} // namespace kib
