#pragma once

#include "geo/network/plane/segment_grid.h"
#include "geo/space/geometry.h"
#include "geo/space/geometry_element.h"
#include "kernel/sorting/sort_tools.h"
#include "kernel/tool.h"

#include <array>
#include <optional>
#include <vector>

namespace kib {

class TAreaElement;
class TRectEntityQTree;

/// A vertex of the terrain network: a place with its height, and the layer element that it came from.
class TPoint3DElement : public TPointElement {
    KIB_CLASS(TPoint3DElement, TPointElement)
public:
    double FZ = 0;
    Ref<TElement> FSource;
    /// The first or the last vertex of a contour line.
    bool FIsEnd = false;
    /// Its number among the vertices of the network being built, in the order of Vertexes.
    int FNumber = -1;

    /// Vertices and edges each come from a pool of their own kind.
    static void* operator new(std::size_t size);
    static void operator delete(void* memory, std::size_t size) noexcept;
};

/// An edge of the network between two vertices, its two elements.
class TEdge3DElement : public TRectEntity {
    KIB_CLASS(TEdge3DElement, TRectEntity)
public:
    void SetEnds(TPoint3DElement* a, TPoint3DElement* b);
    /// The same with the places of the two vertices already at hand.
    void SetEnds(TPoint3DElement* a, TPoint3DElement* b, TDoubleCoord atA, TDoubleCoord atB);
    TPoint3DElement* End(int index) const;
    bool HasVertex(const TElement* vertex) const { return End(0) == vertex || End(1) == vertex; }

    /// Horizontal.
    double FLength = 0;
    /// Both ends at one height.
    bool FSO = false;

    static void* operator new(std::size_t size);
    static void operator delete(void* memory, std::size_t size) noexcept;
};

/// Orders edges by length, shortest first.
class TSortEdges3D : public TSortElements {
    KIB_CLASS(TSortEdges3D, TSortElements)
public:
    int CompareElements(TElement* a, TElement* b) override;
};

/// The edges of a triangulated terrain network from contour lines (their height in the property Z_LIN) and
/// height points (Z_PNT). The contour segments are fixed edges; further edges between vertices within
/// Tolerance are taken greedily, shortest first, while they cross no edge taken; edges between vertices of
/// one height come last. The result is RealEdges. While the network is built, the candidates are kept as
/// bare pairs of vertex numbers, and only those taken become edges: Edges and SameOriginEdges stay empty.
class TCreate_TIN : public TTool {
    KIB_CLASS(TCreate_TIN, TTool)
public:
    void DoIt() override;
    void CreateEntities();
    void CreateVertexes();
    void CreateQTree();
    void ProcessVertexes();
    void FreeVertexes();
    void ProcessEdges();
    /// Whether the segment P1–P2 (or the edge's, without points) crosses no edge of the network.
    bool TestEdges(TPoint3DElement* p1, TPoint3DElement* p2, TEdge3DElement* edge = nullptr);
    /// A TTerrainGeometryElement for each triangle of RealEdges, calculated, into the layer. Gives their number.
    int CreateFacets(TEntity* layer);
    /// Whether the segment and the edge do not cross; edges that share a vertex never do.
    static bool TestEdge(TPoint3DElement* p1, TPoint3DElement* p2, TEdge3DElement* edge);

    Ref<TEntity> FLines;
    Ref<TEntity> FPoints;
    QString FZ_LIN;
    QString FZ_PNT;
    double FTolerance = 0;
    double FEdgeTolerance = 0;
    double FMinZ = 0;
    bool FUseRectFilter = false;
    double FFilterMinX = 0;
    double FFilterMinY = 0;
    double FFilterMaxX = 0;
    double FFilterMaxY = 0;
    QString FComment;
    int FNVertexes = 0;
    int FNEdges = 0;
    int FNSOEdges = 0;
    int FNRealEdges = 0;
    uint FVertexesTime = 0;
    Ref<TRectEntity> FVertexes;
    Ref<TRectEntity> FEdges;
    Ref<TRectEntity> FSameOriginEdges;
    Ref<TRectEntity> FRealEdges;
    Ref<TRectEntityQTree> FVertexesQTree;
    Ref<TRectEntityQTree> FRealEdgesQTree;

private:
    struct Candidate {
        int from;
        int to;
        double length;
    };

