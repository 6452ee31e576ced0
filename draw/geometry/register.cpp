#include "draw/geometry/register.h"

#include "draw/geometry/groupper.h"
#include "draw/geometry/rect_elements.h"
#include "draw/geometry/wcs_world.h"
#include "kernel/class_registry.h"
#include "kernel/register.h"

namespace kib {

void RegisterOstin()
{
    RegisterKernel();
    RegisterZarnoClasses<T2DCoordinate, T3DCoordinate, TRectangle, TDrawRectangle, TText, TRectEntity,
                         TSelectedElement, TPathRectInfoElement>();
    RegisterZarnoClasses<TGroupper, TPropsAndClass, TRGB_Color, TColorPalette, TSpaceGrid>();
}

} // namespace kib
