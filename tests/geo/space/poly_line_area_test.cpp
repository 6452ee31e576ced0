/*
 * Checks that areas bounded by lines keep their ring of vertices, signed area and rectangle in
 * step with those lines. The first test makes one change to a two-line area and compares the
 * area's answers with values worked out afresh from its vertices. The second moves vertices around
 * two adjoining areas and a distant one, and expects a new ring where a border has changed and the
 * same storage elsewhere. Both read the rings before the change, so that there is a kept one to go
 * stale.
 */
#include "geo/space/area_element.h"

#include <gmock/gmock.h>

#include <functional>

namespace kib {
namespace {

using testing::ElementsAreArray;

/// The ring as the area's lines give it now, read vertex by vertex.
Path VertexRing(const TPolyLineAreaElement& area)
{
    Path ring;
    for (int i = 0; i < area.VertexCount(); ++i)
        ring.push_back(area.GetVertex(i)->GetCoord());
    return ring;
}

/// An area of two lines that meet at (0, 0) and (10, 0): one along the bottom, one over the top.
struct TwoLines {
    // The members below are made before this body runs. With false the top is walked backwards, so
    // the ring runs (0, 0), (5, -5), (10, 0), (5, 5), with each meeting point once: a rhombus of
    // 50 in size.
    TwoLines()
    {
        area->AddBorder(bottom);
        area->AddBorder(top, false);
    }

    Path Expected() const { return VertexRing(*area); }

    const Owned<TPolyLineElement> bottom = NewPolyLine(Path{{0, 0}, {5, -5}, {10, 0}});
    const Owned<TPolyLineElement> top = NewPolyLine(Path{{0, 0}, {5, 5}, {10, 0}});
    const Owned<TPolyLineAreaElement> area = New<TPolyLineAreaElement>();
};

/// The rectangle of the vertices that the lines give now.
TDoubleRect BoundsOf(const Path& ring)
{
    TDoubleRect bounds = TDoubleRect::Empty();
    for (const TDoubleCoord& point : ring)
        bounds.Include(point);
    return bounds;
}

/// Each line's rectangle, fitted again, against the vertices that it has now.
void ExpectLinesFitted(TwoLines& lines)
{
    for (TPolyLineElement* line : {lines.bottom.Get(), lines.top.Get()}) {
        line->RecalculateRect();
        EXPECT_EQ(line->GetDoubleRect(), BoundsOf(line->Coords()));
    }
}

TEST(PolyLineArea, ItsKeptRingAndBoundsFollowEveryChangeOfItsLines)
{
    const struct {
        const char* change;
        std::function<void(TwoLines&)> make;
    } changes[] = {
        {"a vertex moves", [](TwoLines& lines) { lines.top->SetY(1, 7); }},
        {"a vertex is set by its coordinates", [](TwoLines& lines) { lines.bottom->GetVertex(1)->SetCoord({4, -6}); }},
        {"a line gains a vertex", [](TwoLines& lines) { lines.top->InsertXY(1, 2, 3); }},
        {"a line loses a vertex", [](TwoLines& lines) { lines.bottom->FreeElementIndex(1); }},
        {"a line is given new vertices", [](TwoLines& lines) { lines.top->SetCoords(Path{{0, 0}, {1, 9}, {10, 0}}); }},
        {"a line is emptied and given new vertices",
         [](TwoLines& lines) {
             lines.top->SetCoords(Path{});
             lines.top->SetCoords(Path{{0, 0}, {6, 8}, {10, 0}});
         }},
        {"a line given new vertices has one of them moved",
         [](TwoLines& lines) {
             // The moved vertex is one that the line got after it was emptied: it goes from (6, 8)
             // to (6, 11) once the line's rectangle has been fitted, and the area must still
             // follow.
             lines.top->SetCoords(Path{});
             lines.top->SetCoords(Path{{0, 0}, {6, 8}, {10, 0}});
             lines.top->RecalculateRect();
             lines.top->SetY(1, 11);
         }},
        {"a line keeps its vertices and is given more",
         [](TwoLines& lines) { lines.top->SetCoords(Path{{0, 0}, {5, 5}, {10, 0}, {12, 2}}); }},
        {"a line turns round", [](TwoLines& lines) { lines.top->TPolyElement::Reverse(); }},
        {"a border changes its direction", [](TwoLines& lines) { lines.area->SetOrigin(1, true); }},
        {"the area turns round", [](TwoLines& lines) { lines.area->Reverse(); }},
        {"the area loses a border", [](TwoLines& lines) { lines.area->RemoveElementIndex(1); }},
    };
    // The area fits its borders itself, or takes their rectangles as the builder of areas hands them over.
    for (const bool keptAsFitted : {false, true}) {
        for (const auto& [change, make] : changes) {
            SCOPED_TRACE(change);
            SCOPED_TRACE(keptAsFitted ? "borders kept as fitted" : "borders fitted by the area");
            TwoLines lines;
            ASSERT_THAT(lines.area->Coords(), ElementsAreArray(lines.Expected()));
            if (keptAsFitted)
                lines.area->KeepBordersBounds();
            lines.area->RecalculateRect();
            ASSERT_EQ(lines.area->GetDoubleRect(), BoundsOf(lines.Expected()));
            ASSERT_EQ(lines.area->GetRealWholeArea(), SignedRingArea(lines.Expected()));
            ExpectLinesFitted(lines);
            const Path before = lines.area->Coords();
            make(lines);
            // A change that left the ring alone would let a stale ring pass the checks below.
            EXPECT_NE(lines.Expected(), before);
            EXPECT_THAT(lines.area->Coords(), ElementsAreArray(lines.Expected()));
            EXPECT_THAT(lines.area->KeptCoords(), ElementsAreArray(lines.Expected()));
            // The area must match exactly, not nearly. Moving the top vertex to (5, 7), for one,
            // makes the figure 12 high and 10 wide, so its size goes from 50 to 60.
            EXPECT_EQ(lines.area->GetRealWholeArea(), SignedRingArea(lines.Expected()));
            ExpectLinesFitted(lines);
            // Both lines have been fitted just above, so the area finds up-to-date rectangles
            // whether it fits its borders itself or takes them over.
            lines.area->RecalculateRect();
            EXPECT_EQ(lines.area->GetDoubleRect(), BoundsOf(lines.Expected()));
        }
    }
}

/// Two areas on either side of a shared line, and one apart from them, each bounded by lines of its own.
struct Neighbours {
    // The shared line is walked backwards for the lower area and forwards for the upper, so both
    // rings turn the same way.
    Neighbours()
    {
        lower->AddBorder(bottom);
        lower->AddBorder(shared, false);
        upper->AddBorder(shared);
        upper->AddBorder(top, false);
        apart->AddBorder(farBottom);
        apart->AddBorder(farTop, false);
    }

