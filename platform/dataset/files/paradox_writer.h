#pragma once

#include "platform/dataset/files/table_format.h"

namespace kib {

struct ParadoxLayout {
    QString fileName;
    const TableSchema& schema;
    int recordSize;
    int keyColumns;
    int keySize;
    quint32 encryption;
};

/// The table file and its primary index, for records that are in key order.
TableImage WriteParadoxFiles(const ParadoxLayout& layout, const std::vector<const char*>& records);

} // namespace kib
