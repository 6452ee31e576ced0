/*
 * Enters the classes for geometry elements, their properties and collections, and the quad tree
 * with its walker and tools in the class registry, all through one call.
 */
#include "geo/space/register.h"

#include "draw/geometry/register.h"
#include "geo/space/area_element.h"
#include "geo/space/attachments.h"
#include "geo/space/collections.h"
#include "geo/space/geometry_element.h"
#include "geo/space/properties.h"
#include "geo/space/quad_tree_tools.h"
#include "kernel/class_registry.h"

namespace kib {

// ZarnoClasses() catches up with the registry whenever it is called, so the list of records may
// already exist when this runs.
void RegisterSpace()
{
    RegisterOstin();
    RegisterZarnoClasses<TGeometry, TPointElement, TMultiPointElement, TTextElement, TPolyLineElement,
                         TAreaElement, TPolyLineAreaElement, TMultiAreaElement, THoleList>();
    RegisterZarnoClasses<TGeometryElement, TPropertyGeometryElement, TProperties, TDynamicProperties,
                         TMultiMediaProperties, TMultimediaFilesLog>();
    RegisterZarnoClasses<TGeometryElementCollection, TAreaCollection, TPolyLineCollection, TPointCollection,
                         TTextCollection, TAreaString, TPolyLineString, TPointString>();
    // Only the derived tree is named here, not its base TQTree or the leaves.
    RegisterZarnoClasses<TRectEntityQTree, TQTreeWalker, TAddEntityToQTree, TFindRectEntityInQTreeByXY>();
}

} // namespace kib