    // The ends of the first three lines have equal coordinates but are vertices of their own:
    // moving the last one of the bottom line to (11, 0) reaches the lower area and leaves the
    // upper as it was.
    const Owned<TPolyLineElement> bottom = NewPolyLine(Path{{0, 0}, {5, -5}, {10, 0}});
    const Owned<TPolyLineElement> shared = NewPolyLine(Path{{0, 0}, {5, 0}, {10, 0}});
    const Owned<TPolyLineElement> top = NewPolyLine(Path{{0, 0}, {5, 5}, {10, 0}});
    const Owned<TPolyLineElement> farBottom = NewPolyLine(Path{{100, 0}, {105, -5}, {110, 0}});
    const Owned<TPolyLineElement> farTop = NewPolyLine(Path{{100, 0}, {105, 5}, {110, 0}});
    const Owned<TPolyLineAreaElement> lower = New<TPolyLineAreaElement>();
    const Owned<TPolyLineAreaElement> upper = New<TPolyLineAreaElement>();
    const Owned<TPolyLineAreaElement> apart = New<TPolyLineAreaElement>();
};

TEST(PolyLineArea, AVertexMoveReachesTheRingsOfTheAreasThatItsLineBoundsAlone)
{
    const struct {
        const char* move;
        std::function<void(Neighbours&)> make;
        bool lowerChanges;
        bool upperChanges;
    } moves[] = {
        {"a vertex of the top line", [](Neighbours& n) { n.top->SetY(1, 7); }, false, true},
        {"a vertex of the shared line", [](Neighbours& n) { n.shared->SetY(1, 1); }, true, true},
        {"the end where two borders meet", [](Neighbours& n) { n.bottom->SetX(2, 11); }, true, false},
        {"a vertex there and back",
         [](Neighbours& n) {
             // The vertex ends where it began, at (5, -5), and no area is read in between, so the
             // old ring must still serve.
             n.bottom->SetY(1, -6);
             n.bottom->SetY(1, -5);
         },
         false, false},
        {"a vertex of a line that bounds none",
         [](Neighbours&) {
             NewPolyLine(Path{{0, 0}, {1, 1}})->SetX(1, 2);
         },
         false, false},
        {"the top line given new places for its vertices",
         [](Neighbours& n) {
             n.top->SetCoords(Path{{0, 0}, {5, 8}, {10, 0}});
         },
         false, true},
        {"a vertex of the top line moved through another line that holds it too",
         [](Neighbours& n) {
             // Both lines hold the same vertex, the middle one of the top line, so giving the
             // other line one new point moves it from (5, 5) to (5, 8) for the top line too. The
             // other line is gone before the areas are read.
             const Owned<TPolyLineElement> other = New<TPolyLineElement>();
             other->AddElement(n.top->GetVertex(1));
             other->SetCoords(Path{{5, 8}});
         },
         false, true},
        {"the vertices of a line that bounds none set anew",
         [](Neighbours&) {
             NewPolyLine(Path{{0, 0}, {1, 1}})->SetCoords(Path{{0, 0}, {2, 1}});
         },
         false, false},
    };
    for (const auto& [move, make, lowerChanges, upperChanges] : moves) {
        SCOPED_TRACE(move);
        Neighbours n;
        const TPolyLineAreaElement* areas[] = {n.lower.Get(), n.upper.Get(), n.apart.Get()};
        const bool changes[] = {lowerChanges, upperChanges, false};
        std::vector<Path> before;
        std::vector<const TDoubleCoord*> kept;
        for (const TPolyLineAreaElement* area : areas) {
            before.push_back(area->Coords());
            // The address stands for the identity of the kept ring. It is only compared later and
            // never read through, as the ring may have been replaced by then.
            kept.push_back(area->KeptCoords().data());
        }
        make(n);
        for (size_t i = 0; i < std::size(areas); ++i) {
            SCOPED_TRACE(i);
            // The kept ring is read here before Coords is called again, so it must be current by
            // itself.
            EXPECT_THAT(areas[i]->KeptCoords(), ElementsAreArray(VertexRing(*areas[i])));
            EXPECT_EQ(areas[i]->Coords() != before[i], changes[i]);
            // An area whose borders give what they gave keeps the ring it had.
            if (!changes[i]) {
                EXPECT_EQ(areas[i]->KeptCoords().data(), kept[i]);
            }
        }
    }
}

} // namespace
} // namespace kib
