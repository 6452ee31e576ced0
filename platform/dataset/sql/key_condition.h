#pragma once

#include "platform/dataset/store/table_store.h"

namespace kib {

/// A WHERE clause on the columns of an order, with the values to bind. It treats null and the empty text as
/// one lowest value, as CompareValues does, and is shaped so that SQLite can use an index on the order.
class KeyCondition {
public:
    /// Holds for every row until something is added.
    KeyCondition(const TableSchema& schema, const RowOrder& order) : schema_(&schema), order_(&order) {}

    void AddRange(const KeyRange& range);
    /// The first `count` columns equal the key's.
    void AddEqual(const KeyValues& key, size_t count);
    /// One column comes after the key's value in the order, or equals it if `orEqual`.
    void AddAfter(const KeyValues& key, size_t part, bool orEqual);

    const QString& Sql() const { return sql_; }
    const std::vector<FieldValue>& Parameters() const { return parameters_; }

private:
    enum class Side { After, Before };

    void AppendEqual(const KeyValues& key, size_t part);
    void AppendBeyond(const KeyValues& key, size_t part, Side side, bool orEqual);
    /// The columns from `first` on, taken as one composite value, are at the key or beyond it.
    void AppendBound(const KeyValues& key, size_t first, Side side);
    void AppendComparison(const KeyValues& key, size_t part, const char* comparison);
    const FieldDef& Column(size_t part) const { return schema_->columns[(*order_)[part].column]; }

    const TableSchema* schema_;
    const RowOrder* order_;
    QString sql_ = "1";
    std::vector<FieldValue> parameters_;
};

} // namespace kib
