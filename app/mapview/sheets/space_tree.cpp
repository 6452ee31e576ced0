/*
 * Files the finer sheets of a sheet in a matrix of columns, so that a point is found by a scan
 * along X and then one along Y. A tree hands a new space to its matrix, the matrix picks or makes
 * a column by the space's centre, and the column places it by height; on the way back each level
 * widens its own rectangle. Lookups take the same path down but read cached extents instead of the
 * children. The caches follow insertions and removals, while a child that is moved or resized
 * needs UpdateRect, called once the spaces themselves are up to date.
 */
#include "app/mapview/sheets/space_tree.h"

#include "kernel/model_file/value_stream.h"
#include "kernel/reflection/publisher.h"

namespace kib {
namespace {

// Both ends are excluded, so a point on the common edge of two neighbours belongs to neither: with
// 0 to 2500 and 2500 to 5000, the value 2500 finds nothing.
bool StrictlyBetween(double low, double value, double high)
{
    return low < value && value < high;
}

/// Rebuilds the rectangle from the children's, which the caller has brought up to date.
void RebuildFrom(TRectEntity& entity)
{
    entity.GetRect()->Reset();
    entity.Update();
}

} // namespace

// A function because TSpaces needs this class for its cache while TSpaceTree is only declared, not
// yet defined, at that point of the header.
const ClassInfo& SpaceTreeClass()
{
    return TSpaceTree::StaticClass();
}

ChildRanges::Range ChildRanges::Of(const TElement& element) const
{
    // A child of another class still takes a place, so that the cache keeps the same indices as
    // the list. Its minimum lies above its maximum, so no value can fall between them.
    if (!element.Class().InheritsFrom(kind_))
        return {1, -1, nullptr};
    auto& child = const_cast<TElement&>(element);
    const TDoubleRect& rect = static_cast<const TRectEntity&>(element).GetRect()->GetDoubleRect();
    return alongX_ ? Range{rect.MinX, rect.MaxX, &child} : Range{rect.MinY, rect.MaxY, &child};
}

void ChildRanges::Inserted(int index, const TElement& element)
{
    ranges_.insert(index, Of(element));
}

void ChildRanges::Refresh(int index, const TElement& element)
{
    if (index >= 0 && index < ranges_.size())
        ranges_[index] = Of(element);
}

void ChildRanges::Rebuild(const TEntity& entity)
{
    ranges_.clear();
    for (const TElement* element : entity.ElementsView())
        ranges_.push_back(Of(*element));
}

TElement* ChildRanges::FirstStrictlyHolding(double value) const
{
    for (const Range& range : ranges_)
        if (StrictlyBetween(range.min, value, range.max))
            return range.child;
    return nullptr;
}

KIB_PUBLISH(TSpaces, "E_sptree")
{
    p.Computed("NoSpaces", &Self::GetNoSpaces).Public();
}

KIB_PUBLISH(TSpaceMatrix, "E_sptree")
{
    p.Computed("NoSpaces", &Self::GetNoSpaces).Public();
}

KIB_PUBLISH(TSpaceTree, "E_sptree")
{
    // The matrix is a child, so a model file brings it back; GetMatrix binds to it.
    p.Property("Matrix", &Self::GetMatrix, &Self::SetMatrix).NotStored();
    p.Computed("NoSpaces", &Self::GetNoSpaces).Public();
    p.Computed("ColumnCount", &Self::GetColumnCount).Public();
    p.Method("FindSpaceByCoord", &Self::FindSpaceByCoord, {"x", "y"});
    p.Method("FindLevelSpace", &Self::FindLevelSpace, {"aLevel", "x", "y"});
    p.Method("GetSpace", &Self::GetSpace, {"aCol", "aRow"});
    p.Method("GetColumn", &Self::GetColumn, {"aIndex"});
    p.Method("UpdateRect", &Self::UpdateRect);
    p.Method("FreeEmptySpaces", &Self::FreeEmptySpaces);
}

// Columns.

void TSpaces::AddSpace(TSpaceTree* space)
{
    if (!space)
        return;
    GetRect()->UpdateByRectangle(space->GetRect());
    const double centreY = space->GetCenterY();
    const std::span<TElement* const> spaces = ElementsView();
    // The space goes before the first one whose southern edge lies above its centre. With southern
    // edges at 0, 2000 and 4000, a centre at 3000 gives index 2.
    const auto before = std::ranges::find_if(spaces, [centreY](const TElement* other) {
        const auto* entity = As<TRectEntity>(other);
        return entity && entity->GetMinY() > centreY;
    });
    if (before == spaces.end())
        AddElement(space);
    else
        InsertElement(static_cast<int>(before - spaces.begin()), space);
}

TSpaceTree* TSpaces::FindSpaceByCoord(double /*x*/, double y) const
{
    // The cast holds because the cache keeps a child pointer only for the class given to it, here
    // TSpaceTree.
    return static_cast<TSpaceTree*>(rows_.FirstStrictlyHolding(y));
}

bool TSpaces::IsIn(TDoubleCoord point) const
{
    return StrictlyBetween(GetMinX(), point.X, GetMaxX());
}

TSpaceTree* TSpaces::GetSpace(int index) const
{
    return index >= 0 && index < Count() ? As<TSpaceTree>(Get(index)) : nullptr;
}

void TSpaces::PutSpace(int index, TSpaceTree* space)
{
    Put(index, space);
}

void TSpaces::UpdateRect()
{
    rows_.Rebuild(*this);
    RebuildFrom(*this);
}

void TSpaces::FreeEmptySpaces()
{
    // From the last to the first, as freeing an element shifts those behind it. A space counts as
    // empty when it has no spaces of its own, whatever plain elements it holds.
    for (int index = GetLastIndex(); index >= 0; --index) {
        if (auto* space = As<TSpaceTree>(Get(index)); space && space->GetNoSpaces())
            FreeElement(space);
    }
}

// The matrix.

void TSpaceMatrix::AddSpace(TSpaceTree* space)
{
    if (!space)
        return;
    TSpaces* column = FindColumnForSpace(space);
    if (!column)
        column = CreateColumnForSpace(space);
    column->AddSpace(space);
    // The column may have grown in X since its range was cached, and lookups would go on using the
    // narrower one.
    columns_.Refresh(IndexOf(column), *column);
    GetRect()->UpdateByRectangle(column->GetRect());
}

TSpaces* TSpaceMatrix::FindColumnByCoord(double x, double /*y*/) const
{
    return static_cast<TSpaces*>(columns_.FirstStrictlyHolding(x));
}

TSpaces* TSpaceMatrix::FindColumnForSpace(const TSpaceTree* space) const
{
    return FindColumnByCoord(space->GetCenterX(), space->GetCenterY());
}

// The rectangle is set before the insertion, since the range cached at that moment is read from
// it. The new column starts as wide as the space.
TSpaces* TSpaceMatrix::CreateColumnForSpace(const TSpaceTree* space)
{
    Owned<TSpaces> column = New<TSpaces>();
    column->SetByDoubleRect(space->GetDoubleRect());
    const double centreX = space->GetCenterX();
    const std::span<TElement* const> columns = ElementsView();
    const auto before = std::ranges::find_if(columns, [centreX](const TElement* other) {
        const auto* entity = As<TRectEntity>(other);
        return entity && entity->GetMinX() > centreX;
    });
    TSpaces* added = column.Get();
    if (before == columns.end())
        AddElement(column);
    else
        InsertElement(static_cast<int>(before - columns.begin()), column);
    return added;
}

TSpaces* TSpaceMatrix::GetColumn(int index) const
{
    return index >= 0 && index < Count() ? As<TSpaces>(Get(index)) : nullptr;
}

void TSpaceMatrix::UpdateRect()
{
    // The columns come first: both the cached ranges and the matrix's own rectangle are taken from
    // theirs.
    for (TElement* column : ElementsView())
        if (auto* spaces = As<TSpaces>(column))
            spaces->UpdateRect();
    columns_.Rebuild(*this);
    RebuildFrom(*this);
}

void TSpaceMatrix::FreeEmptySpaces()
{
    for (int index = GetLastIndex(); index >= 0; --index) {
        auto* column = As<TSpaces>(Get(index));
        if (!column)
            continue;
        column->FreeEmptySpaces();
        if (column->GetNoSpaces())
            FreeElement(column);
    }
}

// An empty matrix and one with only empty columns both answer true; a child that is no column
// counts as empty.
bool TSpaceMatrix::GetNoSpaces() const
{
    return std::ranges::all_of(ElementsView(), [](const TElement* column) {
        const auto* spaces = As<TSpaces>(column);
        return !spaces || spaces->GetNoSpaces();
    });
}

// The tree.

TSpaceMatrix* TSpaceTree::GetMatrix()
{
    if (!FMatrix) {
        // An existing child is looked for before one is made, so that a loaded tree does not get a
        // second matrix.
        FMatrix = FindElementClass<TSpaceMatrix>();
        if (!FMatrix)
            FMatrix = Add<TSpaceMatrix>();
    }
    return FMatrix;
}

void TSpaceTree::SetMatrix(TSpaceMatrix* matrix)
{
    if (matrix != FMatrix)
        ExchangeFieldElement(FMatrix, matrix);
}

void TSpaceTree::AddSpace(TSpaceTree* space)
{
    if (!space)
        return;
    TSpaceMatrix* matrix = GetMatrix();
    matrix->AddSpace(space);
    GetRect()->UpdateByRectangle(matrix->GetRect());
}

void TSpaceTree::FreeEmptySpaces()
{
    // GetNoSpaces is also true without a matrix, so FMatrix is set whenever the call below is
    // reached.
    if (!GetNoSpaces())
        FMatrix->FreeEmptySpaces();
}

TSpaceTree* TSpaceTree::FindSpaceByCoord(double x, double y) const
{
    if (!FMatrix)
        return nullptr;
    const TSpaces* column = FMatrix->FindColumnByCoord(x, y);
    return column ? column->FindSpaceByCoord(x, y) : nullptr;
}

// Level 2 takes the space at the point and then the space within that one; a step that finds none
// ends the loop with null. The start accepts a point on the edge, the steps down do not.
TSpaceTree* TSpaceTree::FindLevelSpace(int level, double x, double y)
{
    TSpaceTree* space = PointIsInside(x, y) ? this : nullptr;
    for (int step = 0; step < level && space; ++step)
        space = space->FindSpaceByCoord(x, y);
    return space;
}

// Inner elements are tried before the tree that holds them, so the deepest match wins. A tree
// without a match lets the search go on to earlier elements, and the starting tree itself is no
// candidate.
TElement* TSpaceTree::FindSpaceOfClass(const ClassInfo& elementClass, double x, double y)
{
    const std::span<TElement* const> elements = ElementsView();
    for (auto element = elements.rbegin(); element != elements.rend(); ++element) {
        // The matrix is an element too, but no TSpaceTree, so the index is passed over here.
        auto* tree = As<TSpaceTree>(*element);
        if (!tree || !tree->PointIsInside(x, y))
            continue;
        if (!tree->NoElements())
            if (TElement* found = tree->FindSpaceOfClass(elementClass, x, y))
                return found;
        if (tree->Class().InheritsFrom(elementClass))
            return tree;
    }
    return nullptr;
}

TSpaceTree* TSpaceTree::GetSpace(int column, int row) const
{
    const TSpaces* spaces = GetColumn(column);
    return spaces ? spaces->GetSpace(row) : nullptr;
}

void TSpaceTree::UpdateRect()
{
    GetRect()->Reset();
    if (!FMatrix)
        return;
    FMatrix->UpdateRect();
    // A matrix without spaces adds nothing, so the rectangle stays as Reset left it.
    if (!FMatrix->GetNoSpaces())
        GetRect()->UpdateByRectangle(FMatrix->GetRect());
}

void TSpaceTree::Loaded()
{
    Inherited::Loaded();
    if (!FMatrix)
        FMatrix = FindElementClass<TSpaceMatrix>();
}

void TSpaceTree::Load(ValueReader& reader, const ElementIndex& index)
{
    Inherited::Load(reader, index);
    TElement* matrix = LoadElement(reader, index);
    // Checked before the static_cast, which would itself accept an element of any class.
    if (matrix && !Is<TSpaceMatrix>(matrix))
        reader.Fail("matice prostorů je " + matrix->ClassName());
    FMatrix = static_cast<TSpaceMatrix*>(matrix);
    // A matrix already among the elements must not be listed twice.
    if (FMatrix && !Contains(FMatrix))
        AddElement(FMatrix);
}

// Writes in the order that Load reads: the inherited data, then the matrix. The field is used
// directly, since GetMatrix would make a matrix just by saving.
void TSpaceTree::Save(ValueWriter& writer)
{
    Inherited::Save(writer);
    SaveElement(FMatrix, writer);
}

} // namespace kib
