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
    /// As the header says it.
    quint16 codePage;
    /// Of the counting column, which may have given out higher numbers than the records hold.
    qint64 lastNumber;
};

/// The table file and its primary index, for records that are in key order.
TableImage WriteParadoxFiles(const ParadoxLayout& layout, const std::vector<const char*>& records);

} // namespace kib
