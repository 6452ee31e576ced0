/*
 * Registers the kernel's classes first and then, in three batches, those for coordinates,
 * rectangles, grouping, colours and transformations, so that a single call to RegisterOstin covers
 * both the kernel and the geometry.
 */
#include "draw/geometry/register.h"

#include "draw/geometry/groupper.h"
#include "draw/geometry/rect_elements.h"
#include "draw/geometry/transformation.h"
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
    RegisterZarnoClasses<TIDBod, TTransformationTable, TTransformation, TTransformation2D,
                         TTransformation_Afinni2D, TTransformation_Kolinearni2D>();
}

} // namespace kib
