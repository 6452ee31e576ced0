#include "geo/network/join_lines.h"

#include "geo/network/finders.h"
#include "geo/network/plane/snap_and_split.h"
#include "geo/space/collections.h"
#include "geo/space/geometry_element.h"
#include "geo/space/line_replacement.h"
#include "kernel/class_registry.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/error.h"

#include <algorithm>
#include <ranges>

namespace kib {

namespace {

LooseLine ReadLine(const TPolyLineElement& line, bool fixed)
{
    LooseLine loose{line.Coords(), fixed};
    for (const TDoubleCoord& point : loose.points) {
        if (!TDoubleRect{point.X, point.Y, point.X, point.Y}.IsValid())
            throw Error("Linie má neplatné souřadnice");
    }
    return loose;
}

/// The points of the edge in that direction: its own, or else those put in `reversed`, so that an edge taken
/// its own way is not copied.
const Path& PointsOf(const LineNetwork& network, int edge, bool forward, Path& reversed)
{
    const Path& points = network.edges[size_t(edge)];
    if (forward)
        return points;
    reversed.assign(points.rbegin(), points.rend());
    return reversed;
}

/// Whether the edge in that direction has just these points.
bool EdgeRuns(const LineNetwork& network, int edge, bool forward, const Path& points)
{
    const Path& own = network.edges[size_t(edge)];
    return forward ? own == points : std::ranges::equal(own | std::views::reverse, points);
}

/// Which polyline an edge of a network becomes.
struct EdgeKeeper {
    /// The input line whose own polyline the edge becomes, or else the first whose route takes it, whose
    /// GIndex the new polyline takes; -1 for an edge of fixed lines alone.
    int line = -1;
    /// Whether the polyline runs the way of the edge.
    bool forward = true;
    /// Whether it is the line's own polyline.
    bool kept = false;
};

/// Lines that stay in one piece choose first, so that they remain themselves: each line keeps the longest
/// edge of its route that no line has kept yet, and its direction. New polylines run the way of the first
/// line that takes them.
std::vector<EdgeKeeper> AssignEdges(const LineNetwork& network, size_t lineCount)
{
    std::vector<EdgeKeeper> keepers(network.edges.size());
    const auto claim = [&](const EdgeUse& use) {
        return keepers[size_t(use.edge)].kept ? -1 : PathLength(network.edges[size_t(use.edge)]);
    };
    for (const bool whole : {true, false}) {
        for (size_t i = 0; i < lineCount; ++i) {
            const std::vector<EdgeUse>& route = network.routes[i];
            if ((route.size() == 1) != whole)
                continue;
            const auto best = std::ranges::max_element(route, {}, claim);
            if (best != route.end() && !keepers[size_t(best->edge)].kept)
                keepers[size_t(best->edge)] = {int(i), best->forward, true};
        }
    }
    for (size_t i = 0; i < lineCount; ++i) {
        for (const EdgeUse& use : network.routes[i]) {
            if (keepers[size_t(use.edge)].line < 0)
                keepers[size_t(use.edge)] = {int(i), use.forward, false};
        }
    }
    return keepers;
}

/// The line takes the points of the stretch that it keeps. A symbol that somebody has placed on the line
/// stays there if its stretch does.
void TakeStretch(TPolyLineElement& line, const Path& before, const Path& points)
{
    if (points == before)
        return;
    const TDoubleCoord mark = line.GetRefPoint();
    const bool marked = PathIsHit(points, mark, 0) && mark != points.front() && mark != points.back();
    if (marked)
        line.SetCoords(points);
    else
        line.SetCoordsAndLabel(points);
}

Owned<TPolyLineElement> NewPart(const LineNetwork& network, int edge, bool forward, int gIndex)
{
    Path reversed;
    Owned<TPolyLineElement> part = NewPolyLine(PointsOf(network, edge, forward, reversed));
    part->SetGIndex(gIndex);
    return part;
}

/// Whether the line stays as it was: one edge, its own, with its points.
std::vector<bool> UntouchedLines(const LineNetwork& network, std::span<const EdgeKeeper> keepers,
                                 std::span<const LooseLine> loose)
{
    std::vector<bool> untouched(loose.size());
    for (size_t i = 0; i < untouched.size(); ++i) {
        const std::vector<EdgeUse>& route = network.routes[i];
        if (route.size() != 1)
            continue;
        const EdgeKeeper& keeper = keepers[size_t(route.front().edge)];
        untouched[i] = keeper.kept && keeper.line == int(i) && keeper.forward == route.front().forward &&
                       EdgeRuns(network, route.front().edge, keeper.forward, loose[i].points);
    }
    return untouched;
}

} // namespace

KIB_PUBLISH(TJoinLines, "T_JoinLines")
{
    p.Field("SnapDistance", &Self::FSnapDistance);
    p.Field("SelfTest", &Self::FSelfTest);
    p.Field("OnlyEnds", &Self::FOnlyEnds);
    p.Field("FixedLines", &Self::FFixedLines).NotStored();
}

void TJoinLines::DoIt()
{
    const std::vector<TPolyLineElement*> fixedLines = FindLines(FFixedLines);
    const QSet<TPolyLineElement*> isFixed(fixedLines.begin(), fixedLines.end());
    std::vector<TPolyLineElement*> lines = FindLines(GetInput());
    std::erase_if(lines, [&](TPolyLineElement* line) { return isFixed.contains(line); });

    std::vector<LooseLine> loose;
    for (const TPolyLineElement* line : lines)
        loose.push_back(ReadLine(*line, false));
    for (const TPolyLineElement* line : fixedLines)
        loose.push_back(ReadLine(*line, true));
    const LineNetwork network = SnapAndSplit(loose, {FSnapDistance, FSelfTest, FOnlyEnds});
    const std::vector<EdgeKeeper> keepers = AssignEdges(network, lines.size());

    std::vector<OrientedLine> lineOfEdge(network.edges.size(), {nullptr});
    for (size_t edge = 0; edge < keepers.size(); ++edge) {
        const EdgeKeeper& keeper = keepers[edge];
        if (!keeper.kept)
            continue;
        TPolyLineElement& line = *lines[size_t(keeper.line)];
        Path reversed;
        TakeStretch(line, loose[size_t(keeper.line)].points,
                    PointsOf(network, int(edge), keeper.forward, reversed));
        lineOfEdge[edge] = {&line, keeper.forward};
    }

    const Owned<TOwnerEntity> made = New<TOwnerEntity>();
    std::vector<LineReplacement> replacements;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::vector<OrientedLine> parts;
        for (const EdgeUse& use : network.routes[i]) {
            OrientedLine& edgeLine = lineOfEdge[size_t(use.edge)];
            if (!edgeLine.line) {
                const Owned<TPolyLineElement> part =
                    NewPart(network, use.edge, use.forward, lines[i]->GetGIndex());
                made->AddElement(part);
                edgeLine = {part.Get(), use.forward};
            }
            parts.push_back({edgeLine.line, edgeLine.forward == use.forward});
        }
        const bool untouched =
            parts == std::vector<OrientedLine>{{lines[i]}} && lines[i]->Coords() == loose[i].points;
        if (!untouched)
            replacements.push_back({lines[i], std::move(parts)});
    }
    // The list holds the new lines meanwhile, and is no owner that needs mending.
    Owned<TPolyLineString> result = New<TPolyLineString>();
    for (const OrientedLine& edgeLine : lineOfEdge)
        result->AddAndUpdateRect(edgeLine.line);
    ReplaceLines(replacements, result);
    SetOutput(result.Release());
}

