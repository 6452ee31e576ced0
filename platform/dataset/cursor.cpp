/*
 * Keeps a current row in an ordered view of a shared table store, together with the edit, key
 * entry or range in progress. Moving to the start is lazy: Rewind marks the cursor and its
 * details, and the next Sync applies the range or master link and finds the first row. Sync also
 * notices changes in the store by its generation number. An edit gathers in changes_ and reaches
 * the store in Post. Details build their link from the master's current values, unposted ones
 * included.
 */
#include "platform/dataset/cursor.h"

#include "platform/dataset/store/conversion.h"

namespace kib {

void Dataset::Cursor::Open(std::shared_ptr<TableStore> rows)
{
    FinishDetailEdits();
    store = std::move(rows);
    store->Attach(*this);
    try {
        const std::vector<FieldDef>& columns = store->Schema().columns;
        for (int column = int(columns.size()); column-- > 0;)
            columnsByName.insert(columns[column].name.toUpper(), column);
        // Creates the view, which Sync needs. Sync then reads the first row while a failure can
        // still be undone by Release.
        ApplyOrder(orderFields, descendingFields);
        state = DatasetState::Browse;
        Sync();
    } catch (...) {
        Release();
        throw;
    }
}

void Dataset::Cursor::Release()
{
    if (!store)
        return;
    state = DatasetState::Inactive;
    view_.reset();
    store->Detach(*this);
    store.reset();
    columnsByName.clear();
    order.clear();
    range_.reset();
    Rewind();
}

void Dataset::Cursor::RequireOpen() const
{
    if (!store)
        throw TableError("Tabulka " + tableName + " není otevřená.");
}

void Dataset::Cursor::RequireWritable()
{
    RequireOpen();
    if (readOnly)
        throw TableError("Tabulka " + tableName + " je jen ke čtení.");
    store->PrepareChange();
}

void Dataset::Cursor::RolledBack(bool columnsChanged)
{
    // With other columns the stored column numbers no longer hold, so the cursor closes; otherwise
    // dropping the edit is enough.
    if (columnsChanged)
        Release();
    else
        Cancel();
}

RowView& Dataset::Cursor::Sync()
{
    RequireOpen();
    // During an edit the row must not move, so changes in the store wait until the edit is over.
    if (Editing())
        return *view_;
    if (rewound_) {
        // A range that was set goes before the master link. With neither, the link is empty and so
        // are both ends of the range.
        const KeyValues link = range_ ? KeyValues() : LinkKey();
        view_->SetRange(range_.value_or(KeyRange{link, link}));
        generation_ = store->Generation();
        row = view_->First();
        rewound_ = false;
        position_ = 0;
        bof = true;
        eof = !row;
    } else if (const quint64 generation = store->Generation(); generation != generation_) {
        generation_ = generation;
        textIndexes_.clear();
        // If the current row has left the view, the cursor takes the one now at its last known
        // position: when the row at 3 is deleted, the row that followed it.
        if (!row || !view_->Contains(*row))
            MoveToPosition(position_);
    }
    return *view_;
}

RowView& Dataset::Cursor::Browse()
{
    RequireOpen();
    FinishEdit();
    return Sync();
}

int Dataset::Cursor::Position()
{
    RowView& view = Sync();
    // The last known position is passed along with the row. Without a row the result is -1, but
    // position_ stays at 0 or above.
    const int position = row ? view.PositionOf(*row, position_) : -1;
    position_ = std::max(position, 0);
    return position;
}

void Dataset::Cursor::MoveTo(std::optional<RowId> target, int position)
{
    // Details keep their place when the row stays the same.
    if (target != row)
        RewindDetails();
    row = target;
    position_ = position;
    bof = eof = !row;
}

void Dataset::Cursor::MoveToPosition(int position)
{
    // Limits the position to the last row: with 10 rows, 20 becomes 9 and 4 stays 4. Zero and
    // below are handled apart, since clamp needs an upper bound not under its lower one, and so
    // that going to the start needs no count.
    position = position <= 0 ? 0 : std::clamp(view_->Count() - 1, 0, position);
    MoveTo(position == 0 ? view_->First() : view_->At(position), position);
}

void Dataset::Cursor::ShowRange(std::optional<KeyRange> range)
{
    RequireOpen();
    FinishEdit();
    range_ = std::move(range);
    Rewind();
}

void Dataset::Cursor::ApplyOrder(const QString& fields, const QString& descending)
{
    RowOrder parsed = ParseOrder(store->Schema(), fields, descending);
    // Adds the key columns that the order lacks, so that rows equal in the chosen fields are
    // ordered by key: NAME with the key ID becomes NAME, ID.
    for (const OrderColumn& part : ParseOrder(store->Schema(), store->Schema().key)) {
        if (std::ranges::find(parsed, part.column, &OrderColumn::column) == parsed.end())
            parsed.push_back(part);
    }
    // Parsing and creating the view may throw, so they come before any member changes and a bad
    // order leaves the old one in force.
    view_ = store->View(parsed);
    order = std::move(parsed);
    orderFields = fields;
    descendingFields = descending;
    searchKey.clear();
    rangeKeys = {};
    range_.reset();
    Rewind();
}

KeyValues Dataset::Cursor::ToKey(KeyValues values) const
{
    RequireOpen();
    // Fewer values than order columns are allowed; value n belongs to order column n.
    if (values.size() > order.size())
        throw TableError("Tabulka " + tableName + " nemá index pro tento klíč.");
    for (size_t part = 0; part < values.size(); ++part)
        values[part] = ToKeyValue(store->Schema().columns[order[part].column], values[part]);
    return values;
}

std::optional<RowId> Dataset::Cursor::Locate(int column, const QString& text, Qt::CaseSensitivity sensitivity)
{
    RowView& view = Browse();
    const auto folded = [&](const QString& value) {
        return sensitivity == Qt::CaseSensitive ? value : value.toUpper();
    };
    auto index = textIndexes_.find({column, sensitivity});
    if (index == textIndexes_.end()) {
        QHash<QString, RowId> rows;
        const FieldDef& def = store->Schema().columns[column];
        // Goes from the last row to the first, since insert replaces an equal key: of several rows
        // with the same text the first one in the view remains.
        for (int position = view.Count(); position-- > 0;)
            rows.insert(folded(ValueAsText(def, view.Read(view.At(position), column))), view.At(position));
        index = textIndexes_.emplace(std::pair(column, sensitivity), std::move(rows)).first;
    }
    const auto found = index->second.constFind(folded(text));
    return found == index->second.cend() ? std::nullopt : std::optional(*found);
}

FieldValue Dataset::Cursor::RowValue(int column)
{
    RowView& view = Sync();
    if (Editing() && changes_.Has(column))
        return changes_.values[column];
    // During an insert `row` is still the row that was current before, so a column not yet set
    // must read as empty and not from there.
    return row && state != DatasetState::Insert ? view.Read(*row, column) : FieldValue();
}

void Dataset::Cursor::RowValues(std::span<const int> columns, std::span<FieldValue> values)
{
    RowView& view = Sync();
    if (Editing()) {
        for (size_t i = 0; i < columns.size(); ++i)
            values[i] = changes_.Has(columns[i])               ? changes_.values[columns[i]]
                        : row && state != DatasetState::Insert ? view.Read(*row, columns[i])
                                                               : FieldValue();
        return;
    }
    if (row)
        return view.ReadRow(*row, columns, values);
    std::ranges::fill(values.first(columns.size()), FieldValue());
}

void Dataset::Cursor::SetValue(int column, const FieldValue& value)
{
    if (state == DatasetState::SetKey)
        return SetKeyValue(column, value);
    if (!Editing())
        throw TableError("Tabulka " + tableName + " není v režimu úprav.");
    // The details hang on the old value until changes_ is set, so their edits are finished first.
    // They then look up their rows anew at their next Sync.
    if (IsLinkColumn(column) && RowValue(column) != value) {
        FinishDetailEdits();
        RewindDetails();
    }
    changes_.Set(column, value);
    modified_ = true;
    if (const auto handler = events.fieldChanged)
        handler(Field(owner_, column));
}

void Dataset::Cursor::SetKeyValue(int column, const FieldValue& value)
{
    const auto part = size_t(std::ranges::find(order, column, &OrderColumn::column) - order.begin());
    if (part == order.size())
        throw TableError("Pole " + store->Schema().columns[column].name + " není v indexu tabulky " +
                         tableName + ".");
    // Grows the key but never shrinks it. Setting the third part first gives three parts, the
    // first two being default values.
    editedKey->resize(std::max(editedKey->size(), part + 1));
    (*editedKey)[part] = value;
}

void Dataset::Cursor::StartEdit(DatasetState editState)
{
    Browse();
    changes_.Reset(store->Schema().columns.size());
    modified_ = false;
    if (editState == DatasetState::Insert) {
        // A new row in a detail starts with the master's values in the leading order columns, so
        // that it belongs to the master's row. ToKey has made sure that there are no more values
        // than columns.
        const KeyValues link = LinkKey();
        for (size_t part = 0; part < link.size(); ++part)
            changes_.Set(order[part].column,
                         ToColumnValue(store->Schema().columns[order[part].column], link[part]));
        RewindDetails();
    }
    state = editState;
}

void Dataset::Cursor::Post()
{
    if (state == DatasetState::SetKey)
        return Cancel();
    if (!Editing())
        throw TableError("Tabulka " + tableName + " není v režimu úprav.");
    Fire(events.beforePost);
    // The handler may have cancelled or posted the edit itself.
    if (!Editing())
        return;
    // An insert is stored even if no field was set, an edit only if one was. If the store throws,
    // the state is unchanged and the edit goes on.
    if (state == DatasetState::Insert)
        row = store->Insert(changes_);
    else if (modified_)
        row = store->Update(*row, changes_);
    state = DatasetState::Browse;
    bof = eof = false;
    // Only in a range can the row have gone out of sight, which the next Sync will see.
    if (!range_ && !master_) {
        // Takes the cursor's own write as seen, so the next Sync does not check the row again.
        // That Sync will not clear the text indexes either, so it is done here.
        generation_ = store->Generation();
        textIndexes_.clear();
    }
    Fire(events.afterPost);
}

void Dataset::Cursor::Cancel()
{
    if (state == DatasetState::Inactive)
        return;
    // Details followed the new row of an insert, or a link column changed by an edit; only then
    // must they go back to the stored row.
    bool linkChanged = state == DatasetState::Insert;
    for (int column = 0; state == DatasetState::Edit && column < int(changes_.values.size()); ++column)
        linkChanged |= changes_.Has(column) && IsLinkColumn(column);
    state = DatasetState::Browse;
    if (linkChanged)
        RewindDetails();
}

void Dataset::Cursor::StartKey(KeyValues& key, bool keepValues)
{
    RequireOpen();
    FinishEdit();
    if (order.empty())
        throw TableError("Tabulka " + tableName + " nemá index.");
    if (!keepValues)
        key.clear();
    editedKey = &key;
    state = DatasetState::SetKey;
}

void Dataset::Cursor::Fire(const DatasetEvents::Handler& handler)
{
    // A copy, since a handler may detach itself.
    if (const DatasetEvents::Handler running = handler)
        running(owner_);
}

void Dataset::Cursor::SetMaster(Cursor* master, const QString& masterFields)
{
    // Walks up the chain of masters, since a loop would make LinkKey and FinishEdit call each
    // other without end.
    for (const Cursor* above = master; above; above = above->master_) {
        if (above == this)
            throw TableError("Tabulka " + tableName + " nemůže být podřízena sama sobě.");
    }
    FinishEdit();
    if (master_)
        std::erase(master_->details_, this);
    master_ = master;
    masterFields_ = SplitFieldList(masterFields);
    if (master_)
        master_->details_.push_back(this);
    range_.reset();
    Rewind();
}

void Dataset::Cursor::ReleaseDetails()
{
    for (Cursor* detail : std::exchange(details_, {}))
        detail->master_ = nullptr;
}

void Dataset::Cursor::FinishEdit()
{
    // Details come first, while the master's row and values that they are linked to still stand.
    // An insert or edit in which no field was set is dropped by Cancel.
    FinishDetailEdits();
    if (Editing() && modified_)
        Post();
    Cancel();
}

void Dataset::Cursor::FinishDetailEdits()
{
    // Goes by index and reads the size each time, because posting runs handlers, which may link or
    // unlink details.
    for (size_t i = 0; i < details_.size(); ++i)
        details_[i]->FinishEdit();
}

void Dataset::Cursor::Rewind()
{
    rewound_ = true;
    textIndexes_.clear();
    RewindDetails();
}

void Dataset::Cursor::RewindDetails()
{
    for (Cursor* detail : details_) {
        // A range set on a detail lasts only until its master's row or link changes; then the link
        // decides again.
        detail->range_.reset();
        detail->Rewind();
    }
}

KeyValues Dataset::Cursor::LinkKey()
{
    KeyValues link;
    if (master_ && master_->store) {
        for (const QString& name : masterFields_)
            link.push_back(master_->RowValue(RequireColumn(master_->store->Schema(), name)));
    }
    return ToKey(std::move(link));
}

bool Dataset::Cursor::IsLinkColumn(int column) const
{
    return std::ranges::any_of(details_, [&](const Cursor* detail) {
        return detail->masterFields_.contains(store->Schema().columns[column].name, Qt::CaseInsensitive);
    });
}

} // namespace kib
