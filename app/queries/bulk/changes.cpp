/*
 * Writes a value, reads back what the element now holds, and marks the element edited if that
 * differs from before. AssignFrom ends in Assign and ChangeNotes in Store, so both leave the
 * marking to the function they call.
 */
#include "app/queries/bulk/changes.h"

#include "app/forest/base/bark_switch.h"
#include "platform/core/scoped_value.h"

namespace kib {

void Assign(TObecnyLesniPrvek& element, const QString& property, const Value& value)
{
    // Comparing this with the value read back also covers a setter that alters or refuses what it
    // is given.
    const Value before = element.GetPropertyByName(property);
    element.SetPropertyByName(property, value);
    // A write-only property cannot tell.
    if (before.IsNone() || element.GetPropertyByName(property) != before)
        element.SetBylEditovan(true);
}

void AssignFrom(TObecnyLesniPrvek& element, const QString& property, const QString& source)
{
    // Covers the read of the source and the write alike.
    const ScopedValue overBark(ZasobyBezKury, false);
    Assign(element, property, element.GetPropertyByName(source));
}

void Paint(TObecnyLesniPrvek& element, const QString& cell, TColor color)
{
    const TColor before = element.GetBarva(cell);
    element.SetBarva(cell, color);
    if (element.GetBarva(cell) != before)
        element.SetBylEditovan(true);
}

void ChangeNotes(TOddeleni& compartment, const std::function<QString(const QString&)>& change)
{
    for (TPorost* stand : compartment.Stands())
        Store(*stand, &TPorost::FPOR_TEXT, change(stand->FPOR_TEXT));
    for (TPorostniSkupina* group : compartment.Groups())
        Store(*group, &TPorostniSkupina::FPSK_TEXT, change(group->FPSK_TEXT));
}

void ReplaceCategories(TPorost& stand, const QString& list)
{
    if (stand.Kategorie1MN()->KategorieVcetnePrekryvu() == list)
        return;
    // Done before the new list is set, so that only the former rows are moved.
    for (TKategorie1* row : stand.Kategorie1MN()->Items())
        stand.PresunDoSmazKategorie1(row);
    stand.Kategorie1MN()->SetNovaKategorieVcetnePrekryvu(list);
    stand.SetBylEditovan(true);
}

} // namespace kib
