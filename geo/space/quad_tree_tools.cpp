#include "geo/space/quad_tree_tools.h"

#include "kernel/reflection/publisher.h"

#include <limits>

namespace kib {

KIB_PUBLISH(TAddEntityToQTree, "T_QTree") {}

void TAddEntityToQTree::DoIt()
{
    if (!GetOutput())
        SetOutput(New<TRectEntityQTree>().Release());
    auto* tree = As<TRectEntityQTree>(GetOutput());
    const auto* entity = As<TEntity>(GetInput());
    if (tree && entity)
        tree->AddEntriesOf(*entity);
}

KIB_PUBLISH(TFindRectEntityInQTreeByXY, "T_QTree")
{
    p.Field("X", &Self::FX);
    p.Field("Y", &Self::FY);
    p.Field("Tolerance", &Self::FTolerance);
}

void TFindRectEntityInQTreeByXY::DoIt()
{
    const auto* tree = As<TQTree>(GetInput());
    SetOutput(tree ? FindEntryAt(*tree, {FX, FY}, FTolerance, hits_) : nullptr);
}

TRectEntity* FindEntryAt(const TQTree& tree, TDoubleCoord point, double tolerance)
{
    std::vector<TRectEntity*> hits;
    return FindEntryAt(tree, point, tolerance, hits);
}

TRectEntity* FindEntryAt(const TQTree& tree, TDoubleCoord point, double tolerance,
                         std::vector<TRectEntity*>& hits)
{
    tree.Find(TDoubleRect::Spanning(point, point).Grown(tolerance), hits);
    // Entries tell only whether they are hit, so the nearest is found by narrowing the tolerance. A narrower
    // tolerance that comes out the same, as every one does from 0, would only ask the same again.
    TRectEntity* best = nullptr;
    double asked = std::numeric_limits<double>::quiet_NaN();
    for (const double share : {1.0, 0.5, 0.25, 0.125, 0.0}) {
        const double narrowed = share * tolerance;
        if (narrowed == asked)
            continue;
        asked = narrowed;
        std::erase_if(hits,
                      [&](TRectEntity* entry) { return !entry->IsHitByXY(point.X, point.Y, narrowed); });
        if (!hits.empty())
            best = hits.front();
        if (hits.size() < 2)
            break;
    }
    return best;
}

} // namespace kib
