#pragma once

#include "draw/symbol/font/bgi_font.h"
#include "draw/symbol/strokes.h"

#include <QHash>

namespace kib {

/// The font engine for symbol fonts, whose characters are pictures. The fonts are named by their files in
/// PathOfLibraries, and each character of a text stands for the glyph with its code.
class TBGISymbol : public TBGIFont {
    KIB_CLASS(TBGISymbol, TBGIFont)
public:
    /// Makes it the font that is drawn with. Each file is tried once.
    bool NovyFontJmenem(const QString& fileName);

    /// A glyph of that font as the drawing of a line symbol's member: scaled so that its width is `length`,
    /// turned by `angle`, and ending on the line. Empty if there is no such glyph.
    Strokes VratRealnouDefiniciZnaku(quint8 code, double length, double angle) const;

protected:
    bool LoadFontOfText() override { return OuKej(); }
    void CharacterCodes(const QString& text, CharacterCodeList& codes) const override;

private:
    QHash<QString, std::shared_ptr<const StrokeFont>> fonts_;
};

} // namespace kib
