#include "geo/space/quad_tree.h"

#include "geo/space/line_replacement.h"
#include "kernel/reflection/publisher.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>

namespace kib {

namespace {

constexpr int kLeafCapacity = 16;

/// Ends the splitting where many entries lie in one place.
constexpr double kLeastHalfSide = 0.001;

double HalfSideOf(const TDoubleRect& bounds)
{
    return std::max(bounds.Width(), bounds.Height()) / 2;
}

void CollectFrom(const TQTreeLeaf* leaf, const TDoubleRect& window, std::vector<TRectEntity*>& found)
{
    if (!leaf)
        return;
    for (TElement* element : leaf->ElementsView()) {
        auto* entry = As<TRectEntity>(element);
        if (entry && entry->GetDoubleRect().Overlaps(window))
            found.push_back(entry);
    }
}

/// The rectangles of a leaf's entries as they were when last read, beside the entries they belong to. They
/// hold while the leaf holds the same entries in the same order and took nothing new: anything added,
/// divided, removed or freed, and so every Add of the tree, has them read anew.
struct KeptRectangles {
    struct Entry {
        TRectEntity* entry;
        TDoubleRect rect;
    };

    int changes = -1;
    std::vector<TElement*> elements;
    std::vector<Entry> entries;

    void Collect(const TQTreeLeaf* leaf, const TDoubleRect& window, std::vector<TRectEntity*>& found)
    {
        if (!leaf)
            return;
        const std::span<TElement* const> now = leaf->ElementsView();
        if (leaf->Changes() != changes || !std::ranges::equal(now, elements)) {
            changes = leaf->Changes();
            ReadFrom(now);
        }
        for (const Entry& kept : entries) {
            if (kept.rect.Overlaps(window))
                found.push_back(kept.entry);
        }
    }

    void ReadFrom(std::span<TElement* const> now)
    {
        elements.assign(now.begin(), now.end());
        entries.clear();
        for (TElement* element : now) {
            if (auto* entry = As<TRectEntity>(element))
                entries.push_back({entry, entry->GetDoubleRect()});
        }
    }
};

/// The square of a cell of the tree, and where it sends an entry.
struct CellSquare {
    TDoubleCoord center;
    double halfSide;
    bool isSplit = false;

    TDoubleRect Square() const { return TDoubleRect::Spanning(center, center).Grown(halfSide); }

    int QuarterOf(TDoubleCoord point) const { return (point.X >= center.X) + 2 * (point.Y >= center.Y); }

    TDoubleCoord StepTowards(TDoubleCoord point, double length) const
    {
        return center +
               TDoubleCoord{point.X >= center.X ? length : -length, point.Y >= center.Y ? length : -length};
    }

    bool PassesOn(const TDoubleRect& bounds) const
    {
        return isSplit && HalfSideOf(bounds) <= halfSide / 2 && Square().Contains(bounds.Center());
    }
};

/// The laid entries of a tree by the squares of a grid that their rectangles meet, each square's in the order
/// of the array: a window within one square need read no others. Rectangles that stick out of the grid count
/// for its squares at the edge, and so do windows.
class EntryGrid {
public:
    /// A laid entry in a square's list, with its place in the array, and whether the cells above it must be
    /// asked whether the walk would come to it.
    struct Listed {
        TDoubleRect rect;
        TRectEntity* entry;
        quint32 index;
        bool walked;
    };

    /// The number of squares along each side for so many entries: about one entry for each square.
    static int SideFor(size_t entries)
    {
        constexpr int kMostSide = 1024;
        return std::clamp(int(std::ceil(std::sqrt(double(entries)))), 1, kMostSide);
    }

    /// Whether Build has been asked, whether or not it made a grid.
    bool Tried() const { return tried_; }

