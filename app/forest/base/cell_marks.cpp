/*
 * Keeps colours and error numbers for an element's cells in a set of marks, indexed by upper-case
 * cell name. The two element hooks keep that index in step with the set as marks come and go. The
 * element finds or creates the set and decides which names count as cells. With a set present, a
 * cell without a mark reads as clInfoBk and error 0; without a set, colours read as cl3DLight and
 * writes do nothing.
 */
#include "app/forest/base/cell_marks.h"

#include "app/forest/base/text_helpers.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/prompt.h"

#include <algorithm>
#include <unordered_map>

namespace kib {

KIB_PUBLISH(TVlastnosti, "ELesObec")
{
    p.Computed("barva_cis", [](TVlastnosti& mark) { return BarvaNaCislo(mark.barva); });
    p.Field("UklBarva", &TVlastnosti::barva);
}

KIB_PUBLISH(TVlastnostiMN, "ELesObec")
{
    p.Method("dejVsechyBarvyBile", &TVlastnostiMN::dejVsechyBarvyBile);
}

TVlastnosti& TVlastnostiMN::MarkOf(const QString& cell)
{
    TVlastnosti* mark = FindMark(cell);
    return mark ? *mark : *AddNew(cell);
}

void TVlastnostiMN::dejVsechyBarvyBile()
{
    // The marks stay in the set with their error numbers; only the colour goes back to what an
    // unmarked cell gives.
    for (TVlastnosti* mark : Items())
        mark->barva = clInfoBk;
}

void TVlastnostiMN::TakeColorsOf(const TVlastnostiMN& source)
{
    // Without this, a cell coloured here but plain in the source would keep its colour, because
    // the loop skips plain marks. Error numbers are not taken over.
    dejVsechyBarvyBile();
    for (const TVlastnosti* mark : source.Items()) {
        if (mark->barva != clInfoBk)
            MarkOf(AsciiUpper(source.ShortName(*mark))).barva = mark->barva;
    }
}

void TVlastnostiMN::ElementInserted(int, TElement& element)
{
    const QString cell = AsciiUpper(ShortName(element));
    // The first mark of a name holds the index entry; a later one of the same name stays out of
    // it.
    if (!FindMark(cell))
        marks_.insert(cell, As<TVlastnosti>(&element));
}

void TVlastnostiMN::ElementRemoved(int, TElement& element)
{
    const QString cell = AsciiUpper(ShortName(element));
    if (FindMark(cell) == &element)
        marks_.remove(cell);
}

// The element's side of the marks.

TVlastnostiMN* TObecnyLesniPrvek::VlastnostiMN()
{
    if (!FVlastnostiMN)
        FVlastnostiMN = ExistingPart<TVlastnostiMN>();
    return FVlastnostiMN;
}

void TObecnyLesniPrvek::VlastnostiMNCreate()
{
    if (VlastnostiMN()) {
        ShowMessage("Pozor, Vlastnosti už jsou vytvořené");
        FreeElement(FVlastnostiMN); // Or a model file would bring the old colours back.
    }
    FVlastnostiMN = Add<TVlastnostiMN>();
}

void TObecnyLesniPrvek::VlastnostiMNCreateKdyzNejsou()
{
    if (!VlastnostiMN())
        VlastnostiMNCreate();
}

const CellNames& TObecnyLesniPrvek::MarkedCells() const
{
    // Filled at the first question about a class. References into an unordered_map stay valid as
    // it grows, so the returned one does too.
    static std::unordered_map<const ClassInfo*, CellNames> cellsByClass;
    if (const auto known = cellsByClass.find(&Class()); known != cellsByClass.end())
        return known->second;
    QStringList names;
    for (const PropertyInfo* property : ForestProperties(Class()))
        names.append(property->name);
    return cellsByClass.emplace(&Class(), CellNames(names)).first->second;
}

bool TObecnyLesniPrvek::HasCell(const QString& cell)
{
    return VlastnostiMN() && (MarkedCells().Contains(cell) || FVlastnostiMN->FindMark(cell));
}

/// Empty when there is none.
QString TObecnyLesniPrvek::ColorCellOf(const QString& property)
{
    if (!VlastnostiMN())
        return {};
    const QString cell = AsciiUpper(property);
    if (HasCell(cell))
        return cell;
    // A name that is no cell itself is tried again by what stands before "ED": "VEKED" leads to
    // "VEK".
    const QString edited = RozdelNaPrvnim(cell, QStringLiteral("ED")).head;
    return HasCell(edited) ? edited : QString();
}

TColor TObecnyLesniPrvek::GetBarva(const QString& property)
{
    const QString cell = ColorCellOf(property);
    if (cell.isEmpty())
        return cl3DLight;
    const TVlastnosti* mark = FVlastnostiMN->FindMark(cell);
    return mark ? mark->barva : clInfoBk;
}

void TObecnyLesniPrvek::SetBarva(const QString& property, TColor color)
{
    const QString cell = ColorCellOf(property);
    // An unmarked cell reads as clInfoBk anyhow, so writing that colour creates no mark.
    if (!cell.isEmpty() && (color != clInfoBk || FVlastnostiMN->FindMark(cell)))
        FVlastnostiMN->MarkOf(cell).barva = color;
}

int TObecnyLesniPrvek::GetChyba(const QString& property)
{
    const TVlastnosti* mark = VlastnostiMN() ? FVlastnostiMN->FindMark(AsciiUpper(property)) : nullptr;
    return mark ? mark->chyba : 0;
}

void TObecnyLesniPrvek::SetChyba(const QString& property, int error)
{
    const QString cell = AsciiUpper(property);
    // Setting 0 on an unmarked cell creates nothing, as GetChyba already gives 0.
    if (HasCell(cell) && error != GetChyba(cell))
        FVlastnostiMN->MarkOf(cell).chyba = error;
}

bool TObecnyLesniPrvek::MaModrouBarvu()
{
    return VlastnostiMN() &&
           std::ranges::count_if(FVlastnostiMN->Items(), JeBarvaModra, &TVlastnosti::barva) > 0;
}

void TObecnyLesniPrvek::smazModrouBarvu()
{
    if (VlastnostiMN())
        FVlastnostiMN->dejVsechyBarvyBile();
}

} // namespace kib