void AddJoinedCopies(std::span<const std::vector<TPolyLineElement*>> lists, const SnapRules& rules,
                     TEntity& target)
{
    std::vector<TPolyLineElement*> sources;
    std::vector<int> listOf;
    for (size_t list = 0; list < lists.size(); ++list) {
        sources.insert(sources.end(), lists[list].begin(), lists[list].end());
        listOf.resize(sources.size(), int(list));
    }
    std::vector<LooseLine> loose;
    loose.reserve(sources.size());
    for (const TPolyLineElement* line : sources)
        loose.push_back(ReadLine(*line, false));
    const LineNetwork network = SnapAndSplit(loose, rules);
    const std::vector<EdgeKeeper> keepers = AssignEdges(network, sources.size());
    const std::vector<bool> untouched = UntouchedLines(network, keepers, loose);

    // Each list, mended as ReplaceLines mends a list of lines that are cut: a line that stays as it was
    // keeps its place, and one that changes gives it to its parts, those that the list does not hold
    // anyway; then the lists one after the other, each polyline once.
    std::vector<int> order;
    std::vector<bool> listed(network.edges.size());
    std::vector<int> takenBy(network.edges.size(), -1);
    const auto list = [&](int edge) {
        if (!listed[size_t(edge)])
            order.push_back(edge);
        listed[size_t(edge)] = true;
    };
    for (size_t i = 0; i < sources.size(); ++i) {
        const std::vector<EdgeUse>& route = network.routes[i];
        if (untouched[i]) {
            list(route.front().edge);
            continue;
        }
        for (const EdgeUse& use : route) {
            const EdgeKeeper& keeper = keepers[size_t(use.edge)];
            const bool staysAnyway =
                keeper.kept && untouched[size_t(keeper.line)] && listOf[size_t(keeper.line)] == listOf[i];
            if (!staysAnyway && takenBy[size_t(use.edge)] != listOf[i])
                list(use.edge);
            takenBy[size_t(use.edge)] = listOf[i];
        }
    }

    for (const int edge : order) {
        const EdgeKeeper& keeper = keepers[size_t(edge)];
        TPolyLineElement& source = *sources[size_t(keeper.line)];
        if (!keeper.kept) {
            target.Adopt(NewPart(network, edge, keeper.forward, source.GetGIndex()));
            continue;
        }
        // The copy goes through the shapes that a copy with the source's own vertices would, so that its
        // rectangle and label point come out the same to the last digit.
        Owned<TPolyLineElement> copy = OwnedAs<TPolyLineElement>(CreateElementCopy(&source));
        const Path& before = loose[size_t(keeper.line)].points;
        Path reversed;
        const Path& points = PointsOf(network, edge, keeper.forward, reversed);
        if (points == before) {
            copy->SetCoords(points);
        } else {
            copy->FitRect(PathBounds(before));
            TakeStretch(*copy, before, points);
        }
        target.Adopt(std::move(copy));
    }
}

