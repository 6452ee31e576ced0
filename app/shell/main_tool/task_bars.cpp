/*
 * Floats the two task bars in small windows of their own and keeps the places of those windows in
 * the section "MainForm" of the ini file. One table drives both directions, so loading and saving
 * use the same keys.
 */
#include "app/shell/main_tool/task_bars.h"

#include "platform/core/ini_file.h"
#include "platform/core/prompt.h"

#include <QToolBar>

namespace kib {

namespace {

struct TaskBar {
    QWidget* (TaskBarWindow::*bar)();
    QString key;
    QPoint defaultPlace;
};

// Each key gets "_X" and "_Y" appended, as in "Tasks_X"; the point serves where the file has no
// such key.
const TaskBar kTaskBars[] = {{&TaskBarWindow::TasksBar, "Tasks", {100, 200}},
                             {&TaskBarWindow::TaskToolsBar, "TaskTools", {200, 200}}};

} // namespace

// CustomizeWindowHint drops the default title bar buttons, so the user cannot close the window,
// and the last flag leaves the keyboard with the form.
TDock_Host::TDock_Host(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowDoesNotAcceptFocus)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMinimumWidth(20);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TDock_Host::Dock(QWidget& bar)
{
    setWindowTitle(bar.windowTitle());
    layout()->addWidget(&bar);
    if (auto* toolBar = qobject_cast<QToolBar*>(&bar))
        toolBar->setOrientation(Qt::Vertical);
    // A bar that was hidden explicitly would stay hidden inside the new window.
    bar.show();
    show();
}

void FloatTaskBars(TaskBarWindow& window, QWidget& form, const QString& iniFileName)
{
    const IniFile ini(iniFileName);
    for (const auto& [getBar, key, defaultPlace] : kTaskBars) {
        if (QWidget* bar = (window.*getBar)()) {
            auto* host = new TDock_Host(&form);
            // Moved before Dock shows it, so the window does not appear elsewhere first.
            host->move(ini.ReadInteger("MainForm", key + "_X", defaultPlace.x()),
                       ini.ReadInteger("MainForm", key + "_Y", defaultPlace.y()));
            host->Dock(*bar);
        }
    }
}

void SaveTaskBarPlaces(TaskBarWindow& window, const QString& iniFileName)
{
    // As the main window's place: an unattended run leaves them as the user left them.
    if (UnattendedRequested())
        return;
    IniFile ini(iniFileName, IniFile::Saving::OnRequest);
    for (const TaskBar& taskBar : kTaskBars) {
        if (const QWidget* bar = (window.*taskBar.bar)()) {
            // The place is that of the top-level window around the bar, since the bar's own
            // position is relative to its host.
            ini.WriteInteger("MainForm", taskBar.key + "_X", bar->window()->x());
            ini.WriteInteger("MainForm", taskBar.key + "_Y", bar->window()->y());
        }
    }
    ini.Save();
}

} // namespace kib
