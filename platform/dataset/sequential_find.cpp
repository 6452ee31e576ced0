/*
 * Walks the dataset's own cursor row by row and tests one field of the current row. The public
 * searches differ only in the predicate they pass to Find, which picks the starting row, scans
 * towards Eof and decides where the cursor ends up. Counting moves the same cursor and then puts
 * it back.
 */
#include "platform/dataset/sequential_find.h"

#include "platform/core/collation.h"
#include "platform/dataset/dataset.h"

namespace kib {

bool TKSekvenFind::FindNumber(double what) const
{
    return Find([what](const Field& field) { return field.AsFloat() == what; });
}

bool TKSekvenFind::FindText(const QString& what, bool matchCase) const
{
    return Find([&](const Field& field) {
        return matchCase ? field.AsString() == what : SameText(field.AsString(), what);
    });
}

int TKSekvenFind::FindTextCount(const QString& what) const
{
    const Field field = SearchedField();
    if (!field)
        return 0;
    const auto current = DataSource->GetBookmark();
    int count = 0;
    for (DataSource->First(); !DataSource->Eof(); DataSource->Next())
        count += field.AsString() == what;
    DataSource->GotoBookmark(current);
    return count;
}

Field TKSekvenFind::SearchedField() const
{
    return DataSource ? DataSource->FindField(DataField) : Field();
}

bool TKSekvenFind::Find(const std::function<bool(const Field&)>& matches) const
{
    const Field field = SearchedField();
    if (!field)
        return false;

    Dataset& rows = *DataSource;
    const auto before = rows.GetBookmark();
    // At Bof a FromNext search does not step, so that the first row is compared too.
    if (FindStyle == TFindStyle::FromTop)
        rows.First();
    else if (FindStyle == TFindStyle::FromNext && !rows.Bof())
        rows.Next();
    const auto start = rows.GetBookmark();

    while (!rows.Eof() && !matches(field))
        rows.Next();
    const bool found = !rows.Eof();
    // With ToBack even a successful search returns to the row before it, so the result alone tells
    // whether there was a match.
    if (ToBack || !found)
        rows.GotoBookmark(ToBack ? before : start);
    return found;
}

} // namespace kib
