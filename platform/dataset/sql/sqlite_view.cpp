#include "platform/dataset/sql/sqlite_view.h"

#include "platform/dataset/sql/sql_mapping.h"

namespace kib {
namespace {

/// Ranges above this many rows keep only their rowids: a compartment's rows are far fewer.
constexpr size_t kMostKeptRows = 4096;

} // namespace

SqliteTable::QueryView::QueryView(SqliteTable& table, RowOrder order)
    : table_(table), order_(std::move(order)), range_(table.schema_, order_)
{
    orderSql_ = " ORDER BY " + OrderSql(table.schema_, order_) + (order_.empty() ? "rowid" : ", rowid");
    table_.views_.push_back(this);
}

SqliteTable::QueryView::~QueryView()
{
    std::erase(table_.views_, this);
}

void SqliteTable::QueryView::SetRange(KeyRange range)
{
    ranged_ = !range.IsOpen();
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
    statement.BindAll(range_.Parameters()).Bind(int(range_.Parameters().size()), row);
    const bool found = statement.Step();
    statement.Reset();
    return found;
}

FieldValue SqliteTable::QueryView::Read(RowId row, int column)
{
    if (const FieldValue* kept = KeptValues(row))
        return kept[column];
    if (const std::pair wanted(row, table_.Generation()); valuesOf_ != wanted) {
        SqliteStatement& statement =
            table_.Statement("SELECT * FROM " + table_.quotedName_ + " WHERE rowid = ?");
        statement.Bind(0, row);
        values_.assign(table_.schema_.columns.size(), FieldValue());
        if (statement.Step())
            ReadColumns(statement, 0, values_.data());
        statement.Reset();
        valuesOf_ = wanted;
    }
    return values_[column];
}

void SqliteTable::QueryView::ReadColumns(SqliteStatement& statement, int first, FieldValue* values) const
{
    const std::vector<FieldDef>& columns = table_.schema_.columns;
    for (int i = 0; i < int(columns.size()); ++i)
        values[i] = FromStored(columns[i], statement.Value(first + i));
}

const FieldValue* SqliteTable::QueryView::KeptValues(RowId row)
{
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
    return rangeValues_.data() + position * table_.schema_.columns.size();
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
    rangeValuesOf_.reset();
}

void SqliteTable::QueryView::RowUpdated(const RowChanges& changes)
{
    if (std::ranges::any_of(order_, [&](const OrderColumn& part) { return changes.Has(part.column); }))
        ForgetRows();
}

void SqliteTable::QueryView::RowDeleted(RowId row)
{
    for (RowList* list : {&allRows_, &rangeRows_}) {
        if (*list)
            std::erase(**list, row);
    }
    rangeValues_.clear();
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
        allRows_ = std::move(rows);
    }
    return *allRows_;
}

/// A range is mostly listed to be walked, and each row of it read: its values come in the same query.
void SqliteTable::QueryView::ListRange()
{
    const size_t columns = table_.schema_.columns.size();
    const std::pair kept(table_.Generation(), OpenTransaction());
    std::vector<RowId> rows;
    // The walk lists one range after another: each takes over the room of the one before, which spares the
    // allocator large blocks and the system their pages.
    std::vector<FieldValue> values = std::move(rangeValues_);
    values.clear();
    // Outside a transaction another program may change a row before the cursor reaches it.
    bool keeping = kept.second != 0;
    SqliteStatement& statement = table_.Statement("SELECT rowid, * FROM " + table_.quotedName_ + " WHERE " +
                                                  range_.Sql() + orderSql_);
    for (statement.BindAll(range_.Parameters()); statement.Step();) {
        rows.push_back(statement.Integer(0));
        if (keeping && rows.size() > kMostKeptRows) {
            keeping = false;
            values = {};
        }
        if (keeping) {
            values.resize(rows.size() * columns);
            ReadColumns(statement, 1, values.data() + (rows.size() - 1) * columns);
        }
    }
    rangeRows_ = std::move(rows);
    rangeValues_ = std::move(values);
    if (keeping)
        rangeValuesOf_ = kept;
    lastKept_ = 0;
}

std::optional<RowId> SqliteTable::QueryView::FirstWhere(const KeyCondition& condition)
{
    SqliteStatement& statement = Select(condition, " LIMIT 1");
    const std::optional<RowId> row = statement.Step() ? std::optional(statement.Integer(0)) : std::nullopt;
    statement.Reset();
    return row;
}

SqliteStatement& SqliteTable::QueryView::Select(const KeyCondition& condition, const char* tail)
{
    const QString sql =
        "SELECT rowid FROM " + table_.quotedName_ + " WHERE " + condition.Sql() + orderSql_ + tail;
    return table_.Statement(sql).BindAll(condition.Parameters());
}

void SqliteTable::QueryView::ProvideIndex()
{
    if (!std::exchange(indexProvided_, true))
        table_.ProvideIndex(order_);
}

} // namespace kib
