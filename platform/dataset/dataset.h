#pragma once

#include "platform/dataset/database.h"
#include "platform/dataset/field.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>

namespace kib {

/// Messages print these numbers.
enum class DatasetState { Inactive = 0, Browse = 1, Edit = 2, Insert = 3, SetKey = 4 };

/// Names a row for as long as its table is open, whatever happens to its key.
using Bookmark = qint64;

/// The editing rules of a dataset. A handler may call the dataset; a `beforePost` that cancels stops the
/// post.
struct DatasetEvents {
    using Handler = std::function<void(Dataset&)>;
    Handler beforeOpen, afterOpen;
    Handler beforeInsert, afterInsert;
    Handler beforeEdit, afterEdit;
    Handler beforePost, afterPost;
    /// After each assignment to a field of an edited row.
    std::function<void(const Field&)> fieldChanged;
};

/// A cursor over one table, the same for Paradox, dBase and SQLite:
///
///     Dataset stands(Database::Paradox(folder), "POROST");
///     stands.Open();
///     const Field area = stands.FieldByName("PLOCHA");
///     for (stands.First(); !stands.Eof(); stands.Next())
///         sum += area.AsFloat();
///
/// It shows the table's rows in one order, perhaps within a range or under a master's row. Any number of
/// datasets may show one table, and each sees at once what another posts. Whatever moves the cursor first
/// posts a pending edit (or cancels it, if no field was set), and those of the details too.
///
/// Posts to a table file reach the disk at Close, Flush or the commit of a Transaction. Posts to SQLite are
/// each a transaction of their own unless one is open, so put one around bulk work. Failures throw
/// TableError.
class Dataset {
public:
    Dataset();
    Dataset(DatabasePtr database, const QString& tableName, const QString& order = {});
    /// The table in a .db or .dbf file.
    explicit Dataset(const QString& filePath);
    Dataset(const Dataset&) = delete;
    Dataset& operator=(const Dataset&) = delete;
    /// Closes. If the table cannot be written the user is told, so call Close where the failure matters.
    virtual ~Dataset();

    // The table. A change takes effect at the next Open.

    void SetTable(DatabasePtr database, const QString& tableName);
    void SetFile(const QString& filePath);
    const DatabasePtr& GetDatabase() const;
    const QString& TableName() const;
    bool ReadOnly() const;
    void SetReadOnly(bool readOnly);
    DatasetEvents& Events();

    /// Does nothing if it is open already.
    void Open();
    /// Opens on rows that no table holds, such as the result of Database::Query.
    void Open(std::shared_ptr<TableStore> rows);
    /// Abandons a pending edit and the range; keeps the order and the master. A failed write closes too: what
    /// was posted stays in the table for another dataset that shows it to write, and goes with the last.
    void Close();
    /// Writes a table file now, unless a transaction is open.
    void Flush();
    bool Active() const { return State() != DatasetState::Inactive; }
    /// Whether another program has changed the table's file since it was opened; see TableStore.
    bool IsOutdated() const;
    DatasetState State() const;
    /// In the state Edit or Insert.
    bool Editing() const;

    // Columns. Names are case-blind. A closed dataset has none.

    const TableSchema& Schema() const;
    int FieldCount() const;
    Field FieldAt(int index);
    /// Throws if there is no such column.
    Field FieldByName(const QString& name);
    /// Answers a handle that tests false if there is no such column.
    Field FindField(const QString& name);
    Field operator[](const QString& name) { return FieldByName(name); }
    /// The current row's values of these columns, each as its field's Value gives it, with one look at the
    /// row for them all: for readers of many columns of each row. `values` has room for one value per column.
    /// Throws if a column is not there.
    void ReadValues(std::span<const int> columns, std::span<FieldValue> values);

    // Moving. Next on the last row stays there and sets Eof; Prior and Bof likewise.

    void First();
    void Last();
    void Next();
    void Prior();
    /// Answers how far it really moved.
    int MoveBy(int distance);
    bool Bof();
    bool Eof();
    bool IsEmpty();
    int RecordCount();
    /// Counts from 1; 0 without a current row.
    int RecNo();
    void SetRecNo(int number);
    /// Nothing without a current row.
    std::optional<Bookmark> GetBookmark();
    /// False, with no move, if the row is gone or out of range.
    bool GotoBookmark(std::optional<Bookmark> bookmark);

    // Editing.

    /// The new row takes the master's link values. Its place follows from the order; without one it goes
    /// last.
    void Insert();
    void Append() { Insert(); }
    /// Inserts if there is no row.
    void Edit();
    /// The cursor follows the row, unless the row has left the range. After a failure, such as a
    /// KeyViolationError, the row is still being edited.
    void Post();
    void PostIfEditing();
    void Cancel();
    /// The next row becomes current, or the last one.
    void Delete();
    /// Deletes all rows of the table, whatever the range.
    void EmptyTable();
    /// As Database::AddColumns. The dataset is closed and opened again if a column is missing.
    void AddColumns(const std::vector<FieldDef>& columns);

    // Order. Rows that tie follow the primary key, which is also the order when none is set.

    /// Orders by a field list such as "VAZBA;ID". Drops the range and stays on the row.
    void SetOrder(const QString& fields, const QString& descendingFields = {});
    /// Orders by one of Schema().indexes; the empty name means the primary key.
    void SetIndexName(const QString& name);
    /// The columns that keys and ranges refer to: those of the order, then the rest of the primary key.
    QStringList OrderFields() const;
    void AddIndex(const IndexDef& index);

    // Searching. A key may be partial: it gives the leading columns of the order. See CompareValues.

    /// Goes to the first row with this key; false, with no move, if there is none.
    bool FindKey(const KeyValues& key);
    /// Goes to the first row at or after the key, else to the last row.
    void FindNearest(const KeyValues& key);
    /// Goes to the first row whose field reads as this text; false, with no move, if there is none. The
    /// column need not be in the order: a hash of it is kept until the rows change.
    bool Locate(const Field& field, const QString& text,
                Qt::CaseSensitivity sensitivity = Qt::CaseInsensitive);

    /// Shows the rows from one key to another, both included, and goes to the first. In a detail the range
    /// stands in for the link until the master moves.
    void SetRange(const KeyValues& from, const KeyValues& to);
    void SetRange(const KeyValues& key) { SetRange(key, key); }
    /// Goes to the first row of all.
    void CancelRange();

    // The same through the fields: after SetKey, EditKey (which keeps the last key), SetRangeStart or
    // SetRangeEnd, assignments to the order's fields make up the key, as far as the last one assigned.

    void SetKey();
    void EditKey();
    bool GotoKey();
    void GotoNearest();
    void SetRangeStart();
    void SetRangeEnd();
    void ApplyRange();

    /// Makes this a detail: it shows the rows whose leading order columns equal these fields of the master's
    /// current row, and all rows while the master is closed. Null removes the link.
    void SetMaster(Dataset* master, const QString& masterFields = {});

private:
    friend class Field;
    class Cursor;

    FieldValue ValueAt(int column);
    void SetValueAt(int column, const FieldValue& value);

    std::unique_ptr<Cursor> cursor_;
};

} // namespace kib
