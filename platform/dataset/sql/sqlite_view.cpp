#include "platform/dataset/sql/sqlite_view.h"

#include "platform/dataset/sql/sql_mapping.h"

namespace kib {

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
    rangeRows_.reset();
    if (ranged_)
        ProvideIndex();
}

std::optional<RowId> SqliteTable::QueryView::First()
{
    table_.Generation();
    if (!(ranged_ ? rangeRows_ : allRows_))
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
    if (const std::pair wanted(row, table_.Generation()); valuesOf_ != wanted) {
        const std::vector<FieldDef>& columns = table_.schema_.columns;
        SqliteStatement& statement =
            table_.Statement("SELECT * FROM " + table_.quotedName_ + " WHERE rowid = ?");
        statement.Bind(0, row);
        const bool found = statement.Step();
        values_.resize(columns.size());
        for (int i = 0; i < int(columns.size()); ++i)
            values_[i] = found ? FromStored(columns[i], statement.Value(i)) : FieldValue();
        statement.Reset();
        valuesOf_ = wanted;
    }
    return values_[column];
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
    rangeRows_.reset();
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
}

const std::vector<RowId>& SqliteTable::QueryView::Rows()
{
    table_.Generation();
    RowList& list = ranged_ ? rangeRows_ : allRows_;
    if (!list) {
        std::vector<RowId> rows;
        for (SqliteStatement& statement = Select(range_, ""); statement.Step();)
            rows.push_back(statement.Integer(0));
        list = std::move(rows);
    }
    return *list;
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
