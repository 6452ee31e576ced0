// Overlay of two area layers into pieces, checked against GEOS.

#include "app/geomtools/areas/areas_from_lines.h"
#include "app/geomtools/areas/overlay.h"
#include "app/geomtools/register.h"
#include "platform/core/scripted_prompt.h"
#include "tests/support/test_shapes.h"

#include <geos_c.h>

#include <map>

#include <gmock/gmock.h>

namespace kib::test {
namespace {

/// The area that two closed rings have in common, by GEOS.
double GeosCommonArea(const Path& first, const Path& second)
{
    const GEOSContextHandle_t context = GEOS_init_r();
    const auto polygon = [&](const Path& ring) {
        // GEOS reads the path as a flat run of doubles, x then y, so TDoubleCoord must hold just
        // those two. The path must not be empty, and its last point must repeat the first, or no
        // linear ring can be made.
        GEOSCoordSequence* points =
            GEOSCoordSeq_copyFromBuffer_r(context, &ring.front().X, unsigned(ring.size()), 0, 0);
        return GEOSGeom_createPolygon_r(context, GEOSGeom_createLinearRing_r(context, points), nullptr, 0);
    };
    GEOSGeometry* a = polygon(first);
    GEOSGeometry* b = polygon(second);
    GEOSGeometry* common = GEOSIntersection_r(context, a, b);
    double area = 0;
    GEOSArea_r(context, common, &area);
    // The ring took over its coordinate sequence and the polygon its ring, so these three
    // geometries are all that is left to free, and that must happen before the context is
    // finished.
    for (GEOSGeometry* geometry : {a, b, common})
        GEOSGeom_destroy_r(context, geometry);
    GEOS_finish_r(context);
    return area;
}

/// An area layer of one element for each ring, named by its index, with its border lines.
struct Layer {
    explicit Layer(const std::vector<Path>& rings, const QString& prefix) : lines(LineLayer(rings))
    {
        built = BuildAreasOfLines(*lines, true);
        for (TAreaElement* area : built->ElementsOf<TAreaElement>()) {
            for (size_t i = 0; i < rings.size(); ++i) {
                TDoubleRect bounds = TDoubleRect::Empty();
                for (const TDoubleCoord& point : rings[i])
                    bounds.Include(point);
                // Built areas are paired with rings by size and place, without relying on their
                // order. A ring's common area with itself is its own area; equal squares are told
                // apart by the reference point. Rings of equal area with overlapping bounds could
                // match the same element twice.
                if (std::abs(area->GetArea() - GeosCommonArea(rings[i], rings[i])) < 1e-6 &&
                    bounds.Contains(area->GetRefPoint()))
                    AddShape(*areas, *area)->SetUID(prefix + QString::number(i));
            }
        }
    }
    Owned<TPolyLineCollection> lines;
    Owned<TEntity> built;
    const Owned<TAreaCollection> areas = New<TAreaCollection>();
};

/// The overlay of the two layers, run.
Owned<TCreateOverlayAreas> OverlayOf(const Layer& first, const Layer& second)
{
    Owned<TCreateOverlayAreas> tool = New<TCreateOverlayAreas>();
    // The tool is handed plain pointers, so the callers keep both layers alive for as long as they
    // use it.
    tool->FA1_Areas = first.areas.Get();
    tool->FA1_Lines = first.lines.Get();
    tool->FA2_Areas = second.areas.Get();
    tool->FA2_Lines = second.lines.Get();
    tool->DoIt();
    return tool;
}

TEST(Overlay, PiecesAddUpToEachSourceAndMatchGeos)
{
    RegisterGeomTools();
    const std::vector<Path> stands{Square(0, 0, 10), Square(10, 0, 10)};
    // The parcel covers 250: 50 of S0, 93.75 of S1 and 106.25 outside both. Its lower edge enters
    // S1 at (15, 0) and leaves at (20, 2.5), cutting off a triangle of 6.25, and its upper right
    // edge just touches the corner (20, 10).
    const std::vector<Path> parcels{{{5, -5}, {25, 5}, {15, 15}, {5, 15}, {5, -5}}};
    const Layer first(stands, "S");
    const Layer second(parcels, "P");
    ASSERT_EQ(first.areas->Count(), 2);
    ASSERT_EQ(second.areas->Count(), 1);

    const Owned<TCreateOverlayAreas> tool = OverlayOf(first, second);
    auto* output = As<TEntity>(tool->GetOutput());
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->GetName(), "OVERLAY");

