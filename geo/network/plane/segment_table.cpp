#include "geo/network/plane/segment_table.h"

#include <algorithm>

namespace kib {

void SegmentTable::AddPath(const std::vector<int>& path, bool fixed)
{
    for (size_t i = 1; i < path.size(); ++i) {
        const auto [low, high] = std::minmax(path[i - 1], path[i]);
        int number = Find(low, high);
        if (number == kNone) {
            number = Count();
            segments_.push_back({low, high});
            nextAtVertex_.push_back(firstAtVertex_[low]);
            firstAtVertex_[low] = number;
            ++degrees_[low];
            ++degrees_[high];
        }
        (fixed ? segments_[number].onFixedLine : segments_[number].onLooseLine) = true;
    }
}

int SegmentTable::Find(int from, int to) const
{
    const auto [low, high] = std::minmax(from, to);
    int number = firstAtVertex_[low];
    while (number != kNone && segments_[number].high != high)
        number = nextAtVertex_[number];
    return number;
}

} // namespace kib
