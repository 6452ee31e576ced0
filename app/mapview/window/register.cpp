/*
 * Passes nine classes to the class registry in three calls, with no condition and no state of its
 * own. A further class of the map window is registered here only once it stands in one of the
 * lists.
 */
#include "app/mapview/window/register.h"

#include "app/mapview/navigation/monitors.h"
#include "app/mapview/navigation/projections_frame.h"
#include "app/mapview/navigation/viewers.h"
#include "app/mapview/window/graphic_form.h"
#include "app/mapview/window/graphic_frame.h"
#include "app/mapview/window/selected_geometry.h"
#include "kernel/class_registry.h"

namespace kib {

void RegisterMapWindow()
{
    RegisterZarnoClasses<TGraphicForm, TZarnoGraphicFrame, TSelectedGeometryInterpret>();
    RegisterZarnoClasses<TStandardViewer, TShiftImage, TTestControlTool>();
    RegisterZarnoClasses<TCoordMonitorFrame, TScaleMonitorFrame, TProjectionsFrame>();
}

} // namespace kib
