#pragma once

#include "kernel/entity.h"

#include <QVarLengthArray>

#include <unordered_map>

namespace kib {

/// Finds the children of a long list by a key, with the result that a search from the front would have.
/// An index is built when it is first asked, and follows the list from then on.
class ChildIndex {
public:
    /// A hash of what a child is looked up by.
    using KeyFunction = size_t (*)(const TElement&);

    /// The first T that matches, among the children to which `keyOf` gives that key.
    template <class T, class Predicate>
    T* FindIndexed(KeyFunction keyOf, size_t key, Predicate matches)
    {
        for (TElement* candidate : Candidates(keyOf, key)) {
            if (T* child = As<T>(candidate); child && matches(*child))
                return child;
        }
        return nullptr;
    }

protected:
    explicit ChildIndex(const TEntity& list) : list_(list) {}
    virtual ~ChildIndex() = default;

    void Enter(TElement& child);
    void Leave(TElement& child);
    void DropIndexes() { tables_.clear(); }

private:
    friend class KeyChange;
    /// The children of one key stand in the order of the list.
    using Table = std::unordered_map<size_t, QVarLengthArray<TElement*, 1>>;
    /// The keys that a child has in each index made so far.
    using Keys = QVarLengthArray<std::pair<KeyFunction, size_t>, 2>;

    Keys KeysOf(const TElement& child) const;
    /// Moves the child to the keys it has now in the indexes whose key changed since `before`.
    void Rekey(TElement& child, const Keys& before);

    std::span<TElement* const> Candidates(KeyFunction keyOf, size_t key);

    const TEntity& list_;
    std::unordered_map<KeyFunction, Table> tables_;
};

/// An entity class with a ChildIndex. Its children must change their keys within a KeyChange.
template <class Base>
class Indexed : public Base, public ChildIndex {
protected:
    template <class... Arguments>
    explicit Indexed(Arguments... arguments) : Base(arguments...), ChildIndex(static_cast<Base&>(*this))
    {
    }

    void ElementInserted(int index, TElement& element) override
    {
        Base::ElementInserted(index, element);
        Enter(element);
    }
    void ElementRemoved(int index, TElement& element) override
    {
        Base::ElementRemoved(index, element);
        Leave(element);
    }
    void ElementsReordered() override
    {
        Base::ElementsReordered();
        DropIndexes();
    }
};

/// Moves an element, in its owners' indexes, to the keys it has when the scope ends; an index in which its
/// key stays the same is left as it is.
class [[nodiscard]] KeyChange {
public:
    explicit KeyChange(TElement& child);
    ~KeyChange();
    KeyChange(const KeyChange&) = delete;

private:
    TElement& child_;
    /// Each index that holds the child, with the keys it had there.
    QVarLengthArray<std::pair<ChildIndex*, ChildIndex::Keys>, 2> before_;
};

} // namespace kib
