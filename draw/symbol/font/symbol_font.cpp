/*
 * Draws with symbol fonts chosen by file name, where the base class goes by number and code page.
 * NovyFontJmenem must come first, since LoadFontOfText here merely tells whether it has succeeded.
 */
#include "draw/symbol/font/symbol_font.h"

#include "kernel/reflection/publisher.h"

namespace kib {

KIB_PUBLISH(TBGISymbol, "E_KavonSymbols") {}

bool TBGISymbol::NovyFontJmenem(const QString& fileName)
{
    // Asking for the key and not the value remembers failures too, so a bad file is not read
    // again.
    if (!fonts_.contains(fileName))
        fonts_.insert(fileName, LoadFile(SymbolLibraryFile(fileName), true));
    font_ = fonts_.value(fileName);
    return OuKej();
}

void TBGISymbol::CharacterCodes(const QString& text, CharacterCodeList& codes) const
{
    const QByteArray latin = text.toLatin1();
    codes.resize(latin.size());
    std::ranges::copy(latin, codes.begin());
}

Strokes TBGISymbol::VratRealnouDefiniciZnaku(quint8 code, double length, double angle) const
{
    const Glyph* glyph = font_ ? font_->Find(code) : nullptr;
    if (!glyph || glyph->steps.empty())
        return {};

    // A glyph 20 wide drawn at length 5 is scaled by 0.25.
    const TDoubleCoord axis = UnitVector(angle) * (glyph->width > 0 ? length / glyph->width : 1);
    Strokes strokes;
    for (const PenStep& step : glyph->steps)
        strokes.push_back({step.draws, Turned({double(step.x), double(step.y)}, axis)});
    strokes.back().Sour = {length, 0};
    return strokes;
}

} // namespace kib
