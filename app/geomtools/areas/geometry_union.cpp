/*
 * Unites two areas bounded by polylines by cancelling the lines that both borders hold and
 * building areas from the rest. A run clears the output, checks both geometries and reports
 * through FError, with an output only when that ends as geNone. Difference and intersection just
 * clear the output and set geNotAvailable.
 */
#include "app/geomtools/areas/geometry_union.h"

#include "app/geomtools/areas/areas_from_lines.h"
#include "kernel/reflection/publisher.h"

namespace kib {

KIB_PUBLISH(TGeometryTool, "t_GeometryTools")
{
    p.Field("Geometry1", &Self::FGeometry1);
    p.Field("Geometry2", &Self::FGeometry2);
}

void TGeometryTool::SetOutput(TElement* output)
{
    if (output != FOutput)
        ExchangeFieldElement(FOutput, output);
}

bool TGeometryTool::CHeckParameters()
{
    FError = FGeometry1 && FGeometry2 ? geNone : geMissing;
    return FError == geNone;
}

KIB_PUBLISH(TGeometryUnion, "t_GeometryTools") {}

bool TGeometryUnion::CHeckParameters()
{
    if (!Inherited::CHeckParameters())
        return false;
    // The first geometry must be of exactly one of these two classes; a derived class is refused.
    // The second must be an area with the same class name: a TPolyLineAreaElement with a plain
    // TAreaElement gives geDifferentClasses.
    const ClassInfo& first = FGeometry1->Class();
    const bool supported =
        &first == &TAreaElement::StaticClass() || &first == &TPolyLineAreaElement::StaticClass();
    if (!supported || !Is<TAreaElement>(FGeometry2.Get()))
        FError = geUnsupported;
    else if (FGeometry1->ClassName() != FGeometry2->ClassName())
        FError = geDifferentClasses;
    return FError == geNone;
}

void TGeometryUnion::DoIt()
{
    SetOutput(nullptr);
    if (!CHeckParameters())
        return;
    if (auto* first = As<TPolyLineAreaElement>(FGeometry1.Get()))
        PolyLineAreaUnion(*first, *As<TAreaElement>(FGeometry2.Get()));
    else
        AreaUnion();
}

KIB_PUBLISH(TGeometryDifference, "t_GeometryTools") {}

void TGeometryDifference::DoIt()
{
    SetOutput(nullptr);
    FError = geNotAvailable;
}

KIB_PUBLISH(TGeometryIntersection, "t_GeometryTools") {}

void TGeometryUnion::PolyLineAreaUnion(TAreaElement& first, TAreaElement& second)
{
    // A line met a second time is taken out again, so the shared border vanishes: two areas of
    // four lines each with one in common leave 4 + 4 - 2 = 6.
    const auto outline = New<TRectEntity>();
    FError = geNoCommonBorder;
    for (TAreaElement* area : {&first, &second}) {
        for (TPolyLineElement* line : BorderLines(*area)) {
            if (outline->Contains(line)) {
                outline->RemoveElement(line);
                FError = geNoResult;
            } else {
                outline->AddAndUpdateRect(line);
            }
        }
    }
    if (FError == geNoCommonBorder)
        return;

    const auto builder = New<TAreasFromClearLines>();
    builder->SetInput(outline);
    builder->DoIt();
    const Owned<TElement> areas = builder->TakeOutput();
    // The first area's reference point picks the union among the areas built. If it hits none,
    // FError stays geNoResult.
    SetOutput(FirstAreaAt(As<TEntity>(areas.Get()), first.GetRefPoint()));
    if (GetOutput())
        FError = geNone;
}

TAreaElement* FirstAreaAt(const TEntity* areas, TDoubleCoord point, const TAreaElement* except)
{
    if (!areas)
        return nullptr;
    for (TAreaElement* area : areas->ElementsOf<TAreaElement>()) {
        if (area != except && area->IsHitByXY(point.X, point.Y, 0))
            return area;
    }
    return nullptr;
}

std::vector<TPolyLineElement*> BorderLines(TAreaElement& area)
{
    // Hole borders count too, so a neighbour that fills a hole along the same lines can be joined.
    std::vector<TPolyLineElement*> lines = area.ElementsOf<TPolyLineElement>();
    for (const TAreaElement* hole : area.Holes())
        std::ranges::copy(hole->ElementsOf<TPolyLineElement>(), std::back_inserter(lines));
    return lines;
}

} // namespace kib
