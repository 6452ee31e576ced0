#pragma once

#include "draw/geometry/plane.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kib {

/// Asks the processor to bring the cache line at the address in without waiting for it. GCC 12 drops some
/// __builtin_prefetch calls whole, the grid's among them, so the instruction is written out.
inline void FetchLine(const void* address)
{
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(address)));
#else
    __builtin_prefetch(address);
#endif
}

/// A growing set of points, numbered from 0, hashed by square cells for searches within a short reach.
class PointGrid {
public:
    static constexpr int kNone = -1;

    /// `reach` is the longest search radius, above 0. More points than expected only slow the search.
    PointGrid(double reach, size_t expectedCount)
        : cellsPerUnit_(1 / (8 * reach)), firstInBucket_(std::bit_ceil(expectedCount + 1024), kNone)
    {
        nextInBucket_.reserve(expectedCount);
        points_.reserve(expectedCount);
        bucketOf_.reserve(expectedCount);
    }

    int Count() const { return int(points_.size()); }
    const TDoubleCoord& operator[](int number) const { return points_[number]; }

    int Add(TDoubleCoord point) { return AddTo(firstInBucket_[Bucket(Cell(point.X), Cell(point.Y))], point); }

    /// The nearest point within the radius that `accept(number)` agrees to, or kNone.
    template <class Accept>
    int Nearest(TDoubleCoord to, double radius, Accept&& accept) const
    {
        int nearest = kNone;
        double least = radius * radius;
        const int64_t firstColumn = Cell(to.X - radius), lastColumn = Cell(to.X + radius);
        const int64_t firstRow = Cell(to.Y - radius), lastRow = Cell(to.Y + radius);
        for (int64_t column = firstColumn; column <= lastColumn; ++column) {
            for (int64_t row = firstRow; row <= lastRow; ++row) {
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

    /// The bucket of the place's cell, for a walk that asks for it ahead of its search to keep for then.
    size_t BucketOf(TDoubleCoord place) const { return Bucket(Cell(place.X), Cell(place.Y)); }

    /// Asks the processor to fetch a bucket without waiting: the buckets of successive searches lie far apart
    /// in the table, so one that is asked for some searches ahead is at hand when its turn comes. The bucket
    /// of a place is the one that FindOrAdd reads, and the first of those that Nearest does.
    void Prefetch(size_t bucket) const { FetchLine(&firstInBucket_[bucket]); }
    /// The same for the bucket of a point of the set, which a search around the point nearly always reads:
    /// it is kept from when the point was added, rather than found from its place again.
    void PrefetchAround(int number) const { Prefetch(bucketOf_[size_t(number)]); }

    /// The number of the point at exactly this place; a new one if there is none. `bucket` is BucketOf the
    /// place.
    int FindOrAdd(TDoubleCoord point, size_t bucket)
    {
        // A search of no radius reads the point's own bucket alone; of the points there at no distance it
        // answers the earliest, as Nearest does.
        int& first = firstInBucket_[bucket];
        int found = kNone;
        for (int i = first; i != kNone; i = nextInBucket_[i]) {
            if (Dot(points_[i] - point, points_[i] - point) <= 0)
                found = i;
        }
        return found != kNone ? found : AddTo(first, point);
    }
    int FindOrAdd(TDoubleCoord point) { return FindOrAdd(point, BucketOf(point)); }

private:
    /// Puts the point at the head of the bucket that `first` heads.
    int AddTo(int& first, TDoubleCoord point)
    {
        nextInBucket_.push_back(first);
        points_.push_back(point);
        bucketOf_.push_back(uint32_t(&first - firstInBucket_.data()));
        return first = Count() - 1;
    }

    int64_t Cell(double value) const
    {
        // The bounds keep the conversion defined for infinite and undefined coordinates; an undefined one
        // goes to the low bound.
        constexpr double kBound = 4e18;
        const double scaled = value * cellsPerUnit_;
        if (!(scaled >= -kBound))
            return int64_t(-kBound);
        if (!(scaled <= kBound))
            return int64_t(kBound);
        // Rounded down by hand: std::floor takes some twenty instructions here, and this is read for every
        // point of every search. The bound is a whole number, so it cuts where it cut the rounded value.
        const int64_t truncated = int64_t(scaled);
        return truncated - int64_t(double(truncated) > scaled);
    }
    /// Cells near each other share a stretch of the table, which the points of a line, coming in order, visit
    /// one after another; cells a whole table's span apart share buckets.
    size_t Bucket(int64_t column, int64_t row) const
    {
        return (Spread(uint64_t(column)) | Spread(uint64_t(row)) << 1) & (firstInBucket_.size() - 1);
    }
    /// The low 16 bits, each moved to twice its place: all that the table keeps, since points are numbered
    /// by ints and the table has at most 2^32 buckets.
    static uint64_t Spread(uint64_t bits)
    {
        return kSpreadBytes[bits & 0xFF] | uint64_t(kSpreadBytes[(bits >> 8) & 0xFF]) << 16;
    }
    /// Each byte with its bits moved to twice their places, looked up: a quarter of the instructions of
    /// spreading them by shifts, at every bucket of every search.
    static constexpr std::array<uint16_t, 256> kSpreadBytes = [] {
        std::array<uint16_t, 256> spread{};
        for (uint32_t byte = 0; byte < 256; ++byte) {
            for (int bit = 0; bit < 8; ++bit)
                spread[byte] |= uint16_t(((byte >> bit) & 1) << (2 * bit));
        }
        return spread;
    }();

    double cellsPerUnit_;
    std::vector<int> firstInBucket_;
    std::vector<int> nextInBucket_;
    std::vector<TDoubleCoord> points_;
    std::vector<uint32_t> bucketOf_;
};

} // namespace kib
