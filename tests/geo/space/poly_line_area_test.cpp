#include "geo/space/area_element.h"

#include <gmock/gmock.h>

#include <functional>

namespace kib {
namespace {

using testing::ElementsAreArray;

/// An area of two lines that meet at (0, 0) and (10, 0): one along the bottom, one over the top.
struct TwoLines {
    TwoLines()
    {
        area->AddBorder(bottom);
        area->AddBorder(top, false);
    }

    /// The ring as the lines give it now, read vertex by vertex.
    Path Expected() const
    {
        Path ring;
        for (int i = 0; i < area->VertexCount(); ++i)
            ring.push_back(area->GetVertex(i)->GetCoord());
        return ring;
    }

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
            EXPECT_NE(lines.Expected(), before);
            EXPECT_THAT(lines.area->Coords(), ElementsAreArray(lines.Expected()));
            EXPECT_THAT(lines.area->KeptCoords(), ElementsAreArray(lines.Expected()));
            EXPECT_EQ(lines.area->GetRealWholeArea(), SignedRingArea(lines.Expected()));
            ExpectLinesFitted(lines);
            lines.area->RecalculateRect();
            EXPECT_EQ(lines.area->GetDoubleRect(), BoundsOf(lines.Expected()));
        }
    }
}

} // namespace
} // namespace kib
