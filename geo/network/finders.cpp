#include "geo/network/finders.h"

#include "geo/space/collections.h"
#include "geo/space/geometry_element.h"
#include "kernel/reflection/publisher.h"

#include <QVarLengthArray>

namespace kib {

namespace {

/// The entities met so far: a table of addresses, open and probed in turn, which takes no allocation for
/// each one as a node-based set would, on walks that meet every line of a layer and its element.
class SeenEntities {
public:
    /// Answers whether the entity is new.
    bool Insert(const TEntity* entity)
    {
        if (2 * (count_ + 1) > slots_.size())
            Grow();
        for (size_t slot = SlotOf(entity);; slot = (slot + 1) & (slots_.size() - 1)) {
            if (slots_[slot] == entity)
                return false;
            if (!slots_[slot]) {
                slots_[slot] = entity;
                ++count_;
                return true;
            }
        }
    }

    void Reserve(size_t count)
    {
        while (slots_.size() < 2 * count)
            Grow();
    }

private:
    size_t SlotOf(const TEntity* entity) const
    {
        // Fibonacci hashing of the address, whose low bits are the same for every element.
        const auto address = quint64(quintptr(entity));
        return size_t((address * 0x9E3779B97F4A7C15ull) >> (64 - bits_));
    }

    void Grow()
    {
        std::vector<const TEntity*> old =
            std::exchange(slots_, std::vector<const TEntity*>(size_t(2) << bits_));
        ++bits_;
        count_ = 0;
        for (const TEntity* entity : old) {
            if (entity)
                Insert(entity);
        }
    }

    std::vector<const TEntity*> slots_;
    int bits_ = 0;
    size_t count_ = 0;
};

template <class Shape>
class ShapeSearch {
public:
    std::vector<Shape*> Run(std::span<TElement* const> roots)
    {
        // Layers of many thousand lines would otherwise grow the table step by step.
        size_t expected = roots.size();
        for (TElement* root : roots) {
            if (const auto* entity = As<TEntity>(root))
                expected += entity->ElementsView().size();
        }
        seen_.Reserve(expected);
        // About one shape for each element of a layer or each root: the list need not grow step by step.
        found_.reserve(expected / 2);
        for (TElement* root : roots)
            Visit(root);
        return std::move(found_);
    }

private:
    void Visit(TElement* element)
    {
        auto* entity = As<TEntity>(element);
        if (!entity || !seen_.Insert(entity))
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

    SeenEntities seen_;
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

/// Where an area and its parts have their label points and boxes. Most areas are of one part: the list is
/// kept off the heap, on walks over every area of a layer.
using LabelPlaceList = QVarLengthArray<std::pair<TDoubleCoord, TDoubleRect>, 2>;

LabelPlaceList LabelPlaces(const TAreaElement& area)
{
    LabelPlaceList places{{area.GetRefPoint(), area.GetDoubleRect()}};
    if (Is<TMultiAreaElement>(&area)) {
        for (const TElement* child : area.ElementsView()) {
            if (const auto* part = As<TAreaElement>(child))
                places.emplace_back(part->GetRefPoint(), part->GetDoubleRect());
        }
    }
    return places;
}

/// A file keeps the label point within the box, and it comes back only nearly: a micrometre is no move.
bool Moved(const LabelPlaceList& before, const LabelPlaceList& after)
{
    constexpr double kStill = 1e-6;
    const auto near = [](double a, double b) { return std::abs(a - b) <= kStill; };
    return !std::ranges::equal(before, after, [&](const auto& was, const auto& is) {
        const auto& [point, box] = was;
        const auto& [nowPoint, nowBox] = is;
        return near(point.X, nowPoint.X) && near(point.Y, nowPoint.Y) && near(box.MinX, nowBox.MinX) &&
               near(box.MinY, nowBox.MinY) && near(box.MaxX, nowBox.MaxX) && near(box.MaxY, nowBox.MaxY);
    });
}

} // namespace

std::vector<TPolyLineElement*> FindLines(TElement* root)
{
    return FindLines(std::span(&root, 1));
}

std::vector<TPolyLineElement*> FindLines(std::span<TElement* const> roots)
{
    return ShapeSearch<TPolyLineElement>().Run(roots);
}

std::vector<TAreaElement*> FindAreas(TElement* root)
{
    return ShapeSearch<TAreaElement>().Run(std::span(&root, 1));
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

KIB_PUBLISH(TMultiAreaPointPlacer, "T_Finders")
{
    p.Field("Moved", &Self::FMoved).NotStored().Public();
}

void TMultiAreaPointPlacer::DoIt()
{
    FMoved = 0;
    for (TAreaElement* area : FindAreas(GetInput())) {
        const auto before = LabelPlaces(*area);
        area->CalculateLabelProps();
        FMoved += Moved(before, LabelPlaces(*area));
    }
}

} // namespace kib
