/*
 * Registers the classes of the network layer by name, in four groups, after RegisterSpace has
 * registered those of the layer beneath.
 */
#include "geo/network/register.h"

#include "geo/network/finders.h"
#include "geo/network/join_lines.h"
#include "geo/network/node_tree.h"
#include "geo/space/register.h"
#include "kernel/class_registry.h"

namespace kib {

void RegisterAmvik()
{
    // Comes first, so that the space classes are already in place when the network classes are
    // registered.
    RegisterSpace();
    RegisterZarnoClasses<TNode, TNodeBranch, TSingularity, TQTreeTopLin>();
    RegisterZarnoClasses<TReadLinesIntoQTree, TPutNodesIntoQTree, TNodesConector, TRemoveSingleLinesInQTree,
                         TDeleteDirectRelationsToLinesInQTree, TCreateAreasForQTree>();
    RegisterZarnoClasses<THledacLinii, THledacPloch, TAreaPointPlacer, TMultiAreaPointPlacer>();
    RegisterZarnoClasses<TJoinLines, TLinComparator, TLinesAbscEntity>();
}

} // namespace kib
