#include "app/geomtools/network/simple_joining.h"

#include "geo/space/poly_element.h"
#include "kernel/reflection/publisher.h"

#include <map>

namespace kib {

namespace {

using Place = std::pair<double, double>;

Place PlaceOf(TDoubleCoord point)
{
    return {point.X, point.Y};
}

/// The kept line stays in its direction.
void Extend(TPolyLineElement& kept, Path added, Place joint)
{
    Path points = kept.Coords();
    const bool atEnd = PlaceOf(points.back()) == joint;
    if ((PlaceOf(added.front()) == joint) != atEnd)
        std::ranges::reverse(added);
    if (atEnd)
        points.insert(points.end(), added.begin() + 1, added.end());
    else
        points.insert(points.begin(), added.begin(), added.end() - 1);
    kept.SetCoords(points);
    kept.CalculateLabelProps();
}

} // namespace

KIB_PUBLISH(TJoinSimpleLines, "t_JoinLines") {}

void TJoinSimpleLines::DoIt()
{
    const auto* lines = As<TEntity>(GetInput());
    if (!lines || lines->NoElements())
        return;
    const ProgressScope progress(*this, "Spojení linií...", 0);
    std::map<Place, std::vector<TPolyLineElement*>> ends;
    for (TPolyLineElement* line : lines->ElementsOf<TPolyLineElement>()) {
        if (line->VertexCount() < 2)
            continue;
        for (const bool forward : {true, false})
            ends[PlaceOf(line->GetOrientedCoord(0, forward))].push_back(line);
    }

    for (const auto& [joint, meeting] : ends) {
        if (meeting.size() != 2 || meeting[0] == meeting[1])
            continue;
        TPolyLineElement* kept = meeting[0];
        TPolyLineElement* added = meeting[1];
        for (const bool forward : {true, false})
            std::ranges::replace(ends[PlaceOf(added->GetOrientedCoord(0, forward))], added, kept);
        Extend(*kept, added->Coords(), joint);
        added->Free();
    }
}

} // namespace kib
