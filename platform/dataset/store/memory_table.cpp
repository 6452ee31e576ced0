/*
 * Keeps a list of RowIds sorted by key for each row order asked for, and answers views from it by
 * binary search. IndexFor builds an index on first use and shares it with later views of the same
 * order. A change takes three steps: PrepareUniqueKeys, the change to the row itself, then
 * Reindex. Updates raise the generation number, which tells views that their bounds are out of
 * date.
 */
#include "platform/dataset/store/memory_table.h"

#include "platform/dataset/table_error.h"

namespace kib {

// Refers to the table and to one index. Indexes live in a std::list, so adding others does not
// move this one, but DropIndexes would leave the view dangling.
class MemoryTable::IndexView : public RowView {
public:
    IndexView(MemoryTable& table, const Index& index) : table_(table), index_(index) {}

    void SetRange(KeyRange range) override
    {
        range_ = std::move(range);
        boundsGeneration_.reset();
    }

    std::optional<RowId> First() override { return Seek({}); }

    std::optional<RowId> Seek(const KeyValues& key) override
    {
        FindBounds();
        const int place = std::max(begin_, index_.LowerBound(key));
        return place < end_ ? std::optional(index_.rows[place]) : std::nullopt;
    }

    // Tests the stored key, not its position, so no bounds are needed. Both ends belong to the
    // range, and an empty end leaves that side open.
    bool Contains(RowId row) override
    {
        if (row < 0 || row >= RowId(index_.keys.size()) || !index_.keys[row])
            return false;
        const KeyValues& key = *index_.keys[row];
        return index_.Compare(key, range_.from) >= 0 && index_.Compare(key, range_.to) <= 0;
    }

    FieldValue Read(RowId row, int column) override
    {
        return row < table_.RowLimit() && table_.HasRow(row) ? table_.Read(row, column) : FieldValue();
    }

    int Count() override
    {
        FindBounds();
        return end_ - begin_;
    }

    RowId At(int position) override
    {
        FindBounds();
        return index_.rows[begin_ + position];
    }

    int PositionOf(RowId row, int hint) override
    {
        if (hint >= 0 && hint < Count() && At(hint) == row)
            return hint;
        FindBounds();
        return Contains(row) ? index_.Place(row, *index_.keys[row]) - begin_ : -1;
    }

private:
    void FindBounds()
    {
        if (boundsGeneration_ == table_.generation_)
            return;
        boundsGeneration_ = table_.generation_;
        begin_ = index_.LowerBound(range_.from);
        // In a reversed range, say from 9 to 3 in ascending order, the upper bound lies before the
        // lower one; max makes that an empty range, not a negative count.
        end_ = std::max(begin_, index_.UpperBound(range_.to));
    }

