#pragma once

#include <QString>

#include <unordered_map>

namespace kib {

struct HashedName;

/// Hash and equality for names, blind to case, without making an upper-case copy.
struct NameHash {
    using is_transparent = void;
    size_t operator()(QStringView name) const;
    size_t operator()(const HashedName& name) const;
};

/// A name with its hash worked out once, for a search through several maps.
struct HashedName {
    explicit HashedName(QStringView name) : text(name), hash(NameHash()(name)) {}

    QStringView text;
    size_t hash;
};

inline size_t NameHash::operator()(const HashedName& name) const
{
    return name.hash;
}

struct NameEqual {
    using is_transparent = void;
    bool operator()(QStringView a, QStringView b) const;
    bool operator()(const HashedName& a, QStringView b) const { return (*this)(a.text, b); }
    bool operator()(QStringView a, const HashedName& b) const { return (*this)(a, b.text); }
};

template <class T>
using NameMap = std::unordered_map<QString, T, NameHash, NameEqual>;

} // namespace kib
