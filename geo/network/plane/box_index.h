#pragma once

#include "draw/geometry/plane.h"

#include <array>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace kib {

/// Finds the boxes of a fixed set that meet a window. Unlike a quad tree it holds numbers, not elements,
/// and cannot change once it is built. The boxes are taken in the order of a space-filling curve through
/// their centres and halved along it, so that building takes one sort and no comparison of boxes.
class BoxIndex {
public:
    /// `extent` is the box around the boxes as ExtentOf gives it, where the caller knows it already; the
    /// boxes are otherwise measured for it. The same holds for the constructor and FindFew below.
    explicit BoxIndex(std::span<const TDoubleRect> boxes, const std::optional<TDoubleRect>& extent = {});
    /// An index of only those boxes that may meet one of the windows, placed along the curve through all of
    /// them: for those windows, and for any window within them, it answers as an index of all the boxes
    /// would, in the same order. Quicker to build where the windows lie about a few of many boxes.
    BoxIndex(std::span<const TDoubleRect> boxes, std::span<const TDoubleRect> windows,
             const std::optional<TDoubleRect>& extent = {});

    /// Calls `visit` with the position of every box that meets or touches the window.
    template <class Visit>
    void Query(const TDoubleRect& window, Visit&& visit) const
    {
        const Item* const items = items_.data();
        QuerySlots(window, [items, &visit](int slot) { visit(items[slot].position); });
    }

    /// Calls `visit` with the slot of every box that meets or touches the window: its place along the
    /// curve, from 0 to the number of boxes. What a caller keeps of each box in the order of the slots is
    /// read in a search from neighbouring places in memory.
    template <class Visit>
    void QuerySlots(const TDoubleRect& window, Visit&& visit) const
    {
        // The visit may change memory, so the bounds are read once rather than at every step.
        const size_t branchCount = branches_.size();
        const Item* const items = items_.data();
        for (size_t i = 0; i < branchCount;) {
            const Branch& branch = branches_[i];
            if (!branch.box.Overlaps(window)) {
                i = branch.after;
                continue;
            }
            for (int k = branch.firstItem, end = branch.endItem; k < end; ++k) {
                if (items[k].box.Overlaps(window))
                    visit(k);
            }
            ++i;
        }
    }

    /// For each window in turn, calls `found(window, positions)` with what Query gives for it alone, in the
    /// same order. Windows that follow each other closely, as those around the steps of one line do, are
    /// looked up together: one search of the tree for the box around them all, whose boxes are then sorted
    /// out among them, in place of a walk down from the root for each one.
    template <class Found>
    void QueryEach(std::span<const TDoubleRect> windows, Found&& found) const
    {
        QueryGroups(windows, found, [this](int slot) { return items_[size_t(slot)].position; });
    }

    /// As QueryEach, with the slots of the boxes in place of their positions, as QuerySlots gives them.
    template <class Found>
    void QuerySlotsEach(std::span<const TDoubleRect> windows, Found&& found) const
    {
        QueryGroups(windows, found, [](int slot) { return slot; });
    }

    /// Calls `near(slot, other)` once for each pair of slots whose boxes are near each other: the box in
    /// `other`, at the greater position, meets the one in `slot` grown by the margin. These are the pairs
    /// that a Query with each box grown by the margin gives of the boxes at greater positions, found at once
    /// by walking the tree against itself; they come in no set order.
    template <class Near>
    void ForEachNearPair(double margin, Near&& near) const
    {
        PairSlots<false>(margin, near);
    }

    /// Calls `near(slot, other)` once for each slot and each other slot whose box meets the slot's box grown
    /// by the margin: what QuerySlots of each box so grown gives, less the slot itself, found at once by
    /// walking the tree against itself. A pair comes both ways round where both hold, in no set order.
    template <class Near>
    void ForEachNearSlot(double margin, Near&& near) const
    {
        PairSlots<true>(margin, near);
    }

    /// For each window what Query of an index of the boxes gives, in the same order, found without building
    /// one: quicker for a few windows among many boxes.
    static std::vector<std::vector<int>> FindFew(std::span<const TDoubleRect> boxes,
                                                 std::span<const TDoubleRect> windows,
                                                 const std::optional<TDoubleRect>& extent = {});

    /// The box around the valid boxes, as including each in turn gives it: the grid of the curve lies on it.
    /// `allValid`, where given, tells whether every box is valid.
    static TDoubleRect ExtentOf(std::span<const TDoubleRect> boxes, bool* allValid = nullptr);

