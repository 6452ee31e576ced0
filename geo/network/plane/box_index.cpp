#include "geo/network/plane/box_index.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numeric>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kib {

namespace {

constexpr int kItemsPerBranch = 12;

/// At most this many windows are looked up together.
constexpr size_t kMostWindowsTogether = 8;

/// The boxes' centres are placed on a square grid over their extent, of 2^bits cells a side: a few cells
/// for each box, so that those in one cell are few enough to lie in one branch whatever their order.
int GridBits(size_t count)
{
    return std::clamp(int(std::bit_width(count)) / 2 + 2, 1, 16);
}

/// One step of the curve for each state and pair of bits: the state says whether the cells below are mirrored
/// across both axes (bit 1) and whether their axes are swapped (bit 0); the pair is the cell's column bit,
/// then its row bit. Each entry holds the quarter's place along the curve and the state of the cells within
/// it.
struct CurveStep {
    uint8_t quarter;
    uint8_t next;
};
constexpr std::array<CurveStep, 16> kCurveSteps = [] {
    std::array<CurveStep, 16> steps{};
    for (uint32_t state = 0; state < 4; ++state) {
        for (uint32_t bitPair = 0; bitPair < 4; ++bitPair) {
            const uint32_t mirrored = state >> 1, swapped = state & 1;
            const uint32_t column = (bitPair >> 1) ^ mirrored, row = (bitPair & 1) ^ mirrored;
            const uint32_t right = swapped ? row : column, up = swapped ? column : row;
            // In the lower half the quarter is turned: mirrored if on the right, then its axes swapped.
            const uint32_t next = up ? state : ((mirrored ^ right) << 1 | (swapped ^ 1));
            steps[state << 2 | bitPair] = {uint8_t((3 * right) ^ up), uint8_t(next)};
        }
    }
    return steps;
}();

/// The steps of a table taken two at a time, for column and row numbers of twice the bits (the column's bits
/// above the row's): the place of the cell along the curve and the state of the cells within it.
template <int Bits, size_t Size>
constexpr std::array<CurveStep, (4u << (4 * Bits))> TwoStepsAtOnce(const std::array<CurveStep, Size>& steps)
{
    constexpr uint32_t kSide = 1u << Bits, kLowBits = kSide - 1;
    std::array<CurveStep, (4u << (4 * Bits))> twice{};
    for (uint32_t state = 0; state < 4; ++state) {
        for (uint32_t column = 0; column < kSide * kSide; ++column) {
            for (uint32_t row = 0; row < kSide * kSide; ++row) {
                const CurveStep high = steps[state << (2 * Bits) | (column >> Bits) << Bits | (row >> Bits)];
                const CurveStep low =
                    steps[uint32_t(high.next) << (2 * Bits) | (column & kLowBits) << Bits | (row & kLowBits)];
                twice[state << (4 * Bits) | column << (2 * Bits) | row] = {
                    uint8_t(high.quarter << (2 * Bits) | low.quarter), low.next};
            }
        }
    }
    return twice;
}

/// Two steps of the curve at once, for each state and pair of two-bit column and row numbers.
constexpr std::array<CurveStep, 64> kDoubleCurveSteps = TwoStepsAtOnce<1>(kCurveSteps);
/// Four steps at once, for pairs of four-bit column and row numbers.
constexpr std::array<CurveStep, 1024> kFourCurveSteps = TwoStepsAtOnce<2>(kDoubleCurveSteps);

/// How far along a Hilbert curve through the grid the cell lies. Cells near each other along the curve are
/// near each other on the ground, so a run of boxes in curve order is a compact cluster.
[[gnu::always_inline]] inline uint32_t CurvePosition(uint32_t x, uint32_t y, int bits)
{
    uint32_t position = 0;
    uint32_t state = 0;
    int bit = bits - 1;
    if (bits % 2 != 0) {
        const CurveStep step = kCurveSteps[((x >> bit) & 1) << 1 | ((y >> bit) & 1)];
        position = step.quarter;
        state = step.next;
        --bit;
    }
    if ((bit + 1) % 4 != 0) {
        const CurveStep step =
            kDoubleCurveSteps[state << 4 | ((x >> (bit - 1)) & 3) << 2 | ((y >> (bit - 1)) & 3)];
        position = position << 4 | step.quarter;
        state = step.next;
        bit -= 2;
    }
    for (; bit > 0; bit -= 4) {
        const CurveStep step =
            kFourCurveSteps[state << 8 | ((x >> (bit - 3)) & 15) << 4 | ((y >> (bit - 3)) & 15)];
        position = position << 8 | step.quarter;
        state = step.next;
    }
    return position;
}

/// The cell of a coordinate on one axis of the grid, below `cells`; out of range and undefined ones go to an
/// edge. Converting a place that is not below 0 cuts off its fraction as rounding down would.
uint32_t CellOf(double value, double origin, double cellsPerUnit, double last)
{
    const double cell = (value - origin) * cellsPerUnit;
    return cell >= 0 ? uint32_t(std::min(cell, last)) : 0;
}

/// At most so many bits of the keys are sorted by in one pass: the counts of a pass then stay in the nearest
/// cache, and the keys of a grid of some millions of cells take two passes rather than three bytes.
constexpr int kMostDigitBits = 11;

/// Sorts positions by their keys, those with equal keys staying in order: a radix sort, a few bits at a time,
/// in passes of equal width.
std::vector<int> OrderByKey(const std::vector<uint32_t>& keys)
{
    std::vector<int> order(keys.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    std::vector<int> sorted(keys.size());
    const uint32_t largest = keys.empty() ? 0 : std::ranges::max(keys);
    const int keyBits = int(std::bit_width(largest));
    const int passes = (keyBits + kMostDigitBits - 1) / kMostDigitBits;
    if (passes == 0)
        return order;
    const int digitBits = (keyBits + passes - 1) / passes;
    const uint32_t mask = (1u << digitBits) - 1;
    std::vector<size_t> starts(size_t(mask) + 2);
    for (int shift = 0; shift < keyBits; shift += digitBits) {
        std::ranges::fill(starts, 0);
        for (const uint32_t key : keys)
            ++starts[((key >> shift) & mask) + 1];
        for (size_t digit = 1; digit < starts.size(); ++digit)
            starts[digit] += starts[digit - 1];
        for (const int position : order)
            sorted[starts[(keys[position] >> shift) & mask]++] = position;
        order.swap(sorted);
    }
    return order;
}

/// What including a valid box gives, with no test of it: its low corner alone can lower the extent and its
/// high corner alone raise it. Written into the loops that call it, where the four bounds are taken at once.
[[gnu::always_inline]] inline void IncludeValid(TDoubleRect& extent, const TDoubleRect& box)
{
    extent.MinX = std::min(extent.MinX, box.MinX);
    extent.MinY = std::min(extent.MinY, box.MinY);
    extent.MaxX = std::max(extent.MaxX, box.MaxX);
    extent.MaxY = std::max(extent.MaxY, box.MaxY);
}

#if defined(__SSE2__)
// A box's corners are read as pairs of doubles: X and Y of each lie side by side.
static_assert(offsetof(TDoubleRect, MinY) == offsetof(TDoubleRect, MinX) + sizeof(double) &&
              offsetof(TDoubleRect, MaxY) == offsetof(TDoubleRect, MaxX) + sizeof(double));

/// For each axis, whether the box's bounds on it are those of a valid box, as TDoubleRect::IsValid says: all
/// ones where they are. The low corner's X and Y come first in `low`, the high corner's in `high`.
[[gnu::always_inline]] inline __m128d ProperOnAxes(__m128d low, __m128d high)
{
    const __m128d within = _mm_and_pd(_mm_cmpgt_pd(low, _mm_set1_pd(-TDoubleRect::kFar)),
                                      _mm_cmplt_pd(high, _mm_set1_pd(TDoubleRect::kFar)));
    return _mm_and_pd(_mm_cmpge_pd(high, low), within);
}
#endif

/// Whether the box is valid, as TDoubleRect::IsValid says, without a jump for each bound.
[[gnu::always_inline]] inline bool IsProper(const TDoubleRect& box)
{
#if defined(__SSE2__)
    return _mm_movemask_pd(ProperOnAxes(_mm_loadu_pd(&box.MinX), _mm_loadu_pd(&box.MaxX))) == 3;
#else
    return (box.MaxX >= box.MinX) & (box.MaxY >= box.MinY) & (box.MinX > -TDoubleRect::kFar) &
           (box.MinY > -TDoubleRect::kFar) & (box.MaxX < TDoubleRect::kFar) & (box.MaxY < TDoubleRect::kFar);
#endif
}

/// The cells of the box's corners on a square grid from `origin`, as CellOf gives each of them: left, bottom,
/// right and top. Both coordinates of a corner are placed at once where the processor can.
[[gnu::always_inline]] inline std::array<uint32_t, 4> CornerCells(const TDoubleRect& box, TDoubleCoord origin,
                                                                  double cellsPerUnit, double last)
{
#if defined(__SSE2__)
    const __m128d from = _mm_set_pd(origin.Y, origin.X);
    const auto place = [&](const double* corner) {
        const __m128d cell = _mm_mul_pd(_mm_sub_pd(_mm_loadu_pd(corner), from), _mm_set1_pd(cellsPerUnit));
        // min(last, cell) is std::min(cell, last); a cell below 0, or undefined, becomes 0.
        const __m128d kept =
            _mm_and_pd(_mm_min_pd(_mm_set1_pd(last), cell), _mm_cmpge_pd(cell, _mm_setzero_pd()));
        return _mm_cvttpd_epi32(kept);
    };
    const __m128i low = place(&box.MinX);
    const __m128i high = place(&box.MaxX);
    return {uint32_t(_mm_cvtsi128_si32(low)), uint32_t(_mm_cvtsi128_si32(_mm_shuffle_epi32(low, 1))),
            uint32_t(_mm_cvtsi128_si32(high)), uint32_t(_mm_cvtsi128_si32(_mm_shuffle_epi32(high, 1)))};
#else
    return {CellOf(box.MinX, origin.X, cellsPerUnit, last), CellOf(box.MinY, origin.Y, cellsPerUnit, last),
            CellOf(box.MaxX, origin.X, cellsPerUnit, last), CellOf(box.MaxY, origin.Y, cellsPerUnit, last)};
#endif
}

/// The box around boxes taken in turn, as IncludeValid gives it, and whether each was proper, as IsProper
/// says. A box's two low bounds and its two high bounds are taken together, each pair in one step: the
/// lowest and highest of them are then those that the single bounds give, ties and all.
class ExtentGrowth {
public:
#if defined(__SSE2__)
    [[gnu::always_inline]] void Take(const TDoubleRect& box)
    {
        const __m128d low = _mm_loadu_pd(&box.MinX);
        const __m128d high = _mm_loadu_pd(&box.MaxX);
        // min(a, b) is a where a < b, else b: as std::min(b, a). max likewise.
        low_ = _mm_min_pd(low, low_);
        high_ = _mm_max_pd(high, high_);
        proper_ = _mm_and_pd(proper_, ProperOnAxes(low, high));
    }

    TDoubleRect Extent() const
    {
        TDoubleRect extent;
        _mm_storeu_pd(&extent.MinX, low_);
        _mm_storeu_pd(&extent.MaxX, high_);
        return extent;
    }

    bool AllProper() const
    {
        return _mm_movemask_pd(proper_) == 3;
    }

private:
    __m128d low_ = _mm_set1_pd(TDoubleRect::kFar);
    __m128d high_ = _mm_set1_pd(-TDoubleRect::kFar);
    __m128d proper_ = _mm_castsi128_pd(_mm_set1_epi32(-1));
#else
    void Take(const TDoubleRect& box)
    {
        proper_ &= IsProper(box);
        IncludeValid(extent_, box);
    }

    TDoubleRect Extent() const
    {
        return extent_;
    }
    bool AllProper() const
    {
        return proper_;
    }

private:
    TDoubleRect extent_ = TDoubleRect::Empty();
    bool proper_ = true;
#endif
};

/// The place along the curve of each box's centre, on a grid over the extent of all the boxes.
class CurveGrid {
public:
    /// For so many boxes, whose extent is given if it is known.
    CurveGrid(std::span<const TDoubleRect> boxes, const std::optional<TDoubleRect>& extent)
        : extent_(extent ? *extent : BoxIndex::ExtentOf(boxes)), bits_(GridBits(boxes.size()))
    {
        const double size = std::max(extent_.Width(), extent_.Height());
        cellsPerUnit_ = extent_.IsValid() && size > 0 ? lastCell_ / size : 0;
    }

    [[gnu::always_inline]] uint32_t KeyOf(const TDoubleRect& box) const
    {
        const TDoubleCoord centre = box.Center();
        return CurvePosition(CellOf(centre.X, extent_.MinX, cellsPerUnit_, lastCell_),
                             CellOf(centre.Y, extent_.MinY, cellsPerUnit_, lastCell_), bits_);
    }

private:
    TDoubleRect extent_ = TDoubleRect::Empty();
    int bits_;
    double lastCell_ = double((1u << bits_) - 1);
    double cellsPerUnit_ = 0;
};

/// The positions of the boxes that may meet one of the windows, in rising order: a grid over the windows
/// marks the cells that they cover, and a box is taken where it covers a marked cell. A box and a window
/// that meet share the corner of their common part, whose cell each of them covers, as the cells grow with
/// the coordinates. Every box where a window is not a proper box, and every box that is not one.
std::vector<int> BoxesNear(std::span<const TDoubleRect> boxes, std::span<const TDoubleRect> windows)
{
    std::vector<int> near;
    TDoubleRect extent = TDoubleRect::Empty();
    bool allProper = true;
    for (const TDoubleRect& window : windows) {
        allProper = allProper && window.IsValid();
        extent.Include(window);
    }
    if (!allProper || !extent.IsValid()) {
        near.resize(boxes.size());
        std::iota(near.begin(), near.end(), 0);
        return near;
    }
    // Some sixty cells for each window, so that the marked ones cover little more than the windows.
    constexpr double kMostCells = 1 << 22;
    const double side = std::ceil(std::sqrt(std::min(64.0 * double(windows.size()), kMostCells)));
    const double size = std::max(extent.Width(), extent.Height());
    const double cellsPerUnit = size > 0 ? side / size : 0;
    const double last = side - 1;
    const size_t columns = size_t(side);
    const auto cells = [&](const TDoubleRect& box) {
        return CornerCells(box, extent.Min(), cellsPerUnit, last);
    };
    std::vector<char> marked(columns * columns);
    for (const TDoubleRect& window : windows) {
        const auto [left, bottom, right, top] = cells(window);
        for (uint32_t row = bottom; row <= top; ++row)
            std::fill_n(marked.begin() + ptrdiff_t(row * columns + left), right - left + 1, char(1));
    }
    const auto meetsMarked = [&](const TDoubleRect& box) {
        const auto [left, bottom, right, top] = cells(box);
        for (uint32_t row = bottom; row <= top; ++row) {
            for (uint32_t column = left; column <= right; ++column) {
                if (marked[row * columns + column])
                    return true;
            }
        }
        return false;
    };
    for (int position = 0; position < int(boxes.size()); ++position) {
        const TDoubleRect& box = boxes[size_t(position)];
        if (!IsProper(box) || meetsMarked(box))
            near.push_back(position);
    }
    return near;
}

} // namespace

// Nearly always all are valid, and one pass takes the bounds with no jump for each box.
TDoubleRect BoxIndex::ExtentOf(std::span<const TDoubleRect> boxes, bool* allValid)
{
    ExtentGrowth growth;
    for (const TDoubleRect& box : boxes)
        growth.Take(box);
    if (allValid)
        *allValid = growth.AllProper();
    if (growth.AllProper())
        return growth.Extent();
    TDoubleRect extent = TDoubleRect::Empty();
    for (const TDoubleRect& box : boxes)
        extent.Include(box);
    return extent;
}

BoxIndex::BoxIndex(std::span<const TDoubleRect> boxes, const std::optional<TDoubleRect>& extent)
{
    std::vector<int> all(boxes.size());
    std::iota(all.begin(), all.end(), 0);
    Place(boxes, all, extent);
}

BoxIndex::BoxIndex(std::span<const TDoubleRect> boxes, std::span<const TDoubleRect> windows,
                   const std::optional<TDoubleRect>& extent)
{
    Place(boxes, BoxesNear(boxes, windows), extent);
}

void BoxIndex::Place(std::span<const TDoubleRect> boxes, std::span<const int> positions,
                     const std::optional<TDoubleRect>& extent)
{
    if (positions.empty())
        return;
    const CurveGrid grid(boxes, extent);
    std::vector<uint32_t> keys(positions.size());
    for (size_t i = 0; i < positions.size(); ++i)
        keys[i] = grid.KeyOf(boxes[size_t(positions[i])]);
    // Equal keys keep the order of the positions.
    const std::vector<int> order = OrderByKey(keys);
    const int count = int(positions.size());
    items_.reserve(size_t(count));
    // A branch of more than a leaf's items is halved, so every leaf holds at least half as many, some six,
    // and the branches are fewer than twice the leaves: room that is never written costs nothing.
    branches_.reserve(2 * size_t(count) / (kItemsPerBranch / 2) + 1);
    Build(0, count, {boxes, positions, order});
}

std::vector<std::vector<int>> BoxIndex::FindFew(std::span<const TDoubleRect> boxes,
                                                std::span<const TDoubleRect> windows,
                                                const std::optional<TDoubleRect>& extent)
{
    std::vector<std::vector<int>> found(windows.size());
    if (boxes.empty())
        return found;
    // A box that meets a window meets the box around them all, which most boxes lie apart from.
    TDoubleRect around = TDoubleRect::Empty();
    for (const TDoubleRect& window : windows)
        IncludeValid(around, window);
    for (int position = 0; position < int(boxes.size()); ++position) {
        if (!boxes[position].Overlaps(around))
            continue;
        for (size_t w = 0; w < windows.size(); ++w) {
            if (boxes[position].Overlaps(windows[w]))
                found[w].push_back(position);
        }
    }
    // Those that an index would visit, in its order: along the curve, and by position where the key is
    // the same.
    const CurveGrid grid(boxes, extent);
    std::vector<std::pair<uint32_t, int>> keyed;
    for (std::vector<int>& positions : found) {
        keyed.clear();
        for (const int position : positions)
            keyed.emplace_back(grid.KeyOf(boxes[position]), position);
        std::ranges::sort(keyed);
        for (size_t i = 0; i < keyed.size(); ++i)
            positions[i] = keyed[i].second;
    }
    return found;
}

void BoxIndex::CollectSlots(const TDoubleRect& window, std::vector<int>& slots) const
{
    // The list grows in the loop, so the tree's bounds are read once rather than at every step.
    const Branch* const branches = branches_.data();
    const size_t branchCount = branches_.size();
    const Item* const items = items_.data();
    size_t count = slots.size();
    int* written = slots.data();
    for (size_t i = 0; i < branchCount;) {
        const Branch& branch = branches[i];
        if (!branch.box.Overlaps(window)) {
            i = size_t(branch.after);
            continue;
        }
        // Each item of the branch is written and counted only where it meets the window, without a jump. The
        // list has room for a whole branch beyond those counted, and is cut to them at the end.
        if (slots.size() < count + size_t(kItemsPerBranch)) {
            slots.resize(std::max(2 * slots.size(), count + size_t(kItemsPerBranch)));
            written = slots.data();
        }
        for (int k = branch.firstItem, end = branch.endItem; k < end; ++k) {
            written[count] = k;
            count += Meets(items[k].box, window);
        }
        ++i;
    }
    slots.resize(count);
}

size_t BoxIndex::GroupEnd(std::span<const TDoubleRect> windows, size_t first, TDoubleRect& around) const
{
    around = windows[first];
    if (!allBoxesProper_ || !windows[first].IsValid())
        return first + 1;
    double sizes = HalfPerimeter(around);
    size_t end = first + 1;
    for (; end < windows.size() && end - first < kMostWindowsTogether && windows[end].IsValid(); ++end) {
        TDoubleRect wider = around;
        wider.Include(windows[end]);
        sizes += HalfPerimeter(windows[end]);
        if (HalfPerimeter(wider) > 1.5 * sizes)
            break;
        around = wider;
    }
    return end;
}

TDoubleRect BoxIndex::Build(int begin, int end, const Placing& placing)
{
    const size_t self = branches_.size();
    branches_.emplace_back();
    TDoubleRect box = TDoubleRect::Empty();
    if (end - begin <= kItemsPerBranch) {
        // The leaves come in the order of their items, so each takes its boxes here, in the order of the
        // curve, and its box is made of them while they are at hand rather than read again.
        ExtentGrowth growth;
        for (int k = begin; k < end; ++k) {
            const int position = placing.positions[size_t(placing.order[size_t(k)])];
            const TDoubleRect& taken = placing.boxes[size_t(position)];
            items_.push_back({taken, position});
            growth.Take(taken);
        }
        const bool proper = growth.AllProper();
        box = growth.Extent();
        if (!proper) {
            box = TDoubleRect::Empty();
            for (int k = begin; k < end; ++k)
                box.Include(items_[size_t(k)].box);
        }
        allBoxesProper_ &= proper;
        branches_[self].firstItem = begin;
        branches_[self].endItem = end;
    } else {
        const int half = begin + (end - begin) / 2;
        box.Include(Build(begin, half, placing));
        box.Include(Build(half, end, placing));
    }
    branches_[self].box = box;
    branches_[self].after = int(branches_.size());
    return box;
}

} // namespace kib
