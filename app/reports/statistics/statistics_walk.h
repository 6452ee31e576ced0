#pragma once

#include "app/forest/base/text_helpers.h"
#include "app/forest/tree/all.h"
#include "app/reports/statistics/statistics_set.h"
#include "kernel/reflection/properties.h"
#include "kernel/reflection/publisher.h"

#include <QSet>

#include <array>

/// What the statistics sets share in their own files: declaring and publishing their row and set classes,
/// and walking a compartment down to its storeys.

/// A row class whose values its KIB_PUBLISH lists.
#define KIB_STATISTICS_ROW(Name, Parent)                                                                     \
    class Name : public Parent {                                                                             \
        KIB_CLASS(Name, Parent)                                                                              \
    };

/// A set class that is only a name for its kind.
#define KIB_STATISTICS_SET_OF(Name, Parent)                                                                  \
    class Name : public Parent {                                                                             \
        KIB_CLASS(Name, Parent)                                                                              \
    };                                                                                                       \
    KIB_PUBLISH(Name, "Statistiky") {}
#define KIB_STATISTICS_SET(Name) KIB_STATISTICS_SET_OF(Name, TStatistickaMnozina)

namespace kib::statistics {

enum class F { Int, Real, Text, Bool };

struct RowField {
    const char* name;
    F kind;
};

/// The names of the values that PublishFields has given row classes. No other property of a row can be
/// written, so a written property of a row by such a name is the value in the row's slot of that name.
inline QSet<QString>& PublishedRowFields()
{
    static QSet<QString> names;
    return names;
}

template <class Row>
void PublishFields(Publisher<Row>& p, std::initializer_list<RowField> fields)
{
    for (const RowField& field : fields) {
        PublishedRowFields().insert(QString::fromLatin1(field.name));
        // The names are literals, so a row finds each by the address of its text.
        const char* const name = field.name;
        switch (field.kind) {
        case F::Int:
            p.Property(
                field.name, [name](Row& row) { return row.Int(name); },
                [name](Row& row, int value) { row.Set(name, value); });
            break;
        case F::Real:
            p.Property(
                field.name, [name](Row& row) { return row.Real(name); },
                [name](Row& row, double value) { row.Set(name, value); });
            break;
        case F::Text:
            p.Property(
                field.name, [name](Row& row) { return row.Text(name); },
                [name](Row& row, const QString& value) { row.Set(name, value); });
            break;
        case F::Bool:
            p.Property(
                field.name, [name](Row& row) { return row.Get(name).toBool(); },
                [name](Row& row, bool value) { row.Set(name, value); });
            break;
        }
    }
}

inline void AddTo(TStatistickyRadek& row, const char* field, double amount)
{
    row.Set(field, row.Real(field) + amount);
}

inline QString Zero(int value, int width)
{
    return DoplnZleva(QString::number(value), width, u'0');
}

/// What a lookup by a class and the address of a literal name found, for the last few hundred such pairs, each
/// in the place that its addresses give it. It stands in front of a slower search whose answer for a pair never
/// changes.
template <class Found>
class RecentByAddress {
public:
    const Found* Find(const ClassInfo& of, const char* name) const
    {
        const Entry& entry = entries_[PlaceOf(of, name)];
        return entry.of == &of && entry.name == name ? &entry.found : nullptr;
    }
    const Found& Keep(const ClassInfo& of, const char* name, const Found& found)
    {
        return (entries_[PlaceOf(of, name)] = {&of, name, found}).found;
    }

private:
    struct Entry {
        const ClassInfo* of = nullptr;
        const char* name = nullptr;
        Found found{};
    };
    static std::size_t PlaceOf(const ClassInfo& of, const char* name)
    {
        return ((quintptr(name) >> 3) ^ (quintptr(&of) >> 6)) % kSize;
    }
    static constexpr std::size_t kSize = 512;
    std::array<Entry, kSize> entries_;
};

/// A value by its name, also one that scripts find but the published list leaves out (the land areas of a
/// stand, such as PorostniPuda). The sets read some thirty values of each storey, so each name is looked up
/// once per class, by the address of its text.
inline Value ValueOf(TElement& element, const char* property)
{
    struct Found {
        const PropertyInfo* info = nullptr;
        bool published = false;
    };
    static QHash<QPair<const ClassInfo*, const char*>, Found> cache;
    static RecentByAddress<Found> recent;
    const ClassInfo& of = element.Class();
    const Found* kept = recent.Find(of, property);
    if (!kept) {
        auto found = cache.constFind({&of, property});
        if (found == cache.cend()) {
            const QString name = QString::fromLatin1(property);
            Found made;
            if ((made.info = of.FindProperty(name)))
                made.published = true;
            else
                made.info = of.FindPublicProperty(name);
            found = cache.insert({&of, property}, made);
        }
        kept = &recent.Keep(of, property, *found);
    }
    if (!kept->info)
        return Value();
    return kept->published ? ReadPropertyValue(element, *kept->info) : kept->info->Get(element);
}
inline int IntOf(TElement& element, const char* property);
inline double RealOf(TElement& element, const char* property);
inline QString TextOf(TElement& element, const char* property);
inline bool BoolOf(TElement& element, const char* property);

/// A storey with those above it.
struct At {
    TOddeleni& compartment;
    TDilec& sub;
    TPorost& stand;
    TPorostniSkupina& group;
    TEtaz* storey = nullptr;

