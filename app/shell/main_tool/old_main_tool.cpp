/*
 * Brings the application up and offers the services that the main tool builds on: the world, the
 * ini file, the protocol, progress display and the program's end. DoIt fixes the order of the
 * start and leaves two steps, PrepareStart and RunStartScripts, to virtual methods. A world must
 * have been set by CreateWorld before that. At run time HandleMessage sends protocol lines and
 * progress messages to helpers, which create their windows or tools when first needed.
 */
#include "app/shell/main_tool/old_main_tool.h"

#include "app/shell/interaction/screen_cursors.h"
#include "app/shell/main_tool/main_form.h"
#include "app/shell/main_tool/published_setting.h"
#include "app/shell/plug_ins/plug_ins.h"
#include "app/shell/progress/progress_monitor.h"
#include "app/shell/protocol/text_devices.h"
#include "app/shell/protocol/text_form.h"
#include "draw/geometry/wcs_world.h"
#include "kernel/global_settings.h"
#include "kernel/models/system_register.h"
#include "kernel/reflection/publisher.h"
#include "kernel/text/path_utils.h"
#include "kernel/values/list_elements.h"
#include "platform/core/collation.h"
#include "platform/core/error.h"
#include "platform/core/paths.h"
#include "platform/core/process.h"
#include "platform/core/prompt.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QThread>

