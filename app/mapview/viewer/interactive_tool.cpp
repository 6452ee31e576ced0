#include "app/mapview/viewer/interactive_tool.h"

#include "kernel/reflection/publisher.h"

namespace kib {

KIB_PUBLISH(TInteractiveTool, "T_Viewer")
{
    p.Property("Icon", [](Self&) { return 0; }, [](Self&, int) {}).NotStored();
}

TFormToolManager* TInteractiveTool::GetManager() const
{
    return reinterpret_cast<TFormToolManager*>(FManager.Get());
}

void TInteractiveTool::SetManager(TFormToolManager* manager)
{
    FManager = reinterpret_cast<TInterfaceTool*>(manager);
}

} // namespace kib
