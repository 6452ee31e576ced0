/*
 * Runs the registrations of the shell, the map content, the map window and the web maps, in that
 * order.
 */
#include "app/mapview/register.h"

#include "app/mapview/register_content.h"
#include "app/mapview/webmaps/register.h"
#include "app/mapview/window/register.h"
#include "app/shell/register.h"

namespace kib {

void RegisterMapView()
{
    RegisterShell();
    RegisterMapContent();
    RegisterMapWindow();
    RegisterWebMaps();
}

} // namespace kib
