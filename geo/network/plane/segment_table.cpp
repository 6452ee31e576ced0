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

SegmentTable SegmentTable::Splitting(std::span<const Split> splits, int vertexCount) const
{
    // A path that took a split segment takes its parts one after another where it took the segment, so they
    // are first taken where the segment was, in the direction of the first path to take it, and are numbered
    // in its place with its marks; the other segments keep their order. A part that is a segment already, or
    // a part of another, is numbered where it is first taken and bears the marks of both.
    size_t parts = 0;
    for (const Split& split : splits)
        parts += split.between.size();
    SegmentTable listed(vertexCount, segments_.size() + parts);
    // The segments, not split, that a part comes before, and so are numbered as that part.
    std::vector<char> taken(segments_.size());
    std::vector<int> run;
    const Split* next = splits.data();
    const Split* const end = splits.data() + splits.size();
    const int count = Count();
    for (int number = 0; number < count; ++number) {
        const Segment& segment = segments_[number];
        if (next == end || next->segment != number) {
            if (!taken[number])
                listed.AddNew(segment);
            else
                listed.AddMarks(segment);
            continue;
        }
        run.assign({segment.low});
        run.insert(run.end(), next->between.begin(), next->between.end());
        run.push_back(segment.high);
        if (next->runsDown)
            std::ranges::reverse(run);
        ++next;
        for (size_t i = 1; i < run.size(); ++i) {
            const auto [low, high] = std::minmax(run[i - 1], run[i]);
            const Segment part{low, high, segment.onFixedLine, segment.onLooseLine};
            if (listed.AddMarks(part))
                continue;
            listed.AddNew(part);
            if (high < int(degrees_.size())) {
                if (const int same = FindOrdered(low, high); same != kNone)
                    taken[same] = true;
            }
        }
    }
    return listed;
}

bool SegmentTable::AddMarks(const Segment& segment)
{
    const int number = FindOrdered(segment.low, segment.high);
    if (number == kNone)
        return false;
    segments_[number].onFixedLine |= segment.onFixedLine;
    segments_[number].onLooseLine |= segment.onLooseLine;
    return true;
}

int SegmentTable::Find(int from, int to) const
{
    const auto [low, high] = std::minmax(from, to);
    return FindOrdered(low, high);
}

int SegmentTable::FindOrdered(int low, int high) const
{
    int number = firstAtVertex_[low];
    while (number != kNone && segments_[number].high != high)
        number = nextAtVertex_[number];
    return number;
}

} // namespace kib
