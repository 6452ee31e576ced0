#pragma once

#include "app/shell/forms/zarno_form.h"

#include <QPointer>

#include <chrono>

class QLabel;
class QMenuBar;
class QStatusBar;

namespace kib {

class MainFrame;

/// The main window. It does no work of its own: each command posts a message to its tool, the main tool.
/// The map editor's window fills it while the editor is on.
class TMainForm : public TZARNOForm {
public:
    /// The window comes up where the ini file says, and writes its place there when it is destroyed.
    explicit TMainForm(QString iniFileName);
    ~TMainForm() override;

    /// It holds the map.
    bool EscapeBreaks() const override { return true; }

    /// By its name, such as "a_SaveProject".
    QAction& Action(const QString& name) const;
    QMenuBar& MenuBar() const;
    QStatusBar& StatusBar() const;

    QString GetStatusText() const;
    /// Replaces a message too.
    void SetStatusText(const QString& text);
    /// A text that hints do not replace for `shown`, unless the user clicks or types first.
    void ShowStatusMessage(const QString& text, std::chrono::milliseconds shown = kStatusMessageShown);
    static constexpr std::chrono::milliseconds kStatusMessageShown{5000};

    /// 0 lets the menu bar size itself.
    int GetMenuBarWidth() const;
    void SetMenuBarWidth(int width);

    /// The form fills the window and gets its keys and the start and end of its resizing.
    void Dock(TZARNOForm& form);
    bool FormKeyDown(int key, TShiftState shift) override;
    void StartSizeMove() override;
    void EndSizeMove() override;

    QTimer AutoSaveTimer;
    /// Where the choice of a script begins.
    QString ScriptFolder;

protected:
    bool CloseQuery() override;

private:
    struct Command;

    void AddMenu(const QString& caption, std::initializer_list<Command> commands);
    void AddFileAndViewMenus();
    void AddOtherMenus();
    std::function<void()> Posts(int code) const;
    std::function<void()> RunsScript(const QString& script) const;
    /// Writes true to a command property of the main tool.
    std::function<void()> WritesMainTool(const QString& property) const;
    void Explore(TElement* element) const;
    void ChooseAndRunScript() const;
    void FollowApplication();
    void ReadPlace();
    void WritePlace() const;

    QString iniFileName_;
    std::unique_ptr<Object> forScripts_;
    QString shownHint_;
    MainFrame* frame_;
    QLabel* status_;
    QPointer<TZARNOForm> docked_;
};

} // namespace kib