    std::map<std::pair<QString, QString>, double> pieces;
    for (auto* piece : output->ElementsOf<TOverlayGeometryElement>()) {
        EXPECT_FALSE(piece->GetIsEmpty());
        // Areas are summed because one pair of sources can have several pieces: the parcel's
        // ground outside the stands falls into three parts, 25 + 62.5 + 18.75 = 106.25.
        pieces[{piece->GetPropertyStringByName("A1_UID"), piece->GetPropertyStringByName("A2_UID")}] +=
            piece->GetArea();
    }
    const auto near = [](double expected) { return testing::DoubleNear(expected, 1e-6); };
    for (int s = 0; s < 2; ++s) {
        const QString stand = "S" + QString::number(s);
        // A pair without a piece reads as 0 from the map, so a lost piece shows up as a wrong
        // area.
        EXPECT_THAT((pieces[{stand, "P0"}]), near(GeosCommonArea(stands[s], parcels[0])));
        EXPECT_THAT((pieces[{stand, "P0"}] + pieces[{stand, ""}]), near(100)) << "the stand is whole";
    }
    EXPECT_THAT((pieces[{"S0", "P0"}] + pieces[{"S1", "P0"}] + pieces[{"", "P0"}]),
                near(GeosCommonArea(parcels[0], parcels[0])));
    EXPECT_EQ(GeometryOf<TAreaElement>(first.areas->Get(0))->GetArea(), 100) << "the sources stay";
}

TEST(Overlay, EveryPieceOfAGridLiesInItsOwnSources)
{
    // Many pieces spread over the ground, made in the order of the areas, each naming the stand and the
    // square under it.
    RegisterGeomTools();
    std::vector<Path> stands;
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 6; ++column)
            stands.push_back(Square(column * 10, row * 10, 10));
    }
    const auto box = [](double x0, double y0, double x1, double y1) {
        return Path{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
    };
    // The squares meet at x = 25 and y = 25, through the middle of the third column and row of
    // stands, and reach 3 beyond the grid, so a rim is left that has no stand.
    const std::vector<Path> squares{box(-3, -3, 25, 25), box(25, -3, 63, 25), box(-3, 25, 25, 63),
                                    box(25, 25, 63, 63)};
    const Layer first(stands, "S");
    const Layer second(squares, "Q");
    ASSERT_EQ(first.areas->Count(), 36);
    ASSERT_EQ(second.areas->Count(), 4);
    const Owned<TCreateOverlayAreas> tool = OverlayOf(first, second);

    const std::vector<TAreaElement*> areas = tool->FAreas->ElementsOf<TAreaElement>();
    auto next = areas.begin();
    int full = 0;
    auto* output = As<TRectEntity>(tool->GetOutput());
    ASSERT_NE(output, nullptr);
    TDoubleRect covered = TDoubleRect::Empty();
    for (auto* piece : output->ElementsOf<TOverlayGeometryElement>())
        covered.Include(piece->GetDoubleRect());
    EXPECT_EQ(output->GetDoubleRect(), covered) << "the layer's rectangle holds its pieces";
    EXPECT_EQ(covered, (TDoubleRect{-3, -3, 63, 63}));
    for (auto* piece : output->ElementsOf<TOverlayGeometryElement>()) {
        // The search resumes from the previous hit, so a piece whose area comes earlier in the
        // list is not found and the test stops. Pointers are compared: a piece must use the very
        // area held by the tool.
        next = std::find(next, areas.end(), piece->GetGeometry());
        ASSERT_NE(next, areas.end()) << "the pieces come in the order of the areas";
        const TDoubleCoord point = piece->GetRefPoint();
        for (TElement* source : {piece->GetA1(), piece->GetA2()}) {
            if (source) {
                EXPECT_TRUE(GeometryOf<TAreaElement>(source)->XYIsInside(point.X, point.Y));
            }
        }
        full += piece->GetIsFull();
    }
    // Five of six columns and rows are uncut, giving 25 whole stands; 10 stands are cut once and
    // one is cut both ways, which makes 49 pieces with two sources.
    EXPECT_EQ(full, 25 + 10 * 2 + 4) << "the stands cut by the squares' borders give two or four pieces";
}

