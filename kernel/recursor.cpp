#include "kernel/recursor.h"

#include "kernel/prefetch_ahead.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/scoped_value.h"

namespace kib {

namespace {

/// How many elements ahead of the one visited the walk asks for the parts of those to come: each asks for
/// one link further along its chain (TElement::PrefetchParts), the farthest for its start alone.
constexpr size_t kPrefetchSteps = 5;

} // namespace

void PrefetchAhead(std::span<TElement* const> elements, size_t index)
{
    if (index + kPrefetchSteps + 1 < elements.size())
        Prefetch(elements[index + kPrefetchSteps + 1]);
    for (size_t ahead = 1; ahead <= kPrefetchSteps && index + ahead < elements.size(); ++ahead)
        elements[index + ahead]->PrefetchParts(int(kPrefetchSteps + 1 - ahead));
}

namespace {

void RunOn(TTool* tool, TElement* element)
{
    if (tool) {
        tool->SetInput(element);
        tool->DoIt();
    }
}

} // namespace

KIB_PUBLISH(TRecursor, "T_Recurs")
{
    p.Field("NotInside", &TRecursor::FNotInside);
    p.Field("Level", &TRecursor::FLevel);
}

KIB_PUBLISH(TRecursorWithTools, "T_Recurs")
{
    p.Field("BeforeTool", &TRecursorWithTools::FBeforeTool);
    p.Field("AfterTool", &TRecursorWithTools::FAfterTool);
    p.Field("QGoInsideTool", &TRecursorWithTools::FQGoInsideTool);
}

void TRecursor::DoIt()
{
    FLevel = 1;
    if (!GetInput())
        return;
    PrepareOutPut();
    if (TElement* input = GetInput())
        Visit(input);
}

bool TRecursor::QGoInside(TElement* element)
{
    return Is<TEntity>(element);
}

void TRecursor::GoInside(TElement* element)
{
    const Ref<TEntity> entity = FNotInside || element->NoElements() ? nullptr : As<TEntity>(element);
    if (!entity)
        return;
    const ScopedValue level(FLevel, FLevel + 1);
    // A script may free what the walk stands on, and elements that it adds are not visited.
    const int count = entity->Count();
    for (int i = 0; entity && i < std::min(count, entity->Count()); ++i) {
        // A map's elements lie scattered over memory: those to come are fetched while this one is drawn.
        PrefetchAhead(entity->ElementsView(), size_t(i));
        Visit(entity->Get(i));
    }
}

void TRecursor::Visit(TElement* element)
{
    const Ref<TElement> alive = element;
    if (QProcessBefore(element) && alive)
        Process(element);
    if (alive && QGoInside(element) && alive)
        GoInside(element);
    if (alive && QProcessAfter(element) && alive)
        Process(element);
}

bool TRecursorWithTools::QProcessBefore(TElement* element)
{
    RunOn(FBeforeTool, element);
    return false;
}

bool TRecursorWithTools::QGoInside(TElement* element)
{
    if (!Is<TEntity>(element) || !FQGoInsideTool)
        return true;
    RunOn(FQGoInsideTool, element);
    return FQGoInsideTool && FQGoInsideTool->GetOutput();
}

bool TRecursorWithTools::QProcessAfter(TElement* element)
{
    RunOn(FAfterTool, element);
    return false;
}

} // namespace kib
