#include "app/gis/support/child_index.h"

#include <algorithm>
#include <optional>
#include <typeinfo>
#include <vector>

namespace kib {

namespace {

/// The index that an owner is, if it is one. Renumbering a list of thousands of groups asks this twice for
/// each of its owners, and a cast across the class tree costs far more than the key change itself; but
/// where the index lies within an object is the same for every object of one class, so it is found once.
ChildIndex* IndexOf(TEntity& owner)
{
    struct Layout {
        const std::type_info* type;
        std::optional<std::ptrdiff_t> offset;
    };
    static thread_local std::vector<Layout> known;
    const std::type_info& type = typeid(owner);
    auto layout = std::ranges::find_if(known, [&](const Layout& seen) { return *seen.type == type; });
    if (layout == known.end()) {
        auto* index = dynamic_cast<ChildIndex*>(&owner);
        const auto offset = index ? std::optional(reinterpret_cast<char*>(index) - reinterpret_cast<char*>(&owner))
                                  : std::nullopt;
        layout = known.insert(known.end(), {&type, offset});
    }
    return layout->offset ? reinterpret_cast<ChildIndex*>(reinterpret_cast<char*>(&owner) + *layout->offset)
                          : nullptr;
}

} // namespace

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

ChildIndex::Keys ChildIndex::KeysOf(const TElement& child) const
{
    Keys keys;
    for (const auto& [keyOf, table] : tables_)
        keys.append({keyOf, keyOf(child)});
    return keys;
}

void ChildIndex::Rekey(TElement& child, const Keys& before)
{
    for (const auto& [keyOf, old] : before) {
        const auto table = tables_.find(keyOf);
        const size_t key = keyOf(child);
        if (table == tables_.end() || key == old)
            continue;
        const auto found = table->second.find(old);
        if (found != table->second.end() && found->second.removeOne(&child) && found->second.isEmpty())
            table->second.erase(found);
        auto& sameKey = table->second[key];
        if (!sameKey.isEmpty() && list_.ElementsView().back() != &child)
            return DropIndexes();
        sameKey.append(&child);
    }
}

KeyChange::KeyChange(TElement& child) : child_(child)
{
    for (TEntity* owner : child_.Holders()) {
        if (ChildIndex* index = IndexOf(*owner))
            before_.append({index, index->KeysOf(child_)});
    }
}

KeyChange::~KeyChange()
{
    for (const auto& [index, keys] : before_)
        index->Rekey(child_, keys);
}

} // namespace kib
