#include "app/shell/program.h"

#include "app/shell/main_tool/main_tool.h"
#include "kernel/values/list_elements.h"
#include "platform/core/collation.h"
#include "platform/core/end_requests.h"
#include "platform/core/error.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/core/run_status.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/look.h"
#include "platform/widgets/window_prompt.h"
#include "script/unresolved_names.h"

#include <QSessionManager>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdlib>

namespace kib {

namespace {

/// Files are named relative to where the program was started, which is about to stop being current.
/// An unattended run without its script would never end.
QStringList AbsoluteArguments()
{
    QStringList arguments = QApplication::arguments().mid(1);
    for (QString& argument : arguments) {
        if (FileExists(argument))
            argument = ExpandFileName(argument);
        else if (IsUnattended() && !FileExists(ProgramFolder() + argument))
            throw FileError("Nelze nalézt soubor " + argument);
    }
    return arguments;
}

/// A script that fails never reaches its Close(), and nobody is there to end the program.
void QuitOnFailure(QTimer& watch, TMainTool& tool)
{
    watch.callOnTimeout([&tool] {
        if (FailureEndsRun() && QThread::currentThread()->loopLevel() == 1)
            tool.Abandon();
    });
    watch.start(std::chrono::milliseconds(50));
}

/// The main tool while it runs the program. When the window system goes away (an X server that ends), Qt
/// ends the process by exit() from inside the event loop, and what the program ends with is done on the way.
TMainTool* runningTool = nullptr;

void EndWithTheWindowSystem()
{
    if (runningTool && !runningTool->Terminated())
        runningTool->EndUnasked("se ztrátou spojení s grafickým serverem", true);
}

class RunningTool {
public:
    explicit RunningTool(TMainTool& tool)
    {
        static const bool registered = std::atexit(EndWithTheWindowSystem) == 0;
        if (registered)
            runningTool = &tool;
    }
    ~RunningTool() { runningTool = nullptr; }
    RunningTool(const RunningTool&) = delete;
    RunningTool& operator=(const RunningTool&) = delete;
};

/// The desktop's session manager, at a logout: first it asks the program to save its work, where the program
/// asks the planner as a close does, and may keep the session; then it ends the program (Qt's Quit event),
/// which goes without another question.
class SessionWatch : public QObject {
public:
    explicit SessionWatch(TMainTool& tool) : tool_(tool)
    {
        connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
            if (!tool_.ReadyToEndSession([&manager] { return manager.allowsInteraction(); }))
                manager.cancel();
        });
        qApp->installEventFilter(this);
    }
    ~SessionWatch() override { qApp->removeEventFilter(this); }
    SessionWatch(const SessionWatch&) = delete;
    SessionWatch& operator=(const SessionWatch&) = delete;

    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (receiver != qApp || event->type() != QEvent::Quit)
            return false;
        End();
        return true;
    }

private:
    /// Not under an operation that may be writing its files: a moment later.
    void End()
    {
        if (!tool_.EndWithSession())
            QTimer::singleShot(std::chrono::milliseconds(50), this, &SessionWatch::End);
    }

    TMainTool& tool_;
};

void RunMainTool(const QStringList& arguments)
{
    std::optional<UnresolvedNameObserver> misspellings;
    if (IsUnattended())
        misspellings.emplace(
            [](const UnresolvedName& name) { EchoProtocolLine("Neznámé jméno: " + name.Describe()); });

    const auto tool = New<TMainTool>();
    const Owned<TWorld> world = tool->CreateWorld();
    const TWorldScope scope(world);
    // Ended at once, as a kill would end it: the files are whole, since no operation is at work.
    const EndRequests endRequests([&tool](int signal) {
        if (!tool->EndAtRequest(signal))
            return false;
        std::_Exit(EndedBySignalStatus(signal));
    });
    const RunningTool running(*tool);
    const SessionWatch session(*tool);
    tool->SetArguments(arguments);
    tool->DoIt();
    if (tool->Terminated())
        return;

    QTimer watch;
    if (IsUnattended())
        QuitOnFailure(watch, *tool);
    QApplication::exec();
}

} // namespace