    /// How many boxes the index holds, and so the number of slots.
    int Count() const { return int(items_.size()); }
    /// The position of the box in a slot.
    int PositionAt(int slot) const { return items_[size_t(slot)].position; }
    /// The box in a slot.
    const TDoubleRect& BoxAt(int slot) const { return items_[size_t(slot)].box; }

private:
    struct Item {
        TDoubleRect box;
        int position;
    };
    /// Branches lie in depth-first order; only the last level holds items. The order in which a search
    /// visits boxes follows the curve, not their positions.
    struct Branch {
        TDoubleRect box;
        int firstItem = 0;
        int endItem = 0;
        int after = 0; ///< The first branch that is not below this one.
    };

    /// Whether the box meets or touches the window, as TDoubleRect::Overlaps says, without a jump.
    static bool Meets(const TDoubleRect& box, const TDoubleRect& window)
    {
        return (box.MinX <= window.MaxX) & (window.MinX <= box.MaxX) & (box.MinY <= window.MaxY) &
               (window.MinY <= box.MaxY);
    }

    static bool IsLeaf(const Branch& branch) { return branch.endItem > branch.firstItem; }

    /// Whether a box in one may be near a box in the other, either way round.
    static bool MayBeNear(const TDoubleRect& one, const TDoubleRect& other, double margin)
    {
        return Meets(one.Grown(margin), other) || Meets(other.Grown(margin), one);
    }

    /// What the pairing keeps between its steps, so as to allocate it once.
    struct PairScratch {
        /// The items of two leaves near the other leaf's box.
        std::array<std::vector<int>, 2> nearEdge;
        /// Both ways round, the pairs of slots found near in two leaves or in one.
        std::vector<std::pair<int, int>> ways;
    };

    /// What ForEachNearPair does, or with both ways round ForEachNearSlot.
    template <bool BothWays, class Near>
    void PairSlots(double margin, Near& near) const
    {
        if (branches_.empty())
            return;
        if (!allBoxesProper_) {
            // The tree's boxes may leave such a box out, so each is looked up as Query would.
            for (int slot = 0; slot < Count(); ++slot) {
                QuerySlots(items_[size_t(slot)].box.Grown(margin), [&](int other) {
                    if (BothWays ? other != slot
                                 : items_[size_t(other)].position > items_[size_t(slot)].position)
                        near(slot, other);
                });
            }
            return;
        }
        PairScratch scratch;
        PairBranches<BothWays>(0, 0, margin, near, scratch);
    }

    /// Both ways round, calls `near` for each pair of slots that `each(visit)` visits, out of at most `most`,
    /// each way round that holds. Whether two boxes close to each other meet is hard to foretell, so each way
    /// is written and counted only where it holds, without a jump, and the pairs found are given after.
    template <class Each, class Near>
    void NearBothWays(double margin, size_t most, const Each& each, Near& near,
                      std::vector<std::pair<int, int>>& ways) const
    {
        ways.resize(2 * most);
        size_t count = 0;
        each([&](int one, int other) {
            const TDoubleRect& a = items_[size_t(one)].box;
            const TDoubleRect& b = items_[size_t(other)].box;
            ways[count] = {one, other};
            count += Meets(b, a.Grown(margin));
            ways[count] = {other, one};
            count += Meets(a, b.Grown(margin));
        });
        for (size_t k = 0; k < count; ++k)
            near(ways[k].first, ways[k].second);
    }

    /// Calls `near` for the slots in the items that are near, the one at the lower position first.
    template <class Near>
    void PairItems(int one, int other, double margin, Near& near) const
    {
        const Item& a = items_[size_t(one)];
        const Item& b = items_[size_t(other)];
        if (a.position < b.position) {
            if (Meets(b.box, a.box.Grown(margin)))
                near(one, other);
        } else if (Meets(a.box, b.box.Grown(margin))) {
            near(other, one);
        }
    }

