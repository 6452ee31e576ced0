#pragma once

#include "app/forest/base/forest_set.h"

namespace kib {

/// In code books a later row overrides an earlier one. Null when none matches.
template <class T, class Predicate>
T* LastMatch(const TypedSet<T>& set, Predicate matches)
{
    for (int index = set.GetLastIndex(); index >= 0; --index) {
        if (T* row = set.At(index); matches(*row))
            return row;
    }
    return nullptr;
}

} // namespace kib
