#pragma once

#include "draw/geometry/plane.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kib {

/// A growing set of points, numbered from 0, hashed by square cells for searches within a short reach.
class PointGrid {
public:
    static constexpr int kNone = -1;

    /// `reach` is the longest search radius, above 0. More points than expected only slow the search.
    PointGrid(double reach, size_t expectedCount)
        : cellsPerUnit_(1 / (8 * reach)), firstInBucket_(std::bit_ceil(expectedCount + 1024), kNone)
    {
    }

    int Count() const { return int(points_.size()); }
    const TDoubleCoord& operator[](int number) const { return points_[number]; }

    int Add(TDoubleCoord point)
    {
        int& first = firstInBucket_[Bucket(Cell(point.X), Cell(point.Y))];
        nextInBucket_.push_back(first);
        points_.push_back(point);
        return first = Count() - 1;
    }

    /// The nearest point within the radius that `accept(number)` agrees to, or kNone.
    template <class Accept>
    int Nearest(TDoubleCoord to, double radius, Accept&& accept) const
    {
        int nearest = kNone;
        double least = radius * radius;
        for (int64_t column = Cell(to.X - radius); column <= Cell(to.X + radius); ++column) {
            for (int64_t row = Cell(to.Y - radius); row <= Cell(to.Y + radius); ++row) {
                for (int i = firstInBucket_[Bucket(column, row)]; i != kNone; i = nextInBucket_[i]) {
                    const double squared = Dot(points_[i] - to, points_[i] - to);
                    if (squared <= least && accept(i)) {
                        nearest = i;
                        least = squared;
                    }
                }
            }
        }
        return nearest;
    }

    /// The number of the point at exactly this place; a new one if there is none.
    int FindOrAdd(TDoubleCoord point)
    {
        const int found = Nearest(point, 0, [](int) { return true; });
        return found == kNone ? Add(point) : found;
    }

private:
    int64_t Cell(double value) const
    {
        // The bounds keep the conversion defined for infinite and undefined coordinates.
        return int64_t(std::fmin(std::fmax(std::floor(value * cellsPerUnit_), -4e18), 4e18));
    }
    size_t Bucket(int64_t column, int64_t row) const
    {
        const uint64_t hash = uint64_t(column) * 0x9E3779B97F4A7C15 + uint64_t(row) * 0xC2B2AE3D27D4EB4F;
        return (hash >> 32) & (firstInBucket_.size() - 1);
    }

    double cellsPerUnit_;
    std::vector<int> firstInBucket_;
    std::vector<int> nextInBucket_;
    std::vector<TDoubleCoord> points_;
};

} // namespace kib
