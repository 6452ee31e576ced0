/*
 * Fills, searches and publishes two collections of kinds, one for lines and one for points. A
 * search by code both answers the kind and keeps it as that collection's selection, which LDruh
 * and BDruh read back afterwards.
 */
#include "geo/kavon/kinds.h"

#include "kernel/reflection/publisher.h"

namespace kib {

KIB_PUBLISH(TKavonDruh, "E_KavonDruhy")
{
    p.Field("Druh", &Self::FDruh);
    p.Field("Barva", &Self::FBarva);
    p.Field("Znacka", &Self::FZnacka);
}

KIB_PUBLISH(TKavonDruhCollection, "E_KavonDruhy")
{
    p.Command("FindDruhKod", &Self::SelectDruh);
    p.Computed("Selected", &Self::GetSelected);
    p.Method("AddDruh", &Self::AddDruh, {"Name", "Druh", "Barva", "Znacka"});
}

TKavonDruh* TKavonDruhCollection::AddDruh(const QString& name, int code, int color, int symbol)
{
    auto* kind = AddNamed<TKavonDruh>(name);
    // The three numbers are kept in 16 bits, so they must lie within 0 to 65535; 65536 would be
    // stored as 0.
    kind->FDruh = quint16(code);
    kind->FBarva = quint16(color);
    kind->FZnacka = quint16(symbol);
    return kind;
}

TKavonDruh* TKavonDruhCollection::SelectDruh(int code)
{
    const std::vector<TKavonDruh*> kinds = ElementsOf<TKavonDruh>();
    const auto found = std::ranges::find(kinds, code, &TKavonDruh::FDruh);
    // Of several kinds with the same code the first is taken. An unknown code clears the earlier
    // selection.
    FSelected = found == kinds.end() ? nullptr : *found;
    return FSelected;
}

KIB_PUBLISH(TKavonDruhy, "E_KavonDruhy")
{
    p.Computed("L", &Self::GetL);
    p.Computed("B", &Self::GetB);
    p.Command("FindLDruhKod", &Self::SetFindLDruhKod);
    p.Command("FindBDruhKod", &Self::SetFindBDruhKod);
    p.Computed("LDruh", [](Self& table) { return table.GetL()->GetSelected(); });
    p.Computed("BDruh", [](Self& table) { return table.GetB()->GetSelected(); });
}

} // namespace kib