    MemoryTable& table_;
    const Index& index_;
    KeyRange range_;
    std::optional<quint64> boundsGeneration_;
    int begin_ = 0;
    int end_ = 0;
};

// Compares a prefix: the row key (5, "b") equals the key (5). A descending column turns the sign,
// so 9 comes before 3. The key must not have more values than the order has columns.
int MemoryTable::Index::Compare(const KeyValues& rowKey, const KeyValues& key) const
{
    for (size_t i = 0; i < key.size(); ++i) {
        if (const int result = CompareValues(rowKey[i], key[i]))
            return order[i].descending ? -result : result;
    }
    return 0;
}

int MemoryTable::Index::LowerBound(const KeyValues& key) const
{
    const auto before = [&](RowId row) { return Compare(*keys[row], key) < 0; };
    return int(std::ranges::partition_point(rows, before) - rows.begin());
}

int MemoryTable::Index::UpperBound(const KeyValues& key) const
{
    const auto notAfter = [&](RowId row) { return Compare(*keys[row], key) <= 0; };
    return int(std::ranges::partition_point(rows, notAfter) - rows.begin());
}

// Equal keys are ordered by RowId, which gives a row exactly one place; Move relies on this to
// erase the right entry.
int MemoryTable::Index::Place(RowId row, const KeyValues& key) const
{
    const auto before = [&](RowId other) {
        const int result = Compare(*keys[other], key);
        return result != 0 ? result < 0 : other < row;
    };
    return int(std::ranges::partition_point(rows, before) - rows.begin());
}

void MemoryTable::Index::Move(RowId row, std::optional<KeyValues> key)
{
    if (row >= RowId(keys.size()))
        keys.resize(row + 1);
    if (keys[row] == key)
        return;
    // The old entry must go while keys[row] still holds the old key, as Place searches by it.
    if (keys[row])
        rows.erase(rows.begin() + Place(row, *keys[row]));
    if (key)
        rows.insert(rows.begin() + Place(row, *key), row);
    keys[row] = std::move(key);
}

std::unique_ptr<RowView> MemoryTable::View(const RowOrder& order)
{
    return std::make_unique<IndexView>(*this, IndexFor(order));
}

void MemoryTable::AddIndex(const IndexDef& def)
{
    const RowOrder order = ParseOrder(schema_, def.fields, def.descendingFields);
    if (def.unique) {
        const Index& index = IndexFor(order);
        const auto same = [&](RowId a, RowId b) {
            return index.Compare(*index.keys[a], *index.keys[b]) == 0;
        };
        // Equal keys are neighbours in a sorted index. The check comes before the schema changes,
        // so a violation leaves the definitions as they were.
        if (std::ranges::adjacent_find(index.rows, same) != index.rows.end())
            ThrowKeyViolation();
    }
    std::erase_if(schema_.indexes, [&](const IndexDef& other) {
        return !def.name.isEmpty() && other.name.compare(def.name, Qt::CaseInsensitive) == 0;
    });
    schema_.indexes.push_back(def);
    uniqueIndexes_.reset();
}

void MemoryTable::Reindex(RowId row)
{
    // The unique keys are checked before the first index is moved. On a throw the row itself has
    // already changed, and undoing that is the caller's part.
    if (HasRow(row))
        CheckUniqueKeys(row);
    for (Index& index : indexes_)
        index.Move(row, KeyOf(row, index.order));
    ++generation_;
}

void MemoryTable::RebuildIndexes()
{
    for (Index& index : indexes_)
        Build(index);
    ++generation_;
}

void MemoryTable::DropIndexes()
{
    indexes_.clear();
    // These are pointers into indexes_, so both must be cleared together.
    uniqueIndexes_.reset();
    ++generation_;
}

MemoryTable::Index& MemoryTable::IndexFor(const RowOrder& order)
{
    const auto found = std::ranges::find(indexes_, order, &Index::order);
    if (found != indexes_.end())
        return *found;
    Index index{order, {}, {}};
    Build(index);
    return indexes_.emplace_back(std::move(index));
}

void MemoryTable::Build(Index& index) const
{
    index.rows.clear();
    index.keys.clear();
    for (RowId row = 0; row < RowLimit(); ++row) {
        // Gaps get an entry in keys too, so that a RowId can index it. Rows go in by rising RowId
        // and the sort is stable, so equal keys stand in the order that Place expects.
        if (index.keys.emplace_back(KeyOf(row, index.order)))
            index.rows.push_back(row);
    }
    std::ranges::stable_sort(
        index.rows, [&](RowId a, RowId b) { return index.Compare(*index.keys[a], *index.keys[b]) < 0; });
}

std::optional<KeyValues> MemoryTable::KeyOf(RowId row, const RowOrder& order) const
{
    if (!HasRow(row))
        return std::nullopt;
    KeyValues key;
    key.reserve(order.size());
    for (const OrderColumn& part : order)
        key.push_back(Read(row, part.column));
    return key;
}

// An index first built after the change would already hold the new key, and a failed Reindex would
// leave it there.
void MemoryTable::PrepareUniqueKeys()
{
    if (uniqueIndexes_)
        return;
    uniqueIndexes_.emplace();
    if (!schema_.key.isEmpty())
        uniqueIndexes_->push_back(&IndexFor(ParseOrder(schema_, schema_.key)));
    for (const IndexDef& def : schema_.indexes) {
        if (def.unique)
            uniqueIndexes_->push_back(&IndexFor(ParseOrder(schema_, def.fields, def.descendingFields)));
    }
}

void MemoryTable::CheckUniqueKeys(RowId row) const
{
    for (const Index* index : uniqueIndexes_.value()) {
        const KeyValues key = *KeyOf(row, index->order);
        const int end = index->UpperBound(key);
        for (int place = index->LowerBound(key); place < end; ++place) {
            // The row's own old entry may have the same key and is no violation.
            if (index->rows[place] != row)
                ThrowKeyViolation();
        }
    }
}

void MemoryTable::ThrowKeyViolation() const
{
    throw KeyViolationError("Porušení klíče v tabulce " + schema_.name + ".");
}

ResultTable::ResultTable(TableSchema schema, std::vector<std::vector<FieldValue>> rows)
    : rows_(std::move(rows))
{
    // schema_ belongs to a base class, so it cannot stand in the initializer list.
    schema_ = std::move(schema);
}

} // namespace kib
