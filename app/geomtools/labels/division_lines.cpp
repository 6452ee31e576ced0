/*
 * Forest units are reduced to the sides that bound them, joined into lines and written to the
 * output layer. DoIt passes each unit through NewBorders, which drops sides shared inside the unit
 * or already drawn for an earlier one, and Chained, which links what remains. The result is
 * compared with the layer, and only a difference leads to a redraw. One set of drawn sides lasts
 * the whole run, so the order of the units decides which of them supplies a shared border.
 */
#include "app/geomtools/labels/division_lines.h"

#include "app/gis/forest/forest_unit.h"
#include "geo/kavon/elements.h"
#include "geo/space/area_element.h"
#include "geo/space/poly_element.h"
#include "kernel/reflection/publisher.h"

#include <QHash>
#include <QSet>

namespace kib {
namespace {

/// A side of a ring, the same in either direction.
struct Edge {
    // Sorting the ends makes (0,0)-(5,0) and (5,0)-(0,0) equal, as neighbouring rings may walk a
    // common side in opposite directions.
    Edge(TDoubleCoord a, TDoubleCoord b) : ends(std::minmax({std::pair(a.X, a.Y), std::pair(b.X, b.Y)})) {}
    bool operator==(const Edge&) const = default;
    friend size_t qHash(const Edge& edge, size_t seed)
    {
        // Two of the four coordinates are enough: equal edges still hash alike, and operator==
        // tells apart those that collide.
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
    // The rings are all counted before a side is judged, since its second use may come from a
    // later ring. A count above 1 marks a side between groups of the same unit.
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
            // A skipped side breaks the stretch: ring A B C D A with BC already drawn gives A-B
            // and C-D-A.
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
    // Used-up stretches are emptied and erased only after the loop, as erasing here would shift
    // the elements that `line` and `next` refer to. Each join empties one, so the inner loop ends.
    for (Path& line : stretches) {
        while (!line.empty()) {
            // Of A-B and C-D-A, the second finds the first starting at its end and becomes
            // C-D-A-B; the shared vertex A is not repeated. A closed line does not find itself.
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

/// A line as a run draws it: nothing but the border's vertices and the codes.
bool IsDrawnBorder(const TElement* element, const Path& border, const TCreateDivisionLines& codes)
{
    const auto* line = As<TKavonLineElement>(element);
    // The exact class is compared, so an element of a derived class counts as foreign and leads to
    // a redraw.
    if (!line || &line->Class() != &TKavonLineElement::StaticClass() || line->Count() != 1)
        return false;
    if (line->FDruh != codes.FDruh || line->FBarva != codes.FBarva || line->FZnacka != codes.FZnacka ||
        line->FIdentifier != 0 || line->FFlag || line->FPresnost != 0 || line->FExtraZnacka != 0 ||
        line->FLineAttributes != TLineAttributes{})
        return false;
    const auto* shape = As<TPolyLineElement>(line->GetGeometry());
    // Vertices must agree exactly and in the same direction.
    return shape && &shape->Class() == &TPolyLineElement::StaticClass() && shape->Coords() == border;
}

/// How many of the layer's elements are not among the borders, and how many borders not among them, each
/// element standing for one border at most. The order does not count.
int Differences(const TEntity& layer, const std::vector<Path>& borders, const TCreateDivisionLines& codes)
{
    QMultiHash<std::pair<double, double>, size_t> byStart;
    for (size_t index = 0; index < borders.size(); ++index)
        byStart.insert({borders[index].front().X, borders[index].front().Y}, index);
    std::vector<char> matched(borders.size(), 0);
    int differences = 0;
    for (const TElement* element : layer.ElementsView()) {
        const auto* line = As<TGeometryElement>(element);
        const auto* shape = line ? As<TPolyLineElement>(line->GetGeometry()) : nullptr;
        const std::vector<TDoubleCoord> points = shape ? shape->Coords() : std::vector<TDoubleCoord>();
        bool found = false;
        if (!points.empty()) {
            for (auto it = byStart.constFind({points.front().X, points.front().Y});
                 !found && it != byStart.cend() && it.key() == std::pair(points.front().X, points.front().Y);
                 ++it) {
                found = !matched[*it] && IsDrawnBorder(element, borders[*it], codes);
                if (found)
                    matched[*it] = 1;
            }
        }
        differences += !found;
    }
    // Unmatched borders count too: with 3 borders and a layer that holds 2 of them and one foreign
    // element, the result is 1 + 1 = 2.
    return differences + int(std::ranges::count(matched, 0));
}

} // namespace

KIB_PUBLISH(TCreateDivisionLines, "t_Annotation")
{
    p.Field("Druh", &Self::FDruh);
    p.Field("Barva", &Self::FBarva);
    p.Field("Znacka", &Self::FZnacka);
    p.Field("Changed", &Self::FChanged).NotStored().Public();
}

void TCreateDivisionLines::DoIt()
{
    FChanged = 0;
    const auto* units = As<TEntity>(GetInput());
    auto* layer = As<TRectEntity>(GetOutput());
    if (!units || !layer)
        return;
    QSet<Edge> drawn;
    std::vector<Path> borders;
    for (Tgis_ForestUnit* unit : units->ElementsOf<Tgis_ForestUnit>())
        std::ranges::move(Chained(NewBorders(*unit, drawn)), std::back_inserter(borders));
    // Drawn anew, the same borders would only make the project look changed.
    FChanged = Differences(*layer, borders, *this);
    // A single difference redraws the whole layer: with 9 of 10 borders in place and nothing else
    // there, FChanged is 1, yet all 10 lines are made again.
    if (FChanged == 0)
        return;
    layer->FreeAll();
    for (const Path& border : borders) {
        auto* line = layer->Add<TKavonLineElement>();
        line->SetGeometry(NewPolyLine(border).Get());
        line->FDruh = FDruh;
        line->FBarva = FBarva;
        line->FZnacka = FZnacka;
    }
    layer->ResetAndUpdate();
}

} // namespace kib
