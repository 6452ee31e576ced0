#pragma once

#include "app/queries/row/row_properties.h"

/// The names of the query row that only forward to a property of one level's current element.
namespace kib {

/// What an access does at a level without a current element. Never means that there is no such access.
enum class Reach { Never, Always, IfPresent };

struct RowLevel {
    const ClassInfo& (*elementClass)();
    /// Null where the level is absent.
    TObecnyLesniPrvek* (*find)(TLHCPrezCele& row, Reach reach);

    /// Throws if the level's class lacks it.
    const PropertyInfo& Property(const QString& name) const;
};

template <class Level>
inline constexpr RowLevel kLevelOf = {
    Level::StaticClass, [](TLHCPrezCele& row, Reach reach) -> TObecnyLesniPrvek* {
        return reach == Reach::Always ? &row.Always<Level>() : row.IfPresent<Level>();
    }};

struct Term {
    Term(const char* name) : Term(name, name) {}
    Term(const char* name, const char* property) : Term(name, property, property) {}
    Term(const char* name, const char* read, const char* written) : name(name), read(read), written(written)
    {
    }

    const char* name;
    /// The element's properties.
    const char* read;
    const char* written;
};

/// Terms that behave alike.
struct TermGroup {
    /// tkEnumeration stands for Boolean.
    TTypeKind kind;
    Reach reading;
    Reach writing;
    std::vector<Term> terms;
    Value whenAbsent = {};
};

/// A write that changes a value marks the element edited.
void PublishTerms(RowPublisher& p, const RowLevel& level, std::span<const TermGroup> groups);

} // namespace kib
