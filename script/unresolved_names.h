#pragma once

#include "platform/core/scoped_value.h"

#include <QString>

#include <functional>

namespace kib {

class Object;

/// A name that a script or a condition used, and that was neither a property nor a child of its element.
struct UnresolvedName {
    QString className;
    QString name;
    bool written = false;
    /// The file, the line number from 1 and the line; empty outside a script.
    QString place;

    QString Describe() const;
};

/// The language passes over a misspelt property in silence. While one of these lives, it is told of each.
class [[nodiscard]] UnresolvedNameObserver {
public:
    using Callback = std::function<void(const UnresolvedName&)>;

    explicit UnresolvedNameObserver(Callback callback);

    static void Notify(const Object& object, const QString& name, bool written);

private:
    ScopedValue<Callback> installed_;
};

} // namespace kib
