/*
 * Reads two folder properties from the catalogue entry that a unit came from. A unit without an
 * entry gives an empty string, and a missing shared folder falls back to the entry's own.
 */
#include "app/storage/unit/catalogue_folders.h"

#include "app/storage/unit/forest_unit.h"

namespace kib {

namespace {

QString EntryFolder(TLesniCelek& unit, const QString& property)
{
    TElement* entry = unit.FPolozkaSeznamuCelkuOdkudPochazi;
    return entry ? entry->GetPropertyStringByName(property) : QString();
}

} // namespace

QString AuxiliaryFolderOf(TLesniCelek& unit)
{
    return EntryFolder(unit, "AdresarPomDat_SC");
}

QString SharedAuxiliaryFolder(TLesniCelek& unit)
{
    const QString shared = EntryFolder(unit, "AdresarSpolecnychPomDat_SC");
    return shared.isEmpty() ? AuxiliaryFolderOf(unit) : shared;
}

} // namespace kib
