/*
 * Translates cell colours to the numbers stored for them and back, and tells hand-entered colours
 * from ordinary ones, both by one table that Find searches by either column. The remaining code
 * gathers cell names in upper case and picks out the properties that a forest class adds to the
 * kernel's.
 */
#include "app/forest/base/cell_colors.h"

#include "app/forest/base/text_helpers.h"
#include "kernel/reflection/class_info.h"
#include "platform/core/prompt.h"

#include <algorithm>

namespace kib {

bool SqliteColorNumbers = false;

namespace {

struct CellColor {
    TColor color;
    int number;
    bool byHand;
};

// No colour and no number may appear twice: Find gives the first match, so a repeated number would
// be read back as the earlier colour.
constexpr CellColor kCellColors[] = {{clInfoBk, 0, false},
                                     {clWhite, 1, false},
                                     {clYellow, 2, false},
                                     {clAqua, 5, true},
                                     {clFuchsia, 42, true}};

const CellColor* Find(int value, int CellColor::*column)
{
    const CellColor* row = std::ranges::find(kCellColors, value, column);
    return row != std::end(kCellColors) ? row : nullptr;
}

bool HasMeaning(TColor color, bool byHand)
{
    const CellColor* row = Find(color, &CellColor::color);
    if (!row && color != cl3DLight)
        ShowMessage("To je ale divná barva políčka.");
    return row && row->byHand == byHand;
}

} // namespace

int BarvaNaCislo(TColor color)
{
    if (const CellColor* row = Find(color, &CellColor::color))
        return row->number;
    // No row has -1, so it is read back as cl3DLight, while 0 is read back as clInfoBk.
    return SqliteColorNumbers ? 0 : -1;
}

TColor CisloNaBarvu(int number)
{
    const CellColor* row = Find(number, &CellColor::number);
    return row ? row->color : cl3DLight;
}

bool JeBarvaModra(TColor color)
{
    return HasMeaning(color, true);
}

bool JeBarvaObycejna(TColor color)
{
    return HasMeaning(color, false);
}

CellNames::CellNames(std::initializer_list<const char*> names)
    : CellNames(QStringList(names.begin(), names.end()))
{
}

CellNames::CellNames(const QStringList& names)
{
    for (const QString& name : names)
        upperNames_.insert(AsciiUpper(name));
}

CellNames CellNames::operator+(CellNames more) const
{
    more.upperNames_.unite(upperNames_);
    return more;
}

std::vector<const PropertyInfo*> ForestProperties(const ClassInfo& elementClass)
{
    // LastIndex ends the kernel's properties: were its index 9, the result would begin at 10. A
    // class without it gives an empty list.
    const PropertyInfo* lastOfKernel = elementClass.FindProperty(u"LastIndex");
    if (!lastOfKernel)
        return {};
    const std::span<const PropertyInfo* const> own =
        elementClass.Properties().subspan(lastOfKernel->index + 1);
    return {own.begin(), own.end()};
}

} // namespace kib
