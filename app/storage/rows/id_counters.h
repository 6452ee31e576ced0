#pragma once

#include "platform/dataset/dataset.h"

/// The table ID holds, for each key, the last identifier that was given out.
namespace kib {

/// 0 for a key without a row.
int LastId(Dataset& counters, const QString& key);
void SetLastId(Dataset& counters, const QString& key, int id);

} // namespace kib
