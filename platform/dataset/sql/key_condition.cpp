/*
 * Builds the SQL text and the list of values side by side: each `?` goes in together with its
 * parameter, so the two stay in the same order. A range becomes equalities for the columns that
 * both ends share, then plain comparisons on the next column, then exact bounds over the remaining
 * ones. Blank key values are spelled out as SQL and bind nothing.
 */
#include "platform/dataset/sql/key_condition.h"

#include "platform/dataset/sql/sql_mapping.h"

namespace kib {

void KeyCondition::AddRange(const KeyRange& range)
{
    const auto& [from, to] = range;
    const auto differing =
        std::ranges::mismatch(from, to, [](auto& a, auto& b) { return CompareValues(a, b) == 0; });
    const auto common = size_t(differing.in1 - from.begin());
    AddEqual(from, common);

    // An index serves the equal columns and the next one, but only through comparisons as plain as these.
    if (common < from.size() && common < to.size() && !from[common].IsBlank() && !to[common].IsBlank()) {
        // In a descending column the range starts at the larger value: from 9 to 3 must give >= 3
        // and <= 9.
        const bool descending = (*order_)[common].descending;
        sql_ += " AND ";
        AppendComparison(descending ? to : from, common, ">=");
        sql_ += " AND ";
        AppendComparison(descending ? from : to, common, "<=");
    }
    // The exact bounds follow even where the plain comparisons were added, since those look at one
    // column only and leave the later ones open.
    for (const auto& [key, side] : {std::pair(&from, Side::After), std::pair(&to, Side::Before)}) {
        if (common < key->size()) {
            sql_ += " AND ";
            AppendBound(*key, common, side);
        }
    }
}

void KeyCondition::AddEqual(const KeyValues& key, size_t count)
{
    for (size_t part = 0; part < count; ++part) {
        sql_ += " AND ";
        AppendEqual(key, part);
    }
}

void KeyCondition::AddAfter(const KeyValues& key, size_t part, bool orEqual)
{
    sql_ += " AND ";
    AppendBeyond(key, part, Side::After, orEqual);
}

void KeyCondition::AppendEqual(const KeyValues& key, size_t part)
{
    const QString name = QuoteIdentifier(Column(part).name);
    if (!key[part].IsBlank())
        AppendComparison(key, part, "=");
    else if (Column(part).IsText())
        sql_ += "(" + name + " IS NULL OR " + name + " = '')";
    else
        sql_ += name + " IS NULL";
}

void KeyCondition::AppendBeyond(const KeyValues& key, size_t part, Side side, bool orEqual)
{
    const QString name = QuoteIdentifier(Column(part).name);
    // Later in a descending column means smaller, so the direction flips the comparison.
    const bool greater = (side == Side::After) != (*order_)[part].descending;
    if (key[part].IsBlank()) {
        // Blank is the lowest value: every row is at or above it, which gives "1", and none is
        // below it, which gives "0".
        if (greater)
            sql_ += orEqual ? "1" : name + (Column(part).IsText() ? " > ''" : " IS NOT NULL");
        else if (orEqual)
            AppendEqual(key, part);
        else
            sql_ += "0";
    } else if (greater) {
        AppendComparison(key, part, orEqual ? ">=" : ">");
    } else {
        // SQL's comparison with NULL is never true, so the null rows, which lie below any value,
        // have to be let in by name.
        sql_ += "(" + name + " IS NULL OR ";
        AppendComparison(key, part, orEqual ? "<=" : "<");
        sql_ += ")";
    }
}

void KeyCondition::AppendBound(const KeyValues& key, size_t first, Side side)
{
    if (first + 1 == key.size())
        return AppendBeyond(key, first, side, true);
    // For the key (1, 2) on ascending columns A and B, Side::After gives (A > 1 OR A = 1 AND B >=
    // 2). Only the last column of the key may be equal without a further test.
    sql_ += "(";
    AppendBeyond(key, first, side, false);
    sql_ += " OR ";
    AppendEqual(key, first);
    sql_ += " AND ";
    AppendBound(key, first + 1, side);
    sql_ += ")";
}

void KeyCondition::AppendComparison(const KeyValues& key, size_t part, const char* comparison)
{
    sql_ += QuoteIdentifier(Column(part).name) + comparison + "?";
    parameters_.push_back(ToStored(Column(part), key[part]));
}

} // namespace kib
