#pragma once

#include "kernel/entity.h"
#include "kernel/reflection/class_info.h"

#include <array>

/// What the trees of the map model have in common: lists among a node's children, ways up, and cursors.
namespace kib {

/// The first direct owner that is a T. Takes null.
template <class T>
T* OwnerOf(const TElement* element)
{
    for (TEntity* owner : element ? element->Owners() : std::span<TEntity* const>()) {
        if (T* found = As<T>(owner))
            return found;
    }
    return nullptr;
}

/// The Parent whose List holds the element.
template <class List, class Parent>
Parent* OwnerThrough(const TElement* element)
{
    return OwnerOf<Parent>(OwnerOf<List>(element));
}

/// The first child that is a T and matches. Takes null.
template <class T, class Predicate>
T* FirstChild(const TEntity* list, Predicate matches)
{
    for (TElement* element : list ? list->ElementsView() : std::span<TElement* const>()) {
        if (T* child = As<T>(element); child && matches(*child))
            return child;
    }
    return nullptr;
}

/// The children that are a T. Takes null.
template <class T>
std::vector<T*> ChildrenOf(const TEntity* list)
{
    return list ? list->ElementsOf<T>() : std::vector<T*>();
}

/// The sum of a measure over the children that are a T. Takes null.
template <class T, class Measure>
double SumOverChildren(const TEntity* list, Measure measure)
{
    double sum = 0;
    for (T* child : ChildrenOf<T>(list))
        sum += std::invoke(measure, *child);
    return sum;
}

/// Sorts the children by a key that a T has; others go to the end. Takes null.
template <class T, class Key, class Less = std::less<>>
void SortChildren(TEntity* list, Key key, Less less = {})
{
    if (!list)
        return;
    list->SortElements([&](TElement* a, TElement* b) {
        T* first = As<T>(a);
        T* second = As<T>(b);
        return first && (!second || less(std::invoke(key, *first), std::invoke(key, *second)));
    });
}

/// Takes the element from one holder to another; either may be null.
inline void MoveElement(TElement& element, TEntity* from, TEntity* to)
{
    if (from == to)
        return;
    if (from)
        from->RemoveElement(&element);
    if (to)
        to->AddElement(&element);
}

/// Gives an entity class a name that cannot be changed: the argument of the constructor.
template <class Base>
class FixedName : public Base {
public:
    QString GetName() const override { return name_; }
    void SetName(const QString& /*name*/) override {}

protected:
    explicit FixedName(const char* name) : name_(name) {}

private:
    const char* name_;
};

/// A list that a node keeps among its children. It is known by its class, so the one that a model file
/// brings is found too, and it is made only when something is to be put in it.
template <class List>
class ChildList {
public:
    explicit ChildList(TEntity& node) : node_(node) {}

    List* Find(const ClassInfo& listClass = List::StaticClass()) const
    {
        if (!node_.Contains(list_))
            list_ = As<List>(node_.FindElementClass(listClass));
        return list_;
    }
    List& Ensure(const ClassInfo& listClass = List::StaticClass())
    {
        if (!Find(listClass))
            list_ = As<List>(node_.Adopt(listClass.New()));
        return *list_;
    }
    /// Frees the former list.
    void Replace(List* list, const ClassInfo& listClass = List::StaticClass())
    {
        if (list != Find(listClass))
            node_.ExchangeFieldElement(list_, list);
    }
    /// Only lets go of the former list.
    void Swap(List* list)
    {
        if (list == Find())
            return;
        node_.RemoveElement(list_);
        node_.AddElement(list);
        list_ = list;
    }
    bool IsEmpty() const { return !Find() || list_->NoElements(); }
    void Remove(TElement* element)
    {
        if (Find())
            list_->RemoveElement(element);
    }

private:
    TEntity& node_;
    mutable Ref<List> list_;
};

/// One current element for each level of a tree, from the top. Setting a cursor clears those below it, and so
/// does the end of its element.
template <class... Levels>
class Cursors {
public:
    template <class T>
    T* Get() const
    {
        const auto above = std::span(cursors_).first(LevelOf<T>());
        const bool cutOff = std::ranges::any_of(above, &Ref<TElement>::Expired);
        return cutOff ? nullptr : static_cast<T*>(cursors_[LevelOf<T>()].Get());
    }

    template <class T>
    T* Set(T* element)
    {
        const auto level = cursors_.begin() + LevelOf<T>();
        std::fill(std::find_if(cursors_.begin(), level, std::mem_fn(&Ref<TElement>::Expired)), cursors_.end(),
                  nullptr);
        *level = element;
        return element;
    }

private:
    template <class T>
    static consteval size_t LevelOf()
    {
        constexpr std::array matches{std::is_same_v<T, Levels>...};
        static_assert((std::is_same_v<T, Levels> || ...));
        return std::ranges::find(matches, true) - matches.begin();
    }

    std::array<Ref<TElement>, sizeof...(Levels)> cursors_;
};

} // namespace kib