    bool Inside(double x, double y) const;
    TPoint3DElement* NewVertex(TDoubleCoord at, double z, TElement* source);
    TEdge3DElement* NewEdge(TPoint3DElement* a, TPoint3DElement* b, TRectEntity& into);
    void Join(const TPoint3DElement* a, const TPoint3DElement* b);
    /// The network edge that the segment from P1 to P2 crosses first, or -1.
    int FirstCrossing(TDoubleCoord a, TDoubleCoord b, const TPoint3DElement* p1, const TPoint3DElement* p2,
                      const TEdge3DElement* edge);
    /// The same for the segment between two vertices by number, trying the edge that likely crosses it
    /// first, and then those that last cut off a candidate of either vertex.
    int FirstCrossing(int from, int to, int likely);
    /// Whether the segment a–b from P1 to P2, whose rectangle is `box`, crosses the network edge of that
    /// number. An edge that ends at P1 or P2, or is the candidate itself, never does.
    bool Crosses(int index, TDoubleCoord a, TDoubleCoord b, const TDoubleRect& box, const TPoint3DElement* p1,
                 const TPoint3DElement* p2, const TEdge3DElement* candidate) const;
    void Greedy(std::vector<Candidate>& candidates, const QString& name, bool sameHeight);

    /// A vertex by number, with what the crossing tests read of it side by side.
    struct Vertex {
        TDoubleCoord place;
        TPoint3DElement* element;
        /// The edge that last cut off a candidate of the vertex, tried first for the next one.
        int lastCrossing = -1;
    };
    std::vector<Vertex> vertices_;
    /// The rectangle of all the vertices.
    TDoubleRect VertexBounds() const;
    /// Files an edge between the two vertices in the crossing grid.
    void IndexEdge(TEdge3DElement* edge, const Vertex& a, const Vertex& b);
    /// The numbers of the vertices that an edge joins to each.
    std::vector<std::vector<int>> joined_;
    /// The vertex list once it is released, until the candidates that need its vertices are decided.
    Owned<TRectEntity> heldVertexes_;
    std::vector<Candidate> candidates_;
    std::vector<Candidate> sameHeightCandidates_;
    /// The network's edges filed by cells of about EdgeTolerance, beside RealEdgesQTree: the crossing test
    /// asks about every candidate, and a walk along the candidate's own cells meets the fewest edges. Each
    /// cell holds what the test reads of its edges, their places and end vertices.
    struct EdgeEnds {
        std::array<const TPoint3DElement*, 2> vertices;
    };
    using EdgeGrid = SegmentGrid<EdgeEnds>;
    bool Crosses(const EdgeGrid::Segment& segment, TDoubleCoord a, TDoubleCoord b, const TDoubleRect& box,
                 const TPoint3DElement* p1, const TPoint3DElement* p2, const TEdge3DElement* candidate) const;
    /// The same for a segment whose rectangle meets `box`.
    bool CrossesInBox(const EdgeGrid::Segment& segment, TDoubleCoord a, TDoubleCoord b,
                      const TPoint3DElement* p1, const TPoint3DElement* p2,
                      const TEdge3DElement* candidate) const;
    /// The first edge of the grid that the segment from P1 to P2 crosses, by its number, or -1. Only the
    /// network's own grid knows the candidate edge.
    int FirstCrossing(EdgeGrid& grid, TDoubleCoord a, TDoubleCoord b, const TPoint3DElement* p1,
                      const TPoint3DElement* p2, const TEdge3DElement* edge) const;
    /// The edge of each segment of the grid, by its number.
    std::vector<TEdge3DElement*> gridEdges_;
    std::optional<EdgeGrid> grid_;
};

/// A triangle of the terrain surface, whose area's first three vertices carry heights. Writing Calculate
/// works out its lowest and highest height, its slope and the direction in which it falls.
class TTerrainGeometryElement : public TPropertyGeometryElement {
    KIB_CLASS(TTerrainGeometryElement, TPropertyGeometryElement)
public:
    void Calculate();
    double GetZ() const { return (FMinZ + FMaxZ) / 2; }

    int FColor = 0;
    double FSlope = 0;
    double FOrientation = 0;
    double FMinZ = 0;
    double FMaxZ = 0;
};

/// A triangle with heights at its corners, for a TTerrainGeometryElement.
Owned<TAreaElement> NewTerrainTriangle(const std::array<std::array<double, 3>, 3>& corners);

} // namespace kib
