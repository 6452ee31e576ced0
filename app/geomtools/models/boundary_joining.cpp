/*
 * Moves the ends of polylines in place until they meet the master lines, in three passes that
 * share one snapping tool and one quad tree of masters. DoIt fills the tree, snaps the master
 * ends, then the vertices at singular points if asked, and last the slave ends, so that slaves
 * meet masters already in their new places. SnapEnd handles one end and relies on tool settings
 * that DoIt changes between the passes. The old position of a moved point goes into the record of
 * its pass, and GetChanged counts these.
 */
#include "app/geomtools/models/boundary_joining.h"

#include "app/geomtools/network/singularities.h"
#include "app/geomtools/search/snapping.h"
#include "draw/geometry/angles.h"
#include "geo/network/node.h"
#include "geo/space/geometry_element.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/prompt.h"

namespace kib {

KIB_PUBLISH(TJoinLHCLines, "t_JoinLHCLines")
{
    p.Field("MasterLines", &Self::FMasterLines);
    p.Field("SlaveLines", &Self::FSlaveLines);
    p.Field("JoinMasterLines", &Self::FJoinMasterLines);
    p.Field("MasterSnapDistance", &Self::FMasterSnapDistance);
    p.Field("SlaveSnapDistance", &Self::FSlaveSnapDistance);
    p.Field("SnapInAngle", &Self::FSnapInAngle);
    p.Field("AngleTolerance", &Self::FAngleTolerance);
    p.Field("Singularities", &Self::FSingularities);
    p.Field("NoBorderPoints", &Self::FNoBorderPoints);
    p.Field("BorderLength", &Self::FBorderLength);
    p.Field("Comment", &Self::FComment);
    p.Field("LResult", &Self::FLResult).NotStored();
    p.Field("LSing", &Self::FLSing).NotStored();
    p.Field("LSlave", &Self::FLSlave).NotStored();
    p.Field("Sings", &Self::FSings).NotStored().Public();
    p.Computed("Changed", &Self::GetChanged).Public();
}

// Counts moves, not lines: three points in FLResult, none in FLSing and two in FLSlave give 5, and
// a line with both ends moved adds 2. A record that is still null counts as nought.
int TJoinLHCLines::GetChanged() const
{
    int moved = 0;
    for (const Ref<TPolyLineElement>& record : {FLResult, FLSing, FLSlave}) {
        if (record)
            moved += record->VertexCount();
    }
    return moved;
}

// Release gives up ownership so that the field can take the record over; the plain pointer
// returned is for filling it during the run.
TPolyLineElement* TJoinLHCLines::NewRecord(Ref<TPolyLineElement>& field, const QString& name)
{
    auto* record = New<TPolyLineElement>().Release();
    record->SetName(name);
    ExchangeFieldElement(field, record);
    return record;
}

// The caller sets the distance, the angle switch and the taboo element on the tool beforehand, and
// has to refresh the line's rectangle and label after a true answer. Only coordinates change here:
// no vertex is added or removed, so vertex indexes held elsewhere stay valid.
bool TJoinLHCLines::SnapEnd(TPointLineSnapTool& snap, TPolyLineElement& line, bool start, bool shortTest,
                            TPolyLineElement& record, bool retryWithoutAngle)
{
    const int count = line.VertexCount();
    if (count < 2)
        return false;
    const int end = start ? 0 : count - 1;
    const TDoubleCoord at = line.GetCoord(end);
    const TDoubleCoord before = line.GetCoord(start ? 1 : count - 2);
    snap.FX = at.X;
    snap.FY = at.Y;
    // The direction runs from the neighbour out through the end: an end at (10, 0) after a vertex
    // at (7, 0) gives the differences 3 and 0.
    snap.FAngle = ATan2M(at.X - before.X, at.Y - before.Y);
    const bool angled = snap.FSnapInAngle;
    snap.DoIt();
    // The second try drops the angle condition for this end only; the switch is put back because
    // the next end uses the same tool.
    if (!snap.FSnapped && angled && retryWithoutAngle) {
        snap.FSnapInAngle = false;
        snap.DoIt();
        snap.FSnapInAngle = angled;
    }
    if (!snap.FSnapped)
        return false;
    const TDoubleCoord to{snap.FSnapX, snap.FSnapY};
    // An end that already lies on its target is neither moved nor recorded, so Changed stays
    // nought for a network that is already joined.
    if (to == at)
        return false;
    if (shortTest && line.GetLength() < 2 * snap.FSnapDistance) {
        // A short line is never folded back onto the line that it ends on already.
        const TDoubleCoord other = line.GetCoord(start ? count - 1 : 0);
        if (auto* found = As<TPolyLineElement>(snap.GetOutput()); found && found->VertexCount() > 0 &&
                                                                    (other == found->GetCoord(0) ||
                                                                     other == found->GetCoord(found->VertexCount() - 1)))
            return false;
    }
    record.AddXY(at.X, at.Y);
    line.SetX(end, to.X);
    line.SetY(end, to.Y);
    return true;
}

void TJoinLHCLines::DoIt()
{
    if (!FMasterLines)
        return ShowMessage("JoinLHCLines - MasterLines not found !!!!");
    ProgressScope progress(*this, FComment, 0);
    TPolyLineElement* moved = NewRecord(FLResult, "ResMaster");
    TPolyLineElement* sings = NewRecord(FLSing, "ResSing");
    TPolyLineElement* slaves = NewRecord(FLSlave, "ResSlave");
    SetProgressText("Příprava vrstev...");
    // Declared before the snapping tool that points to it, so it is destroyed after that tool.
    Owned<TRectEntityQTree> tree = New<TRectEntityQTree>();
    tree->SetName("Master QT");
    std::vector<TPolyLineElement*> masters;
    for (TGeometryElement* element : FMasterLines->ElementsOf<TGeometryElement>()) {
        if (auto* line = GeometryOf<TPolyLineElement>(element)) {
            masters.push_back(line);
            tree->Add(line);
        }
    }
    // The search runs before any end moves. The vertex indexes it yields still fit after the
    // master pass, since that pass only changes coordinates.
    if (FSingularities) {
        SetProgressText("Hledání singularit...");
        Owned<TFindSingularities> finder = New<TFindSingularities>();
        finder->FNoBorderPoints = FNoBorderPoints;
        finder->FBorderLength = FBorderLength;
        finder->SetInput(FMasterLines);
        finder->DoIt();
        auto* found = As<TEntity>(finder->TakeOutput().Release());
        ExchangeFieldElement(FSings, found);
    }
    Owned<TPointLineSnapTool> snap = New<TPointLineSnapTool>();
    snap->FSnapQT = tree.Get();
    snap->FNoFrame = true;
    snap->FSnapToLine = snap->FSnapToLinePoint = snap->FSnapToLineBody = true;
    snap->FSnapDistance = FMasterSnapDistance;
    snap->FSnapInAngle = FSnapInAngle;
    snap->FAngleTolerance = FAngleTolerance;

    SetProgressText("Připojování Master Lines");
    SetMaxProgress(int(masters.size()) - 1);
    for (size_t i = 0; i < masters.size(); ++i) {
        if (i % 50 == 0)
            progress.MoveTo(int(i));
        TPolyLineElement* line = masters[i];
        snap->FTabuElement = line;
        // Each end has its own variable: a single expression with || would skip the second end
        // whenever the first had moved.
        const bool first = SnapEnd(*snap, *line, true, true, *moved, false);
        const bool last = SnapEnd(*snap, *line, false, true, *moved, false);
        if (first || last) {
            line->RecalculateRect();
            line->CalculateLabelProps();
        }
    }
    if (FSingularities && FSings) {
        SetProgressText("Připojování Singularit");
        // FAngle still holds the direction of the last line end here, which means nothing for a
        // singular point, so the angle test is switched off.
        snap->FSnapInAngle = false;
        for (TSingularity* point : FSings->ElementsOf<TSingularity>()) {
            TPolyLineElement* line = point->FLine;
            if (!line || point->FCoordIndex < 0 || point->FCoordIndex >= line->VertexCount())
                continue;
            snap->FTabuElement = line;
            snap->FX = point->FX;
            snap->FY = point->FY;
            snap->DoIt();
            // The search starts from the point's stored place, but the target is compared with the
            // vertex as it is now: the master pass may have put it there already.
            const TDoubleCoord to{snap->FSnapX, snap->FSnapY};
            if (!snap->FSnapped || to == line->GetCoord(point->FCoordIndex))
                continue;
            sings->AddXY(point->FX, point->FY);
            line->SetX(point->FCoordIndex, to.X);
            line->SetY(point->FCoordIndex, to.Y);
            line->RecalculateRect();
            line->CalculateLabelProps();
        }
    }
    if (FSlaveLines) {
        SetProgressText("Připojování Slave Lines");
        // The tree holds master lines only, so a slave needs no taboo element. The angle switch is
        // set again below because the singularity pass may have cleared it.
        snap->FTabuElement = nullptr;
        snap->FSnapDistance = FSlaveSnapDistance;
        snap->FSnapInAngle = FSnapInAngle;
        const auto lines = FSlaveLines->ElementsOf<TGeometryElement>();
        SetMaxProgress(int(lines.size()) - 1);
        for (size_t i = 0; i < lines.size(); ++i) {
            if (i % 50 == 0)
                progress.MoveTo(int(i));
            auto* line = GeometryOf<TPolyLineElement>(lines[i]);
            if (!line)
                continue;
            // Slaves skip the short line test and may snap without the angle condition when the
            // first try finds nothing; masters do the opposite in both respects.
            const bool first = SnapEnd(*snap, *line, true, false, *slaves, true);
            const bool last = SnapEnd(*snap, *line, false, false, *slaves, true);
            if (first || last) {
                line->RecalculateRect();
                line->CalculateLabelProps();
            }
        }
    }
}

} // namespace kib
