#pragma once

#include "app/shell/interaction/interface_tool.h"
#include "draw/geometry/rect_elements.h"

#include <QPointer>

namespace kib {

class TFormToolManager;

/// A tool that the viewer window hosts: the pan-and-zoom tool, the print dialog.
class TInteractiveTool : public TInterfaceTool {
    KIB_CLASS(TInteractiveTool, TInterfaceTool)

public:
    TFormToolManager* GetManager() const;
    void SetManager(TFormToolManager* manager);

private:
    Ref<TInterfaceTool> FManager;
};

} // namespace kib
