#pragma once

#include "kernel/element.h"

#include <span>

namespace kib {

/// While a walk visits the element at `index`, asks the processor for the elements that follow it: each one
/// link further along its chain (TElement::PrefetchParts) the nearer it is, so that a walk over elements that
/// lie scattered over memory does not wait for each of them in turn.
void PrefetchAhead(std::span<TElement* const> elements, size_t index);

} // namespace kib
