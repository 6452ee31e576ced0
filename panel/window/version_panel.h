#pragma once

#include "panel/window/version_check.h"

#include <QTimer>
#include <QWidget>

class QLabel;
class QPushButton;

namespace kib {

/// The borderless panel that shows the version data of a file and says whether a newer one is offered.
/// The first argument names the file; with a second one the panel stays until the user closes it.
class VersionPanel : public QWidget {
public:
    VersionPanel(QStringList arguments, PanelSettings settings);

    void ShowVersionInfo(const QString& path);
    /// Runs a second after the panel opens, and starts the countdown to its closing.
    void CheckVersion();
    bool WillCloseItself() const { return closeTimer_.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void LayOut();
    void ReportNewVersion();

    QStringList arguments_;
    PanelSettings settings_;
    QLabel* company_;
    QLabel* product_;
    QLabel* version_;
    QLabel* checkState_;
    /// Why the check failed; empty while it has not.
    QLabel* reason_;
    QLabel* description_;
    QLabel* copyright_;
    QPushButton* closeButton_;
    QTimer checkTimer_;
    QTimer closeTimer_;
    QPoint grabbedAt_;
};

} // namespace kib
