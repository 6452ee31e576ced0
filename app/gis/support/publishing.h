#pragma once

#include "kernel/reflection/publisher.h"

/// Accessors for the many properties that a map element only passes on from another element.
namespace kib {

/// Reads a value of the element that `link` leads to, or `fallback` where it leads nowhere.
template <class Link, class Getter, class... Fallback>
auto Via(Link link, Getter getter, Fallback... fallback)
{
    return [=](auto& self) {
        auto* target = std::invoke(link, self);
        using Result = std::remove_cvref_t<std::invoke_result_t<Getter, decltype(*target)>>;
        return target ? Result(std::invoke(getter, *target)) : Result(fallback...);
    };
}

/// Writes a V to the element that `link` leads to, if there is one.
template <class T, class V, class Link, class Setter>
auto WriteVia(Link link, Setter setter)
{
    return [=](T& self, const V& value) {
        auto* target = std::invoke(link, self);
        if (!target)
            return;
        if constexpr (std::is_member_object_pointer_v<Setter>)
            target->*setter = value;
        else
            std::invoke(setter, *target, value);
    };
}

/// A property that follows from others. It takes any value without effect, so that code which copies all
/// properties may write it. Not stored.
template <class T, class Getter>
auto PublishDerived(Publisher<T>& p, const char* name, Getter getter)
{
    using V = std::remove_cvref_t<std::invoke_result_t<Getter, T&>>;
    return p.Property(name, getter, [](T&, const V&) {}).NotStored();
}

/// A property that is read from and written to the element that `link` leads to. Not stored.
template <class T, class Link, class Getter, class Setter, class... Fallback>
auto PublishVia(Publisher<T>& p, const char* name, Link link, Getter getter, Setter setter,
                Fallback... fallback)
{
    const auto read = Via(link, getter, fallback...);
    return p.Property(name, read, WriteVia<T, std::invoke_result_t<decltype(read), T&>>(link, setter))
        .NotStored();
}

/// The key of a model's current element. Writing it moves the cursor, by `create` if the model has
/// AutoCreate.
template <class T, class Getter, class Element, class Key>
void PublishSelector(Publisher<T>& p, const char* name, Getter getter, Element* (T::*find)(Key),
                     Element* (T::*create)(Key))
{
    p.Property(name, getter, [=](T& model, Key key) {
         (model.*(model.FAutoCreate ? create : find))(key);
     }).NotStored();
}

/// A command that runs whatever is written to it.
template <class T>
void PublishTrigger(Publisher<T>& p, const char* name, void (T::*action)())
{
    p.Command(name, [action](T& self, bool) { (self.*action)(); });
}

/// A command that runs when true is written to it.
template <class T>
void PublishSwitch(Publisher<T>& p, const char* name, void (T::*action)())
{
    p.Command(name, [action](T& self, bool run) {
        if (run)
            (self.*action)();
    });
}

} // namespace kib