    /// What ForEachNearPair, or ForEachNearSlot with both ways round, does for the items of two branches
    /// whose boxes may be near, or of one branch among themselves; two that differ share no item.
    template <bool BothWays, class Near>
    void PairBranches(size_t one, size_t other, double margin, Near& near, PairScratch& scratch) const
    {
        const Branch& a = branches_[one];
        const Branch& b = branches_[other];
        if (one == other) {
            if (IsLeaf(a)) {
                const auto each = [&](const auto& visit) {
                    for (int i = a.firstItem; i < a.endItem; ++i) {
                        for (int k = i + 1; k < a.endItem; ++k)
                            visit(i, k);
                    }
                };
                const size_t count = size_t(a.endItem - a.firstItem);
                if constexpr (BothWays)
                    NearBothWays(margin, count * (count - 1) / 2, each, near, scratch.ways);
                else
                    each([&](int i, int k) { PairItems(i, k, margin, near); });
                return;
            }
            const size_t left = one + 1;
            const size_t right = size_t(branches_[left].after);
            PairBranches<BothWays>(left, left, margin, near, scratch);
            if (MayBeNear(branches_[left].box, branches_[right].box, margin))
                PairBranches<BothWays>(left, right, margin, near, scratch);
            PairBranches<BothWays>(right, right, margin, near, scratch);
            return;
        }
        if (IsLeaf(a) && IsLeaf(b)) {
            // Only the items near the other branch's box can be near one of its items.
            const auto nearBox = [&](const Branch& branch, const TDoubleRect& box, std::vector<int>& found) {
                const TDoubleRect grown = box.Grown(margin);
                found.clear();
                for (int k = branch.firstItem; k < branch.endItem; ++k) {
                    const TDoubleRect& itemBox = items_[size_t(k)].box;
                    if (Meets(itemBox, grown) || Meets(itemBox.Grown(margin), box))
                        found.push_back(k);
                }
            };
            std::array<std::vector<int>, 2>& nearEdge = scratch.nearEdge;
            nearBox(a, b.box, nearEdge[0]);
            if (nearEdge[0].empty())
                return;
            nearBox(b, a.box, nearEdge[1]);
            const auto each = [&](const auto& visit) {
                for (const int i : nearEdge[0]) {
                    for (const int k : nearEdge[1])
                        visit(i, k);
                }
            };
            if constexpr (BothWays)
                NearBothWays(margin, nearEdge[0].size() * nearEdge[1].size(), each, near, scratch.ways);
            else
                each([&](int i, int k) { PairItems(i, k, margin, near); });
            return;
        }
        // The larger of the two is split, so that the pairs of branches looked at stay few.
        const bool splitOne = !IsLeaf(a) && (IsLeaf(b) || HalfPerimeter(a.box) >= HalfPerimeter(b.box));
        const size_t split = splitOne ? one : other;
        const TDoubleRect& kept = splitOne ? b.box : a.box;
        for (const size_t child : {split + 1, size_t(branches_[split + 1].after)}) {
            if (MayBeNear(branches_[child].box, kept, margin))
                PairBranches<BothWays>(splitOne ? child : one, splitOne ? other : child, margin, near,
                                       scratch);
        }
    }

    /// Half the perimeter of a box, a measure of its size that grows with a run of boxes along a line.
    static double HalfPerimeter(const TDoubleRect& box) { return box.Width() + box.Height(); }

    /// Adds the slots that QuerySlots gives for the window, in its order.
    void CollectSlots(const TDoubleRect& window, std::vector<int>& slots) const;

    /// What QueryEach does, giving `given(slot)` for each box found.
    template <class Found, class Given>
    void QueryGroups(std::span<const TDoubleRect> windows, Found& found, Given&& given) const
    {
        std::vector<int> slots;
        std::vector<int> answers;
        for (size_t first = 0; first < windows.size();) {
            TDoubleRect around;
            const size_t end = GroupEnd(windows, first, around);
            slots.clear();
            CollectSlots(around, slots);
            answers.resize(slots.size());
            for (size_t w = first; w < end; ++w) {
                // Each box is written and counted only where it meets the window: which of the boxes around
                // a run of windows meet one of them is hard to foretell, and a jump for each would be.
                const TDoubleRect& window = windows[w];
                size_t count = 0;
                for (const int slot : slots) {
                    const TDoubleRect& box = items_[size_t(slot)].box;
                    answers[count] = given(slot);
                    count += Meets(box, window);
                }
                found(w, std::span<const int>(answers.data(), count));
            }
            first = end;
        }
    }

    /// The end of the run of windows from `first` that are looked up together: windows close enough that the
    /// box around them is not much larger than they are. A box that the tree's boxes may leave out, or a
    /// window that is not a proper box, is looked up alone, so the answers are always those of Query.
    /// `around` becomes the box around the run, the window itself for one alone.
    size_t GroupEnd(std::span<const TDoubleRect> windows, size_t first, TDoubleRect& around) const;

    /// Takes the boxes at those positions, which rise, in the order of the curve through all the boxes.
    void Place(std::span<const TDoubleRect> boxes, std::span<const int> positions,
               const std::optional<TDoubleRect>& extent);

    /// Where the items come from as they are placed: the `k`th along the curve is the box at
    /// `positions[order[k]]`.
    struct Placing {
        std::span<const TDoubleRect> boxes;
        std::span<const int> positions;
        std::span<const int> order;
    };

    /// Makes the branch of those items and those below it, taking the items in turn; answers its box.
    TDoubleRect Build(int begin, int end, const Placing& placing);

    std::vector<Item> items_;
    std::vector<Branch> branches_;
    bool allBoxesProper_ = true; ///< Every box is valid, so the branch above it holds it whole.
};

} // namespace kib
