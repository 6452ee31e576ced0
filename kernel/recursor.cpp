#include "kernel/recursor.h"

#include "kernel/reflection/publisher.h"
#include "platform/core/scoped_value.h"

namespace kib {
namespace {

/// Asks the processor to bring the start of an object into the cache, where its class and references are.
void PrefetchObject(const void* object)
{
#if defined(__GNUC__)
    __builtin_prefetch(object);
#else
    (void)object;
#endif
}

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
        // A map's elements lie scattered over memory: the next one is fetched while this one is drawn.
        if (const std::span<TElement* const> stored = entity->ElementsView(); size_t(i + 1) < stored.size())
            PrefetchObject(stored[i + 1]);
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
