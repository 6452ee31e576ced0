/*
 * Ties an interactive tool to its manager and publishes a fixed icon number.
 */
#include "app/mapview/viewer/interactive_tool.h"

#include "app/mapview/viewer/form_tool_manager.h"
#include "kernel/reflection/publisher.h"

namespace kib {

KIB_PUBLISH(TInteractiveTool, "T_Viewer")
{
    // Reads as 0; assigned values are dropped.
    p.Property("Icon", [](Self&) { return 0; }, [](Self&, int) {}).NotStored();
}

TFormToolManager* TInteractiveTool::GetManager() const
{
    // Cast on each call, not in SetManager.
    return As<TFormToolManager>(FManager.Get());
}

void TInteractiveTool::SetManager(TFormToolManager* manager)
{
    FManager = manager;
}

} // namespace kib
