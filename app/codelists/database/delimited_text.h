#pragma once

#include <QString>

#include <memory>

namespace kib {

class TableStore;

/// A text file as read-only rows of texts, for Dataset::Open. The first line names the columns and shows the
/// delimiter: a tab, a semicolon or a comma. A value in double quotes may hold delimiters and doubled quotes.
std::shared_ptr<TableStore> ReadDelimitedText(const QString& path);

} // namespace kib