KIB_PUBLISH(TLinesAbscEntity, "T_JoinLines")
{
    p.Field("IsChanged", &Self::FIsChanged);
}

KIB_PUBLISH(TLinComparator, "T_JoinLines")
{
    p.Field("QTree", &Self::FQTree).NotStored();
    p.Field("Tolerance", &Self::FTolerance);
    p.Field("Crossings", &Self::FCrossings);
}

void TLinComparator::DoIt()
{
    auto* result = New<TLinesAbscEntity>().Release();
    SetOutput(result);
    auto* tested = GeometryOf<TPolyLineElement>(GetInput());
    if (!tested)
        return;

    std::vector<TPolyLineElement*> others;
    std::vector<LooseLine> loose;
    if (FQTree) {
        for (TRectEntity* entry : FQTree->Find(tested->GetDoubleRect().Grown(FTolerance))) {
            if (auto* line = GeometryOf<TPolyLineElement>(entry); line && line != tested) {
                others.push_back(line);
                loose.push_back(ReadLine(*line, false));
            }
        }
    }
    loose.push_back(ReadLine(*tested, false));
    const LineNetwork network = SnapAndSplit(loose, {FTolerance});
    const std::vector<EdgeUse>& route = network.routes.back();

    std::vector<TPolyLineElement*> lineOfEdge(network.edges.size(), tested);
    for (size_t i = 0; i < others.size(); ++i) {
        for (const EdgeUse& use : network.routes[i])
            lineOfEdge[use.edge] = others[i];
    }
    for (const EdgeUse& use : route) {
        TPolyLineElement* line = lineOfEdge[use.edge];
        if (!result->Contains(line))
            result->InsertElement(line == tested ? 0 : result->Count(), line);
    }

    const bool alone = result->Count() == 1 && result->GetLine(0) == tested;
    const bool intact = route.size() == 1 && network.edges[route.front().edge] == loose.back().points;
    result->FIsChanged = !alone || (FCrossings && !intact);
}

} // namespace kib
