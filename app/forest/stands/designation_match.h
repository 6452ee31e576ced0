#pragma once

#include <vector>

namespace kib {

/// The outcome of a search for a designation that ought to be unique.
template <class T>
struct DesignationMatch {
    /// The last that matches, or null.
    T* element = nullptr;
    /// False when there are several.
    bool unique = true;
};

template <class T, class Predicate>
DesignationMatch<T> MatchAmong(const std::vector<T*>& elements, Predicate matches)
{
    DesignationMatch<T> found;
    for (T* element : elements) {
        if (matches(*element))
            found = {element, found.element == nullptr};
    }
    return found;
}

} // namespace kib
