/*
 * Exchanges lines for their parts in whatever owns them. ReplaceLines gathers the owners before
 * anything changes and lets a Replacer serve each one once, with all replacements in view. Areas,
 * elements and lists change at once, while quad trees and copied elements are only noted and wait
 * for Finish, which must follow the last Serve. DivideLine shortens a line, sends both halves
 * through ReplaceLines and undoes the cut if no lasting owner took the new half; TakeDividedLine
 * serves a single owner in answer to a message.
 */
#include "geo/space/line_replacement.h"

#include "geo/space/area_element.h"
#include "geo/space/collections.h"
#include "geo/space/geometry_element.h"
#include "geo/space/quad_tree.h"
#include "kernel/class_registry.h"
#include "kernel/message.h"

#include <ranges>

namespace kib {

namespace {

/// A layer or working list, as against an owner that holds the element for a purpose of its own.
bool IsPlainList(const TEntity& entity)
{
    // Classes are compared exactly, as shapes and geometry elements descend from TRectEntity too
    // and must not pass for lists. Only TGeometryList counts with its descendants.
    const ClassInfo* kind = &entity.Class();
    return Is<TGeometryList>(&entity) || kind == &TRectEntity::StaticClass() ||
           kind == &TOwnerEntity::StaticClass() || kind == &TNameEntity::StaticClass() ||
           kind == &TEntity::StaticClass();
}

void FileBeside(const TElement& sibling, TRectEntity& newcomer)
{
    // A copy, because adding to a tree may change the sibling's owners during the walk.
    const std::vector<TEntity*> owners(sibling.Owners().begin(), sibling.Owners().end());
    // Adding to a tree can move the sibling to another leaf, but no leaf goes away.
    for (TEntity* owner : owners) {
        if (const auto* leaf = As<TQTreeLeaf>(owner))
            leaf->GetTree()->Add(&newcomer);
        else if (IsPlainList(*owner))
            owner->AddElement(&newcomer);
    }
}

/// Drops the stretches that a ring runs out and straight back along.
void RemoveSpikes(std::vector<OrientedLine>& ring)
{
    const auto cancel = [](const OrientedLine& a, const OrientedLine& b) {
        return a.line == b.line && a.forward != b.forward;
    };
    // Works as a stack, so nested spikes vanish too: out along a and b, back along b and a, then c
    // leaves only c.
    std::vector<OrientedLine> kept;
    for (const OrientedLine& border : ring) {
        if (!kept.empty() && cancel(kept.back(), border))
            kept.pop_back();
        else
            kept.push_back(border);
    }
    // The ring is closed, so its last border meets its first: b backward, c, d, b forward becomes
    // c, d.
    while (kept.size() > 1 && cancel(kept.front(), kept.back())) {
        kept.pop_back();
        kept.erase(kept.begin());
    }
    ring = std::move(kept);
}

class Replacer {
public:
    // Keeps pointers into the replacements, which must therefore outlive the Replacer.
    explicit Replacer(std::span<const LineReplacement> replacements)
    {
        for (const LineReplacement& replacement : replacements)
            partsOf_[replacement.line] = &replacement.parts;
    }

    void Serve(TEntity& owner)
    {
        if (auto* area = As<TPolyLineAreaElement>(&owner))
            ServeArea(*area);
        else if (auto* element = As<TGeometryElement>(&owner))
            ServeElement(*element);
        else if (auto* leaf = As<TQTreeLeaf>(&owner))
            NoteLeaf(*leaf);
        else if (IsPlainList(owner))
            ServeList(owner);
    }

    /// Trees come last: entering a line reshuffles leaves that may not have been served yet.
    void Finish()
    {
        // All removals come before the first entry. If A becomes B while B vanishes, B entered for
        // A would otherwise be taken out again on its own turn.
        for (const auto& [tree, line] : treeEntries_)
            tree->Remove(line);
        for (const auto& [tree, line] : treeEntries_) {
            for (const OrientedLine& part : *PartsOf(line))
                tree->Add(part.line);
        }
        for (const auto& [element, copy] : copies_)
            FileBeside(*element, *copy);
    }

private:
    const std::vector<OrientedLine>* PartsOf(const TElement* line) const
    {
        return partsOf_.value(line, nullptr);
    }

    void ServeArea(TPolyLineAreaElement& area) const
    {
        std::vector<OrientedLine> ring;
        for (const OrientedLine& border : area.Borders()) {
            const std::vector<OrientedLine>* parts = PartsOf(border.line);
            if (!parts) {
                ring.push_back(border);
            } else if (border.forward) {
                ring.insert(ring.end(), parts->begin(), parts->end());
            } else {
                // Walking a line backward meets its parts in reverse order, each turned round: p
                // forward, q backward becomes q forward, p backward.
                for (const OrientedLine& part : *parts | std::views::reverse)
                    ring.push_back({part.line, !part.forward});
            }
        }
        // Merged lines can leave a ring that runs along a border and straight back.
        RemoveSpikes(ring);

        const bool placed = area.GetIsValid();
        const TDoubleCoord label = area.GetRefPoint();
        area.SetBorders(ring);
        area.RecalculateRect();
        // The label keeps its place on the map, unless the new borders leave no valid rectangle.
        if (placed && area.GetIsValid())
            area.PlaceRefPoint(label);
    }

