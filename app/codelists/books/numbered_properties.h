#pragma once

#include "kernel/reflection/publisher.h"

#include <array>

namespace kib {

/// Publishes each item of an array as a stored property named by the stem and a number: "MNG1", "MNG2"...
template <class T, class V, size_t N>
void PublishNumbered(Publisher<T>& p, const QString& stem, std::array<V, N> T::*items, size_t firstNumber = 1)
{
    for (size_t i = 0; i < N; ++i) {
        const auto get = [=](T& row) -> V { return (row.*items)[i]; };
        const auto set = [=](T& row, V value) { (row.*items)[i] = std::move(value); };
        p.Property(stem + QString::number(firstNumber + i), get, set);
    }
}

} // namespace kib