QString CommandLineUsage()
{
    return "Použití: KIB [PROJEKT] [SKRIPT.RYN] [NASTAVENÍ.INI]\n"
           "  PROJEKT        soubor projektu, který se otevře; je jím vždy první argument\n"
           "  SKRIPT.RYN     skript, který se spustí místo úvodního skriptu z nastavení\n"
           "  NASTAVENÍ.INI  soubor nastavení místo KIB.INI ve složce programu\n"
           "  --help         vypíše tento přehled\n";
}

namespace {

/// Found as the program finds its files: in any letter case, and a script also in the program's folder.
bool NamesAFile(const QString& argument)
{
    return FileExists(argument) || DirectoryExists(argument) || FileExists(ProgramFolder() + argument);
}

/// A path, or by its suffix one of the files that the command line takes: no option. Missing, it is told as
/// any missing file is.
bool LooksLikeAPath(const QString& argument)
{
    static const QStringList suffixes = {".ZPR", ".RYN", ".INI"};
    return std::ranges::any_of(argument, IsPathSeparator) ||
           std::ranges::any_of(suffixes, [&argument](const QString& suffix) {
               return SameText(ExtractFileExt(argument), suffix);
           });
}

/// Qt's own options that a value follows, and those that stand alone: what QGuiApplication, QApplication and
/// the X server's platform take from the command line, each also with two dashes. Qt takes an option with a
/// value also as the last argument, without its value; one that needs its value it leaves there, to be told as
/// an option that the program lacks.
const QStringList qtOptionsWithValue = {"-platform",     "-platformpluginpath", "-platformtheme",
                                        "-plugin",       "-qwindowgeometry",    "-qwindowicon",
                                        "-qwindowtitle", "-geometry",           "-title",
                                        "-icon"};
const QStringList qtOptionsNeedingValue = {"-qmljsdebugger", "-session", "-style", "-stylesheet",
                                           "-display",       "-name",    "-visual"};
const QStringList qtSwitches = {"-reverse", "-testability", "-widgetcount", "-qdebug",
                                "-qdevel",  "-dograb",      "-nograb"};
const QStringList qtOptionsJoined = {"-qmljsdebugger=", "-style=", "-stylesheet="};

} // namespace

QStringList WithoutQtOptions(const QStringList& arguments)
{
    QStringList left;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString option = arguments[i].startsWith("--") ? arguments[i].mid(1) : arguments[i];
        if (qtOptionsWithValue.contains(option) ||
            (qtOptionsNeedingValue.contains(option) && i + 1 < arguments.size()))
            ++i;
        else if (!qtSwitches.contains(option) &&
                 std::ranges::none_of(qtOptionsJoined,
                                      [&option](const QString& joined) { return option.startsWith(joined); }))
            left << arguments[i];
    }
    return left;
}

bool AsksForUsage(const QStringList& arguments)
{
    return arguments.contains("--help") && !NamesAFile("--help");
}

std::optional<QString> UnknownOption(const QStringList& arguments)
{
    const auto found = std::ranges::find_if(arguments, [](const QString& argument) {
        return argument.startsWith('-') && !LooksLikeAPath(argument) && !NamesAFile(argument);
    });
    return found != arguments.end() ? std::optional(*found) : std::nullopt;
}

bool HelpJump(const QString& jumpId)
{
    auto* tool = As<TMainTool>(MainTool());
    if (!tool || tool->GetOptions()->FHelpScript.isEmpty())
        return false;
    tool->GetParams()->SetStringByName("HelpContext", jumpId);
    tool->PostMsg(tm_Help);
    return true;
}

int RunProgram()
{
    QApplication::setApplicationName("KIB");
    QApplication::setQuitOnLastWindowClosed(false);
    Application().FTitle = "KIB";
    ApplyApplicationLook();
    KeepFieldsOnOneLine();
    std::optional<WindowPrompt> prompt;
    if (!UnattendedRequested())
        prompt.emplace();

    try {
        const QStringList arguments = AbsoluteArguments();
        if (!QDir::setCurrent(ProgramFolder()))
            throw FileError("Do složky " + ProgramFolder() + " nelze přejít.");
        LaunchVersionPanel(false);
        RunMainTool(arguments);
    } catch (const std::exception& failure) {
        ShowError(ErrorText(failure));
        return 1;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return IsUnattended() && FailureReported() ? 1 : 0;
}

} // namespace kib