    template <class Walked>
    void Build(std::span<const KeptRectangles::Entry> entries, Walked walked)
    {
        // Over the entries' extent; a grid that would list each entry many times is not made.
        constexpr size_t kMostListingsPerEntry = 8;
        *this = {};
        tried_ = true;
        TDoubleRect bounds = TDoubleRect::Empty();
        for (const KeptRectangles::Entry& entry : entries)
            bounds.Include(entry.rect);
        const int side = SideFor(entries.size());
        if (!(bounds.Width() > 0 && bounds.Height() > 0 && std::isfinite(bounds.Width() * bounds.Height())))
            return;
        origin_ = {bounds.MinX, bounds.MinY};
        scale_ = {side / bounds.Width(), side / bounds.Height()};
        side_ = side;
        std::vector<std::array<int, 4>> spans(entries.size());
        std::vector<quint32> counts(size_t(side) * size_t(side) + 1, 0);
        size_t listings = 0;
        for (size_t k = 0; k < entries.size(); ++k) {
            spans[k] = SquaresMet(entries[k].rect);
            const auto [left, bottom, right, top] = spans[k];
            for (int y = bottom; y <= top; ++y) {
                for (int x = left; x <= right; ++x)
                    ++counts[Square(x, y) + 1];
            }
            listings += size_t(std::max(right - left + 1, 0)) * size_t(std::max(top - bottom + 1, 0));
            if (listings > kMostListingsPerEntry * entries.size() + 1024) {
                *this = {};
                tried_ = true;
                return;
            }
        }
        std::partial_sum(counts.begin(), counts.end(), counts.begin());
        starts_ = counts;
        listed_.resize(listings);
        for (size_t k = 0; k < entries.size(); ++k) {
            const auto [left, bottom, right, top] = spans[k];
            const bool isWalked = walked(k);
            for (int y = bottom; y <= top; ++y) {
                for (int x = left; x <= right; ++x)
                    listed_[counts[Square(x, y)]++] = {entries[k].rect, entries[k].entry, quint32(k),
                                                       isWalked};
            }
        }
    }

    /// The entries listed in the one square that holds the whole window; no list (a null span) where the
    /// window spreads over more than one, or there is no grid.
    std::span<const Listed> SquareHolding(const TDoubleRect& window) const
    {
        // A window as wide or as high as a square meets two of them, unless it lies past the grid's edge:
        // the walk takes those as well.
        if (side_ == 0 || !(window.Width() * scale_.X < 1 && window.Height() * scale_.Y < 1))
            return {};
        const auto [left, bottom, right, top] = SquaresMet(window);
        if (left != right || bottom != top)
            return {};
        const size_t square = Square(left, bottom);
        return std::span<const Listed>(listed_.data() + starts_[square],
                                       starts_[square + 1] - starts_[square]);
    }

private:
    /// The column or row of a coordinate, the first for one that is not a number. It never decreases as the
    /// coordinate grows, so a rectangle that meets a window within one square is listed in that square; one
    /// that is not a number meets no window anyway.
    int Place(double value, double origin, double scale) const
    {
        const double place = std::floor((value - origin) * scale);
        return place >= side_ ? side_ - 1 : place >= 0 ? int(place) : 0;
    }

    /// The columns and rows from the first corner's to the second's: none where a rectangle runs backwards.
    std::array<int, 4> SquaresMet(const TDoubleRect& rect) const
    {
        return {Place(rect.MinX, origin_.X, scale_.X), Place(rect.MinY, origin_.Y, scale_.Y),
                Place(rect.MaxX, origin_.X, scale_.X), Place(rect.MaxY, origin_.Y, scale_.Y)};
    }

    size_t Square(int x, int y) const { return size_t(y) * size_t(side_) + size_t(x); }

    TDoubleCoord origin_;
    TDoubleCoord scale_;
    int side_ = 0;
    bool tried_ = false;
    std::vector<quint32> starts_;
    std::vector<Listed> listed_;
};

} // namespace

/// A square that takes entries no larger than itself whose centre it contains. They may thus stick out by
/// half its side; in return none has to be cut up or listed twice.
///
/// A tree that is searched many times between changes also lays its cells out in one array, in the order in
/// which a search visits them, so that passing over the cells that a window misses reads no cell.
struct TQTree::Cell : CellSquare {
    Ref<TQTreeLeaf> leaf;
    std::array<std::unique_ptr<Cell>, 4> quarters;
    /// Only for a tree that keeps its entries' rectangles.
    mutable KeptRectangles kept;

