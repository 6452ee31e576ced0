#pragma once

#include "app/shell/forms/alignment.h"
#include "app/shell/forms/zarno_form.h"

#include <QPointer>

#include <array>

class QLabel;
class QMainWindow;
class QMenu;
class QMenuBar;
class QStatusBar;
class QToolBar;

namespace kib {

/// A window with a menu bar, tool bars on its four sides and a status bar. The bottom tool bars share the
/// status bar's row.
class TExtendedZARNO_Form : public TZARNOForm {
public:
    TExtendedZARNO_Form();
    ~TExtendedZARNO_Form() override;

    /// Takes the bar over, from wherever it is. Only the four sides count.
    void DockToolBar(QToolBar& bar, TAlign side);
    /// Whether the user may drop tool bars at the top.
    bool GetAutoDock() const { return autoDock_; }
    void SetAutoDock(bool autoDock);

    /// The status bar has three panels.
    QString GetStatusText(int panel) const;
    void SetStatusText(int panel, const QString& text);

    /// For a form that is about to fill another window: it hides its side bars, and moves its menus and its
    /// status bar to that window's.
    void MergeInto(QMenuBar& hostMenus, QStatusBar& hostStatus);

    QMenuBar* MenuBar;
    QMenu* View;
    QMenu* Tasks;
    QMenu* TaskTools;

protected:
    /// What fills the form between the bars.
    void SetClient(QWidget* client);

private:
    QList<QToolBar*> SideBars() const;

    QMainWindow* frame_;
    QPointer<QStatusBar> statusBar_;
    std::array<QPointer<QLabel>, 3> panels_;
    bool autoDock_ = true;
};

} // namespace kib