namespace kib {

TOldMainTool::TOldMainTool() = default;
TOldMainTool::~TOldMainTool() = default;

KIB_PUBLISH(TOldMainTool, "T_maintl")
{
    p.Computed("RealWorld", &Self::GetRealWorld);
    p.Computed("Protocol", &Self::GetProtocol);
    p.Command("NoProtocol", [](Self& tool, bool value) { tool.FNoProtocol = value; });
    p.Computed("ProjectDataDirectoryEx", &Self::GetProjectDataDirectoryEx);
    PublishSetting(p, "DoSolveWMSError", SolveWMSError);
}

// The caller receives the owning handle. DoIt and LoadCursors use FRealWorld without a check, so
// the world has to live at least that long.
Owned<TWorld> TOldMainTool::CreateWorld()
{
    Owned<TWorld> world = New<TWCSWorld>();
    SetWorld(world.Get());
    CreateWorld(world.Get());
    return world;
}

void TOldMainTool::CreateWorld(TWorld* aWorld)
{
    if (!aWorld)
        throw Error("aWorld");
    FRealWorld = aWorld;
    aWorld->SetMainTool(this);
    RegisterWorld(aWorld);
}

// The main window goes first, and its destructor still writes its place to the ini file. The
// protocol's form is deleted through the event loop, since it may be in the middle of handling an
// event.
void TOldMainTool::Destroy()
{
    mainForm_.reset();
    if (FProtocol && FProtocol->Form())
        FProtocol->Form()->deleteLater();
    TTechnology::Destroy();
}

// Options are read before the window is built, and the window is shown before the start scripts
// run, so that their status texts have somewhere to appear.
void TOldMainTool::DoIt()
{
    PrepareStart();
    mainForm_ = std::make_unique<TMainForm>(GetIniFileName());
    mainForm_->SetTool(this);
    mainForm_->show();
    RunStartScripts();
    PostTextMsg(tm_ShowText, "Inicializace Plug - Ins", this);
    LoadplugIns(*FRealWorld);
    LoadCursors();
}

void TOldMainTool::LoadCursors()
{
    const TStringListElement& cursors = *FRealWorld->GetSysReg()->GetCursors();
    for (int i = 0; i < cursors.ElementsCount(); ++i) {
        const QString path = GetAbsolutePath(cursors.GetString(i));
        // A cursor's number is its position in the list plus one, and a missing file leaves its
        // number unused. If the second of three files is missing, the others still load as 1 and
        // 3.
        if (FileExists(path))
            LoadScreenCursor(i + 1, path);
        else
            PostProtocolLine("Cursor file: " + path + " not found");
    }
}

QString TOldMainTool::GetWorkingDirectory() const
{
    return GetAbsolutePath({});
}

// Only the first argument with the extension counts. If that file does not exist the result is
// empty, even when a later argument would match.
QString TOldMainTool::ArgumentWithExtension(const QString& extension) const
{
    const auto found = std::ranges::find_if(
        arguments_, [&](const QString& argument) { return SameText(ExtractFileExt(argument), extension); });
    return found != arguments_.end() && FileExists(*found) ? ExpandFileName(*found) : QString();
}

// Reading and writing the options both ask here, so settings loaded from an ini file given as an
// argument are saved back to that file and not to the default one.
QString TOldMainTool::GetIniFileName() const
{
    const QString given = ArgumentWithExtension(".INI");
    if (!given.isEmpty())
        return given;
    return GetWorkingDirectory() + ChangeFileExt(QCoreApplication::applicationName(), ".INI");
}

void TOldMainTool::LoadOptions()
{
    if (TBaseOptions* options = GetOptions())
        options->ReadFrom(GetIniFileName());
}

void TOldMainTool::SaveOptions()
{
    if (TBaseOptions* options = GetOptions())
        options->WriteTo(GetIniFileName());
}

QString TOldMainTool::OptionPropString(const QString& name)
{
    TBaseOptions* options = GetOptions();
    return options ? options->GetPropertyStringByName(name) : QString();
}

// Looks at the first letter only: "True" and "t" count as true, while "1", an empty text or
// missing options count as false.
bool TOldMainTool::OptionBooleanProp(const QString& name)
{
    return OptionPropString(name).startsWith('T', Qt::CaseInsensitive);
}

// The base class has the first say. Most branches below leave `handled` false, so
// TMainTool::HandleMessage goes on to dispatch the same message. The progress branch tests a
// range, so the codes from tm_StartProgress to tm_ProgressText must stay contiguous.
void TOldMainTool::HandleMessage(TZarnoMessage& message, bool& handled)
{
    TTechnology::HandleMessage(message, handled);
    if (handled)
        return;
    const int code = message.FMessage;
    // Forgets a monitor that has finished, so that GetProgressMonitor makes a new one instead of
    // using the old pointer.
    if (code == tm_Done && message.FSender.Get() == FProgressMonitor)
        FProgressMonitor = nullptr;
    else if (code == tm_AddToProtocol)
        AddToProtocol(message.GetText());
    else if (code >= tm_StartProgress && code <= tm_ProgressText)
        RouteProgress(message, handled);
    else if (code == tm_Help)
        on_tm_Help();
    else if (code == tm_About)
        LaunchVersionPanel(true);
}

namespace {

/// At the right edge of the main window and below its menus and tool bars: the protocol stays on top, and
/// must hide none of the commands.
void PlaceBelowMenus(QWidget& protocol, const QMenuBar& menus)
{
    const auto* window = qobject_cast<const QMainWindow*>(menus.window());
    const QWidget* work = window && window->centralWidget() ? window->centralWidget() : nullptr;
    const int top = work ? work->mapToGlobal(QPoint()).y() : menus.mapToGlobal(QPoint(0, menus.height())).y();
    const QRect frame = menus.window()->frameGeometry();
    // With a frame from 100 to 1099, a protocol 400 wide goes to 699. One 1200 wide would start at
    // -101, so it is held at the left edge, 100.
    protocol.move(std::max(frame.left(), frame.right() - protocol.frameGeometry().width()), top);
}

} // namespace

TMemoFormDevice* TOldMainTool::GetProtocol() const
{
    return FProtocol;
}

void TOldMainTool::AddToProtocol(const QString& line)
{
    if (FNoProtocol || line.isEmpty())
        return;
    // The form is placed just once, at its creation, so later lines do not pull it back from where
    // the user has moved it. A line that comes before the main window exists leaves it unplaced.
    if (!FProtocol) {
        FProtocol = AddNamed<TMemoFormDevice>("Protokol");
        FProtocol->SetCaption("Protokol");
        if (mainForm_ && FProtocol->Form())
            PlaceBelowMenus(*FProtocol->Form(), mainForm_->MenuBar());
    }
    FProtocol->WriteLnText(line);
}

TProgressMonitor* TOldMainTool::GetProgressMonitor()
{
    if (!FProgressMonitor) {
        const auto monitor = New<TProgressMonitor>();
        AddTool(monitor.Get());
        FProgressMonitor = monitor.Get();
    }
    return FProgressMonitor;
}

void TOldMainTool::RouteProgress(TZarnoMessage& message, bool& handled)
{
    if (!On_Progress_Event) {
        // Only tm_StartProgress may create a monitor. Other progress messages without one are
        // dropped, so a late message does not bring up an empty display.
        if (FProgressMonitor || message.FMessage == tm_StartProgress)
            GetProgressMonitor()->HandleMessage(message, handled);
        return;
    }
    handled = true;
    ProgressEvent event{.process = message.FSender, .code = message.FMessage, .text = message.GetText()};
    // Other messages carry no numbers to copy, so the event then keeps its default name, limits
    // and position.
    if (const auto* progress = As<TProgressMessage>(&message); progress && event.code <= tm_MaxProgress) {
        event.name = progress->FProcessName;
        event.minimum = progress->FMinProgress;
        event.maximum = progress->FMaxProgress;
        event.position = progress->FProgress;
    }
    On_Progress_Event(event);
}

bool TOldMainTool::ConfirmQuit()
{
    const Answer withNobodyThere = UnattendedRequested() ? Answer::Yes : Answer::Cancel;
    return Ask("Opravdu ukončit aplikaci ?", {Answer::Yes, Answer::No, Answer::Cancel}, withNobodyThere) ==
           Answer::Yes;
}

void TOldMainTool::on_tm_QuitTask()
{
    if (ConfirmQuit())
        Terminate();
}

void TOldMainTool::Terminate()
{
    // Set even when no event loop is running, because the rest of the start checks Terminated() to
    // see that a script has ended the program.
    terminated_ = true;
    // Without a running loop, exit() would end the next one that anybody starts.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit();
}

void TOldMainTool::onThreadTerminate()
{
    ShowMessage(" Thread end!");
}

void LaunchVersionPanel(bool stayOpen)
{
    if (IsUnattended())
        return;
    QDir::setCurrent(ProgramFolder());
    QStringList arguments(QCoreApplication::applicationFilePath());
    if (stayOpen)
        arguments << "1";
    // At start-up nobody has asked for the panel, so nobody misses it.
    if (!LaunchProgram("ZARNOPanel", arguments) && stayOpen)
        ShowError("Program ZARNOPanel nelze spustit.");
}

} // namespace kib
