#pragma once

#include "draw/geometry/rect_entity.h"

#include <memory>

namespace kib {

class TQTree;

/// The entries of one cell of a quad tree. It is one of their owners, so an entry that is freed leaves the
/// tree.
class TQTreeLeaf : public TOwnerEntity {
    KIB_CLASS(TQTreeLeaf, TOwnerEntity)
public:
    TQTree* GetTree() const;
    void HandleMessage(TZarnoMessage& message, bool& handled) override;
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

    bool StoresElements() const override { return false; }

protected:
    ~TQTree() override;

private:
    struct Cell;

    void GrowToHold(const TDoubleRect& bounds);
    void Insert(Cell& start, TRectEntity& entry);
    void Split(Cell& cell);
    TQTreeLeaf& LeafIn(Ref<TQTreeLeaf>& slot);

    std::unique_ptr<Cell> root_;
    /// Entries that had no valid rectangle. Every search looks at them.
    Ref<TQTreeLeaf> unplaced_;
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
