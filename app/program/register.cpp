/*
 * Runs the register functions of ten folders, one after the other and without conditions. A folder
 * takes part only if its function is called here, and each function decides for itself which
 * classes it adds.
 */
#include "app/program/register.h"

#include "app/capture/register.h"
#include "app/editors/register.h"
#include "app/exchange/register.h"
#include "app/geomtools/register.h"
#include "app/mapview/register.h"
#include "app/scripttools/register.h"
#include "app/shell/register.h"
#include "app/storage/register.h"
#include "geo/kavon/register.h"
#include "tables/register.h"

namespace kib {

void RegisterProgramClasses()
{
    RegisterMesk();
    RegisterKavon();
    RegisterStorage();
    RegisterShell();
    RegisterMapView();
    RegisterGeomTools();
    RegisterEditors();
    RegisterCapture();
    RegisterExchange();
    RegisterScriptTools();
}

} // namespace kib
