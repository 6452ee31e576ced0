/*
 * Answers a cursor's searches, steps and reads on one table with SELECT statements in the view's
 * key order. SetRange sets the condition that later queries share. First and Seek can fetch a
 * single row by it, while counting and positions go through Rows, which lists rowids once and
 * holds them. Listing a range inside a transaction can also keep column values; Read and ReadRow
 * take them from there while the table's generation and the transaction stay the same, and
 * otherwise query the row. The table reports updates and deletions, so that held lists are
 * corrected or dropped.
 */
#include "platform/dataset/sql/sqlite_view.h"

#include "platform/dataset/sql/sql_mapping.h"

#include <bit>

namespace kib {
namespace {

/// Ranges above this many rows keep only their rowids: a compartment's rows are far fewer.
constexpr size_t kMostKeptRows = 4096;

} // namespace

SqliteTable::QueryView::QueryView(SqliteTable& table, RowOrder order)
    : table_(table), order_(std::move(order)), range_(table.schema_, order_)
{
    // The parameter has been moved from, so order_ is used. The rowid comes last to give rows with
    // equal keys a fixed order, on which single-row searches and lists agree.
    orderSql_ = " ORDER BY " + OrderSql(table.schema_, order_) + (order_.empty() ? "rowid" : ", rowid");
    // The table holds a bare pointer, which the destructor takes out again through table_, so the
    // view must not outlive its table.
    table_.views_.push_back(this);
}

SqliteTable::QueryView::~QueryView()
{
    std::erase(table_.views_, this);
}

void SqliteTable::QueryView::SetRange(KeyRange range)
{
    ranged_ = !range.IsOpen();
    // Starts from a fresh condition, or the new range would be added to the one before.
    range_ = KeyCondition(table_.schema_, order_);
    range_.AddRange(range);
    ForgetRangeRows();
    if (ranged_)
        ProvideIndex();
}

std::optional<RowId> SqliteTable::QueryView::First()
{
    table_.Generation();
    if (ranged_)
        return Rows().empty() ? std::nullopt : std::optional(Rows().front());
    // Without a range, one row is fetched rather than the whole table listed just to find its
    // start.
    if (!allRows_)
        return FirstWhere(range_);
    return Rows().empty() ? std::nullopt : std::optional(Rows().front());
}

std::optional<RowId> SqliteTable::QueryView::Seek(const KeyValues& key)
{
    if (key.empty())
        return First();
    ProvideIndex();
    // The nearest row shares the longest start with the key. Each try is a single descent of the index.
    for (size_t part = key.size(); part-- > 0;) {
        // With the key (5, 7), the first try wants the first column equal to 5 and the second at
        // or after 7; the next wants the first column after 5. Only the key's last part may itself
        // be equal. Each try starts from range_, so a row outside the range is not found.
        KeyCondition condition = range_;
        condition.AddEqual(key, part);
        condition.AddAfter(key, part, part + 1 == key.size());
        if (const auto row = FirstWhere(condition))
            return row;
    }
    return std::nullopt;
}

bool SqliteTable::QueryView::Contains(RowId row)
{
    SqliteStatement& statement =
        table_.Statement("SELECT 1 FROM " + table_.quotedName_ + " WHERE " + range_.Sql() + " AND rowid = ?");
    // The range's parameters come first in the SQL, so the rowid's index is their count: after two
    // of them, at 0 and 1, it is bound at 2.
    statement.BindAll(range_.Parameters()).Bind(int(range_.Parameters().size()), row);
    const bool found = statement.Step();
    statement.Reset();
    return found;
}

FieldValue SqliteTable::QueryView::Read(RowId row, int column)
{
    // Asking comes before any listing, so that the list made below includes this column.
    Ask(column);
    const Kept* kept = KeptValues(row);
    if (kept && !IsKept(column)) {
        // The range is listed again with the column, rather than each of its rows read by itself.
        ListRange();
        // The listing has refilled the storage that the old pointer led into. The row may also
        // have dropped out, or the range may no longer keep values, so null is possible here.
        kept = KeptValues(row);
    }
    if (kept && IsKept(column))
        return Unpack(kept[keptSlot_[size_t(column)]], column);
    if (const std::pair wanted(row, table_.Generation()); valuesOf_ != wanted) {
        SqliteStatement& statement =
            table_.Statement("SELECT * FROM " + table_.quotedName_ + " WHERE rowid = ?");
        statement.Bind(0, row);
        // A row that is not found reads as null in each column.
        values_.assign(table_.schema_.columns.size(), FieldValue());
        if (statement.Step())
            ReadColumns(statement, 0, values_.data());
        statement.Reset();
        valuesOf_ = wanted;
    }
    return values_[column];
}

void SqliteTable::QueryView::ReadRow(RowId row, std::span<const int> columns, std::span<FieldValue> values)
{
    // All columns are noted first, so that one new listing brings them all.
    for (const int column : columns)
        Ask(column);
    const auto allKept = [&] {
        return std::ranges::all_of(columns, [&](int column) { return IsKept(column); });
    };
    const Kept* kept = KeptValues(row);
    if (kept && !allKept()) {
        ListRange();
        kept = KeptValues(row);
    }
    if (!kept || !allKept())
        return RowView::ReadRow(row, columns, values);
    for (size_t i = 0; i < columns.size(); ++i)
        values[i] = Unpack(kept[keptSlot_[size_t(columns[i])]], columns[i]);
}

void SqliteTable::QueryView::AskFirst(int column)
{
    const size_t columns = table_.schema_.columns.size();
    if (asked_.size() != columns) {
        // With another number of columns, the old marks may stand for other columns, so they are
        // dropped.
        asked_.assign(columns, 0);
        askedChanged_ = true;
    }
    asked_[size_t(column)] = 1;
    askedChanged_ = true;
}

QString SqliteTable::QueryView::KeptColumnsSql()
{
    const std::vector<FieldDef>& columns = table_.schema_.columns;
    if (asked_.size() != columns.size()) {
        asked_.clear();
        askedChanged_ = true;
    }
    if (!askedChanged_ && keptSlot_.size() == columns.size())
        return keptColumnsSql_;
    askedChanged_ = false;
    keptColumns_.clear();
    keptSlot_.assign(columns.size(), -1);
    // Before any column was asked for, all are kept. If 1 and 3 of four columns were asked for,
    // keptColumns_ becomes {1, 3} and keptSlot_ {-1, 0, -1, 1}.
    const bool all = std::ranges::none_of(asked_, [](char asked) { return asked != 0; });
    QStringList names;
    for (int column = 0; column < int(columns.size()); ++column) {
        if (!all && !asked_[size_t(column)])
            continue;
        keptSlot_[size_t(column)] = int(keptColumns_.size());
        keptColumns_.push_back(column);
        names.append(QuoteIdentifier(columns[size_t(column)].name));
    }
    keptColumnsSql_ = all ? QStringLiteral("*") : names.join(", ");
    return keptColumnsSql_;
}

void SqliteTable::QueryView::ReadColumns(SqliteStatement& statement, int first, FieldValue* values) const
{
    const std::vector<FieldDef>& columns = table_.schema_.columns;
    for (int i = 0; i < int(columns.size()); ++i)
        values[i] = FromStored(columns[i], statement.Value(first + i));
}

void SqliteTable::QueryView::KeepColumns(SqliteStatement& statement, int first)
{
    for (int i = 0; i < int(keptColumns_.size()); ++i) {
        const SqliteStatement::Cell cell = statement.CellAt(first + i);
        // A null takes an entry too: KeptValues finds a row by multiplication, so each row must
        // add the same number of entries.
        Kept& kept = rangeValues_.emplace_back();
        kept.kind = cell.kind;
        switch (kept.kind) {
        case SqliteStatement::Kind::Null:
            break;
        case SqliteStatement::Kind::Integer:
            kept.payload = cell.integer;
            break;
        case SqliteStatement::Kind::Real:
            kept.payload = std::bit_cast<qint64>(cell.real);
            break;
        case SqliteStatement::Kind::Text:
        case SqliteStatement::Kind::Blob: {
            const QByteArrayView bytes = cell.bytes;
            // An offset stays right when rangeBytes_ grows and moves. The texts "ab" and "cde"
            // start at 0 and 2. The bytes are copied because SQLite's own last only until the next
            // step.
            kept.payload = qint64(rangeBytes_.size());
            kept.size = bytes.data() ? qint32(bytes.size()) : -1;
            rangeBytes_.insert(rangeBytes_.end(), bytes.begin(), bytes.end());
            break;
        }
        }
    }
}

FieldValue SqliteTable::QueryView::Unpack(const Kept& kept, int column) const
{
    const auto bytes = [&] {
        // Bytes of none are kept apart from bytes of length 0: a null text or blob reads back as null.
        static constexpr char kNone[] = "";
        if (kept.size < 0)
            return QByteArrayView();
        return QByteArrayView(kept.size ? rangeBytes_.data() + kept.payload : kNone, kept.size);
    };
    const auto value = [&]() -> FieldValue {
        switch (kept.kind) {
        case SqliteStatement::Kind::Null:
            break;
        case SqliteStatement::Kind::Integer:
            return kept.payload;
        case SqliteStatement::Kind::Real:
            return std::bit_cast<double>(kept.payload);
        case SqliteStatement::Kind::Text:
            return QString::fromUtf8(bytes());
        case SqliteStatement::Kind::Blob:
            return QByteArray(bytes().data(), bytes().size());
        }
        return {};
    };
    const FieldDef& def = table_.schema_.columns[column];
    // ReadColumns passes each column through FromStored, but this does so only where HoldsDays is
    // true. The two ways of reading agree only as long as FromStored leaves other columns' values
    // as they are.
    return HoldsDays(def) ? FromStored(def, value()) : value();
}

const SqliteTable::QueryView::Kept* SqliteTable::QueryView::KeptValues(RowId row)
{
    // Outside a transaction rangeValuesOf_ stays empty, which equals no pair, so nothing is served
    // from the kept values.
    if (!ranged_ || !rangeRows_ || rangeValuesOf_ != std::pair(table_.Generation(), OpenTransaction()))
        return nullptr;
    const std::vector<RowId>& rows = *rangeRows_;
    // The cursor mostly reads the row it read last or the next one.
    size_t position = lastKept_;
    if (position >= rows.size() || rows[position] != row) {
        if (position + 1 < rows.size() && rows[position + 1] == row)
            ++position;
        else if (const auto found = std::ranges::find(rows, row); found != rows.end())
            position = size_t(found - rows.begin());
        else
            return nullptr;
    }
    lastKept_ = position;
    // With three kept columns, the row at position 2 starts at entry 6. The pointer holds only
    // until the range is listed again or forgotten.
    return rangeValues_.data() + position * keptColumns_.size();
}

int SqliteTable::QueryView::PositionOf(RowId row, int hint)
{
    const std::vector<RowId>& rows = Rows();
    if (hint >= 0 && hint < int(rows.size()) && rows[hint] == row)
        return hint;
    const auto found = std::ranges::find(rows, row);
    return found == rows.end() ? -1 : int(found - rows.begin());
}

void SqliteTable::QueryView::ForgetRows()
{
    allRows_.reset();
    ForgetRangeRows();
}

void SqliteTable::QueryView::ForgetRangeRows()
{
    rangeRows_.reset();
    rangeValues_.clear();
    rangeBytes_.clear();
    rangeValuesOf_.reset();
}

void SqliteTable::QueryView::RowUpdated(const RowChanges& changes)
{
    // A range is set on the order's columns, so a change to other columns neither moves a row nor
    // takes it in or out, and the rowids stay good.
    if (std::ranges::any_of(order_, [&](const OrderColumn& part) { return changes.Has(part.column); }))
        ForgetRows();
}

void SqliteTable::QueryView::RowDeleted(RowId row)
{
    for (RowList* list : {&allRows_, &rangeRows_}) {
        if (*list)
            std::erase(**list, row);
    }
    // Values are found by position. Once 10 is erased from {10, 20, 30}, row 20 would be given the
    // values of row 10.
    rangeValues_.clear();
    rangeBytes_.clear();
    rangeValuesOf_.reset();
}

const std::vector<RowId>& SqliteTable::QueryView::Rows()
{
    table_.Generation();
    if (ranged_) {
        if (!rangeRows_)
            ListRange();
        return *rangeRows_;
    }
    if (!allRows_) {
        std::vector<RowId> rows;
        for (SqliteStatement& statement = Select(range_, ""); statement.Step();)
            rows.push_back(statement.Integer(0));
        // Stored only when complete: a step that throws leaves no partial list behind.
        allRows_ = std::move(rows);
    }
    return *allRows_;
}

/// A range is mostly listed to be walked, and each row of it read: its values come in the same query, and its
/// texts stay in bytes until a cursor reads them.
void SqliteTable::QueryView::ListRange()
{
    const std::pair kept(table_.Generation(), OpenTransaction());
    std::vector<RowId> rows;
    // The walk lists one range after another: each takes over the room of the one before, which spares the
    // allocator large blocks and the system their pages.
    rangeValues_.clear();
    rangeBytes_.clear();
    // Stays empty until the last row has been read, so values from a listing that failed midway
    // are not used.
    rangeValuesOf_.reset();
    // Outside a transaction another program may change a row before the cursor reaches it.
    bool keeping = kept.second != 0;
    SqliteStatement& statement = table_.Statement("SELECT rowid, " + KeptColumnsSql() + " FROM " +
                                                  table_.quotedName_ + " WHERE " + range_.Sql() + orderSql_);
    for (statement.BindAll(range_.Parameters()); statement.Step();) {
        rows.push_back(statement.Integer(0));
        // The 4097th row ends the keeping. The values so far are dropped, and the loop goes on
        // collecting rowids alone.
        if (keeping && rows.size() > kMostKeptRows) {
            keeping = false;
            rangeValues_ = {};
            rangeBytes_ = {};
        }
        // Column 0 is the rowid, so the kept columns start at 1.
        if (keeping)
            KeepColumns(statement, 1);
    }
    rangeRows_ = std::move(rows);
    if (keeping)
        rangeValuesOf_ = kept;
    lastKept_ = 0;
}

std::optional<RowId> SqliteTable::QueryView::FirstWhere(const KeyCondition& condition)
{
    SqliteStatement& statement = Select(condition, " LIMIT 1");
    const std::optional<RowId> row = statement.Step() ? std::optional(statement.Integer(0)) : std::nullopt;
    // A statement left on its row would keep its read of the file open. The rowid is taken before
    // this, as a reset ends access to the row.
    statement.Reset();
    return row;
}

SqliteStatement& SqliteTable::QueryView::Select(const KeyCondition& condition, const char* tail)
{
    const QString sql =
        "SELECT rowid FROM " + table_.quotedName_ + " WHERE " + condition.Sql() + orderSql_ + tail;
    // The statement belongs to the table and may be handed out again for the same SQL, so callers
    // step it to its end or reset it.
    return table_.Statement(sql).BindAll(condition.Parameters());
}

void SqliteTable::QueryView::ProvideIndex()
{
    // The flag is set before the call, so a view asks at most once, even if the call throws.
    if (!std::exchange(indexProvided_, true))
        table_.ProvideIndex(order_);
}

} // namespace kib
