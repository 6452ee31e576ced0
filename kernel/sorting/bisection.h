#pragma once

namespace kib {

/// Where a value is, and where it belongs, in an ordered list.
struct SortedPlace {
    /// Any one of the equal items, or -1.
    int index = -1;
    /// The position before which the value is inserted: just after the equal item. -1 means the end.
    int NearestRight = -1;
};

/// `compareWith(i)` is negative, zero or positive as the value sorts before, with or after item i.
/// The order of the probes decides where equal items land, and stored collections have that order.
template <class Compare>
SortedPlace Bisect(int count, Compare compareWith)
{
    int low = 0;
    int high = count - 1;
    const int withLast = count == 0 ? 1 : compareWith(high);
    if (withLast >= 0)
        return {withLast == 0 ? high : -1, -1};
    const int withFirst = count == 1 ? -1 : compareWith(low);
    if (withFirst <= 0)
        return withFirst == 0 ? SortedPlace{0, 1} : SortedPlace{-1, 0};

    while (high - low >= 2) {
        const int middle = low + (high - low) / 2;
        const int order = compareWith(middle);
        if (order == 0)
            return {middle, middle + 1};
        (order < 0 ? high : low) = middle;
    }
    return {-1, high};
}

} // namespace kib