    /// A cell of the array: the square within which its entries and those below it lie, the first cell of the
    /// array that is not below it, and the cell itself if it had a leaf when the array was made. For a tree
    /// that keeps its entries' rectangles, the cell's entries lie in one array too, with their rectangles.
    struct Laid {
        TDoubleRect reach;
        size_t after;
        const Cell* withLeaf;
        size_t firstEntry;
        size_t endEntry;
        /// The cell of the array that this one lies in; the root's is its own.
        size_t above;
        /// Whether its reach lies within that of every cell above it.
        bool nested;
    };
    /// Kept by the root only, and forgotten whenever an entry is added or a leaf changes.
    mutable std::vector<Laid> laidOut;
    mutable std::vector<KeptRectangles::Entry> laidEntries;
    /// The cell of the array that holds each laid entry.
    mutable std::vector<size_t> laidEntryCells;
    /// Made once the laid-out tree has been searched often enough with windows that would lie in a square.
    mutable EntryGrid entryGrid;
    mutable int smallSearchesSinceLaying = 0;
    /// A window narrower and lower than this is smaller than a square of a grid over the root's reach would
    /// be: a grid over the entries' extent pays only for searches with such windows.
    mutable TDoubleCoord smallWindow;
    mutable quint64 laidAtChanges = 0;
    mutable bool laidWithRectangles = false;
    mutable int searchesSinceChange = 0;

    /// Searches often enough since the last change pay for the array.
    static constexpr int kSearchesBeforeLaying = 32;

    void Lay(bool withRectangles, Cell& root, size_t above = 0) const
    {
        const size_t self = root.laidOut.size();
        root.laidOut.push_back(
            {Square().Grown(halfSide), 0, leaf ? this : nullptr, root.laidEntries.size(), 0, above, true});
        Laid& laid = root.laidOut[self];
        laid.nested =
            self == 0 || (root.laidOut[above].nested && root.laidOut[above].reach.Contains(laid.reach));
        if (withRectangles && leaf) {
            for (TElement* element : leaf->ElementsView()) {
                if (auto* entry = As<TRectEntity>(element)) {
                    root.laidEntries.push_back({entry, entry->GetDoubleRect()});
                    root.laidEntryCells.push_back(self);
                }
            }
        }
        root.laidOut[self].endEntry = root.laidEntries.size();
        for (const auto& quarter : quarters) {
            if (quarter)
                quarter->Lay(withRectangles, root, self);
        }
        root.laidOut[self].after = root.laidOut.size();
    }

    /// Whether the walk over the array comes to the cell for the window: every cell that it lies in reaches
    /// it.
    bool WalkReaches(size_t cell, const TDoubleRect& window) const
    {
        for (;; cell = laidOut[cell].above) {
            if (!laidOut[cell].reach.Overlaps(window))
                return false;
            if (cell == 0)
                return true;
        }
    }

    void CollectHere(const TDoubleRect& window, bool keepsRectangles, std::vector<TRectEntity*>& found) const
    {
        if (keepsRectangles)
            kept.Collect(leaf, window, found);
        else
            CollectFrom(leaf, window, found);
    }

