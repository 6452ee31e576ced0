/*
 * Joins pairs of drawing lines at nodes where two line ends meet. A run pours the input layer and
 * the reference lines into one collection, has FindJoints build the nodes over it and puts each
 * node's pair to Joinable, which names the surviving branch and the elements to delete.
 * JoinThroughNode then merges the geometry and rewires the far node, so a later node of the same
 * run finds the merged line on its branch. For each pair the whole check comes before the first
 * change, so a refused pair stays untouched.
 */
#include "app/geomtools/network/kavon_joining.h"

#include "app/geomtools/network/simple_joining.h"
#include "geo/kavon/elements.h"
#include "geo/network/node.h"
#include "geo/space/area_element.h"
#include "kernel/reflection/publisher.h"
#include "kernel/world.h"
#include "platform/core/prompt.h"

#include <QSet>

namespace kib {

namespace {

TKavonLineElement* CarrierIn(TPolyLineElement* line, const TEntity* layer)
{
    // Searches upwards from the bare line for a drawing element that the layer itself owns; null
    // means the line does not lie in that layer.
    return As<TKavonLineElement>(line->FindClassWithOwnerInOwners(TKavonLineElement::StaticClass(), layer));
}

/// The layers of the map in the tool's world, if there are any.
TEntity* MapLayers(TElement* tool)
{
    // A tool outside a world falls back to the global one. A null at any step passes through to
    // LayerOf, which then accepts any other collection as a layer.
    TWorld* world = WorldOf(tool) ? WorldOf(tool) : World();
    TEntity* model = world ? world->GetObjectModel() : nullptr;
    auto* data = model ? As<TEntity>(model->FindElementName("Data")) : nullptr;
    return data ? As<TEntity>(data->FindElementName("Layers")) : nullptr;
}

/// The layer that holds the element: one of the map's layers if it has any, else any collection but the
/// tool's own.
TEntity* LayerOf(const TKavonLineElement& element, const TEntity* layers, const TEntity* working)
{
    // The first owner that fits wins, so an element in several layers is judged by one of them.
    for (TEntity* owner : element.Owners()) {
        if (owner != working && Is<TGeometryElementCollection>(owner) &&
            (!layers || owner->IsMyOwner(layers)))
            return owner;
    }
    return nullptr;
}

} // namespace

KIB_PUBLISH(TJoinKavonLines, "t_JoinLines")
{
    p.Field("RefLines", &Self::FRefLines).NotStored();
    p.Field("JoinRefLines", &Self::FJoinRefLines);
    p.Field("IgnorePresnost", &Self::FIgnorePresnost);
    p.Field("SameDirection", &Self::FSameDirection);
    p.Command("NextSwitch", &Self::SetNextSwitch);
    p.Computed("Lines", &Self::GetLines).Public();
}

void TJoinKavonLines::SetNextSwitch(const QString& text)
{
    // Only the first letter counts, in either case. Switches are turned on here but not off, and
    // an empty text changes nothing.
    const QChar letter = text.isEmpty() ? QChar() : text.front().toUpper();
    if (letter == u'D')
        FSameDirection = true;
    else if (letter == u'P')
        FIgnorePresnost = true;
}

TGeometryElementCollection* TJoinKavonLines::GetLines()
{
    if (!FLines)
        FLines = AddNamed<TGeometryElementCollection>("Lines");
    return FLines;
}

bool TJoinKavonLines::IsReferenceLine(TPolyLineElement* line) const
{
    return FRefLines && !FJoinRefLines && CarrierIn(line, FRefLines);
}

void TJoinKavonLines::DoIt()
{
    auto* layer = As<TEntity>(GetInput());
    if (!layer || layer->NoElements())
        return;
    TGeometryElementCollection* lines = GetLines();
    lines->AddAllFrom(layer);
    // Reference lines must lie in the same collection to count at the nodes: where one touches the
    // meeting point of two input lines, three lines meet and there is no joint.
    if (FRefLines && !FRefLines->NoElements())
        lines->AddAllFrom(FRefLines);
    lines->Update();

    ProgressScope progress(*this, "Spojení T linií...", 0);
    const Owned<TEntity> nodes = FindJoints(*this, lines);
    if (!nodes)
        return ShowMessage("Spojení linií se z nějakého důvodu nepodařilo, asi bude pršet");
    SetMaxProgress(nodes->GetLastIndex());

    TEntity* layers = MapLayers(this);
    nodes->ForEach<TNode>([&](TNode& node) {
        progress.Step();
        const std::vector<TNodeBranch*> branches = node.Branches();
        if (branches.size() < 2)
            return;
        TNodeBranch* kept = branches[0];
        TNodeBranch* absorbed = branches[1];
        // The same line on both branches is a closed ring, and joining it with itself would free
        // the survivor. A ring of three pieces gets there after two joins: the third node has the
        // merged line on both sides.
        if (!kept->FLine || !absorbed->FLine || kept->FLine == absorbed->FLine ||
            IsReferenceLine(kept->FLine) || IsReferenceLine(absorbed->FLine))
            return;
        // Joinable may swap the two pointers, so the survivor can be read only after this call.
        const auto discarded = Joinable(kept, absorbed, *layer, layers);
        if (!discarded)
            return;
        TPolyLineElement* survivor = kept->FLine;
        // The merge gives the line new points, so its reference point is taken before and put back
        // after.
        const TDoubleCoord anchor = survivor->GetRefPoint();
        JoinThroughNode(node, *kept, *absorbed);
        survivor->PlaceRefPoint(anchor);
        // The join still reads the absorbed line's vertices, so the elements that carry it are
        // deleted only afterwards.
        for (const Ref<TKavonLineElement>& element :
             std::vector<Ref<TKavonLineElement>>(discarded->begin(), discarded->end()))
            kib::Free(element);
    });
}

// Pairs each element on the first line with its counterpart on the second, then checks that the
// second has nothing left over. The two lists run in parallel, so the elements to delete are at
// hand whichever line is absorbed.
std::optional<std::vector<TKavonLineElement*>>
TJoinKavonLines::Joinable(TNodeBranch*& kept, TNodeBranch*& absorbed, TEntity& layer, TEntity* layers) const
{
    TPolyLineElement* first = kept->FLine;
    TPolyLineElement* second = absorbed->FLine;
    TKavonLineElement* firstCarrier = CarrierIn(first, &layer);
    TKavonLineElement* secondCarrier = CarrierIn(second, &layer);
    if (!firstCarrier || !secondCarrier)
        return std::nullopt;

    // At most one of a pair may have FExtraZnacka above 0, as the deleted element would take its
    // own along: 0 and 3 agree, 2 and 3 do not.
    const auto agree = [&](const TKavonLineElement& one, const TKavonLineElement& other) {
        return one.FDruh == other.FDruh && (FIgnorePresnost || one.FPresnost == other.FPresnost) &&
               !(one.FExtraZnacka > 0 && other.FExtraZnacka > 0);
    };
    QSet<const TElement*> solved;
    std::vector<TKavonLineElement*> ofFirst;
    std::vector<TKavonLineElement*> ofSecond;
    for (TEntity* owner : first->Owners()) {
        if (Is<TPolyLineAreaElement>(owner)) {
            if (!second->IsMyOwner(owner))
                return std::nullopt;
            solved << owner;
            continue;
        }
        // Owners that are neither areas nor drawing elements, such as the nodes themselves, have
        // no say.
        auto* element = As<TKavonLineElement>(owner);
        if (!element)
            continue;
        TKavonLineElement* partner = secondCarrier;
        if (element != firstCarrier) {
            // A layer in which only one of the two lines lies would have its line stretched over the other's
            // stretch, or deleted with it.
            TEntity* itsLayer = LayerOf(*element, layers, FLines);
            partner = itsLayer ? CarrierIn(second, itsLayer) : nullptr;
            // An element that holds both lines cannot be its own partner: it would have to survive
            // and be deleted at once.
            if (!partner || partner == element)
                return std::nullopt;
        }
        if (!agree(*element, *partner))
            return std::nullopt;
        ofFirst.push_back(element);
        ofSecond.push_back(partner);
        solved << partner;
    }
    for (TEntity* owner : second->Owners()) {
        if (!solved.contains(owner) && (Is<TPolyLineAreaElement>(owner) || Is<TKavonLineElement>(owner)))
            return std::nullopt;
    }
    // Two starts or two ends at the node mean that the lines run against each other; one of each
    // means that the direction runs on.
    if (FSameDirection && kept->FOrigin == absorbed->FOrigin)
        return std::nullopt;
    // The line that carries a point symbol keeps it where it is.
    if (firstCarrier->FExtraZnacka <= 0 && secondCarrier->FExtraZnacka > 0) {
        std::swap(kept, absorbed);
        return ofFirst;
    }
    return ofSecond;
}

} // namespace kib
