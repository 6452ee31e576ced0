#include "app/geomtools/parcels/result_lists.h"

#include "geo/space/geometry_element.h"
#include "kernel/reflection/publisher.h"

namespace kib {

namespace {

/// A named entry of a list: an entity made by the tool to hold what a finding concerns, not a map element.
bool IsEntry(const TElement& element)
{
    return Is<TEntity>(&element) && !Is<TMapEntity>(&element);
}

bool IsList(const TEntity& entity)
{
    return std::ranges::all_of(entity.ElementsView(), [](TElement* element) { return IsEntry(*element); }) &&
           !entity.NoElements();
}

} // namespace

KIB_PUBLISH(TShowResultLists, "t_ParcelyUtils")
{
    p.Field("Title", &Self::FTitle);
    p.Field("Selection", &Self::FSelection);
    p.Field("Found", &Self::FFound).NotStored();
}

void TShowResultLists::DoIt()
{
    FFound = 0;
    // A selection that owns what it lists frees what only it still held, such as the parts of a copy that has
    // ended; one that borrows lets go of everything. A tool that found nothing leaves no other tool's findings
    // on the map.
    if (FSelection && FSelection->OwnsElements())
        FSelection->FreeAll();
    else if (FSelection)
        FSelection->Clear();
    auto* results = As<TEntity>(GetInput());
    if (!results)
        return PostProtocolLine(FTitle + ": nic nenalezeno");
    // An entity of lists names each; a single list stands for itself.
    const bool ofLists = Is<TOwnerEntity>(results) && !Is<TMapEntity>(results) && IsList(*results);
    if (!ofLists) {
        Report(*results, FTitle);
        return;
    }
    for (auto* list : results->ElementsOf<TEntity>())
        Report(*list, FTitle);
}

void TShowResultLists::Report(TEntity& list, const QString& path)
{
    FFound += list.Count();
    PostProtocolLine(QString("%1: %2: %3").arg(path, list.GetName(), QString::number(list.Count())));
    for (TElement* element : list.Elements()) {
        if (IsEntry(*element)) {
            PostProtocolLine("    " + element->GetName());
            for (TElement* member : As<TEntity>(element)->Elements())
                Select(*member);
        } else {
            Select(*element);
        }
    }
}

void TShowResultLists::Select(TElement& element)
{
    if (FSelection && Is<TMapEntity>(&element) && !FSelection->Contains(&element))
        FSelection->AddElement(&element);
}

} // namespace kib
