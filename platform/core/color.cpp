/*
 * Translates colours between their stored number, their name and plain RGB by searching one
 * constant table. A desktop colour is a negative number and carries a separate value for its look,
 * while the other entries use their own value. ColorToArgb goes through ColorToRgb, so it takes
 * desktop colours too.
 */
#include "platform/core/color.h"

#include "platform/core/collation.h"
#include "platform/core/numbers.h"

namespace kib {

namespace {

struct NamedColor {
    QStringView name;
    TColor color;
    /// What a colour of the desktop looks like.
    TColor rgb = color;
};

constexpr NamedColor kNamedColors[] = {
    {u"clBlack", clBlack},
    {u"clMaroon", clMaroon},
    {u"clGreen", clGreen},
    {u"clOlive", clOlive},
    {u"clNavy", clNavy},
    {u"clPurple", clPurple},
    {u"clTeal", clTeal},
    {u"clGray", clGray},
    {u"clSilver", clSilver},
    {u"clRed", clRed},
    {u"clLime", clLime},
    {u"clYellow", clYellow},
    {u"clBlue", clBlue},
    {u"clFuchsia", clFuchsia},
    {u"clAqua", clAqua},
    {u"clWhite", clWhite},
    {u"clLtGray", clLtGray},
    {u"clDkGray", clDkGray},
    {u"clMoneyGreen", clMoneyGreen},
    {u"clSkyBlue", clSkyBlue},
    {u"clCream", clCream},
    {u"clMedGray", clMedGray},
    {u"clNone", clNone},
    {u"clDefault", clDefault},
    {u"clScrollBar", clScrollBar, 0xC8C8C8},
    {u"clBackground", clBackground, 0x000000},
    {u"clActiveCaption", clActiveCaption, 0xD1B499},
    {u"clInactiveCaption", clInactiveCaption, 0xDBCDBF},
    {u"clMenu", clMenu, 0xF0F0F0},
    {u"clWindow", clWindow, 0xFFFFFF},
    {u"clWindowFrame", clWindowFrame, 0x646464},
    {u"clMenuText", clMenuText, 0x000000},
    {u"clWindowText", clWindowText, 0x000000},
    {u"clCaptionText", clCaptionText, 0x000000},
    {u"clActiveBorder", clActiveBorder, 0xB4B4B4},
    {u"clInactiveBorder", clInactiveBorder, 0xFCF7F4},
    {u"clAppWorkSpace", clAppWorkSpace, 0xABABAB},
    {u"clHighlight", clHighlight, 0xD77800},
    {u"clHighlightText", clHighlightText, 0xFFFFFF},
    {u"clBtnFace", clBtnFace, 0xF0F0F0},
    {u"clBtnShadow", clBtnShadow, 0xA0A0A0},
    {u"clGrayText", clGrayText, 0x6D6D6D},
    {u"clBtnText", clBtnText, 0x000000},
    {u"clInactiveCaptionText", clInactiveCaptionText, 0x000000},
    {u"clBtnHighlight", clBtnHighlight, 0xFFFFFF},
    {u"cl3DDkShadow", cl3DDkShadow, 0x696969},
    {u"cl3DLight", cl3DLight, 0xE3E3E3},
    {u"clInfoText", clInfoText, 0x000000},
    {u"clInfoBk", clInfoBk, 0xE1FFFF},
};

// The first match wins where two names share a value: 0xC0C0C0 is clSilver, never clLtGray, and
// 0x808080 is clGray.
const NamedColor* FindNamed(TColor color)
{
    const auto found = std::ranges::find(kNamedColors, color, &NamedColor::color);
    return found == std::end(kNamedColors) ? nullptr : found;
}

} // namespace

TColor ColorToRgb(TColor color)
{
    // The top byte 0xFF makes desktop colours negative, so the others skip the search. A negative
    // value that is not in the table falls to the mask and keeps its low three bytes; clNone,
    // 0x1FFFFFFF, becomes 0xFFFFFF.
    const NamedColor* desktop = color < 0 ? FindNamed(color) : nullptr;
    return desktop ? desktop->rgb : color & 0xFFFFFF;
}

quint32 ColorToArgb(TColor color)
{
    const TColor rgb = ColorToRgb(color);
    // Red moves from the lowest byte to the third and blue the other way: clMaroon, 0x000080,
    // gives 0xFF800000.
    return 0xFF000000 | RedOf(rgb) << 16 | GreenOf(rgb) << 8 | BlueOf(rgb);
}

QString ColorToString(TColor color)
{
    if (const NamedColor* named = FindNamed(color))
        return named->name.toString();
    return QString::asprintf("$%08X", static_cast<quint32>(color));
}

std::optional<TColor> TryStringToColor(QStringView text)
{
    for (const NamedColor& named : kNamedColors) {
        // A desktop name gives its 0xFF0000nn value and not its look, so that ColorToString finds
        // the name again.
        if (SameText(named.name, text))
            return named.color;
    }
    return TryStrToInt(text);
}

} // namespace kib
