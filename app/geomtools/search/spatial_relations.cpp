/*
 * Tests lines and areas for contact, and picks from an input collection the elements that meet
 * given areas or a rectangle. TSpatialAnalysisTool::Relate sends a pair to the test for its kinds,
 * and those tests share the segment helpers at the top. Both filters take their input through
 * FilledInput, add hits to the entity from GetResultElements and finish with FitResult. The filter
 * by areas finds candidates in a quad tree by rectangle and then judges their geometry in Passes;
 * the filter by rectangle compares rectangles alone.
 */
#include "app/geomtools/search/spatial_relations.h"

#include "draw/geometry/segments.h"
#include "geo/space/geometry_element.h"
#include "geo/space/quad_tree.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/prompt.h"

namespace kib {

namespace {

bool HoldsRefPointOf(const TAreaElement& area, const TGeometry& shape)
{
    return area.XYIsInside(shape.GetRefX(), shape.GetRefY());
}

/// Whether a vertex, or the middle of a segment, lies in the area.
bool ReachesInto(PathView path, const TAreaElement& area)
{
    // The middles catch a segment whose ends both lie outside: (-2,1) to (4,1) has its middle
    // (1,1) in the square from (0,0) to (2,2). At i = 0 the middle is the vertex itself. These are
    // samples, and a segment may cut a corner between them, so the callers follow up with a
    // crossing test.
    for (size_t i = 0; i < path.size(); ++i) {
        const TDoubleCoord middle = (path[i] + path[i > 0 ? i - 1 : 0]) * 0.5;
        if (area.XYIsInside(path[i].X, path[i].Y) || area.XYIsInside(middle.X, middle.Y))
            return true;
    }
    return false;
}

template <class Test>
bool AnySegment(PathView path, Test test)
{
    // Repeated points would make a segment without length and are left out. A path of fewer than
    // two points has no segments and gives false.
    return std::ranges::adjacent_find(path, [&](auto a, auto b) { return a != b && test(a, b); }) !=
           path.end();
}

bool HasVertexOnBody(PathView vertices, PathView body, double tolerance)
{
    constexpr double kVertexReach = 1;
    return std::ranges::any_of(vertices, [&](TDoubleCoord vertex) {
        return AnySegment(body, [&](TDoubleCoord a, TDoubleCoord b) {
            // A cheap first sieve, wider than the tolerance; the distance below decides.
            if (!RectanglesOverlay(a, b, vertex, vertex, tolerance + kVertexReach))
                return false;
            const PointToSegment place = DejVztahyBod_Usecka(vertex, a, b);
            return place.OnSegment && place.Dist <= tolerance;
        });
    });
}

} // namespace

KIB_PUBLISH(TSpatialAnalysisTool, "t_SpatialAnalysis")
{
    p.Field("Tolerance", &Self::FTolerance).Public();
    p.Field("NotEnds", &Self::FNotEnds).Public();
    p.Field("Inside", &Self::FInside).Public();
    p.Field("Over", &Self::FOver).Public();
}

bool TSpatialAnalysisTool::Relate(TGeometry* first, TGeometry* second)
{
    // Cleared here because two lines, or a pair that no branch takes, would otherwise keep the
    // flags of an earlier call.
    FInside = FOver = false;
    // After the swap a mixed pair has its line first, so one branch serves both orders.
    if (Is<TAreaElement>(first) && Is<TPolyLineElement>(second))
        std::swap(first, second);
    const auto* line = As<TPolyLineElement>(first);
    if (line && Is<TPolyLineElement>(second))
        return Relate_Line_Line(*line, *As<TPolyLineElement>(second));
    auto* area = As<TAreaElement>(second);
    if (area && line)
        return Relate_Line_Area(*line, *area);
    return area && Is<TAreaElement>(first) && Relate_Area_Area(*As<TAreaElement>(first), *area);
}

bool TSpatialAnalysisTool::Relate_Line_Line(const TPolyLineElement& first,
                                            const TPolyLineElement& second) const
{
    const Path one = first.Coords();
    const Path other = second.Coords();
    const auto isEnd = [](const Path& path, size_t index) { return index == 0 || index + 1 == path.size(); };
    for (size_t i = 0; i < one.size(); ++i) {
        for (size_t j = 0; j < other.size(); ++j) {
            // With FNotEnds a pair is passed over when both points are ends of their paths. The
            // end of one at an inner vertex of the other still counts.
            if (!(FNotEnds && isEnd(one, i) && isEnd(other, j)) && InTolerance(one[i], other[j], FTolerance))
                return true;
        }
    }
    // Tried in both directions, since either line may end against the middle of a segment of the
    // other.
    return HasVertexOnBody(one, other, FTolerance) || HasVertexOnBody(other, one, FTolerance) ||
           AnySegment(one, [&](auto a, auto b) {
               return AnySegment(other, [&](auto c, auto d) { return ProtnutyUsecky(a, b, c, d); });
           });
}

bool TSpatialAnalysisTool::Relate_2PolyElements(PathView first, PathView second, bool ends)
{
    return AnySegment(first, [&](TDoubleCoord a, TDoubleCoord b) {
        return AnySegment(second, [&](TDoubleCoord c, TDoubleCoord d) {
            const int onSecond = BodLeziNaUsecce(a, c, d) + BodLeziNaUsecce(b, c, d);
            const int onFirst = BodLeziNaUsecce(c, a, b) + BodLeziNaUsecce(d, a, b);
            // With no end on the other segment, a plain crossing test settles it. Otherwise the
            // pair touches, and that counts just when the two run along each other and `ends` is
            // set.
            if (onFirst + onSecond == 0)
                return ProtnutyUsecky(a, b, c, d);
            const bool shareEnd = a == c || a == d || b == c || b == d;
            // Either one segment lies wholly on the other, or each has an end on the other and the
            // two share no end. On one axis, 0 to 4 and 2 to 6 have one end each on the other and
            // run along; 0 to 4 and 4 to 8 merely meet at 4. A T-shaped touch counts 1 and 0 and
            // does not run along.
            const bool along = onFirst == 2 || onSecond == 2 || (onFirst > 0 && onSecond > 0 && !shareEnd);
            FInside |= along && ends;
            return along && ends;
        });
    });
}

bool TSpatialAnalysisTool::Relate_Line_Area(const TPolyLineElement& line, TAreaElement& area)
{
    FInside = FOver = false;
    if (!line.GetDoubleRect().Overlaps(area.GetDoubleRect()))
        return false;
    const Path course = line.Coords();
    return std::ranges::any_of(area.Parts(), [&](const TAreaElement* part) {
        // A part that the line does not reach sets the flag back, so in the end it tells of the
        // part where the search stopped. A line that crosses with no vertex or middle inside gives
        // true with FInside false.
        FInside = ReachesInto(course, *part);
        return FInside || Relate_2PolyElements(course, ClosedRing(part->Coords()), true);
    });
}

bool TSpatialAnalysisTool::Relate_Area_Area(TAreaElement& first, TAreaElement& second)
{
    for (const TAreaElement* one : first.Parts()) {
        for (const TAreaElement* other : second.Parts()) {
            if (!one->GetDoubleRect().Overlaps(other->GetDoubleRect()))
                continue;
            const Path oneRing = one->Coords();
            const Path otherRing = other->Coords();
            // Crossings alone would miss a part that lies wholly within the other, as their
            // borders do not meet. `ends` is false so that a shared border does not count.
            if (HoldsRefPointOf(*one, *other) || HoldsRefPointOf(*other, *one) ||
                ReachesInto(oneRing, *other) || ReachesInto(otherRing, *one) ||
                Relate_2PolyElements(ClosedRing(oneRing), ClosedRing(otherRing), false))
                return true;
        }
    }
    return false;
}

KIB_PUBLISH(TSpatialFilter, "t_SpatialAnalysis")
{
    p.Field("Comment", &Self::FComment);
    p.Computed("ResultElements", &Self::GetResultElements).Public();
}

// Reading this creates the output, or replaces one that is no entity. An entity set beforehand is
// kept, so later runs add to it.
TEntity* TSpatialFilter::GetResultElements()
{
    // As with other tools that make their output, it is the caller's to free.
    if (!Is<TEntity>(GetOutput()))
        SetOutput(New<TOwnerEntity>().Release());
    return As<TEntity>(GetOutput());
}

TEntity* TSpatialFilter::FilledInput() const
{
    auto* input = As<TEntity>(GetInput());
    if (!input)
        ShowMessage(FComment + (GetInput() ? " Input není entita!" : " Chybí Input!"));
    // An input without elements gives null with no message.
    return input && !input->NoElements() ? input : nullptr;
}

void TSpatialFilter::FitResult()
{
    // A finished run without hits still leaves an empty output, since GetResultElements creates it
    // here.
    if (auto* bounded = As<TRectEntity>(GetResultElements()))
        bounded->ResetAndUpdate();
}

KIB_PUBLISH(TSelectGeometryElementsByAreas, "t_SpatialAnalysis")
{
    p.Field("Areas", &Self::FAreas);
    p.Field("StrictlyInside", &Self::FStrictlyInside);
}

void TSelectGeometryElementsByAreas::DoIt()
{
    const TEntity* input = FilledInput();
    if (input && !FAreas)
        ShowMessage(FComment + "Chybí Plochy pro filtrování!");
    if (!input || !FAreas || FAreas->NoElements())
        return;
    if (FComment.isEmpty())
        FComment = "Filtrování " + input->GetName() + " podle " + FAreas->GetName();

    ProgressScope progress(*this, FComment, input->GetLastIndex());
    SetProgressText("Příprava...");
    const auto tree = New<TRectEntityQTree>();
    tree->AddEntriesOf(*FAreas);
    SetProgressText("Filtrování...");
    const auto relations = New<TSpatialAnalysisTool>();
    // What passes goes to the output at the end, so that a run broken off leaves it as it was.
    std::vector<Ref<TGeometryElement>> passed;
    bool broken = false;
    input->ForEach<TGeometryElement>([&](TGeometryElement& element) {
        // The walk itself is not stopped; after a break the remaining elements are just passed
        // over.
        if (broken)
            return;
        TGeometry* shape = element.GetGeometry();
        const auto passes = [&](TRectEntity* entry) {
            auto* area = GeometryOf<TAreaElement>(As<TGeometryElement>(entry));
            return area && Passes(*shape, *area, *relations);
        };
        // The shape is tested first because `passes` dereferences it. One fitting area is enough,
        // so an element is noted once however many areas it meets.
        if (shape && std::ranges::any_of(tree->Find(shape->GetDoubleRect()), passes))
            passed.emplace_back(&element);
        progress.Step();
        broken = BreakWork() && StopsAtBreak(FComment + ": přerušeno, výstup zůstal, jak byl.");
    });
    if (broken)
        return;
    for (const Ref<TGeometryElement>& element : passed) {
        if (element)
            GetResultElements()->AddElement(element);
    }
    FitResult();
}

bool TSelectGeometryElementsByAreas::Passes(TGeometry& shape, TAreaElement& area,
                                            TSpatialAnalysisTool& relations) const
{
    if (!FStrictlyInside && Is<TPolyElement>(&shape))
        return relations.Relate(&area, &shape);
    // One part with its reference point inside lets the whole area through.
    if (auto* whole = As<TAreaElement>(&shape))
        return std::ranges::any_of(whole->Parts(), [&](auto* part) { return HoldsRefPointOf(area, *part); });
    return HoldsRefPointOf(area, shape);
}

KIB_PUBLISH(TSelectGeometryElementsByRect, "t_SpatialAnalysis")
{
    p.Field("RectElement", &Self::FRectElement);
    p.Field("MinX", &Self::FMinX);
    p.Field("MinY", &Self::FMinY);
    p.Field("MaxX", &Self::FMaxX);
    p.Field("MaxY", &Self::FMaxY);
}

QStringList TSelectGeometryElementsByRect::PositionalProperties() const
{
    // With RectElement set, the second place takes the output. Without it, the four bounds come
    // first and the output is sixth.
    return {"RectElement", FRectElement ? "Output" : "MinX", "MinY", "MaxX", "MaxY", "Output"};
}

void TSelectGeometryElementsByRect::DoIt()
{
    const TEntity* input = FilledInput();
    const auto* frame = As<TRectEntity>(FRectElement.Get());
    if (!input || (FRectElement && !frame))
        return;
    // The frame's rectangle overwrites the published bounds and stays there after the run.
    if (frame) {
        FMinX = frame->GetMinX();
        FMinY = frame->GetMinY();
        FMaxX = frame->GetMaxX();
        FMaxY = frame->GetMaxY();
    }
    const TDoubleRect bounds = {FMinX, FMinY, FMaxX, FMaxY};
    // Bounds equal to a default rectangle count as not given, and the run ends before it touches
    // the output.
    if (bounds == TDoubleRect{})
        return;
    for (TRectEntity* element : input->ElementsOf<TRectEntity>()) {
        if (bounds.Overlaps(element->GetDoubleRect()))
            GetResultElements()->AddElement(element);
    }
    FitResult();
}

} // namespace kib
