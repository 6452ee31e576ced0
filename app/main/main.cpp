#include "app/exchange/register.h"
#include "app/scripttools/register.h"
#include "app/shell/program.h"
#include "app/shell/register.h"
#include "geo/kavon/register.h"
#include "geo/network/register.h"

int main(int argc, char** argv)
{
    const QApplication application(argc, argv);

    // Every folder whose classes scripts and model files may name.
    kib::RegisterAmvik();
    kib::RegisterKavon();
    kib::RegisterShell();
    kib::RegisterExchange();
    kib::RegisterScriptTools();

    return kib::RunProgram();
}
