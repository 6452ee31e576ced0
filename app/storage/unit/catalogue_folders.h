#pragma once

#include <QString>

namespace kib {

class TLesniCelek;

/// The folders of the catalogue entry that the unit was opened from, where it keeps its caches and lists.
/// Empty for a unit that comes from no entry.
QString AuxiliaryFolderOf(TLesniCelek& unit);
/// The folder that units shown side by side share; the entry's own one unless it names another.
QString SharedAuxiliaryFolder(TLesniCelek& unit);

} // namespace kib
