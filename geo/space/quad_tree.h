#pragma once

#include "draw/geometry/rect_entity.h"

#include <memory>
#include <span>

namespace kib {

class TQTree;

/// The entries of one cell of a quad tree. It is one of their owners, so an entry that is freed leaves the
/// tree.
class TQTreeLeaf : public TOwnerEntity {
    KIB_CLASS(TQTreeLeaf, TOwnerEntity)
public:
    TQTree* GetTree() const;
    void HandleMessage(TZarnoMessage& message, bool& handled) override;
    void AddElement(TElement* element) override;
    void InsertElement(int index, TElement* element) override;

    /// Counts what was added, taken out, reordered or divided here, so that rectangles read before can tell
    /// they are out of date. The tree counts the changes of all its leaves.
    int Changes() const { return changes_; }

protected:
    void ElementInserted(int index, TElement& element) override;
    void ElementRemoved(int index, TElement& element) override;
    void ElementsReordered() override;

private:
    void NoteChange();

    int changes_ = 0;
};

/// Finds rectangle entities by place. It needs no extent, as it grows towards whatever is added. Each entry
/// lies in one leaf, chosen by its rectangle at the time; one that has since moved far must be added again.
/// The leaves are the tree's children.
class TQTree : public TOwnerEntity {
    KIB_CLASS(TQTree, TOwnerEntity)
public:
    TQTree();

    using Inherited::Add;
    /// An entry that is there already moves to where it now belongs.
    void Add(TRectEntity* entry);
    /// Frees nothing.
    void Remove(TRectEntity* entry);

    /// The entries whose rectangles meet or touch the window: each once, in an order that depends only on
    /// what was added and removed.
    std::vector<TRectEntity*> Find(const TDoubleRect& window) const;
    /// The same into `found`, which it empties first: one who searches many times keeps one list for all.
    void Find(const TDoubleRect& window, std::vector<TRectEntity*>& found) const;

    /// Whether searches use the entries' rectangles as they were when the tree last saw its leaves change,
    /// which spares reading each entry's geometry. Only for entries that keep still while the tree is used,
    /// or that are added again when they move; a search never sees a move that was not.
    void SetKeepsRectangles(bool keeps) { keepsRectangles_ = keeps; }
    bool KeepsRectangles() const { return keepsRectangles_; }

    bool StoresElements() const override { return false; }

    /// The entries as a new tree that took them one by one, in this order, would list them leaf by leaf, its
    /// leaves in their order: for one who needs that order alone, without the tree and its leaves.
    static std::vector<TRectEntity*> ListingOrder(std::span<TRectEntity* const> entries);
    /// The order in which Find, with a window that holds the whole plane, lists the entries of a new tree
    /// that took them one by one, for one who needs that order alone. The entries are given by number: each
    /// number in `added` is an Add, and an entry added again moves; `rects` holds each entry's rectangle, by
    /// its number, for entries that keep still.
    static std::vector<int> SearchOrder(std::span<const int> added, std::span<const TDoubleRect> rects);

protected:
    ~TQTree() override;

private:
    friend class TQTreeLeaf;
    struct Cell;

    void GrowToHold(const TDoubleRect& bounds);
    void Insert(Cell& start, TRectEntity& entry, const TDoubleRect& bounds);
    void Split(Cell& cell);
    TQTreeLeaf& LeafIn(Ref<TQTreeLeaf>& slot);

    std::unique_ptr<Cell> root_;
    /// Entries that had no valid rectangle. Every search looks at them.
    Ref<TQTreeLeaf> unplaced_;
    bool keepsRectangles_ = false;
    /// Of all leaves, as TQTreeLeaf::Changes.
    quint64 leafChanges_ = 0;
};

class TRectEntityQTree : public TQTree {
    KIB_CLASS(TRectEntityQTree, TQTree)
public:
    void SetNextRectEntity(TRectEntity* entry) { Add(entry); }
    /// Adds those of the elements that are rectangle entities.
    void AddEntriesOf(const TEntity& entity);
};

/// A new tree of that name with the rectangle entities among the elements.
Owned<TRectEntityQTree> QTreeOf(const TEntity& entries, const QString& name);

/// Hands out the answer of a search one element at a time. The tree may change meanwhile; elements that are
/// freed are passed over.
class TQTreeWalker : public TOwnerElement {
    KIB_CLASS(TQTreeWalker, TOwnerElement)
public:
    /// The margin widens the rectangle on every side. Null when there is nothing, or no tree.
    TRectEntity* GetFirstElementForRectangle(const TQTree* tree, double minX, double minY, double maxX,
                                             double maxY, double margin);
    TRectEntity* GetNextElement();

private:
    std::vector<Ref<TRectEntity>> found_;
    size_t next_ = 0;
};

} // namespace kib
