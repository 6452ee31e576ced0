#pragma once

#include "platform/dataset/sql/key_condition.h"
#include "platform/dataset/sql/sqlite_table.h"

namespace kib {

/// Searches by WHERE clauses. It holds one row's values and, once the cursor steps or counts, the range's
/// rowids.
class SqliteTable::QueryView : public RowView {
public:
    QueryView(SqliteTable& table, RowOrder order);
    ~QueryView() override;

    void SetRange(KeyRange range) override;
    std::optional<RowId> First() override;
    std::optional<RowId> Seek(const KeyValues& key) override;
    bool Contains(RowId row) override;
    FieldValue Read(RowId row, int column) override;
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
    std::optional<RowId> FirstWhere(const KeyCondition& condition);
    SqliteStatement& Select(const KeyCondition& condition, const char* tail);
    void ProvideIndex();

    SqliteTable& table_;
    RowOrder order_;
    QString orderSql_;
    bool indexProvided_ = false;
    bool ranged_ = false;
    KeyCondition range_;
    /// The list of the whole table outlasts ranges, so that cancelling one costs nothing.
    RowList allRows_;
    RowList rangeRows_;

    std::vector<FieldValue> values_;
    /// The row and the generation that `values_` belong to.
    std::optional<std::pair<RowId, quint64>> valuesOf_;
};

} // namespace kib
