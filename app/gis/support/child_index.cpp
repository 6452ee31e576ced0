#include "app/gis/support/child_index.h"

namespace kib {

std::span<TElement* const> ChildIndex::Candidates(KeyFunction keyOf, size_t key)
{
    const auto [entry, isNew] = tables_.try_emplace(keyOf);
    Table& table = entry->second;
    if (isNew) {
        for (TElement* child : list_.ElementsView())
            table[keyOf(*child)].append(child);
    }
    const auto found = table.find(key);
    return found != table.end() ? found->second : std::span<TElement* const>();
}

void ChildIndex::Enter(TElement& child)
{
    for (auto& [keyOf, table] : tables_) {
        auto& sameKey = table[keyOf(child)];
        if (!sameKey.isEmpty() && list_.ElementsView().back() != &child)
            return DropIndexes();
        sameKey.append(&child);
    }
}

void ChildIndex::Leave(TElement& child)
{
    for (auto& [keyOf, table] : tables_) {
        const auto found = table.find(keyOf(child));
        if (found != table.end() && found->second.removeOne(&child) && found->second.isEmpty())
            table.erase(found);
    }
}

KeyChange::KeyChange(TElement& child) : child_(child)
{
    for (TEntity* owner : child_.Holders()) {
        if (auto* index = dynamic_cast<ChildIndex*>(owner))
            index->Leave(child_);
    }
}

KeyChange::~KeyChange()
{
    for (TEntity* owner : child_.Holders()) {
        if (auto* index = dynamic_cast<ChildIndex*>(owner))
            index->Enter(child_);
    }
}

} // namespace kib
