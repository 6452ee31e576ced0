#pragma once

#include <cstddef>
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

    int Count() const { return int(segments_.size()); }
    const Segment& operator[](int number) const { return segments_[number]; }

    /// The number of the segment between two vertices; negative if no path takes that step.
    int Find(int from, int to) const;

    /// How many segments meet at the vertex.
    int Degree(int vertex) const { return degrees_[vertex]; }

private:
    static constexpr int kNone = -1;

    std::vector<Segment> segments_;
    // Segments are chained by their lower vertex.
    std::vector<int> firstAtVertex_;
    std::vector<int> nextAtVertex_;
    std::vector<int> degrees_;
};

} // namespace kib