TEST(Overlay, PiecesNameTheirSourcesByPrefix)
{
    RegisterGeomTools();
    const Layer first({Square(0, 0, 10)}, "S");
    const Layer second({Square(5, 0, 10)}, "P");
    const Owned<TCreateOverlayAreas> tool = OverlayOf(first, second);
    TOverlayGeometryElement* onlyFirst = nullptr;
    for (auto* piece : As<TEntity>(tool->GetOutput())->ElementsOf<TOverlayGeometryElement>()) {
        if (!piece->GetA2())
            onlyFirst = piece;
    }
    ASSERT_NE(onlyFirst, nullptr);
    EXPECT_EQ(onlyFirst->GetPropertyIntByName("IsA1"), 1);
    EXPECT_EQ(onlyFirst->GetPropertyIntByName("IsA2"), 0);
    EXPECT_FALSE(onlyFirst->GetIsFull());
    EXPECT_EQ(onlyFirst->GetPropertyStringByName("A1_UID"), "S0");
    EXPECT_EQ(onlyFirst->GetPropertyStringByName("A2_UID"), "") << "no second source";
    // This is the area of the whole first source, 100, not that of the piece, which covers x from
    // 0 to 5 and has 50.
    EXPECT_THAT(onlyFirst->GetPropertyFloatByName("G1_Area"), testing::DoubleNear(100, 1e-6));
    // With a UID of its own, the piece shows that a misspelt prefix does not fall back to it, and
    // that naming a piece leaves its source's UID alone.
    onlyFirst->SetUID("own");
    EXPECT_EQ(onlyFirst->GetPropertyStringByName("a1_UID"), "") << "a lower-case prefix is no prefix";
    EXPECT_EQ(onlyFirst->GetPropertyStringByName("UID"), "own");
    EXPECT_EQ(first.areas->Get(0)->GetPropertyStringByName("UID"), "S0");

    const ScriptedPrompt prompt;
    // The same tool runs again with one input gone; the message must name both the tool and the
    // missing field. The prompt is set up beforehand so that it records the text.
    tool->FA2_Lines = nullptr;
    tool->DoIt();
    EXPECT_EQ(prompt.Texts(), QStringList{"TCreateOverlayAreas:A2_Lines chybí nebo je prázdná!"});
}

TEST(Overlay, LinesThatCannotBeJoinedAreCopiedAsTheyAre)
{
    RegisterGeomTools();
    const Owned<TPolyLineCollection> first = LineLayer({Square(0, 0, 10), {{5, -5}, {5, 15}}});
    const Owned<TPolyLineCollection> second = LineLayer({{{0, 5}, {20, 5}}});
    // The end point (20, 5) becomes (20, NaN), which makes the joining fail.
    LineAt(*second, 0)->SetY(1, std::nan(""));
    const Owned<TCreateOverlayAreas> tool = New<TCreateOverlayAreas>();
    tool->FA1_Areas = first.Get();
    tool->FA1_Lines = first.Get();
    tool->FA2_Areas = second.Get();
    tool->FA2_Lines = second.Get();
    const ScriptedPrompt prompt;
    // Called directly, so that the prepared lines can be checked without the rest of the overlay.
    tool->PrepareQTree();
    EXPECT_EQ(prompt.Texts(), QStringList{"Chyba při spojování linií"});
    const std::vector<TPolyLineElement*> lines = tool->FLines->ElementsOf<TPolyLineElement>();
    ASSERT_EQ(lines.size(), 3u);
    // Still two points: joining would have split this line where it crosses the square, at (5, 0)
    // and (5, 10). Index 1 also shows that the first layer's lines keep their order.
    EXPECT_EQ(lines[1]->Coords(), (Path{{5, -5}, {5, 15}}));
    EXPECT_NE(lines[1], LineAt(*first, 1)) << "a copy";
}

TEST(Overlay, OneLayerFindsWhereAreasOverlap)
{
    RegisterGeomTools();
    const std::vector<Path> rings{Square(0, 0, 10), Square(5, 0, 10), Square(2, 2, 5)};
    Owned<TPolyLineCollection> lines = LineLayer(rings);
    const Owned<TAreaCollection> areas = New<TAreaCollection>();
    std::vector<Owned<TPolyLineAreaElement>> shapes;
    for (size_t i = 0; i < rings.size(); ++i) {
        shapes.push_back(RingArea(rings[i]));
        AddShape(*areas, *shapes.back())->SetUID("R" + QString::number(i));
    }
    const Owned<TCreateOverlayAreas> tool = New<TCreateOverlayAreas>();
    tool->FA1_Areas = areas.Get();
    tool->FA1_Lines = lines.Get();
    // The second pair of inputs stays unset; the areas of the one layer are overlaid with each
    // other.
    tool->FOneLayer = true;
    tool->DoIt();
    int triple = 0;
    double covered = 0;
    for (auto* piece : As<TEntity>(tool->GetOutput())->ElementsOf<TOverlayGeometryElement>()) {
        // Ground under a single ring gives no piece here, so every piece has two sources.
        EXPECT_TRUE(piece->GetIsFull());
        covered += piece->GetArea();
        triple += piece->Count() == 4; // shape, A1, A2 and the third
    }
    EXPECT_EQ(triple, 1) << "the piece under all three holds the third";
    // R0 and R1 share 50. R2 lies wholly in R0 and adds the part left of R1, x from 2 to 5 and y
    // from 2 to 7, which is 15. The total of 65 counts the triple ground, 10, once.
    EXPECT_THAT(covered, testing::DoubleNear(GeosCommonArea(rings[0], rings[1]) + 3 * 5, 1e-6));
}

} // namespace
} // namespace kib::test
