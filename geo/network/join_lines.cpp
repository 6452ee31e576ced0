#include "geo/network/join_lines.h"

#include "geo/network/finders.h"
#include "geo/network/plane/snap_and_split.h"
#include "geo/space/collections.h"
#include "geo/space/geometry_element.h"
#include "geo/space/line_replacement.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/error.h"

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

/// Finds a polyline for each edge of a network: one of the lines that it came from, or else a new one.
class EdgeLines {
public:
    explicit EdgeLines(const LineNetwork& network)
        : network_(network), lines_(network.edges.size(), {nullptr})
    {
    }

    /// The line becomes the longest edge of its route that has no polyline yet, and keeps its direction.
    void Reuse(TPolyLineElement& line, const LooseLine& before, std::span<const EdgeUse> route)
    {
        const auto claim = [&](const EdgeUse& use) {
            return lines_[use.edge].line ? -1 : PathLength(network_.edges[use.edge]);
        };
        const auto best = std::ranges::max_element(route, {}, claim);
        if (best == route.end() || lines_[best->edge].line)
            return;

        const Path points = PointsOf(*best);
        if (points != before.points) {
            // A symbol that somebody has placed on the line stays there if its stretch does.
            const TDoubleCoord mark = line.GetRefPoint();
            const bool marked = PathIsHit(points, mark, 0) && mark != points.front() && mark != points.back();
            line.SetCoords(points);
            if (!marked)
                line.CalculateLabelProps();
        }
        Assign(*best, line);
    }

    std::vector<OrientedLine> PartsOf(const TPolyLineElement& line, std::span<const EdgeUse> route)
    {
        std::vector<OrientedLine> parts;
        for (const EdgeUse& use : route) {
            if (!lines_[use.edge].line) {
                const Owned<TPolyLineElement> part = NewPolyLine(PointsOf(use));
                part->SetGIndex(line.GetGIndex());
                made_->AddElement(part);
                Assign(use, *part);
            }
            parts.push_back({lines_[use.edge].line, lines_[use.edge].forward == use.forward});
        }
        return parts;
    }

    Owned<TPolyLineString> All() const
    {
        Owned<TPolyLineString> all = New<TPolyLineString>();
        for (const OrientedLine& edge : lines_)
            all->AddAndUpdateRect(edge.line);
        return all;
    }

private:
    Path PointsOf(const EdgeUse& use) const
    {
        const Path& points = network_.edges[use.edge];
        return use.forward ? points : Path(points.rbegin(), points.rend());
    }

    void Assign(const EdgeUse& use, TPolyLineElement& line) { lines_[use.edge] = {&line, use.forward}; }

    const LineNetwork& network_;
    std::vector<OrientedLine> lines_;
    Owned<TOwnerEntity> made_ = New<TOwnerEntity>();
};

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

    EdgeLines edges(network);
    // Lines that stay in one piece choose first, so that they remain themselves.
    for (const bool whole : {true, false}) {
        for (size_t i = 0; i < lines.size(); ++i) {
            if ((network.routes[i].size() == 1) == whole)
                edges.Reuse(*lines[i], loose[i], network.routes[i]);
        }
    }

    std::vector<LineReplacement> replacements;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::vector<OrientedLine> parts = edges.PartsOf(*lines[i], network.routes[i]);
        const bool untouched =
            parts == std::vector<OrientedLine>{{lines[i]}} && lines[i]->Coords() == loose[i].points;
        if (!untouched)
            replacements.push_back({lines[i], std::move(parts)});
    }
    // The list holds the new lines meanwhile, and is no owner that needs mending.
    Owned<TPolyLineString> result = edges.All();
    ReplaceLines(replacements, result);
    SetOutput(result.Release());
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