    /// Of the root: the same as Collect. `leafChanges` counts the changes of the tree's leaves.
    void Search(const TDoubleRect& window, bool keepsRectangles, quint64 leafChanges,
                std::vector<TRectEntity*>& found)
    {
        if (!laidOut.empty() && (laidAtChanges != leafChanges || laidWithRectangles != keepsRectangles))
            ForgetLayout();
        if (laidOut.empty() && ++searchesSinceChange > kSearchesBeforeLaying) {
            Lay(keepsRectangles, *this);
            laidAtChanges = leafChanges;
            laidWithRectangles = keepsRectangles;
            const double side = EntryGrid::SideFor(laidEntries.size());
            smallWindow = {laidOut.front().reach.Width() / side, laidOut.front().reach.Height() / side};
        }
        if (laidOut.empty())
            return Collect(window, keepsRectangles, found);
        if (laidWithRectangles && !entryGrid.Tried() && window.Width() < smallWindow.X &&
            window.Height() < smallWindow.Y && ++smallSearchesSinceLaying > kSearchesBeforeLaying) {
            entryGrid.Build(laidEntries, [&](size_t k) {
                // A rectangle within the reach of its cell meets no window that the cell's reach misses.
                const Laid& cell = laidOut[laidEntryCells[k]];
                return !(cell.nested && cell.reach.Contains(laidEntries[k].rect));
            });
        }
        if (const std::span<const EntryGrid::Listed> listed = entryGrid.SquareHolding(window);
            listed.data()) {
            for (const EntryGrid::Listed& entry : listed) {
                if (entry.rect.Overlaps(window) &&
                    (!entry.walked || WalkReaches(laidEntryCells[entry.index], window)))
                    found.push_back(entry.entry);
            }
            return;
        }
        for (size_t i = 0; i < laidOut.size();) {
            const Laid& cell = laidOut[i];
            if (!cell.reach.Overlaps(window)) {
                i = cell.after;
                continue;
            }
            if (laidWithRectangles) {
                for (size_t k = cell.firstEntry; k < cell.endEntry; ++k) {
                    if (laidEntries[k].rect.Overlaps(window))
                        found.push_back(laidEntries[k].entry);
                }
            } else if (cell.withLeaf) {
                CollectFrom(cell.withLeaf->leaf, window, found);
            }
            ++i;
        }
    }

    /// Every Add asks this, so a tree that is not laid out has nothing else to let go.
    void ForgetLayout()
    {
        searchesSinceChange = 0;
        if (laidOut.empty())
            return;
        laidOut.clear();
        laidEntries.clear();
        laidEntryCells.clear();
        entryGrid = {};
        smallSearchesSinceLaying = 0;
    }

