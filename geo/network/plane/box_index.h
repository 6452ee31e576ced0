#pragma once

#include "draw/geometry/plane.h"

#include <span>
#include <vector>

namespace kib {

/// Finds the boxes of a fixed set that meet a window. Unlike a quad tree it holds numbers, not elements,
/// and cannot change once it is built. The boxes are taken in the order of a space-filling curve through
/// their centres and halved along it, so that building takes one sort and no comparison of boxes.
class BoxIndex {
public:
    explicit BoxIndex(std::span<const TDoubleRect> boxes);
    /// An index of only those boxes that may meet one of the windows, placed along the curve through all of
    /// them: for those windows, and for any window within them, it answers as an index of all the boxes
    /// would, in the same order. Quicker to build where the windows lie about a few of many boxes.
    BoxIndex(std::span<const TDoubleRect> boxes, std::span<const TDoubleRect> windows);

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

    /// For each window what Query of an index of the boxes gives, in the same order, found without building
    /// one: quicker for a few windows among many boxes.
    static std::vector<std::vector<int>> FindFew(std::span<const TDoubleRect> boxes,
                                                 std::span<const TDoubleRect> windows);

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
    void Place(std::span<const TDoubleRect> boxes, std::span<const int> positions);

    /// Makes the branch of those items and those below it; answers its box.
    TDoubleRect Build(int begin, int end);

    std::vector<Item> items_;
    std::vector<Branch> branches_;
    bool allBoxesProper_ = true; ///< Every box is valid, so the branch above it holds it whole.
};

} // namespace kib
