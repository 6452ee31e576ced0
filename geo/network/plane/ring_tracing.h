#pragma once

#include <span>
#include <vector>

namespace kib {

/// Edge e of a network is walked forwards as the half-edge 2e and backwards as 2e + 1.
using HalfEdge = int;

constexpr HalfEdge HalfEdgeOf(int edge, bool forward)
{
    return 2 * edge + (forward ? 0 : 1);
}
constexpr int EdgeOf(HalfEdge half)
{
    return half / 2;
}
constexpr bool IsForward(HalfEdge half)
{
    return half % 2 == 0;
}

/// The rings of a network whose edges meet only at nodes. `fans` lists for each node the half-edges that
/// leave it, anticlockwise; both halves of every edge must be there.
///
/// A ring has its ground on the left: it runs anticlockwise around a face, and clockwise around the outside
/// of a connected block of faces. No ring visits a node twice, so an island that touches its surroundings in
/// one node is a ring of its own. Edges with the same ground on both sides are in no ring.
std::vector<std::vector<HalfEdge>> TraceRings(std::span<const std::vector<HalfEdge>> fans, int edgeCount);

} // namespace kib