    void Collect(const TDoubleRect& window, bool keepsRectangles, std::vector<TRectEntity*>& found) const
    {
        if (!Square().Grown(halfSide).Overlaps(window))
            return;
        CollectHere(window, keepsRectangles, found);
        for (const auto& quarter : quarters) {
            if (quarter)
                quarter->Collect(window, keepsRectangles, found);
        }
    }
};

KIB_PUBLISH(TQTreeLeaf, "E_QTree") {}

TQTree* TQTreeLeaf::GetTree() const
{
    return As<TQTree>(GetOwnerEntity(0));
}

void TQTreeLeaf::NoteChange()
{
    ++changes_;
    if (TQTree* tree = GetTree())
        ++tree->leafChanges_;
}

void TQTreeLeaf::AddElement(TElement* element)
{
    NoteChange();
    Inherited::AddElement(element);
}

void TQTreeLeaf::InsertElement(int index, TElement* element)
{
    NoteChange();
    Inherited::InsertElement(index, element);
}

void TQTreeLeaf::ElementInserted(int index, TElement& element)
{
    NoteChange();
    Inherited::ElementInserted(index, element);
}

void TQTreeLeaf::ElementRemoved(int index, TElement& element)
{
    NoteChange();
    Inherited::ElementRemoved(index, element);
}

void TQTreeLeaf::ElementsReordered()
{
    NoteChange();
    Inherited::ElementsReordered();
}

void TQTreeLeaf::HandleMessage(TZarnoMessage& message, bool& handled)
{
    NoteChange();
    if (!TakeDividedLine(*this, message, handled))
        Inherited::HandleMessage(message, handled);
}

KIB_PUBLISH(TQTree, "E_QTree") {}

TQTree::TQTree() = default;
TQTree::~TQTree() = default;

void TQTree::Add(TRectEntity* entry)
{
    if (!entry)
        return;
    Remove(entry);
    const TRectangle* rect = entry->GetRect();
    if (!rect->IsValid())
        return LeafIn(unplaced_).AddElement(entry);
    const TDoubleRect bounds = rect->GetDoubleRect();
    if (root_)
        root_->ForgetLayout();
    GrowToHold(bounds);
    Insert(*root_, *entry, bounds);
}

void TQTree::Remove(TRectEntity* entry)
{
    for (TEntity* owner : entry->Owners()) {
        if (auto* leaf = As<TQTreeLeaf>(owner); leaf && leaf->GetTree() == this)
            return leaf->RemoveElement(entry);
    }
}

void TQTree::GrowToHold(const TDoubleRect& bounds)
{
    const TDoubleCoord center = bounds.Center();
    if (!root_)
        root_ = std::make_unique<Cell>(CellSquare{center, std::max(HalfSideOf(bounds), 1.0)});
    while (!root_->Square().Contains(center) || HalfSideOf(bounds) > root_->halfSide) {
        auto larger =
            std::make_unique<Cell>(CellSquare{root_->StepTowards(center, root_->halfSide), 2 * root_->halfSide, true});
        const int quarter = larger->QuarterOf(root_->center);
        larger->quarters[quarter] = std::move(root_);
        root_ = std::move(larger);
    }
}

void TQTree::Insert(Cell& start, TRectEntity& entry, const TDoubleRect& bounds)
{
    Cell* cell = &start;
    while (cell->PassesOn(bounds)) {
        auto& quarter = cell->quarters[cell->QuarterOf(bounds.Center())];
        if (!quarter)
            quarter = std::make_unique<Cell>(
                CellSquare{cell->StepTowards(bounds.Center(), cell->halfSide / 2), cell->halfSide / 2});
        cell = quarter.get();
    }

    TQTreeLeaf& leaf = LeafIn(cell->leaf);
    leaf.AddElement(&entry);
    if (!cell->isSplit && leaf.Count() > kLeafCapacity && cell->halfSide > kLeastHalfSide)
        Split(*cell);
}

void TQTree::Split(Cell& cell)
{
    cell.isSplit = true;
    for (TRectEntity* entry : cell.leaf->ElementsOf<TRectEntity>()) {
        if (const TDoubleRect bounds = entry->GetDoubleRect(); cell.PassesOn(bounds)) {
            cell.leaf->RemoveElement(entry);
            Insert(cell, *entry, bounds);
        }
    }
}

TQTreeLeaf& TQTree::LeafIn(Ref<TQTreeLeaf>& slot)
{
    if (!slot)
        slot = Add<TQTreeLeaf>();
    return *slot;
}

std::vector<TRectEntity*> TQTree::Find(const TDoubleRect& window) const
{
    std::vector<TRectEntity*> found;
    Find(window, found);
    return found;
}

void TQTree::Find(const TDoubleRect& window, std::vector<TRectEntity*>& found) const
{
    found.clear();
    if (root_)
        root_->Search(window, keepsRectangles_, leafChanges_, found);
    CollectFrom(unplaced_, window, found);
}

namespace {

/// The cells and leaves of a tree with the entries' places only: what TQTree::Add and its splits do, with
/// numbers for the entries and lists for the leaves. `RectOf` gives an entry's rectangle by its number. The
/// cells lie in one array and each leaf is a chain through the entries, so that laying out many entries
/// takes a few allocations and not one for each cell and leaf.
template <class RectOf>
class LeafLayout {
public:
    LeafLayout(size_t entries, RectOf rectOf)
        : rectOf_(std::move(rectOf)), leafOf_(entries, -1), next_(entries, -1)
    {
    }

    /// An entry that came before is moved.
    void Add(int entry)
    {
        if (const int held = leafOf_[size_t(entry)]; held >= 0)
            Unlink(held, entry);
        const TDoubleRect bounds = rectOf_(entry);
        if (!bounds.IsValid())
            return AddTo(unplaced_, entry);
        GrowToHold(bounds);
        Insert(root_, entry, bounds);
    }

    /// The entries leaf by leaf, the leaves in the order in which they were made.
    std::vector<int> Listed() const
    {
        std::vector<int> listed;
        listed.reserve(leafOf_.size());
        for (const Leaf& leaf : leaves_)
            AppendLeaf(leaf, listed);
        return listed;
    }

