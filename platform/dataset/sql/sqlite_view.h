#pragma once

#include "platform/dataset/sql/key_condition.h"
#include "platform/dataset/sql/sqlite_table.h"

namespace kib {

/// Searches by WHERE clauses. It holds one row's values and, once the cursor steps or counts, the range's
/// rowids. Within a transaction, a range of no more than a few thousand rows also keeps the values of its
/// rows, read in the same query, until the table next changes or the transaction ends: all its columns, or
/// once the view has been read, just the columns that were asked for. A column that a range did not keep is
/// asked for, the range is listed again with it.
class SqliteTable::QueryView : public RowView {
public:
    QueryView(SqliteTable& table, RowOrder order);
    ~QueryView() override;

    void SetRange(KeyRange range) override;
    std::optional<RowId> First() override;
    std::optional<RowId> Seek(const KeyValues& key) override;
    bool Contains(RowId row) override;
    FieldValue Read(RowId row, int column) override;
    void ReadRow(RowId row, std::span<const int> columns, std::span<FieldValue> values) override;
    int Count() override { return int(Rows().size()); }
    RowId At(int position) override { return Rows()[position]; }
    int PositionOf(RowId row, int hint) override;

    // The table tells its views what has changed.
    void ForgetRows();
    void RowUpdated(const RowChanges& changes);
    void RowDeleted(RowId row);

private:
    using RowList = std::optional<std::vector<RowId>>;

    const std::vector<RowId>& Rows();
    void ListRange();
    void ForgetRangeRows();
    std::optional<RowId> FirstWhere(const KeyCondition& condition);
    SqliteStatement& Select(const KeyCondition& condition, const char* tail);
    void ProvideIndex();
    /// Fills `values` with the row's columns from `first` on.
    void ReadColumns(SqliteStatement& statement, int first, FieldValue* values) const;
    quint64 OpenTransaction() const { return table_.Connection().OpenTransaction(); }

    /// A column of a kept row as the query gave it. A cursor reads only some of a row's columns, so a text
    /// or blob stays in UTF-8 in rangeBytes_ until it is read.
    struct Kept {
        SqliteStatement::Kind kind = SqliteStatement::Kind::Null;
        /// A text's or blob's length in bytes; -1 where SQLite gave no bytes at all.
        qint32 size = 0;
        /// The integer, the bits of the real, or where the bytes start in rangeBytes_.
        qint64 payload = 0;
    };
    /// Appends the row's columns from `first` on to the kept ones.
    void KeepColumns(SqliteStatement& statement, int first);
    /// The value of a kept column, as ReadColumns gives it.
    FieldValue Unpack(const Kept& kept, int column) const;
    /// The values of the range's row, if the list of the range still holds them, in the order of
    /// keptColumns_.
    const Kept* KeptValues(RowId row);
    /// Notes that a reader wants the column.
    void Ask(int column)
    {
        if (size_t(column) >= asked_.size() || !asked_[size_t(column)])
            AskFirst(column);
    }
    void AskFirst(int column);
    bool IsKept(int column) const
    {
        return size_t(column) < keptSlot_.size() && keptSlot_[size_t(column)] >= 0;
    }
    /// The columns of the query that lists a range, and which of them it keeps.
    QString KeptColumnsSql();

    SqliteTable& table_;
    RowOrder order_;
    QString orderSql_;
    bool indexProvided_ = false;
    bool ranged_ = false;
    KeyCondition range_;
    /// The list of the whole table outlasts ranges, so that cancelling one costs nothing.
    RowList allRows_;
    RowList rangeRows_;
    /// The columns of each row of rangeRows_, one row after another, the bytes of their texts and blobs,
    /// and the generation and transaction they belong to.
    std::vector<Kept> rangeValues_;
    std::vector<char> rangeBytes_;
    std::optional<std::pair<quint64, quint64>> rangeValuesOf_;
    /// The columns that have been read through the view, by the table's columns; empty before any was read.
    std::vector<char> asked_;
    bool askedChanged_ = true;
    QString keptColumnsSql_;
    /// The columns that the range's rows keep, and where each of the table's columns stands among them, or
    /// -1.
    std::vector<int> keptColumns_;
    std::vector<int> keptSlot_;
    /// Where in rangeRows_ the last row was read.
    size_t lastKept_ = 0;

    std::vector<FieldValue> values_;
    /// The row and the generation that `values_` belong to.
    std::optional<std::pair<RowId, quint64>> valuesOf_;
};

} // namespace kib
