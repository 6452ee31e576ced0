#pragma once

#include <QString>

namespace kib {

class Dataset;
class TStringListElement;

/// Builds an index anew over the columns that a list gives as "index:1=ODD", "index:2=DIL", and opens the
/// table in its order. A failure is shown to the user and gives false.
bool VytvorIndexTabulky(Dataset& table, const TStringListElement& settings, const QString& indexName);

} // namespace kib
