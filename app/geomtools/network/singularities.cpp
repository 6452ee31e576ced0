/*
 * Walks the inner vertices of each line and records those where the line bends sharply. DoIt
 * settles the default limits and the output, then Process measures the angle at each vertex and
 * adds an entry with the line, the vertex index, the position and the angle. Process relies on
 * that preparation: without an output it records nothing.
 */
#include "app/geomtools/network/singularities.h"

#include "draw/geometry/angles.h"
#include "geo/network/node.h"
#include "geo/space/geometry_element.h"
#include "kernel/reflection/publisher.h"

namespace kib {

KIB_PUBLISH(TFindSingularities, "T_Singularities")
{
    p.Field("Angle", &Self::FAngle);
    p.Field("BorderLength", &Self::FBorderLength);
    p.Field("NoBorderPoints", &Self::FNoBorderPoints);
}

void TFindSingularities::DoIt()
{
    if (FAngle == 0)
        FAngle = 3 * kPi / 4;
    const Ref<TEntity> lines = As<TEntity>(GetInput());
    FError = lines ? 0 : 1;
    if (!lines)
        return;
    if (FNoBorderPoints && FBorderLength == 0)
        FBorderLength = 10;
    if (!GetOutput())
        SetOutput(New<TRectEntity>().Release());

    const ProgressOnlyScope modelStaysStill;
    std::optional<ProgressScope> progress;
    if (lines->GetLastIndex() > 600)
        progress.emplace(*this, "Singularity", lines->GetLastIndex());
    for (TElement* element : lines->Elements()) {
        if (auto* line = GeometryOf<TPolyLineElement>(element))
            Process(*line);
        if (progress)
            progress->Step();
    }
    if (auto* found = As<TRectEntity>(GetOutput()))
        found->Update();
}

void TFindSingularities::Process(TPolyLineElement& line)
{
    auto* found = As<TEntity>(GetOutput());
    const Path points = line.Coords();
    const int last = int(points.size()) - 1;
    // The two end points have no angle, so a line of two points yields nothing.
    for (int i = 1; found && i < last; ++i) {
        // Only the first and the last inner vertex are measured against the border length; the
        // rest count however close to an end they lie.
        const bool nearEnd = (i == 1 && Distance(points[i], points.front()) < FBorderLength) ||
                             (i == last - 1 && Distance(points[i], points.back()) < FBorderLength);
        const double angle = Uhel2Usecek(points[i - 1], points[i], points[i + 1]);
        // A straight run measures 180°, so a larger angle is a gentler bend. With the default
        // limit 170° is passed over, while 90° and exactly 135° are recorded.
        if ((FNoBorderPoints && nearEnd) || angle > FAngle)
            continue;

        auto* singularity = found->Add<TSingularity>();
        singularity->FLine = &line;
        singularity->FCoordIndex = i;
        singularity->FX = points[i].X;
        singularity->FY = points[i].Y;
        singularity->FAngle = angle;
        singularity->SetByDoubleRect(TDoubleRect::Spanning(points[i], points[i]).Grown(1));
    }
}

} // namespace kib
