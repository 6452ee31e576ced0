/*
 * Turns tables of names into members of the query row that forward to a property of one level's
 * element. PublishTerms picks the C++ type from a group's kind, and PublishGroup picks the form of
 * access from its two reaches. The closures keep references to the group, so the tables must
 * outlive the publisher's entries.
 */
#include "app/queries/row/terms.h"

#include <stdexcept>

namespace kib {
namespace {

template <class V>
auto ReaderOf(const RowLevel& level, const TermGroup& group, const Term& term)
{
    // The property is looked up once, while publishing; only the element is sought on each read.
    // The finder is copied, so the level itself may be a temporary.
    return [find = level.find, &group, &property = level.Property(term.read)](TLHCPrezCele& row) -> V {
        TObecnyLesniPrvek* element = find(row, group.reading);
        return TraitsOf<V>::From(element ? property.Get(*element) : group.whenAbsent);
    };
}

template <class V>
auto WriterOf(const RowLevel& level, const TermGroup& group, const Term& term)
{
    const PropertyInfo& property = level.Property(term.written);
    return [find = level.find, &group, &property](TLHCPrezCele& row, V value) {
        // Without an element the write is silently dropped.
        if (TObecnyLesniPrvek* element = find(row, group.writing))
            Assign(*element, property.name, value);
    };
}

template <class V>
void PublishGroup(RowPublisher& p, const RowLevel& level, const TermGroup& group)
{
    for (const Term& term : group.terms) {
        if (group.writing == Reach::Never)
            p.Computed(term.name, ReaderOf<V>(level, group, term));
        else if (group.reading == Reach::Never)
            p.Command(term.name, WriterOf<V>(level, group, term));
        else
            p.Property(term.name, ReaderOf<V>(level, group, term), WriterOf<V>(level, group, term))
                .NotStored();
    }
}

} // namespace

const PropertyInfo& RowLevel::Property(const QString& name) const
{
    const PropertyInfo* property = elementClass().FindProperty(name);
    // Reached while publishing, so a wrong name in a table fails then and not at the first read.
    if (!property)
        throw std::logic_error((elementClass().Name() + " has no property " + name).toStdString());
    return *property;
}

void PublishTerms(RowPublisher& p, const RowLevel& level, std::span<const TermGroup> groups)
{
    for (const TermGroup& group : groups) {
        if (group.kind == tkInteger)
            PublishGroup<int>(p, level, group);
        else if (group.kind == tkFloat)
            PublishGroup<double>(p, level, group);
        else if (group.kind == tkEnumeration)
            PublishGroup<bool>(p, level, group);
        else
            PublishGroup<QString>(p, level, group);
    }
}

} // namespace kib
