#include "kernel/class_registry.h"

#include "platform/core/prompt.h"

namespace kib {
namespace {

struct Registry {
    std::vector<const ClassInfo*> inOrder;
    NameMap<const ClassInfo*> byName;
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

int restoringScopes = 0;

} // namespace

void RegisterZarnoClass(const ClassInfo& elementClass)
{
    Registry& registry = TheRegistry();
    const ClassInfo*& entry = registry.byName[elementClass.Name()];
    if (std::exchange(entry, &elementClass) != &elementClass)
        registry.inOrder.push_back(&elementClass);
}

std::span<const ClassInfo* const> RegisteredClasses()
{
    return TheRegistry().inOrder;
}

const ClassInfo* GetZarnoClass(const QString& name)
{
    const auto& byName = TheRegistry().byName;
    const auto found = byName.find(name);
    return found != byName.end() ? found->second : nullptr;
}

const ClassInfo& FindZarnoClass(const QString& name)
{
    if (const ClassInfo* found = GetZarnoClass(name))
        return *found;
    throw ClassNotFoundError(name);
}

Owned<TElement> CreateElementByName(const QString& name)
{
    const ClassInfo* elementClass = GetZarnoClass(name);
    if (!elementClass)
        elementClass = GetZarnoClass("T" + name);
    if (!elementClass) {
        ShowError("Neregistrovaný element: T" + name);
        return nullptr;
    }
    try {
        return elementClass->New();
    } catch (const std::exception&) {
        return nullptr;
    }
}

Owned<TElement> CreateElementCopy(TElement* element)
{
    if (!element)
        return nullptr;
    const RestoringScope restoring;
    Owned<TElement> copy = element->Class().New();
    CopyStoredProperties(*element, *copy);
    return copy;
}

void CopyStoredProperties(TElement& source, TElement& target)
{
    Q_ASSERT(target.InheritsFrom(source.Class()));
    const RestoringScope restoring;
    for (const PropertyInfo* property : source.Class().CopiedProperties()) {
        if (property->storedIf && !property->storedIf(source))
            continue;
        if (property->copier)
            property->copier(source, target);
        else
            property->Set(target, property->Get(source));
    }
}

bool IsRestoringProperties()
{
    return restoringScopes > 0;
}

RestoringScope::RestoringScope()
{
    ++restoringScopes;
}

RestoringScope::~RestoringScope()
{
    --restoringScopes;
}

} // namespace kib
