#pragma once

#include "app/shell/main_tool/options.h"
#include "kernel/technology.h"
#include "kernel/world.h"

#include <functional>
#include <memory>

class QIODevice;

namespace kib {

class TMainForm;
class TMemoFormDevice;
class TProgressMonitor;

struct ProgressEvent {
    TElement* process;
    int code;
    QString name;
    QString text;
    int minimum = 0;
    int maximum = 0;
    int position = 0;
};

/// Delivers the content of an address into the device; false, with the status text, when it cannot.
using TOnDownloadURLEvent = std::function<bool(const QString& url, QIODevice& content, QString& statusText)>;

/// What a host or plug-in may do in the program's stead.
struct HostCallbacks {
    /// Replaces the progress monitor.
    std::function<void(const ProgressEvent&)> On_Progress_Event;
    std::function<bool(const QString& caption, const QString& root, QString& directory)>
        On_SelectDirectory_Event;
    std::function<bool(const QString& caption, const QString& directory, const QString& filter,
                       QString& fileName)>
        On_SelectFile_Event;
    TOnDownloadURLEvent On_DownloadURL_Event;
};

/// The first half of the main tool: it holds the running world and the main window, keeps the options in
/// the ini file, and answers the messages for protocol lines, progress and help.
class TOldMainTool : public TTechnology, public HostCallbacks {
    KIB_CLASS(TOldMainTool, TTechnology)

public:
    TOldMainTool();
    ~TOldMainTool() override;
    /// Makes a new current world with this tool as its main tool. The world owns the tool.
    Owned<TWorld> CreateWorld();
    /// The same with a given world, which does not become current.
    void CreateWorld(TWorld* aWorld);
    TWorld* GetRealWorld() const { return FRealWorld; }

    /// The command line without the program's name.
    void SetArguments(const QStringList& arguments) { arguments_ = arguments; }
    const QStringList& Arguments() const { return arguments_; }

    /// Starts the program up.
    void DoIt() override;
    void HandleMessage(TZarnoMessage& message, bool& handled) override;
    /// The program is to end. A start script may say so before the message loop runs.
    bool Terminated() const { return terminated_; }

    TMainForm* MainForm() const { return mainForm_.get(); }
    TMemoFormDevice* GetProtocol() const;
    TProgressMonitor* GetProgressMonitor();

    /// The root folder, with a trailing separator.
    QString GetWorkingDirectory() const;
    QString GetIniFileName() const;
    virtual TBaseOptions* GetOptions() { return nullptr; }
    virtual void LoadOptions();
    void SaveOptions();
    QString OptionPropString(const QString& name);
    bool OptionBooleanProp(const QString& name);

    /// Where the current project keeps photos and other attachments.
    virtual QString GetProjectDataDirectoryEx() const { return {}; }

    /// What the end of a worker thread reports.
    static void onThreadTerminate();

    bool CancelProcess = false;

protected:
    void Destroy() override;
    void on_tm_QuitTask() override;
    virtual void PrepareStart() {}
    virtual void RunStartScripts() {}
    virtual void on_tm_Help() {}

    static bool ConfirmQuit();
    void Terminate();
    /// The first argument with that extension, if it names a file; else empty.
    QString ArgumentWithExtension(const QString& extension) const;

private:
    void LoadCursors();
    void AddToProtocol(const QString& line);
    void RouteProgress(TZarnoMessage& message, bool& handled);

    Ref<TWorld> FRealWorld;
    Ref<TMemoFormDevice> FProtocol;
    Ref<TProgressMonitor> FProgressMonitor;
    bool FNoProtocol = false;
    QStringList arguments_;
    std::unique_ptr<TMainForm> mainForm_;
    bool terminated_ = false;
};

/// Starts the version panel for the program's own file, unless the run is unattended.
void LaunchVersionPanel(bool stayOpen);

} // namespace kib
