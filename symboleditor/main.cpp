#include "platform/core/date_time.h"
#include "platform/core/end_requests.h"
#include "platform/core/library_locale.h"
#include "symboleditor/editor/set_window.h"
#include "symboleditor/editor/zvonkar_prog.h"
#include "symboleditor/host/window_host.h"

#include <QGuiApplication>
#include <QSessionManager>

#include <cstdio>
#include <cstdlib>

using namespace kib::zvonkar;

namespace {

void GraphicsFailed()
{
    std::fputs("Chyba inicializace Grafiky\n", stdout);
    std::fflush(stdout);
}

// A display that is named but cannot be reached stops Qt while it starts; the program says so as it does
// for no display at all, and Qt's own reason goes to the error output.
void StartupMessage(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
    if (type != QtFatalMsg)
        return;
    GraphicsFailed();
    std::_Exit(1);
}

/// A shutdown or a closed terminal: nobody may be there to answer the question whether to save, so Zvonkar
/// ends at once, as it always did, but says which sets lose their changes.
bool EndAtRequest(int signal)
{
    std::string told = "Zvonkar ukončen signálem " + kib::SignalName(signal).toStdString();
    const std::vector<std::string> lost = TZnakovaSada::UnsavedSets();
    for (std::size_t i = 0; i < lost.size(); ++i)
        told += (i == 0 ? ", ztraceny jsou neuložené změny sad " : ", ") + lost[i];
    std::fputs((told + ".\n").c_str(), stderr);
    std::fflush(nullptr);
    std::_Exit(kib::EndedBySignalStatus(signal));
}

/// At the desktop's logout the session manager asks the program to save its work before the session ends.
/// Zvonkar asks whether to save a set in a window of its own, which cannot run while the session waits for
/// the answer: while a set has unsaved changes the logout is cancelled, and the planner saves and logs out
/// again. Without changes the session's end closes Zvonkar as its close box does.
void KeepTheSessionForUnsavedSets(QSessionManager& manager)
{
    if (TZnakovaSada::UnsavedSets().empty())
        return;
    // Only a client that may interact can cancel a logout; one that may not tells that it could not save.
    manager.allowsInteraction();
    manager.cancel();
}

} // namespace

int main(int argc, char** argv)
{
    kib::ReadTimeZoneOnce();
    if (!WindowHost::DisplayAvailable()) {
        GraphicsFailed();
        return 1;
    }
    const QtMessageHandler previous = qInstallMessageHandler(StartupMessage);
    const QGuiApplication application(argc, argv);
    kib::SetLibraryLocale();
    qInstallMessageHandler(previous);
    const kib::EndRequests endRequests(EndAtRequest);
    QObject::connect(&application, &QGuiApplication::commitDataRequest, KeepTheSessionForUnsavedSets);
    WindowHost host(QStringLiteral("Zvonkar"));
    SetMachine(&host);
    TZvonkarProg program;
    program.Init();
    program.Run();
    program.Done();
    SetMachine(nullptr);
    return 0;
}
