#pragma once

#include "app/exchange/plan/plan_tag.h"
#include "kernel/entity.h"

#include <map>

namespace kib {

/// Adds the records of a field inventory to its model, each under the last record of the level above.
class InventoryImport {
public:
    /// The new record; null if the model or the record's parent is missing.
    TElement* Add(TElement* model, const PlanTag& tag);
    /// The last record of an element such as "VS", or null.
    TElement* Last(std::string_view tag) const;

private:
    std::map<std::string_view, Ref<TElement>> last_;
};

} // namespace kib
