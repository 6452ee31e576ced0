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

} // namespace kib
