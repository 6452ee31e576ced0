#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace kib {

/// The distinct straight steps of paths that run through numbered vertices. Paths that take the same step,
/// in either direction, share one segment.
class SegmentTable {
public:
    struct Segment {
        int low;  ///< The end vertex with the lower number.
        int high; ///< The other one.
        bool onFixedLine = false;
        bool onLooseLine = false;
    };

    /// Room is made for as many segments as the paths to come take steps, if that is given.
    explicit SegmentTable(int vertexCount, size_t steps = 0)
        : firstAtVertex_(vertexCount, kNone), degrees_(vertexCount)
    {
        segments_.reserve(steps);
        nextAtVertex_.reserve(steps);
    }

    void AddPath(const std::vector<int>& path, bool fixed);

    /// A segment that the paths now take in parts.
    struct Split {
        int segment;
        std::span<const int> between; ///< The vertices between its ends, from the low one on.
        bool runsDown; ///< The first path that took it ran from its high vertex to its low one.
    };

    /// The table that adding the paths again gives, where each path that took a split segment now takes its
    /// parts in its place and the paths are otherwise as they were. The splits come in the order of the
    /// segments; the vertices are numbered below `vertexCount`.
    SegmentTable Splitting(std::span<const Split> splits, int vertexCount) const;

    int Count() const { return int(segments_.size()); }
    const Segment& operator[](int number) const { return segments_[number]; }

    /// The number of the segment between two vertices; negative if no path takes that step.
    int Find(int from, int to) const;

    /// How many segments meet at the vertex.
    int Degree(int vertex) const { return degrees_[vertex]; }

private:
    static constexpr int kNone = -1;

    /// Find, with the lower vertex first.
    int FindOrdered(int low, int high) const;
    /// Adds a segment that no path has taken yet, with the marks it is given, as the next number. Written into
    /// the loop that copies the segments of a table, one call for each.
    [[gnu::always_inline]] void AddNew(const Segment& segment)
    {
        // Counted by the chain, whose size takes no division.
        const int number = int(nextAtVertex_.size());
        nextAtVertex_.push_back(firstAtVertex_[segment.low]);
        firstAtVertex_[segment.low] = number;
        segments_.push_back(segment);
        ++degrees_[segment.low];
        ++degrees_[segment.high];
    }
    /// Adds the marks of the segment to the one between the same vertices, if there is one; answers whether.
    bool AddMarks(const Segment& segment);

    std::vector<Segment> segments_;
    // Segments are chained by their lower vertex.
    std::vector<int> firstAtVertex_;
    std::vector<int> nextAtVertex_;
    std::vector<int> degrees_;
};

} // namespace kib
