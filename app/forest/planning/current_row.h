#pragma once

#include "app/forest/base/forest_set.h"

namespace kib {

/// Makes an element current until the scope ends, for the conditions of the decree to see.
class [[nodiscard]] CurrentRowScope {
public:
    explicit CurrentRowScope(TObecnyLesniPrvek& row)
        : rows_(*row.OwnerLesniMnozina()), previous_(rows_.GetAktualniPrvek())
    {
        rows_.SetAktualniPrvek(&row);
    }
    ~CurrentRowScope() { rows_.SetAktualniPrvek(previous_); }

    CurrentRowScope(const CurrentRowScope&) = delete;
    CurrentRowScope& operator=(const CurrentRowScope&) = delete;

private:
    TLesniMnozina& rows_;
    Ref<TElement> previous_;
};

} // namespace kib