    /// The entries as TQTree::Find lists them for a window that holds the whole plane: cell by cell, each
    /// cell's own before those of its quarters, and those without a valid rectangle last, where the window
    /// meets what they have. Every cell and every valid rectangle meets such a window.
    std::vector<int> SearchedEverywhere() const
    {
        std::vector<int> found;
        found.reserve(leafOf_.size());
        if (root_ >= 0)
            Collect(root_, found);
        if (unplaced_ >= 0) {
            constexpr double kInfinity = std::numeric_limits<double>::infinity();
            constexpr TDoubleRect kEverywhere{-kInfinity, -kInfinity, kInfinity, kInfinity};
            for (int entry = leaves_[size_t(unplaced_)].first; entry >= 0; entry = next_[size_t(entry)]) {
                if (rectOf_(entry).Overlaps(kEverywhere))
                    found.push_back(entry);
            }
        }
        return found;
    }

private:
    struct Cell : CellSquare {
        int leaf = -1;
        std::array<int, 4> quarters = {-1, -1, -1, -1};
    };

    /// The entries of a leaf, in order, chained by next_.
    struct Leaf {
        int first = -1;
        int last = -1;
        size_t count = 0;
    };

    void AppendLeaf(const Leaf& leaf, std::vector<int>& into) const
    {
        for (int entry = leaf.first; entry >= 0; entry = next_[size_t(entry)])
            into.push_back(entry);
    }

    void Collect(int cell, std::vector<int>& found) const
    {
        if (cells_[size_t(cell)].leaf >= 0)
            AppendLeaf(leaves_[size_t(cells_[size_t(cell)].leaf)], found);
        for (const int quarter : cells_[size_t(cell)].quarters) {
            if (quarter >= 0)
                Collect(quarter, found);
        }
    }

    int NewCell(const CellSquare& square)
    {
        cells_.push_back(Cell{square});
        return int(cells_.size()) - 1;
    }

    void AddTo(int& leaf, int entry)
    {
        if (leaf < 0) {
            leaf = int(leaves_.size());
            leaves_.emplace_back();
        }
        Leaf& to = leaves_[size_t(leaf)];
        (to.last >= 0 ? next_[size_t(to.last)] : to.first) = entry;
        to.last = entry;
        ++to.count;
        next_[size_t(entry)] = -1;
        leafOf_[size_t(entry)] = leaf;
    }

    void Unlink(int leaf, int entry)
    {
        Leaf& from = leaves_[size_t(leaf)];
        int before = -1;
        for (int at = from.first; at != entry; at = next_[size_t(at)])
            before = at;
        (before >= 0 ? next_[size_t(before)] : from.first) = next_[size_t(entry)];
        if (from.last == entry)
            from.last = before;
        --from.count;
        leafOf_[size_t(entry)] = -1;
    }

    void GrowToHold(const TDoubleRect& bounds)
    {
        const TDoubleCoord center = bounds.Center();
        if (root_ < 0)
            root_ = NewCell({center, std::max(HalfSideOf(bounds), 1.0)});
        while (!cells_[size_t(root_)].Square().Contains(center) ||
               HalfSideOf(bounds) > cells_[size_t(root_)].halfSide) {
            const CellSquare& root = cells_[size_t(root_)];
            const CellSquare square{root.StepTowards(center, root.halfSide), 2 * root.halfSide, true};
            const int quarter = square.QuarterOf(root.center);
            const int larger = NewCell(square);
            cells_[size_t(larger)].quarters[size_t(quarter)] = root_;
            root_ = larger;
        }
    }

    void Insert(int start, int entry, const TDoubleRect& bounds)
    {
        int cell = start;
        while (cells_[size_t(cell)].PassesOn(bounds)) {
            const Cell& at = cells_[size_t(cell)];
            const size_t quarter = size_t(at.QuarterOf(bounds.Center()));
            if (at.quarters[quarter] < 0) {
                const CellSquare square{at.StepTowards(bounds.Center(), at.halfSide / 2), at.halfSide / 2};
                const int made = NewCell(square);
                cells_[size_t(cell)].quarters[quarter] = made;
            }
            cell = cells_[size_t(cell)].quarters[quarter];
        }
        AddTo(cells_[size_t(cell)].leaf, entry);
        const Cell& at = cells_[size_t(cell)];
        if (!at.isSplit && leaves_[size_t(at.leaf)].count > size_t(kLeafCapacity) &&
            at.halfSide > kLeastHalfSide)
            Split(cell);
    }

