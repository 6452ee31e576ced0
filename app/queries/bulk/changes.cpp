#include "app/queries/bulk/changes.h"

namespace kib {

void Assign(TObecnyLesniPrvek& element, const QString& property, const Value& value)
{
    const Value before = element.GetPropertyByName(property);
    element.SetPropertyByName(property, value);
    // A write-only property cannot tell.
    if (before.IsNone() || element.GetPropertyByName(property) != before)
        element.SetBylEditovan(true);
}

void Paint(TObecnyLesniPrvek& element, const QString& cell, TColor color)
{
    const TColor before = element.GetBarva(cell);
    element.SetBarva(cell, color);
    if (element.GetBarva(cell) != before)
        element.SetBylEditovan(true);
}

void ReplaceCategories(TPorost& stand, const QString& list)
{
    if (stand.Kategorie1MN()->KategorieVcetnePrekryvu() == list)
        return;
    for (TKategorie1* row : stand.Kategorie1MN()->Items())
        stand.PresunDoSmazKategorie1(row);
    stand.Kategorie1MN()->SetNovaKategorieVcetnePrekryvu(list);
    stand.SetBylEditovan(true);
}

} // namespace kib
