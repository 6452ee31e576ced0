#include "platform/core/date_time.h"
#include "platform/core/library_locale.h"
#include "symboleditor/editor/zvonkar_prog.h"
#include "symboleditor/host/window_host.h"

#include <QGuiApplication>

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
    kib::KeepLibraryNumbersInCLocale();
    qInstallMessageHandler(previous);
    WindowHost host(QStringLiteral("Zvonkar"));
    SetMachine(&host);
    TZvonkarProg program;
    program.Init();
    program.Run();
    program.Done();
    SetMachine(nullptr);
    return 0;
}
