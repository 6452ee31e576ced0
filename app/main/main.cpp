#include "app/capture/register.h"
#include "app/editors/register.h"
#include "app/exchange/register.h"
#include "app/geomtools/register.h"
#include "app/mapview/register.h"
#include "app/scripttools/register.h"
#include "app/shell/program.h"
#include "app/shell/register.h"
#include "app/storage/register.h"
#include "geo/kavon/register.h"
#include "platform/core/date_time.h"
#include "tables/register.h"

int main(int argc, char** argv)
{
    kib::ReadTimeZoneOnce();
    const QApplication application(argc, argv);

    // Every folder whose classes scripts and model files may name.
    kib::RegisterMesk();
    kib::RegisterKavon();
    kib::RegisterStorage();
    kib::RegisterShell();
    kib::RegisterMapView();
    kib::RegisterGeomTools();
    kib::RegisterEditors();
    kib::RegisterCapture();
    kib::RegisterExchange();
    kib::RegisterScriptTools();

    return kib::RunProgram();
}