    void ServeElement(TGeometryElement& element)
    {
        const std::vector<OrientedLine>* parts = PartsOf(element.GetGeometry());
        if (!parts)
            return;
        // An element whose line is among the parts keeps it. After a cut into first and line, the
        // element stays with line and a copy gets first.
        if (std::ranges::count(*parts, element.GetGeometry(), &OrientedLine::line) == 0)
            element.SetGeometry(parts->empty() ? nullptr : parts->front().line);

        // A part that is listed twice still gives only one copy.
        QSet<const TGeometry*> served{element.GetGeometry()};
        for (const OrientedLine& part : *parts) {
            if (served.contains(part.line))
                continue;
            served.insert(part.line);
            Owned<TGeometryElement> copy = OwnedAs<TGeometryElement>(CreateElementCopy(&element));
            copy->SetGeometry(part.line);
            // Held here until Finish files the copy beside its element.
            copies_.emplace_back(&element, std::move(copy));
        }
    }

    // Only takes notes, since changing the tree now could move lines between leaves that are still
    // to be served.
    void NoteLeaf(const TQTreeLeaf& leaf)
    {
        for (TPolyLineElement* line : leaf.ElementsOf<TPolyLineElement>()) {
            if (PartsOf(line))
                treeEntries_.emplace_back(leaf.GetTree(), line);
        }
    }

    void ServeList(TEntity& list) const
    {
        TSuperList elements;
        QSet<const TElement*> taken;
        for (TElement* element : list.ElementsView()) {
            const std::vector<OrientedLine>* parts = PartsOf(element);
            if (!parts) {
                elements.append(element);
                continue;
            }
            for (const OrientedLine& part : *parts) {
                // A part that is in the list and not replaced itself will come up at its own
                // position. With a, b in the list and a becoming a1 and b, the result is a1, b,
                // without a second b.
                const bool staysAnyway = !PartsOf(part.line) && list.Contains(part.line);
                if (!staysAnyway && !taken.contains(part.line))
                    elements.append(part.line);
                taken.insert(part.line);
            }
        }
        ReplaceElements(list, elements);
    }

    QHash<const TElement*, const std::vector<OrientedLine>*> partsOf_;
    std::vector<std::pair<TQTree*, TPolyLineElement*>> treeEntries_;
    std::vector<std::pair<TGeometryElement*, Owned<TGeometryElement>>> copies_;
};

} // namespace

void ReplaceLines(std::span<const LineReplacement> replacements, TEntity* except)
{
    std::vector<TEntity*> owners;
    // Starting with the exception among the seen keeps it out of the owners.
    QSet<TEntity*> seen{except};
    for (const LineReplacement& replacement : replacements) {
        for (TEntity* owner : replacement.line->Owners()) {
            if (!seen.contains(owner))
                owners.push_back(owner);
            seen.insert(owner);
        }
    }

    // A line that one owner lets go may be a part that another has yet to take.
    const Owned<TOwnerEntity> keeper = New<TOwnerEntity>();
    // Filled after the owners are gathered, so the keeper is not served itself. It lets go when
    // the function ends, which frees lines that nobody else took.
    for (const LineReplacement& replacement : replacements)
        keeper->AddElement(replacement.line);

    Replacer replacer(replacements);
    for (TEntity* owner : owners)
        replacer.Serve(*owner);
    replacer.Finish();
}

TPolyLineElement* DivideLine(TPolyLineElement& line, int vertex)
{
    // Of five vertices, 0 to 4, only 1 to 3 can be cut at; a line of two has no inner vertex.
    if (vertex < 1 || vertex >= line.VertexCount() - 1 || line.NoOwners())
        return nullptr;
    const Path points = line.Coords();
    // Both halves get the vertex of the cut and so still meet: cut at 2, vertices 0 to 2 go to the
    // new line and 2 to 4 stay.
    const Owned<TPolyLineElement> first = NewPolyLine(PathView(points).first(vertex + 1));
    first->SetGIndex(line.GetGIndex());
    line.SetCoords(PathView(points).subspan(vertex));
    line.CalculateLabelProps();

    const LineReplacement replacement{&line, {{first}, {&line}}};
    ReplaceLines({&replacement, 1});
    // A quad tree only indexes what a layer, area or element holds. Where none of them took the front, the
    // cut would lose it: the line stays whole instead.
    std::vector<TQTree*> trees;
    for (TEntity* owner : first->Owners()) {
        const auto* leaf = As<TQTreeLeaf>(owner);
        if (!leaf)
            return first.Get();
        trees.push_back(leaf->GetTree());
    }
    // Both halves leave the trees before the shape is restored, and the whole line is entered anew
    // with its full bounds.
    for (TQTree* tree : trees) {
        tree->Remove(first.Get());
        tree->Remove(&line);
    }
    line.SetCoords(points);
    line.CalculateLabelProps();
    for (TQTree* tree : trees)
        tree->Add(&line);
    return nullptr;
}

bool TakeDividedLine(TEntity& owner, TZarnoMessage& message, bool& handled)
{
    if (message.FMessage != tm_DivideGeometry)
        return false;
    auto* line = As<TPolyLineElement>(message.FSender);
    auto* first = As<TPolyLineElement>(message.FData);
    // An area that has the line twice also gets the message twice.
    if (line && first && !owner.Contains(first)) {
        const LineReplacement replacement{line, {{first}, {line}}};
        Replacer replacer({&replacement, 1});
        replacer.Serve(owner);
        replacer.Finish();
    }
    // Set even if nothing was exchanged: the message counts as dealt with.
    handled = true;
    return true;
}

} // namespace kib
