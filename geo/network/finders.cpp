#include "geo/network/finders.h"

#include "geo/space/collections.h"
#include "geo/space/geometry_element.h"
#include "kernel/reflection/publisher.h"

namespace kib {

namespace {

template <class Shape>
class ShapeSearch {
public:
    std::vector<Shape*> Run(TElement* root)
    {
        // Layers of many thousand lines would otherwise grow the set step by step.
        if (const auto* entity = As<TEntity>(root))
            seen_.reserve(entity->ElementsView().size() + 1);
        Visit(root);
        return std::move(found_);
    }

private:
    void Visit(TElement* element)
    {
        auto* entity = As<TEntity>(element);
        if (!entity || !seen_.insert(entity).second)
            return;
        if (auto* shape = As<Shape>(entity))
            return found_.push_back(shape);
        if (Is<TPolyLineElement>(entity))
            return;

        // Properties may be another map element, whose shape is not this one's.
        const auto* carrier = As<TPropertyGeometryElement>(entity);
        for (TElement* child : entity->ElementsView()) {
            if (!carrier || child != carrier->GetProperties())
                Visit(child);
        }
        if (const auto* area = As<TAreaElement>(entity)) {
            for (TAreaElement* hole : area->Holes())
                Visit(hole);
        }
    }

    std::unordered_set<const TEntity*> seen_;
    std::vector<Shape*> found_;
};

template <class DefaultList, class Shape>
void AddToOutput(TTool& tool, const std::vector<Shape*>& shapes)
{
    if (!tool.GetOutput())
        tool.SetOutput(New<DefaultList>().Release());
    auto* list = As<TEntity>(tool.GetOutput());
    if (!list)
        return;
    for (Shape* shape : shapes) {
        if (!list->Contains(shape))
            list->AddElement(shape);
    }
    if (auto* bounded = As<TRectEntity>(list))
        bounded->Update();
}

} // namespace

std::vector<TPolyLineElement*> FindLines(TElement* root)
{
    return ShapeSearch<TPolyLineElement>().Run(root);
}

std::vector<TAreaElement*> FindAreas(TElement* root)
{
    return ShapeSearch<TAreaElement>().Run(root);
}

KIB_PUBLISH(THledacLinii, "T_Finders") {}

void THledacLinii::DoIt()
{
    AddToOutput<TPolyLineString>(*this, FindLines(GetInput()));
}

KIB_PUBLISH(THledacPloch, "T_Finders")
{
    p.Field("WithHoles", &Self::FWithHoles);
}

void THledacPloch::DoIt()
{
    std::vector<TAreaElement*> areas = FindAreas(GetInput());
    if (!FWithHoles)
        std::erase_if(areas, [](const TAreaElement* area) { return area->FIsHole; });
    AddToOutput<TAreaString>(*this, areas);
}

KIB_PUBLISH(TAreaPointPlacer, "T_Finders") {}

void TAreaPointPlacer::DoIt()
{
    if (auto* area = GeometryOf<TAreaElement>(GetInput()))
        area->CalculateLabelProps();
}

KIB_PUBLISH(TMultiAreaPointPlacer, "T_Finders") {}

void TMultiAreaPointPlacer::DoIt()
{
    for (TAreaElement* area : FindAreas(GetInput()))
        area->CalculateLabelProps();
}

} // namespace kib
