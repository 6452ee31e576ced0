#pragma once

#include "kernel/element.h"

namespace kib {

/// Like Is, but false for a descendant of T.
template <class T>
bool IsExactly(const TElement* element)
{
    return element && &element->Class() == &T::StaticClass();
}

} // namespace kib
