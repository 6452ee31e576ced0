#pragma once

#include "platform/dataset/dataset.h"
#include "platform/dataset/store/table_store.h"

#include <QHash>

#include <map>

namespace kib {

/// The state of a Dataset, and the rules that keep its place, its edit and its details consistent.
///
/// A move only marks what has to be found again, in this cursor and in its details; Sync finds it when a row
/// is next needed. So a master that walks its table costs nothing in the details that nobody reads.
class Dataset::Cursor final : public StoreUser {
public:
    explicit Cursor(Dataset& owner) : owner_(owner) {}

    void Open(std::shared_ptr<TableStore> rows);
    /// Closes without writing anything.
    void Release();
    void RequireOpen() const;
    void RequireWritable();
    void RolledBack(bool columnsChanged) override;

    /// Makes `row` valid, and answers the view that it lies in.
    RowView& Sync();
    /// Posts or cancels the edits of the details and its own, and syncs.
    RowView& Browse();
    /// -1 without a current row.
    int Position();
    void MoveTo(std::optional<RowId> target, int position);
    /// Goes to the row at this position or the nearest one.
    void MoveToPosition(int position);
    /// Shows this range, or without one the master's rows or all, from the first row on.
    void ShowRange(std::optional<KeyRange> range);
    void ApplyOrder(const QString& fields, const QString& descendingFields);
    KeyValues ToKey(KeyValues values) const;
    std::optional<RowId> Locate(int column, const QString& text, Qt::CaseSensitivity sensitivity);

    FieldValue RowValue(int column);
    /// RowValue of each column, with one sync.
    void RowValues(std::span<const int> columns, std::span<FieldValue> values);
    void SetValue(int column, const FieldValue& value);
    void StartEdit(DatasetState editState);
    void Post();
    void Cancel();
    void StartKey(KeyValues& key, bool keepValues);
    void Fire(const DatasetEvents::Handler& handler);
    bool Editing() const { return state == DatasetState::Edit || state == DatasetState::Insert; }

    void SetMaster(Cursor* master, const QString& masterFields);
    void ReleaseDetails();

    DatabasePtr database;
    QString tableName;
    QString orderFields;
    QString descendingFields;
    bool readOnly = false;
    DatasetEvents events;

    std::shared_ptr<TableStore> store;
    QHash<QString, int> columnsByName;
    RowOrder order;
    DatasetState state = DatasetState::Inactive;
    std::optional<RowId> row;
    bool bof = true;
    bool eof = true;

    KeyValues searchKey;
    KeyRange rangeKeys;
    /// Which of these the fields stand for in the state SetKey.
    KeyValues* editedKey = nullptr;

private:
    void FinishEdit();
    void FinishDetailEdits();
    void Rewind();
    void RewindDetails();
    /// The values that the master's row gives the leading columns of the order.
    KeyValues LinkKey();
    bool IsLinkColumn(int column) const;
    void SetKeyValue(int column, const FieldValue& value);

    Dataset& owner_;
    std::unique_ptr<RowView> view_;
    std::optional<KeyRange> range_;
    bool rewound_ = false;
    quint64 generation_ = 0;
    /// Where the current row was last seen.
    int position_ = 0;

    RowChanges changes_;
    bool modified_ = false;

    Cursor* master_ = nullptr;
    QStringList masterFields_;
    std::vector<Cursor*> details_;

    /// For a column and a case sensitivity, the first row with each text.
    std::map<std::pair<int, Qt::CaseSensitivity>, QHash<QString, RowId>> textIndexes_;
};

} // namespace kib
