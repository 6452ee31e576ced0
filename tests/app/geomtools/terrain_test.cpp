#include "app/geomtools/models/terrain.h"
#include "app/geomtools/register.h"
#include "draw/geometry/angles.h"
#include "draw/geometry/segments.h"
#include "geo/space/area_element.h"
#include "geo/space/collections.h"
#include "geo/space/properties.h"
#include "tests/support/test_shapes.h"

#include <geos_c.h>

#include <gtest/gtest.h>

namespace kib::test {
namespace {

/// Closed square contours round a hill at (0, 0), 10 m apart in height and 50 m apart on the ground, each
/// with a vertex every 25 m, and the summit as a height point.
struct Hill {
    Hill()
    {
        RegisterGeomTools();
        for (int ring = 1; ring <= 3; ++ring) {
            const double half = 50.0 * (4 - ring);
            Path square;
            for (const auto& [fromX, fromY, dx, dy] : std::vector<std::array<double, 4>>{
                     {-half, -half, 1, 0}, {half, -half, 0, 1}, {half, half, -1, 0}, {-half, half, 0, -1}}) {
                for (double s = 0; s < 2 * half; s += 25)
                    square.push_back({fromX + dx * s, fromY + dy * s});
            }
            square.push_back(square.front());
            TPropertyGeometryElement* line = AddShape(*lines, *NewPolyLine(square));
            line->GetPropertiesAnyway()->SetPropertyByName("VYSKA", QString::number(ring * 10));
        }
        TPropertyGeometryElement* summit = points->Add<TPropertyGeometryElement>();
        auto* top = New<TPointElement>().Release();
        top->SetXY(0, 0);
        summit->SetGeometry(top);
        summit->GetPropertiesAnyway()->SetPropertyByName("VYSKA", "40");
        tin->FLines = lines.Get();
        tin->FPoints = points.Get();
        tin->FZ_LIN = "VYSKA";
        tin->FZ_PNT = "VYSKA";
        tin->FTolerance = 100;
        tin->FEdgeTolerance = 10;
    }