    void Split(int cell)
    {
        cells_[size_t(cell)].isSplit = true;
        // What the leaf held as the split began, on top of the splits that this one is within.
        const size_t begin = held_.size();
        AppendLeaf(leaves_[size_t(cells_[size_t(cell)].leaf)], held_);
        const size_t end = held_.size();
        for (size_t k = begin; k < end; ++k) {
            const int entry = held_[k];
            if (const TDoubleRect bounds = rectOf_(entry); cells_[size_t(cell)].PassesOn(bounds)) {
                Unlink(cells_[size_t(cell)].leaf, entry);
                Insert(cell, entry, bounds);
            }
        }
        held_.resize(begin);
    }

    RectOf rectOf_;
    std::vector<Cell> cells_;
    int root_ = -1;
    int unplaced_ = -1;
    /// In the order in which the tree would make them.
    std::vector<Leaf> leaves_;
    std::vector<int> leafOf_;
    std::vector<int> next_;
    std::vector<int> held_;
};

/// For each entry, the number under which it came first: sorted by address, each entry's first place leads
/// its run, where a table would take an allocation for each entry.
std::vector<int> FirstNumbers(std::span<TRectEntity* const> entries)
{
    std::vector<std::pair<const TRectEntity*, int>> places(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        places[i] = {entries[i], int(i)};
    std::ranges::sort(places);
    std::vector<int> first(entries.size());
    for (size_t i = 0; i < places.size(); ++i) {
        const bool leads = i == 0 || places[i].first != places[i - 1].first;
        first[size_t(places[i].second)] = leads ? places[i].second : first[size_t(places[i - 1].second)];
    }
    return first;
}

} // namespace

std::vector<TRectEntity*> TQTree::ListingOrder(std::span<TRectEntity* const> entries)
{
    const std::vector<int> firstNumber = FirstNumbers(entries);
    LeafLayout layout(entries.size(), [&](int entry) { return entries[size_t(entry)]->GetDoubleRect(); });
    for (size_t entry = 0; entry < entries.size(); ++entry) {
        if (entries[entry])
            layout.Add(firstNumber[entry]);
    }
    std::vector<TRectEntity*> listed;
    listed.reserve(entries.size());
    for (const int entry : layout.Listed())
        listed.push_back(entries[size_t(entry)]);
    return listed;
}

std::vector<int> TQTree::SearchOrder(std::span<const int> added, std::span<const TDoubleRect> rects)
{
    LeafLayout layout(rects.size(), [rects](int entry) { return rects[size_t(entry)]; });
    for (const int entry : added)
        layout.Add(entry);
    return layout.SearchedEverywhere();
}

KIB_PUBLISH(TRectEntityQTree, "E_QTree")
{
    p.Command("NextRectEntity", &Self::SetNextRectEntity);
}

void TRectEntityQTree::AddEntriesOf(const TEntity& entity)
{
    for (TRectEntity* entry : entity.ElementsOf<TRectEntity>())
        Add(entry);
}

Owned<TRectEntityQTree> QTreeOf(const TEntity& entries, const QString& name)
{
    Owned<TRectEntityQTree> tree = New<TRectEntityQTree>();
    tree->SetName(name);
    tree->AddEntriesOf(entries);
    return tree;
}

KIB_PUBLISH(TQTreeWalker, "E_QTree") {}

TRectEntity* TQTreeWalker::GetFirstElementForRectangle(const TQTree* tree, double minX, double minY,
                                                       double maxX, double maxY, double margin)
{
    found_.clear();
    next_ = 0;
    if (tree) {
        const std::vector<TRectEntity*> entries =
            tree->Find(TDoubleRect{minX, minY, maxX, maxY}.Grown(margin));
        found_.assign(entries.begin(), entries.end());
    }
    return GetNextElement();
}

TRectEntity* TQTreeWalker::GetNextElement()
{
    while (next_ < found_.size()) {
        if (TRectEntity* entry = found_[next_++])
            return entry;
    }
    return nullptr;
}

} // namespace kib
