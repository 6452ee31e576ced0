/*
 * Pulls the pointer onto a grid node, a point, a vertex or a line's body within FSnapDistance.
 * DoIt clears the last result, then Search tries the kinds in a fixed order and stops at the first
 * that snaps. For points and lines, Collect asks the quad trees for rough candidates, and the
 * exact tests then choose among them. FLastDistance and FLastAngle carry the best value from one
 * candidate to the next, so they have to be reset before each search.
 */
#include "app/geomtools/search/snapping.h"

#include "draw/geometry/angles.h"
#include "draw/geometry/wcs_world.h"
#include "geo/space/geometry_element.h"
#include "kernel/reflection/publisher.h"

namespace kib {

namespace {

/// Finds lines that were moved a little after they entered their tree.
constexpr double kSearchMargin = 1;

} // namespace

KIB_PUBLISH(TSnapTool, "T_SnapTool")
{
    p.Field("X", &Self::FX);
    p.Field("Y", &Self::FY);
    p.Field("SnapDistance", &Self::FSnapDistance);
    p.Field("Snapped", &Self::FSnapped);
    p.Field("SnapX", &Self::FSnapX);
    p.Field("SnapY", &Self::FSnapY);
    p.Field("SnapStatus", &Self::FSnapStatus);
}

void TSnapTool::SnapTo(TDoubleCoord place)
{
    FSnapped = true;
    FSnapX = place.X;
    FSnapY = place.Y;
}

bool TSnapTool::SnapIfNearest(TDoubleCoord place)
{
    const double distance = Distance(Pointer(), place);
    // With a reach of 5 and places 4, 3 and 3 away, the first is taken, the second replaces it,
    // and the third is refused because it is no nearer.
    const bool nearest = distance <= FSnapDistance && distance < FLastDistance;
    if (nearest) {
        FLastDistance = distance;
        SnapTo(place);
    }
    return nearest;
}

KIB_PUBLISH(TPointLineSnapTool, "T_SnapTool")
{
    p.Field("SnapToGrid", &Self::FSnapToGrid);
    p.Field("SnapToPoint", &Self::FSnapToPoint);
    p.Field("SnapToLine", &Self::FSnapToLine);
    p.Field("SnapToLinePoint", &Self::FSnapToLinePoint);
    p.Field("SnapToLineBody", &Self::FSnapToLineBody);
    p.Field("Grid", &Self::FGrid).NotStored();
    p.Field("FrameQT", &Self::FFrameQT).NotStored();
    p.Field("SnapQT", &Self::FSnapQT).NotStored();
    p.Field("SnapQT_PNT", &Self::FSnapQT_PNT).NotStored();
    p.Field("NoFrame", &Self::FNoFrame);
    p.Field("TabuElement", &Self::FTabuElement).NotStored();
    p.Field("NotEnds", &Self::FNotEnds);
    p.Field("SnapInAngle", &Self::FSnapInAngle);
    p.Field("Angle", &Self::FAngle);
    p.Field("AngleTolerance", &Self::FAngleTolerance);
    p.Field("Xa", &Self::FXa);
    p.Field("Ya", &Self::FYa);
    p.Field("SnapIndex", &Self::FSnapIndex);
    p.Field("WasEnd", &Self::FWasEnd);
    p.Computed("SnapLines", &Self::GetSnapLines);
    p.Computed("SnapPoints", &Self::GetSnapPoints);
    p.Computed("QTWalker", &Self::GetQTWalker).Public();
}

void TPointLineSnapTool::Destroy()
{
    FSnapLines->Clear();
    FSnapPoints->Clear();
    Inherited::Destroy();
}

void TPointLineSnapTool::DoIt()
{
    FSnapped = false;
    FWasEnd = false;
    FSnapIndex = -1;
    SetOutput(nullptr);
    // Starts beyond the reach so that a first place at exactly FSnapDistance passes the strict
    // comparison: with a reach of 5 it starts at 10, and 5 is below that. The angle below starts
    // at twice its tolerance for the same reason.
    FLastDistance = 2 * FSnapDistance;
    FLastAngle = 2 * FAngleTolerance;
    FSnapStatus = Search();
}

TSnapStatus TPointLineSnapTool::Search()
{
    // Runs a step if it is wanted and answers whether anything has snapped. Search returns at the
    // first success, so FSnapped is still false whenever the next step is reached.
    const auto snapsBy = [this](bool wanted, void (Self::*step)()) {
        if (wanted)
            (this->*step)();
        return FSnapped;
    };
    if (snapsBy(FSnapToGrid, &Self::TrySnapToGrid))
        return snapGrid;
    if (snapsBy(FSnapToPoint && FSnapQT_PNT, &Self::TrySnapToPoint))
        return snapPoint;
    if (!FSnapToLine || !(FFrameQT || FNoFrame))
        return snapNone;

    // The aim has to be set before the vertex and body steps, which both read FXa and FYa.
    if (FSnapInAngle)
        PrepareSnapInAngle();
    FindLinesInFrame();
    if (snapsBy(FSnapToLinePoint, &Self::TrySnapToLinePoint))
        return snapLinePoint;
    return snapsBy(FSnapToLineBody, &Self::TrySnapToLineBody) ? snapLineBody : snapNone;
}

void TPointLineSnapTool::TrySnapToGrid()
{
    // The world's grid is kept in FGrid, so later runs use it without asking the world again.
    if (auto* world = As<TWCSWorld>(World()); world && !FGrid)
        FGrid = world->GetGrid();
    // A spacing of 0 would be divided by below.
    if (!FGrid || FGrid->FdX == 0 || FGrid->FdY == 0)
        return;
    // With a spacing of 5 both ways, the pointer (17, 21) gives round(3.4) = 3 and round(4.2) = 4,
    // so the node is (15, 20). It lies about 2.24 away and is taken if the reach is at least that.
    const TDoubleCoord node{std::round(FX / FGrid->FdX) * FGrid->FdX,
                            std::round(FY / FGrid->FdY) * FGrid->FdY};
    if (Distance(Pointer(), node) <= FSnapDistance)
        SnapTo(node);
}

// Adds to the candidates without clearing them, so that the results of two trees can be put
// together. The walker keeps the running search between calls, so another must not be started on
// it before the loop ends.
template <class Shape>
void TPointLineSnapTool::Collect(const TQTree* tree, TQuickEntity& candidates)
{
    // A square reaches further at its corners than FSnapDistance, so what is found here still
    // needs the exact distance test.
    const TDoubleRect square = TDoubleRect::Spanning(Pointer(), Pointer()).Grown(FSnapDistance);
    TRectEntity* entry = FQTWalker->GetFirstElementForRectangle(tree, square.MinX, square.MinY, square.MaxX,
                                                                square.MaxY, kSearchMargin);
    for (; entry; entry = FQTWalker->GetNextElement())
        candidates.AddElement(GeometryOf<Shape>(entry));
}

// Leaves the output null: after a snap to a point, just the position and the status tell of it.
void TPointLineSnapTool::TrySnapToPoint()
{
    FSnapPoints->Clear();
    Collect<TPointElement>(FSnapQT_PNT, *FSnapPoints);
    for (const TPointElement* point : FSnapPoints->ElementsOf<TPointElement>())
        SnapIfNearest(point->GetRefPoint());
}

void TPointLineSnapTool::PrepareSnapInAngle()
{
    // The aim ends 1.5 times the reach away, so a crossing at the full reach is still well inside
    // it. With a reach of 10 it is 15 long; a crossing at 12 is found but then refused by
    // SnapIfNearest.
    const TDoubleCoord aim = VratPosunutyBod(Pointer(), FAngle, 1.5 * FSnapDistance);
    FXa = aim.X;
    FYa = aim.Y;
}

void TPointLineSnapTool::FindLinesInFrame()
{
    FSnapLines->Clear();
    if (!FNoFrame) {
        // Search has already made sure of this; the test serves callers that run the step by
        // itself.
        if (!FFrameQT)
            return;
        Collect<TPolyLineElement>(FFrameQT, *FSnapLines);
    }
    Collect<TPolyLineElement>(FSnapQT, *FSnapLines);
}

std::vector<TPolyLineElement*> TPointLineSnapTool::CandidateLines() const
{
    std::vector<TPolyLineElement*> lines = FSnapLines->ElementsOf<TPolyLineElement>();
    // Erases from the returned list alone, so FSnapLines still shows the passed-over line among
    // the candidates.
    std::erase(lines, FTabuElement.Get());
    return lines;
}

void TPointLineSnapTool::TrySnapToLinePoint()
{
    FSnapped = false;
    const int skipped = FNotEnds ? 1 : 0;
    for (TPolyLineElement* line : CandidateLines()) {
        const Path vertices = line->Coords();
        const int last = int(vertices.size()) - 1;
        // With FNotEnds a line of five vertices is tried from 1 to 3, and a line of two not at
        // all.
        for (int i = skipped; i <= last - skipped; ++i) {
            if (!SnapToVertex(vertices[i]))
                continue;
            // Each success is better than the one before, so these fields are simply overwritten
            // and end up describing the best vertex.
            SetOutput(line);
            FSnapIndex = i;
            FWasEnd = i == 0 || i == last;
        }
    }
}

// FSnapDistance limits both modes, but they rank differently: by distance, or in angle mode by how
// far the vertex lies off the aim.
bool TPointLineSnapTool::SnapToVertex(TDoubleCoord vertex)
{
    if (!InTolerance(Pointer(), vertex, FSnapDistance))
        return false;
    if (!FSnapInAngle)
        return SnapIfNearest(vertex);

    const double offAim = Uhel2Usecek({FXa, FYa}, Pointer(), vertex);
    // With a tolerance of 10, vertices 8, 3 and 5 off the aim are tried against a start of 20: 8
    // is taken, 3 replaces it, and 5 is refused, even if it is the nearest of them.
    const bool best = offAim <= FAngleTolerance && offAim < FLastAngle;
    if (best) {
        FLastAngle = offAim;
        SnapTo(vertex);
    }
    return best;
}

void TPointLineSnapTool::TrySnapToLineBody()
{
    // Within Search, FLastDistance still has its starting value here, since a step that lowered it
    // would have snapped and ended the search.
    FSnapped = false;
    for (TPolyLineElement* line : CandidateLines()) {
        const Path vertices = line->Coords();
        // Written as i + 1 < size in signed numbers, so a path of no vertices or one gives no
        // segment.
        for (int i = 0; i + 1 < int(vertices.size()); ++i) {
            if (!SnapToSegment(vertices[i], vertices[i + 1]))
                continue;
            SetOutput(line);
            FSnapIndex = i;
        }
    }
}

bool TPointLineSnapTool::SnapToSegment(TDoubleCoord a, TDoubleCoord b)
{
    if (FSnapInAngle) {
        // A cheap test of the bounding boxes, which spares most segments far from the aim the
        // crossing calculation.
        if (!RectanglesOverlay(a, b, Pointer(), {FXa, FYa}, 0))
            return false;
        const SegmentCrossing crossing = PrusecikUsecek(Pointer(), {FXa, FYa}, a, b);
        // The crossing must lie on the aim as well as on the segment, and among several the one
        // nearest the pointer wins.
        return crossing.OnFirst && crossing.OnSecond && SnapIfNearest(crossing.Point);
    }
    if (!RectanglesOverlay(a, b, Pointer(), Pointer(), FSnapDistance))
        return false;
    const PointToSegment relation = DejVztahyBod_Usecka(Pointer(), a, b);
    // For a segment from (0, 0) to (10, 0) and a reach of 5, the pointer (4, 3) snaps to (4, 0).
    // The pointer (12, 1) does not snap, as its foot (12, 0) is past the end; ends are the
    // business of the vertex step.
    return relation.OnSegment && SnapIfNearest(relation.Foot);
}

} // namespace kib
