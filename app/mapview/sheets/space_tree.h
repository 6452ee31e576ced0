#pragma once

#include "draw/geometry/rect_entity.h"

#include <QVarLengthArray>

namespace kib {

class TSpaceTree;

const ClassInfo& SpaceTreeClass();

/// The extents of an entity's children of one class along one axis, in the order of its list, so that a scan
/// reads them without visiting each child. Like any rectangle, it follows changes of the children when told
/// by UpdateRect. A child of another class holds nothing.
class ChildRanges {
public:
    ChildRanges(const ClassInfo& kind, bool alongX) : kind_(kind), alongX_(alongX) {}

    struct Range {
        double min;
        double max;
        /// Null for a child of another class.
        TElement* child;
    };

    void Inserted(int index, const TElement& element);
    void Removed(int index) { ranges_.remove(index); }
    void Refresh(int index, const TElement& element);
    void Rebuild(const TEntity& entity);
    /// The child of the first range that holds the value strictly inside, or null.
    TElement* FirstStrictlyHolding(double value) const;

private:
    Range Of(const TElement& element) const;

    const ClassInfo& kind_;
    const bool alongX_;
    /// A sheet's finer sheets lie in a few columns of a few rows each, so their ranges are read from the
    /// entity itself, without a further step through memory.
    QVarLengthArray<Range, 5> ranges_;
};

/// One column of a space tree: spaces whose centres fell in its X range, from south to north.
class TSpaces : public TRectEntity {
    KIB_CLASS(TSpaces, TRectEntity)

public:
    virtual void AddSpace(TSpaceTree* space);
    /// The first space in order that holds the point strictly inside.
    TSpaceTree* FindSpaceByCoord(double x, double y) const;
    /// Whether x lies strictly inside the column's X range.
    bool IsIn(TDoubleCoord point) const;
    /// Null outside the list.
    TSpaceTree* GetSpace(int index) const;
    void PutSpace(int index, TSpaceTree* space);
    void UpdateRect();
    void FreeEmptySpaces();
    bool GetNoSpaces() const { return NoElements(); }
    void Loaded() override { rows_.Rebuild(*this); }

protected:
    void ElementInserted(int index, TElement& element) override { rows_.Inserted(index, element); }
    void ElementRemoved(int index, TElement&) override { rows_.Removed(index); }
    void ElementsReordered() override { rows_.Rebuild(*this); }

private:
    ChildRanges rows_{SpaceTreeClass(), false};
};

/// The columns of a space tree, from west to east.
class TSpaceMatrix : public TRectEntity {
    KIB_CLASS(TSpaceMatrix, TRectEntity)

public:
    virtual void AddSpace(TSpaceTree* space);
    /// The first column in order whose X range holds x strictly inside.
    TSpaces* FindColumnByCoord(double x, double y) const;
    TSpaces* FindColumnForSpace(const TSpaceTree* space) const;
    TSpaces* CreateColumnForSpace(const TSpaceTree* space);
    /// Null outside the list.
    TSpaces* GetColumn(int index) const;
    void PutColumn(int index, TSpaces* column) { Put(index, column); }
    void UpdateRect();
    void FreeEmptySpaces();
    bool GetNoSpaces() const;
    void Loaded() override { columns_.Rebuild(*this); }

protected:
    void ElementInserted(int index, TElement& element) override { columns_.Inserted(index, element); }
    void ElementRemoved(int index, TElement&) override { columns_.Removed(index); }
    void ElementsReordered() override { columns_.Rebuild(*this); }

private:
    ChildRanges columns_{TSpaces::StaticClass(), true};
};

/// A rectangle that holds child rectangles ("spaces") in a grid index of columns, so that the space holding
/// a point is found by one scan of the columns and one of a column. Every sheet system is one: its sheets
/// are space trees of their finer sheets.
///
/// Only the spaces added by AddSpace are in the index; the tree's plain elements are not.
class TSpaceTree : public TRectEntity {
    KIB_CLASS(TSpaceTree, TRectEntity)

public:
    /// Made on first use, also binding to the one that a model file brings.
    TSpaceMatrix* GetMatrix();
    void SetMatrix(TSpaceMatrix* matrix);
    bool HasMatrix() const { return FMatrix != nullptr; }
    bool GetNoSpaces() const { return !FMatrix || FMatrix->GetNoSpaces(); }
    int GetColumnCount() const { return FMatrix ? FMatrix->Count() : 0; }

    virtual void AddSpace(TSpaceTree* space);
    virtual void FreeEmptySpaces();

    /// The space that holds the point strictly inside, or null: a point on an edge is in no space.
    TSpaceTree* FindSpaceByCoord(double x, double y) const;
    /// Level 0 is the tree itself, when the point lies in it (edges count); each further level descends
    /// one space tree.
    TSpaceTree* FindLevelSpace(int level, double x, double y);
    /// Searches the plain elements, the last first, and inside them; the index is not searched.
    TElement* FindSpaceOfClass(const ClassInfo& elementClass, double x, double y);
    TSpaces* GetColumn(int index) const { return FMatrix ? FMatrix->GetColumn(index) : nullptr; }
    TSpaceTree* GetSpace(int column, int row) const;
    /// Rebuilt from the spaces; a tree without spaces keeps an empty rectangle.
    void UpdateRect();

    /// The spaces of every column, from west to east and from south to north.
    template <class Visit>
    void ForEachSpace(Visit visit) const
    {
        if (!FMatrix)
            return;
        for (TElement* column : FMatrix->Elements()) {
            if (auto* spaces = As<TSpaces>(column))
                for (TElement* space : spaces->Elements())
                    if (auto* tree = As<TSpaceTree>(space))
                        visit(*tree);
        }
    }

    /// Binds the matrix that the model file has brought.
    void Loaded() override;
    void Load(ValueReader& reader, const ElementIndex& index) override;
    void Save(ValueWriter& writer) override;

private:
    Ref<TSpaceMatrix> FMatrix;
};

} // namespace kib
