#pragma once

#include <QString>

#include <unordered_map>

namespace kib {

/// Hash and equality for names, blind to case, without making an upper-case copy.
struct NameHash {
    using is_transparent = void;
    size_t operator()(QStringView name) const;
};

struct NameEqual {
    using is_transparent = void;
    bool operator()(QStringView a, QStringView b) const;
};

template <class T>
using NameMap = std::unordered_map<QString, T, NameHash, NameEqual>;

} // namespace kib
