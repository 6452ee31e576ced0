#pragma once

#include "platform/dataset/field_value.h"
#include "platform/dataset/table_schema.h"

#include <memory>
#include <optional>
#include <span>
#include <string>

namespace kib {

using RowId = qint64;

struct OrderColumn {
    int column = 0;
    bool descending = false;

    bool operator==(const OrderColumn&) const = default;
};

/// Rows that tie in all columns follow their RowId.
using RowOrder = std::vector<OrderColumn>;

/// Throws if the table lacks a column.
RowOrder ParseOrder(const TableSchema& schema, const QString& fields, const QString& descendingFields = {});
/// The position of a column; throws if the table lacks it.
int RequireColumn(const TableSchema& schema, const QString& column);

/// Both ends are included, and each compares only as many columns as it has. An empty end is open.
struct KeyRange {
    KeyValues from;
    KeyValues to;

    bool IsOpen() const { return from.empty() && to.empty(); }
};

/// New values for some columns of a row.
struct RowChanges {
    std::vector<FieldValue> values;
    /// A character for each column, not zero where it has a new value. It also serves as a key of caches.
    std::string assigned;

    void Reset(size_t columnCount);
    void Set(int column, FieldValue value);
    bool Has(int column) const { return assigned[column] != 0; }
};

/// The rows of a table within a range, in one order. It follows the changes of the table.
class RowView {
public:
    virtual ~RowView() = default;

    virtual void SetRange(KeyRange range) = 0;
    virtual std::optional<RowId> First() = 0;
    /// The first row at or after a key, which may be partial.
    virtual std::optional<RowId> Seek(const KeyValues& key) = 0;
    virtual bool Contains(RowId row) = 0;
    virtual FieldValue Read(RowId row, int column) = 0;
    /// The values of several columns of a row, as Read gives each.
    virtual void ReadRow(RowId row, std::span<const int> columns, std::span<FieldValue> values)
    {
        for (size_t i = 0; i < columns.size(); ++i)
            values[i] = Read(row, columns[i]);
    }

    // These may have to list all rows of the range.
    virtual int Count() = 0;
    virtual RowId At(int position) = 0;
    /// -1 if the row is not in the view. It is quickest if the row is at the hinted position.
    virtual int PositionOf(RowId row, int hint) = 0;
};

/// An open cursor, as its table sees it.
class StoreUser {
public:
    /// A transaction was rolled back, perhaps with a change of the table's columns.
    virtual void RolledBack(bool columnsChanged) = 0;

protected:
    ~StoreUser() = default;
};

/// The rows of one table, shared by its cursors. Values arrive here already converted to their column's type.
/// The operations that change something throw unless a store overrides them.
class TableStore {
public:
    virtual ~TableStore() = default;

    const TableSchema& Schema() const { return schema_; }
    /// Grows with every change of the rows.
    virtual quint64 Generation() = 0;
    /// Whether another program has changed the rows on disk since they were read. A file does not follow
    /// them by itself; a database does.
    virtual bool IsOutdated() const { return false; }
    /// The view must not outlive the store.
    virtual std::unique_ptr<RowView> View(const RowOrder& order) = 0;
    virtual void AddIndex(const IndexDef& index) = 0;

    /// Throws now if a change could not be kept later.
    virtual void PrepareChange();
    virtual RowId Insert(const RowChanges& changes);
    /// Answers what the row is called afterwards.
    virtual RowId Update(RowId row, const RowChanges& changes);
    virtual void Delete(RowId row);
    virtual void Empty();
    virtual void Flush() {}

    virtual void AddColumns(const std::vector<FieldDef>& columns);
    virtual void WidenColumn(int column, int size);
    virtual void DropColumn(int column);

    void Attach(StoreUser& user) { users_.push_back(&user); }
    void Detach(StoreUser& user) { std::erase(users_, &user); }
    /// Throws if a cursor is open on the table.
    void RequireUnused() const;

protected:
    void NotifyRolledBack(bool columnsChanged);
    [[noreturn]] void ThrowReadOnly() const;

    TableSchema schema_;

private:
    std::vector<StoreUser*> users_;
};

} // namespace kib
