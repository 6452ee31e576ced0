#pragma once

#include <QWidget>

class QMenuBar;
class QStatusBar;

namespace kib {

/// What the main tool needs of the map editor's window tool "GW" beyond its being a form tool.
class TaskBarWindow {
public:
    /// The tool bars of the groups "TASKS" and "TASKTOOLS"; null where there is no such group.
    virtual QWidget* TasksBar() = 0;
    virtual QWidget* TaskToolsBar() = 0;
    /// The form is about to fill the main window: it hides its side bars, and moves its menus and its
    /// status bar to the main window's.
    virtual void PrepareToDock(QMenuBar& hostMenus, QStatusBar& hostStatus) = 0;

protected:
    ~TaskBarWindow() = default;
};

/// The small window in which a task tool bar floats. It is as large as the bar needs.
class TDock_Host : public QWidget {
public:
    /// It stays above `owner` and is destroyed with it.
    explicit TDock_Host(QWidget* owner);

    /// Takes the bar over, upright, and shows it.
    void Dock(QWidget& bar);
};

/// Floats both bars where the ini file says. `form` is the window's form.
void FloatTaskBars(TaskBarWindow& window, QWidget& form, const QString& iniFileName);
void SaveTaskBarPlaces(TaskBarWindow& window, const QString& iniFileName);

} // namespace kib
