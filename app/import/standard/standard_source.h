#pragma once

#include <QString>

namespace kib {

class TLesniMnozina;
class TmajetkyMN;

/// Fills a collection from a code-list file of the standard: one element for each record, named by its
/// number, with each field that the element publishes set from the value in code page 852.
void NaplnMnozinuZCiselnikuFST(const QString& file, TLesniMnozina& collection);
/// The same for the owners of a data file (Maj.FST); a field goes into the property of its name with "_C".
void NaplnMajetkyZDatFST(const QString& file, TmajetkyMN& owners);

/// Makes the files of the information standard the storage's source of the kinds IsHul98, IsHul99a and
/// isHul2000.
void RegisterStandardSource();

} // namespace kib
