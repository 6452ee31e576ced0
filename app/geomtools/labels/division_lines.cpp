#include "app/geomtools/labels/division_lines.h"

#include "app/gis/forest/forest_unit.h"
#include "geo/kavon/elements.h"
#include "geo/space/area_element.h"
#include "kernel/reflection/publisher.h"

#include <QHash>
#include <QSet>

namespace kib {
namespace {

/// A side of a ring, the same in either direction.
struct Edge {
    Edge(TDoubleCoord a, TDoubleCoord b) : ends(std::minmax({std::pair(a.X, a.Y), std::pair(b.X, b.Y)})) {}
    bool operator==(const Edge&) const = default;
    friend size_t qHash(const Edge& edge, size_t seed)
    {
        return qHashMulti(seed, edge.ends.first.first, edge.ends.second.second);
    }

    std::pair<std::pair<double, double>, std::pair<double, double>> ends;
};

void CollectRings(Tgis_ForestUnit& unit, std::vector<Path>& rings)
{
    if (const auto* area = GeometryOf<TAreaElement>(&unit)) {
        std::ranges::move(area->Rings(), std::back_inserter(rings));
    } else if (const auto* divided = As<Tgis_ItemsForestUnit>(&unit)) {
        for (Tgis_ForestUnit* item : divided->ItemsOf())
            CollectRings(*item, rings);
    }
}

/// The stretches of the unit's outline that are not among `drawn` yet; they join it.
std::vector<Path> NewBorders(Tgis_ForestUnit& unit, QSet<Edge>& drawn)
{
    std::vector<Path> rings;
    CollectRings(unit, rings);
    QHash<Edge, int> uses;
    for (const Path& ring : rings) {
        for (size_t i = 1; i < ring.size(); ++i)
            ++uses[{ring[i - 1], ring[i]}];
    }

    std::vector<Path> borders;
    for (const Path& ring : rings) {
        for (size_t i = 1; i < ring.size(); ++i) {
            const Edge edge(ring[i - 1], ring[i]);
            if (uses.value(edge) > 1 || drawn.contains(edge))
                continue;
            drawn.insert(edge);
            if (borders.empty() || borders.back().back() != ring[i - 1])
                borders.push_back({ring[i - 1]});
            borders.back().push_back(ring[i]);
        }
    }
    return borders;
}

/// Joins stretches that follow one another, so that a line symbol runs on across the groups.
std::vector<Path> Chained(std::vector<Path> stretches)
{
    for (Path& line : stretches) {
        while (!line.empty()) {
            const auto next = std::ranges::find_if(stretches, [&](const Path& other) {
                return &other != &line && !other.empty() && other.front() == line.back();
            });
            if (next == stretches.end())
                break;
            line.insert(line.end(), next->begin() + 1, next->end());
            next->clear();
        }
    }
    std::erase(stretches, Path());
    return stretches;
}

} // namespace

KIB_PUBLISH(TCreateDivisionLines, "t_Annotation")
{
    p.Field("Druh", &Self::FDruh);
    p.Field("Barva", &Self::FBarva);
    p.Field("Znacka", &Self::FZnacka);
}

void TCreateDivisionLines::DoIt()
{
    const auto* units = As<TEntity>(GetInput());
    auto* layer = As<TRectEntity>(GetOutput());
    if (!units || !layer)
        return;
    layer->FreeAll();
    QSet<Edge> drawn;
    for (Tgis_ForestUnit* unit : units->ElementsOf<Tgis_ForestUnit>()) {
        for (const Path& border : Chained(NewBorders(*unit, drawn))) {
            auto* line = layer->Add<TKavonLineElement>();
            line->SetGeometry(NewPolyLine(border).Get());
            line->FDruh = FDruh;
            line->FBarva = FBarva;
            line->FZnacka = FZnacka;
        }
    }
    layer->ResetAndUpdate();
}

} // namespace kib
