/*
 * Orders two cell values by kind first and by content only within one kind, so the number 5 comes
 * before the text "1".
 */
#include "platform/dataset/field_value.h"

namespace kib {
namespace {

enum class Rank { Blank, Number, Text, Bytes };

Rank RankOf(const FieldValue& value)
{
    // Must come first, so that an empty text ranks with null.
    if (value.IsBlank())
        return Rank::Blank;
    if (value.Text())
        return Rank::Text;
    return value.Bytes() ? Rank::Bytes : Rank::Number;
}

double NumberOf(const FieldValue& value)
{
    return value.Real() ? *value.Real() : double(*value.Integer());
}

template <class T>
int Compare(T a, T b)
{
    return (a > b) - (a < b);
}

} // namespace

int CompareValues(const FieldValue& a, const FieldValue& b)
{
    // Doubles would merge large neighbours: 9007199254740993 would equal 9007199254740992.
    if (a.Integer() && b.Integer())
        return Compare(*a.Integer(), *b.Integer());
    const Rank rank = RankOf(a);
    if (rank != RankOf(b) || rank == Rank::Blank)
        return Compare(rank, RankOf(b));
    if (rank == Rank::Number)
        return Compare(NumberOf(a), NumberOf(b));
    return rank == Rank::Text ? a.Text()->compare(*b.Text()) : a.Bytes()->compare(*b.Bytes());
}

} // namespace kib