    int Int(const char* property) const { return IntOf(*storey, property); }
    double Real(const char* property) const { return RealOf(*storey, property); }
    QString Text(const char* property) const { return TextOf(*storey, property); }
    bool Bool(const char* property) const { return BoolOf(*storey, property); }
    double GroupArea() const { return RealOf(group, "Plocha"); }
    QString Stand(const char* property) const { return TextOf(stand, property); }
};

/// A stand group with what lies above it and its storeys.
struct GroupPlace {
    TDilec* sub;
    TPorost* stand;
    TPorostniSkupina* group;
    std::vector<TEtaz*> storeys;
};

/// The stand groups of a compartment in the order of the walk. Some sixty sets walk each compartment in
/// turn, so the run lists its groups and storeys once while it hands the compartment round; the sets only
/// read the stand data, and none adds or removes a part of it.
class CompartmentWalk {
public:
    explicit CompartmentWalk(TOddeleni& compartment) : compartment_(compartment), outer_(current_)
    {
        for (TDilec* sub : compartment.SubCompartments())
            for (TPorost* stand : sub->Stands())
                for (TPorostniSkupina* group : stand->Groups())
                    groups_.push_back({sub, stand, group, group->Storeys()});
        current_ = this;
    }
    ~CompartmentWalk() { current_ = outer_; }
    CompartmentWalk(const CompartmentWalk&) = delete;
    CompartmentWalk& operator=(const CompartmentWalk&) = delete;

    /// The list of the compartment being handed round, or null.
    static const std::vector<GroupPlace>* Of(const TOddeleni& compartment)
    {
        return current_ && &current_->compartment_ == &compartment ? &current_->groups_ : nullptr;
    }

private:
    TOddeleni& compartment_;
    CompartmentWalk* outer_;
    std::vector<GroupPlace> groups_;
    static inline CompartmentWalk* current_ = nullptr;
};

template <class Visit>
void ForEachGroup(TOddeleni& compartment, Visit visit)
{
    if (const std::vector<GroupPlace>* groups = CompartmentWalk::Of(compartment)) {
        for (const GroupPlace& place : *groups)
            visit(At{compartment, *place.sub, *place.stand, *place.group});
        return;
    }
    for (TDilec* sub : compartment.SubCompartments())
        for (TPorost* stand : sub->Stands())
            for (TPorostniSkupina* group : stand->Groups())
                visit(At{compartment, *sub, *stand, *group});
}

template <class Visit>
void ForEachStorey(TOddeleni& compartment, Visit visit)
{
    if (const std::vector<GroupPlace>* groups = CompartmentWalk::Of(compartment)) {
        for (const GroupPlace& place : *groups)
            for (TEtaz* storey : place.storeys)
                visit(At{compartment, *place.sub, *place.stand, *place.group, storey});
        return;
    }
    ForEachGroup(compartment, [&](At at) {
        for (TEtaz* storey : at.group.Storeys()) {
            at.storey = storey;
            visit(at);
        }
    });
}

template <class Visit>
void ForEachStand(TOddeleni& compartment, Visit visit)
{
    for (TDilec* sub : compartment.SubCompartments())
        for (TPorost* stand : sub->Stands())
            visit(*sub, *stand);
}

inline int IntOf(TElement& element, const char* property)
{
    return int(ValueOf(element, property).ToInteger());
}
inline double RealOf(TElement& element, const char* property)
{
    return ValueOf(element, property).ToFloat();
}
inline QString TextOf(TElement& element, const char* property)
{
    return ValueOf(element, property).ToText();
}
inline bool BoolOf(TElement& element, const char* property)
{
    return ValueOf(element, property).ToBoolean();
}

/// The age class of a storey, (VEK + 9) div 10, held within [low, high] where given.
inline int AgeClassOf(const At& at)
{
    return IntOf(*at.storey, "VekovyStupen");
}

} // namespace kib::statistics
