#pragma once

#include "platform/dataset/store/table_store.h"

#include <list>

namespace kib {

/// A table whose rows are all in memory, numbered from 0, with a sorted index for every order in use.
class MemoryTable : public TableStore {
public:
    quint64 Generation() override { return generation_; }
    std::unique_ptr<RowView> View(const RowOrder& order) override;
    void AddIndex(const IndexDef& index) override;

protected:
    /// One more than the highest RowId. Deleted rows leave gaps.
    virtual RowId RowLimit() const = 0;
    virtual bool HasRow(RowId row) const = 0;
    virtual FieldValue Read(RowId row, int column) const = 0;

    /// To be called before a row changes.
    void PrepareUniqueKeys();
    /// Brings the indexes up to date with a row that has just been added, changed or deleted. If that would
    /// break a unique key it throws, with the indexes as they were.
    void Reindex(RowId row);
    /// After all rows have changed.
    void RebuildIndexes();
    /// After the columns have changed, with no view left.
    void DropIndexes();

private:
    class IndexView;

    struct Index {
        RowOrder order;
        std::vector<RowId> rows;
        /// By RowId; nothing for a row that is not in the index.
        std::vector<std::optional<KeyValues>> keys;

        /// Compares as many columns as `key` has.
        int Compare(const KeyValues& rowKey, const KeyValues& key) const;
        int LowerBound(const KeyValues& key) const;
        int UpperBound(const KeyValues& key) const;
        /// Where the row is, or would go, with this key.
        int Place(RowId row, const KeyValues& key) const;
        void Move(RowId row, std::optional<KeyValues> key);
    };

    Index& IndexFor(const RowOrder& order);
    void Build(Index& index) const;
    std::optional<KeyValues> KeyOf(RowId row, const RowOrder& order) const;
    void CheckUniqueKeys(RowId row) const;
    [[noreturn]] void ThrowKeyViolation() const;

    std::list<Index> indexes_;
    std::optional<std::vector<const Index*>> uniqueIndexes_;
    quint64 generation_ = 0;
};

/// Read-only rows that no file holds, such as the result of a query. See Dataset::Open.
class ResultTable : public MemoryTable {
public:
    /// Each row has a value for every column.
    ResultTable(TableSchema schema, std::vector<std::vector<FieldValue>> rows);

protected:
    RowId RowLimit() const override { return RowId(rows_.size()); }
    bool HasRow(RowId) const override { return true; }
    FieldValue Read(RowId row, int column) const override { return rows_[row][column]; }

private:
    std::vector<std::vector<FieldValue>> rows_;
};

} // namespace kib