    Owned<TPolyLineCollection> lines = New<TPolyLineCollection>();
    Owned<TPointCollection> points = New<TPointCollection>();
    Owned<TCreate_TIN> tin = New<TCreate_TIN>();
};

/// The network of contour lines with their heights in VYSKA, of candidates within 100 m, built.
Owned<TCreate_TIN> BuiltNetwork(TEntity& lines)
{
    Owned<TCreate_TIN> tin = New<TCreate_TIN>();
    tin->FLines = &lines;
    tin->FZ_LIN = "VYSKA";
    tin->FTolerance = 100;
    tin->FEdgeTolerance = 10;
    tin->DoIt();
    return tin;
}

/// GEOS nodes the network's edges: had two of them crossed, there would be more pieces than edges. Its
/// faces and the network's facets both cover the area.
void ExpectAPlanarNetworkOver(TCreate_TIN& tin, double expectedArea)
{
    const auto edges = tin.FRealEdges->ElementsOf<TEdge3DElement>();
    GEOSContextHandle_t geos = GEOS_init_r();
    std::vector<GEOSGeometry*> segments;
    for (TEdge3DElement* edge : edges) {
        const TDoubleCoord a = edge->End(0)->GetRefPoint();
        const TDoubleCoord b = edge->End(1)->GetRefPoint();
        const double xy[] = {a.X, a.Y, b.X, b.Y};
        segments.push_back(
            GEOSGeom_createLineString_r(geos, GEOSCoordSeq_copyFromBuffer_r(geos, xy, 2, 0, 0)));
    }
    GEOSGeometry* all =
        GEOSGeom_createCollection_r(geos, GEOS_MULTILINESTRING, segments.data(), unsigned(segments.size()));
    GEOSGeometry* noded = GEOSUnaryUnion_r(geos, all);
    EXPECT_EQ(GEOSGetNumGeometries_r(geos, noded), int(edges.size()));
    const GEOSGeometry* pieces[] = {noded};
    GEOSGeometry* faces = GEOSPolygonize_r(geos, pieces, 1);
    double geosArea = 0;
    GEOSArea_r(geos, faces, &geosArea);

    Owned<TAreaCollection> facets = New<TAreaCollection>();
    const int made = tin.CreateFacets(facets);
    EXPECT_EQ(made, GEOSGetNumGeometries_r(geos, faces));
    double area = 0;
    for (TTerrainGeometryElement* facet : facets->ElementsOf<TTerrainGeometryElement>())
        area += ShapeArea(*facet);
    EXPECT_NEAR(area, geosArea, 1e-6);
    EXPECT_NEAR(area, expectedArea, 1e-6);
    for (GEOSGeometry* geometry : {all, noded, faces})
        GEOSGeom_destroy_r(geos, geometry);
    GEOS_finish_r(geos);
}

TEST(Terrain, MissingInputsBuildNothing)
{
    Hill hill;
    hill.tin->FZ_PNT.clear();
    hill.tin->DoIt();
    EXPECT_EQ(hill.tin->FError, 3);
    EXPECT_FALSE(hill.tin->FRealEdges);
    hill.tin->FZ_LIN.clear();
    hill.tin->DoIt();
    EXPECT_EQ(hill.tin->FError, 2);
    hill.tin->FLines = nullptr;
    hill.tin->DoIt();
    EXPECT_EQ(hill.tin->FError, 1);
}

TEST(Terrain, TheNetworkHasNoCrossingEdgesAndItsFacetsCoverTheHill)
{
    Hill hill;
    hill.tin->DoIt();
    ASSERT_EQ(hill.tin->FError, 0);
    // Closed contours reuse their first vertex: 48 + 32 + 16 vertices, and the summit.
    EXPECT_EQ(hill.tin->FNVertexes, 48 + 32 + 16 + 1);
    const auto edges = hill.tin->FRealEdges->ElementsOf<TEdge3DElement>();
    // Every candidate was taken or dropped, and the vertex list is gone.
    EXPECT_GT(hill.tin->FNEdges, 0);
    EXPECT_GT(hill.tin->FNSOEdges, 0);
    EXPECT_EQ(hill.tin->FEdges->Count(), 0);
    EXPECT_EQ(hill.tin->FSameOriginEdges->Count(), 0);
    EXPECT_FALSE(hill.tin->FVertexes);
    EXPECT_EQ(hill.tin->FNRealEdges, int(edges.size()));
    const auto ends = [](const std::vector<TEdge3DElement*>& network) {
        std::vector<std::array<double, 4>> all;
        for (TEdge3DElement* edge : network) {
            const TDoubleCoord a = edge->End(0)->GetRefPoint();
            const TDoubleCoord b = edge->End(1)->GetRefPoint();
            all.push_back({a.X, a.Y, b.X, b.Y});
        }
        return all;
    };
    // A second run of the same tool builds the same network, edge for edge.
    {
        Hill again;
        again.tin->DoIt();
        again.tin->DoIt();
        EXPECT_EQ(ends(again.tin->FRealEdges->ElementsOf<TEdge3DElement>()), ends(edges));
    }

    ExpectAPlanarNetworkOver(*hill.tin, 300.0 * 300.0);
}

TEST(Terrain, ANetworkOfManyCandidatesIsPlanarAndCoversItsHull)
{
    // Round, slightly wavy contours 20 m apart with a vertex every 5 m, so that no three vertices lie in a
    // line: far more candidates than vertices, which the pass by length takes in several runs.
    RegisterGeomTools();
    Owned<TPolyLineCollection> lines = New<TPolyLineCollection>();
    std::vector<double> xy;
    for (int ring = 1; ring <= 6; ++ring) {
        const int count = int(2 * kPi * 20 * ring / 5);
        Path points;
        for (int k = 0; k < count; ++k) {
            const double angle = 2 * kPi * k / count;
            const double r = 20.0 * ring + std::sin(3 * angle + ring);
            points.push_back({r * std::cos(angle), r * std::sin(angle)});
            xy.insert(xy.end(), {points.back().X, points.back().Y});
        }
        points.push_back(points.front());
        AddShape(*lines, *NewPolyLine(points))
            ->GetPropertiesAnyway()
            ->SetPropertyByName("VYSKA", QString::number(100 - 10 * ring));
    }
    const Owned<TCreate_TIN> tin = BuiltNetwork(*lines);
    ASSERT_EQ(tin->FError, 0);
    EXPECT_GT(tin->FNEdges + tin->FNSOEdges, 10 * tin->FNVertexes);
    GEOSContextHandle_t geos = GEOS_init_r();
    GEOSGeometry* vertices = GEOSGeom_createLineString_r(
        geos, GEOSCoordSeq_copyFromBuffer_r(geos, xy.data(), unsigned(xy.size() / 2), 0, 0));
    GEOSGeometry* hull = GEOSConvexHull_r(geos, vertices);
    double hullArea = 0;
    GEOSArea_r(geos, hull, &hullArea);
    GEOSGeom_destroy_r(geos, vertices);
    GEOSGeom_destroy_r(geos, hull);
    GEOS_finish_r(geos);
    ExpectAPlanarNetworkOver(*tin, hullArea);
}

TEST(Terrain, OfTwoCrossingCandidatesTheShorterIsTaken)
{
    // Two contour segments, the lower from (0, 0) to (10, 0) and the upper from `left` to `right`: their
    // quadrilateral's diagonals cross, and only the shorter may be taken, however near the two lengths are.
    RegisterGeomTools();
    const struct {
        TDoubleCoord left, right;
    } cases[] = {
        {{1, 6}, {12, 6}},         // diagonals of 10.8 and 13.4 m
        {{-2, 6}, {9, 6}},         // the other diagonal the shorter
        {{-0.737, 6}, {10.62, 6}}, // 12.2 and 12.3 m
        {{-0.62, 6}, {10.737, 6}}, // the same the other way
    };
    for (const auto& [left, right] : cases) {
        Owned<TPolyLineCollection> lines = New<TPolyLineCollection>();
        AddShape(*lines, *NewPolyLine(Path{{0, 0}, {10, 0}}))->GetPropertiesAnyway()->SetPropertyByName("VYSKA", "10");
        AddShape(*lines, *NewPolyLine(Path{left, right}))->GetPropertiesAnyway()->SetPropertyByName("VYSKA", "20");
        const Owned<TCreate_TIN> tin = BuiltNetwork(*lines);
        ASSERT_EQ(tin->FError, 0);
        const double fromLower = Distance({0, 0}, right);
        const double fromUpper = Distance({10, 0}, left);
        const auto edges = tin->FRealEdges->ElementsOf<TEdge3DElement>();
        ASSERT_EQ(edges.size(), 5u) << left.X;
        EXPECT_DOUBLE_EQ(edges.back()->FLength, std::min(fromLower, fromUpper)) << left.X;
    }
}

TEST(Terrain, ALoneContourIsClosedByEdgesOfItsOwnHeightThatCrossNoOther)
{
    // An open half circle at one height: its vertices lie in convex position, so the network is a whole
    // triangulation of them, k - 1 contour segments and k - 2 edges between vertices of that height, of
    // which many cross one another and only the shortest may stay.
    RegisterGeomTools();
    Owned<TPolyLineCollection> lines = New<TPolyLineCollection>();
    constexpr int k = 13;
    Path arc;
    for (int i = 0; i < k; ++i)
        arc.push_back({40 * std::cos(kPi * i / (k - 1)), 40 * std::sin(kPi * i / (k - 1))});
    AddShape(*lines, *NewPolyLine(arc))->GetPropertiesAnyway()->SetPropertyByName("VYSKA", "10");
    const Owned<TCreate_TIN> tin = BuiltNetwork(*lines);
    ASSERT_EQ(tin->FError, 0);
    EXPECT_EQ(tin->FNEdges, 0);
    const auto edges = tin->FRealEdges->ElementsOf<TEdge3DElement>();
    ASSERT_EQ(int(edges.size()), 2 * k - 3);
    EXPECT_EQ(std::ranges::count_if(edges, [](TEdge3DElement* edge) { return edge->FSO; }), k - 2);
    for (size_t i = 0; i < edges.size(); ++i) {
        for (size_t j = i + 1; j < edges.size(); ++j)
            EXPECT_TRUE(TCreate_TIN::TestEdge(edges[i]->End(0), edges[i]->End(1), edges[j])) << i << " " << j;
    }
}

TEST(Terrain, FacetsComeByTheirFirstCornerInTheOrderOfTheVertices)
{
    // The corners of each facet, and the number of the first among the network's vertices.
    const auto facetsOf = [](Hill& hill) {
        hill.tin->DoIt();
        QHash<QPair<double, double>, int> numbers;
        for (TEdge3DElement* edge : hill.tin->FRealEdges->ElementsOf<TEdge3DElement>()) {
            for (const int end : {0, 1}) {
                const TDoubleCoord at = edge->End(end)->GetRefPoint();
                numbers[{at.X, at.Y}] = edge->End(end)->FNumber;
            }
        }
        Owned<TAreaCollection> facets = New<TAreaCollection>();
        hill.tin->CreateFacets(facets);
        std::vector<std::pair<int, Path>> made;
        for (TTerrainGeometryElement* facet : facets->ElementsOf<TTerrainGeometryElement>()) {
            const Path corners = GeometryOf<TAreaElement>(facet)->Coords();
            made.emplace_back(numbers.value({corners[0].X, corners[0].Y}, -1), corners);
            EXPECT_GE(made.back().first, 0);
        }
        return made;
    };
    Hill hill;
    const auto facets = facetsOf(hill);
    ASSERT_GT(facets.size(), 50u);
    EXPECT_TRUE(std::ranges::is_sorted(facets, {}, [](const auto& facet) { return facet.first; }));
    // Another network of the same hill, its vertices elsewhere in memory, gives the same facets in turn.
    Hill again;
    EXPECT_EQ(facetsOf(again), facets);
}

TEST(Terrain, FacetsFallDownhillAtTheirSlope)
{
    RegisterGeomTools();
    const struct {
        std::array<std::array<double, 3>, 3> corners;
        double slope;
        double orientation;
        double minZ, maxZ;
    } cases[] = {
        // The two lower corners on the edge y = 0: the face falls to -Y at 45°.
        {{{{0, 0, 0}, {10, 0, 0}, {0, 10, 10}}}, kPi / 4, 3 * kPi / 2, 0, 10},
        // The two upper corners on the edge x = 0: it falls to +X, 10 m over 20 m.
        {{{{0, 0, 10}, {0, 10, 10}, {20, 5, 0}}}, std::atan(0.5), 0, 0, 10},
        {{{{0, 0, 5}, {10, 0, 5}, {0, 10, 5}}}, 0, 0, 5, 5},
    };
    for (const auto& [corners, slope, orientation, minZ, maxZ] : cases) {
        Owned<TTerrainGeometryElement> facet = New<TTerrainGeometryElement>();
        facet->SetGeometry(NewTerrainTriangle(corners).Get());
        facet->SetPropertyByName("Calculate", true);
        EXPECT_NEAR(facet->FSlope, slope, 1e-9);
        EXPECT_NEAR(std::fmod(facet->FOrientation, kTwoPi), orientation, 1e-9);
        EXPECT_DOUBLE_EQ(facet->FMinZ, minZ);
        EXPECT_DOUBLE_EQ(facet->FMaxZ, maxZ);
    }
    Owned<TTerrainGeometryElement> facet = New<TTerrainGeometryElement>();
    facet->SetPropertyByName("Slope_DEG", 45.0);
    EXPECT_NEAR(facet->FSlope, kPi / 4, 1e-12);
    // Without heights nothing is computed.
    facet->SetGeometry(RingArea(Square(0, 0, 10)).Get());
    facet->Calculate();
    EXPECT_EQ(facet->FSlope, 0);
}

} // namespace
} // namespace kib::test
