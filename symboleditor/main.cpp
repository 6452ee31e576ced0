#include "symboleditor/host/window_host.h"
#include "symboleditor/windows/program.h"

#include <QGuiApplication>

#include <cstdio>

using namespace kib::zvonkar;

int main(int argc, char** argv)
{
    if (!WindowHost::DisplayAvailable()) {
        std::fputs("Chyba inicializace Grafiky\n", stdout);
        return 1;
    }
    const QGuiApplication application(argc, argv);
    WindowHost host(QStringLiteral("Zvonkar"));
    SetMachine(&host);
    TAplikace program;
    program.Init();
    program.Run();
    program.Done();
    SetMachine(nullptr);
    return 0;
}
