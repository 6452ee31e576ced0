/*
 * Forwards the public interface to a Cursor, which holds the state: the store, the order, the
 * current row and the pending edit. Operations that move or change rows usually call Browse first,
 * which settles pending edits here and in the details, and then place the cursor with MoveTo or
 * MoveToPosition. Reads go through Sync, which finds the current row again if something has marked
 * it stale. In the state SetKey the fields stand for parts of a search or range key instead of a
 * row.
 */
#include "platform/dataset/dataset.h"

#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/dataset/cursor.h"

#include <QScopeGuard>

namespace kib {

Dataset::Dataset() : cursor_(std::make_unique<Cursor>(*this)) {}

Dataset::Dataset(DatabasePtr database, const QString& tableName, const QString& order) : Dataset()
{
    SetTable(std::move(database), tableName);
    cursor_->orderFields = order;
}

Dataset::Dataset(const QString& filePath) : Dataset()
{
    SetFile(filePath);
}

// An exception must not leave a destructor, so an Error from Close is shown instead. The links go
// last: master and detail cursors hold plain pointers to each other, and one left behind would
// dangle once this cursor is destroyed.
Dataset::~Dataset()
{
    try {
        Close();
    } catch (const Error& error) {
        ShowError(error.Text());
    }
    cursor_->ReleaseDetails();
    cursor_->SetMaster(nullptr, {});
}

void Dataset::SetTable(DatabasePtr database, const QString& tableName)
{
    cursor_->database = std::move(database);
    cursor_->tableName = tableName;
}

void Dataset::SetFile(const QString& filePath)
{
    SetTable(Database::Paradox(ExtractFileDir(filePath)), ExtractFileName(filePath));
}

const DatabasePtr& Dataset::GetDatabase() const
{
    return cursor_->database;
}

const QString& Dataset::TableName() const
{
    return cursor_->tableName;
}

bool Dataset::ReadOnly() const
{
    return cursor_->readOnly;
}

void Dataset::SetReadOnly(bool readOnly)
{
    cursor_->readOnly = readOnly;
}

DatasetEvents& Dataset::Events()
{
    return cursor_->events;
}

void Dataset::Open()
{
    if (Active())
        return;
    // Fired before the database is checked, so a handler may still choose the table with SetTable.
    cursor_->Fire(cursor_->events.beforeOpen);
    if (!cursor_->database)
        throw TableError("Není určeno, kterou tabulku otevřít.");
    Open(cursor_->database->OpenStore(cursor_->tableName));
}

void Dataset::Open(std::shared_ptr<TableStore> rows)
{
    // Tested before Close, so a null result leaves a dataset that is already open as it was. This
    // overload fires afterOpen but not beforeOpen.
    if (!rows)
        throw TableError("Příkaz nevrací žádné řádky.");
    Close();
    cursor_->Open(std::move(rows));
    cursor_->Fire(cursor_->events.afterOpen);
}

void Dataset::Close()
{
    if (!Active())
        return;
    // The guard releases the cursor even when Flush throws, so the dataset ends up closed and the
    // error still reaches the caller.
    const auto release = qScopeGuard([this] { cursor_->Release(); });
    Flush();
}

void Dataset::Flush()
{
    if (cursor_->store)
        cursor_->store->Flush();
}

DatasetState Dataset::State() const
{
    return cursor_->state;
}

bool Dataset::Editing() const
{
    return cursor_->Editing();
}

const TableSchema& Dataset::Schema() const
{
    // Static because a reference is returned. Its lack of columns is what makes FieldCount 0 and
    // each index invalid while the dataset is closed.
    static const TableSchema closed;
    return cursor_->store ? cursor_->store->Schema() : closed;
}

int Dataset::FieldCount() const
{
    return int(Schema().columns.size());
}

Field Dataset::FieldAt(int index)
{
    if (index < 0 || index >= FieldCount())
        throw TableError("Tabulka " + TableName() + " nemá pole číslo " + QString::number(index) + ".");
    return {*this, index};
}

Field Dataset::FieldByName(const QString& name)
{
    cursor_->RequireOpen();
    const Field field = FindField(name);
    return field ? field : Field(*this, RequireColumn(Schema(), name));
}

Field Dataset::FindField(const QString& name)
{
    // The hash is looked up in upper case, which makes names case-blind; -1 marks a name that is
    // not there.
    const int index = cursor_->columnsByName.value(name.toUpper(), -1);
    return index < 0 ? Field() : Field(*this, index);
}

FieldValue Dataset::ValueAt(int column)
{
    if (column < 0 || column >= FieldCount())
        FieldAt(column); // which throws, naming the table
    if (State() != DatasetState::SetKey)
        return cursor_->RowValue(column);
    // A key value is found by the column's place in the order. With the order VAZBA;ID and a key
    // of one value, VAZBA is part 0 and gives that value, while ID is part 1, past the key's end,
    // and gives an empty value. A column outside the order gets the order's size as its part.
    const RowOrder& order = cursor_->order;
    const auto part = size_t(std::ranges::find(order, column, &OrderColumn::column) - order.begin());
    return part < cursor_->editedKey->size() ? (*cursor_->editedKey)[part] : FieldValue();
}

void Dataset::ReadValues(std::span<const int> columns, std::span<FieldValue> values)
{
    Q_ASSERT(values.size() >= columns.size());
    const int count = FieldCount();
    // All columns are checked before the first value is written, so a bad column leaves the output
    // untouched.
    for (const int column : columns)
        if (column < 0 || column >= count)
            FieldAt(column); // which throws, naming the table
    if (State() != DatasetState::SetKey)
        return cursor_->RowValues(columns, values);
    for (size_t i = 0; i < columns.size(); ++i)
        values[i] = ValueAt(columns[i]);
}

void Dataset::SetValueAt(int column, const FieldValue& value)
{
    cursor_->SetValue(column, value);
}

void Dataset::First()
{
    cursor_->MoveTo(cursor_->Browse().First(), 0);
    // Set after the move, so the flag holds whatever the move does to it.
    cursor_->bof = true;
}

void Dataset::Last()
{
    cursor_->MoveToPosition(cursor_->Browse().Count() - 1);
    cursor_->eof = true;
}

void Dataset::Next()
{
    MoveBy(1);
}

void Dataset::Prior()
{
    MoveBy(-1);
}

int Dataset::MoveBy(int distance)
{
    RowView& view = cursor_->Browse();
    const int from = cursor_->Position();
    // Without a current row there is nothing to count from, so this goes to the first position and
    // reports no movement.
    if (from < 0) {
        cursor_->MoveToPosition(0);
        return 0;
    }
    // The sum is made in 64 bits so that a large distance cannot overflow. With 10 rows, moving 5
    // from position 8 wants 13, stops at 9, sets Eof and answers 1. Moving 1 from 8 reaches 9
    // exactly and leaves Eof false; only the next step past the last row sets it.
    const qint64 wanted = qint64(from) + distance;
    const int to = int(std::clamp<qint64>(wanted, 0, view.Count() - 1));
    cursor_->MoveTo(view.At(to), to);
    cursor_->bof = wanted < to;
    cursor_->eof = wanted > to;
    return to - from;
}

bool Dataset::Bof()
{
    if (Active())
        cursor_->Sync();
    return !Active() || cursor_->bof;
}

// Syncs first, because a change of the master or the rows may only have marked the place as stale,
// and the flag is settled when the row is found again. A closed dataset answers true, so a loop
// until Eof ends at once.
bool Dataset::Eof()
{
    if (Active())
        cursor_->Sync();
    return !Active() || cursor_->eof;
}

bool Dataset::IsOutdated() const
{
    return cursor_->store && cursor_->store->IsOutdated();
}

// A row being inserted counts, although it has no bookmark yet. A closed dataset is empty.
bool Dataset::IsEmpty()
{
    return State() != DatasetState::Insert && !GetBookmark();
}

int Dataset::RecordCount()
{
    return cursor_->Sync().Count();
}

// Position is -1 without a current row, so adding 1 gives the promised 0.
int Dataset::RecNo()
{
    return State() == DatasetState::Insert ? 0 : cursor_->Position() + 1;
}

void Dataset::SetRecNo(int number)
{
    // Counted after Browse, since posting a pending edit can change how many rows are shown.
    if (const int count = cursor_->Browse().Count(); number < 1 || number > count)
        throw TableError("Tabulka " + TableName() + " nemá záznam číslo " + QString::number(number) + ".");
    cursor_->MoveToPosition(number - 1);
}

std::optional<Bookmark> Dataset::GetBookmark()
{
    if (!Active() || State() == DatasetState::Insert)
        return std::nullopt;
    cursor_->Sync();
    return cursor_->row;
}

bool Dataset::GotoBookmark(std::optional<Bookmark> bookmark)
{
    // Browse runs before the tests, so a pending edit is posted or cancelled even when the answer
    // is false.
    if (RowView& view = cursor_->Browse(); !bookmark || !view.Contains(*bookmark))
        return false;
    cursor_->MoveTo(bookmark, 0);
    return true;
}

void Dataset::Insert()
{
    cursor_->Browse();
    // Checked before the event, so beforeInsert does not run for a dataset that cannot be written.
    // By afterInsert the state is Insert, and a handler can fill in fields.
    cursor_->RequireWritable();
    cursor_->Fire(cursor_->events.beforeInsert);
    cursor_->StartEdit(DatasetState::Insert);
    cursor_->Fire(cursor_->events.afterInsert);
}

void Dataset::Edit()
{
    if (Editing())
        return;
    cursor_->Browse();
    // With no row to edit, the insert events fire in place of the edit events.
    if (!cursor_->row)
        return Insert();
    cursor_->RequireWritable();
    cursor_->Fire(cursor_->events.beforeEdit);
    // The beforeEdit handler may have moved the cursor or deleted rows, so the presence of a row
    // is tested again here.
    cursor_->StartEdit(IsEmpty() ? DatasetState::Insert : DatasetState::Edit);
    cursor_->Fire(cursor_->events.afterEdit);
}

void Dataset::Post()
{
    cursor_->Post();
}

void Dataset::PostIfEditing()
{
    if (Editing())
        Post();
}

void Dataset::Cancel()
{
    cursor_->Cancel();
}

void Dataset::Delete()
{
    // Read before Cancel, which ends the insert. A row never posted is not in the store, so
    // cancelling it is the whole deletion. In the state Edit, Cancel drops the changes and the
    // stored row is then deleted.
    const bool unposted = State() == DatasetState::Insert;
    Cancel();
    if (unposted)
        return;
    cursor_->Browse();
    cursor_->RequireWritable();
    // Taken before the deletion, because the next row then slides into the same position. Of 5
    // rows, deleting position 2 shows the former 3; deleting position 4 leaves 3 as the nearest.
    const int position = cursor_->Position();
    if (position < 0)
        throw TableError("Tabulka " + TableName() + " nemá záznam ke smazání.");
    cursor_->store->Delete(*cursor_->row);
    cursor_->MoveToPosition(position);
}

void Dataset::EmptyTable()
{
    // A closed dataset lets the database empty and flush the table. An open one changes its store
    // below without flushing it here.
    if (!Active() && cursor_->database)
        return cursor_->database->EmptyTable(TableName());
    Cancel();
    cursor_->Browse();
    cursor_->RequireWritable();
    cursor_->store->Empty();
    cursor_->MoveTo(std::nullopt, 0);
}

void Dataset::AddColumns(const std::vector<FieldDef>& columns)
{
    const bool wasOpen = Active();
    if (wasOpen &&
        std::ranges::all_of(columns, [&](const FieldDef& column) { return bool(FindField(column.name)); }))
        return;
    if (!cursor_->database)
        throw TableError("Není určeno, kterou tabulku rozšířit.");
    // Posted first because Close abandons a pending edit. Closing is needed because
    // Database::AddColumns requires a store that is not in use.
    PostIfEditing();
    Close();
    try {
        cursor_->database->AddColumns(TableName(), columns);
    } catch (const TableError&) {
        // Opens the dataset again so that the caller gets it back open, then passes on the
        // original error.
        if (wasOpen)
            Open();
        throw;
    }
    if (wasOpen)
        Open();
}

void Dataset::SetOrder(const QString& fields, const QString& descendingFields)
{
    if (!Active()) {
        cursor_->orderFields = fields;
        cursor_->descendingFields = descendingFields;
        return;
    }
    // Browse comes before the bookmark, since a row still being inserted has none. The bookmark
    // names the row itself and not its position, so it stays good under the new order.
    cursor_->Browse();
    const std::optional<Bookmark> current = GetBookmark();
    cursor_->ApplyOrder(fields, descendingFields);
    GotoBookmark(current);
}

void Dataset::SetIndexName(const QString& name)
{
    if (name.isEmpty())
        return SetOrder({});
    // Index names come from the schema, which is empty while closed. The empty name above needs no
    // schema and works on a closed dataset too.
    cursor_->RequireOpen();
    for (const IndexDef& index : Schema().indexes) {
        if (index.name.compare(name, Qt::CaseInsensitive) == 0)
            return SetOrder(QString(index.fields), QString(index.descendingFields));
    }
    // Paradox names a secondary index of one field after that field.
    if (!FindField(name))
        throw TableError("Tabulka " + TableName() + " nemá index '" + name + "'.");
    SetOrder(name);
}

QStringList Dataset::OrderFields() const
{
    QStringList names;
    for (const OrderColumn& part : cursor_->order)
        names.append(Schema().columns[part.column].name);
    return names;
}

void Dataset::AddIndex(const IndexDef& index)
{
    if (!Active() && cursor_->database)
        return cursor_->database->AddIndex(TableName(), index);
    cursor_->Browse();
    cursor_->store->AddIndex(index);
}

bool Dataset::FindKey(const KeyValues& values)
{
    // Made into a key of its own before Browse, because GotoKey passes the cursor's searchKey by
    // reference.
    const KeyValues key = cursor_->ToKey(values);
    RowView& view = cursor_->Browse();
    const std::optional<RowId> row = view.Seek(key);
    // Seek may land on a later row, so each given part is compared. Among the keys 3, 5 and 9,
    // seeking 7 finds 9, which differs, and the answer is false with no move. A partial key
    // compares only the leading columns it gives.
    for (size_t part = 0; row && part < key.size(); ++part) {
        if (CompareValues(view.Read(*row, cursor_->order[part].column), key[part]) != 0)
            return false;
    }
    if (row)
        cursor_->MoveTo(row, 0);
    return row.has_value();
}

void Dataset::FindNearest(const KeyValues& values)
{
    const KeyValues key = cursor_->ToKey(values);
    RowView& view = cursor_->Browse();
    // Seek finds nothing when the key lies after all rows: among 3, 5 and 9, key 7 goes to 9 and
    // key 12 falls back to the last row.
    if (const std::optional<RowId> row = view.Seek(key))
        cursor_->MoveTo(row, 0);
    else
        cursor_->MoveToPosition(view.Count() - 1);
}

bool Dataset::Locate(const Field& field, const QString& text, Qt::CaseSensitivity sensitivity)
{
    // FieldAt checks the index against this dataset's columns and throws if it is out of range.
    // Only the index of the given field is used.
    const std::optional<RowId> row = cursor_->Locate(FieldAt(field.Index()).Index(), text, sensitivity);
    if (row)
        cursor_->MoveTo(row, 0);
    return row.has_value();
}

void Dataset::SetRange(const KeyValues& from, const KeyValues& to)
{
    cursor_->ShowRange(KeyRange{cursor_->ToKey(from), cursor_->ToKey(to)});
}

void Dataset::CancelRange()
{
    cursor_->ShowRange(std::nullopt);
}

void Dataset::SetKey()
{
    // Starts a new key, where EditKey passes true to keep the last one. Field assignments then go
    // to searchKey until the state changes; GotoKey and GotoNearest read it from there.
    cursor_->StartKey(cursor_->searchKey, false);
}

void Dataset::EditKey()
{
    cursor_->StartKey(cursor_->searchKey, true);
}

bool Dataset::GotoKey()
{
    return FindKey(cursor_->searchKey);
}

void Dataset::GotoNearest()
{
    FindNearest(cursor_->searchKey);
}

void Dataset::SetRangeStart()
{
    // The range ends have keys apart from searchKey, so preparing a range does not disturb the
    // last search. Nothing shown changes until ApplyRange.
    cursor_->StartKey(cursor_->rangeKeys.from, false);
}

void Dataset::SetRangeEnd()
{
    cursor_->StartKey(cursor_->rangeKeys.to, false);
}

void Dataset::ApplyRange()
{
    SetRange(cursor_->rangeKeys.from, cursor_->rangeKeys.to);
}

void Dataset::SetMaster(Dataset* master, const QString& masterFields)
{
    // The link joins the two cursors, not the datasets, so either destructor has to undo it.
    cursor_->SetMaster(master ? master->cursor_.get() : nullptr, masterFields);
}

} // namespace kib
