#pragma once

// What is drawn with: pen, brush and font. Scripts and stored files hold the styles by name and by ordinal,
// so neither may change.

#include "platform/core/color.h"

#include <QString>

#include <cmath>

namespace kib {

enum class TPenStyle : quint8 { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };

/// How a drawn pixel combines with what was there. Drawing twice in `pmXor` or `pmNotXor` restores it.
enum class TPenMode : quint8 { pmCopy = 4, pmXor = 14, pmNotXor = 15 };

enum class TBrushStyle : quint8 {
    bsSolid,
    bsClear,
    bsHorizontal,
    bsVertical,
    bsFDiagonal, ///< Falls to the right.
    bsBDiagonal, ///< Rises to the right.
    bsCross,
    bsDiagCross
};

enum class TFontStyle : quint8 { fsBold, fsItalic, fsUnderline, fsStrikeOut };

/// A set of font styles; each is the bit of its ordinal.
struct TFontStyles {
    quint8 Bits = 0;

    bool Has(TFontStyle style) const { return Bits >> static_cast<int>(style) & 1; }
    void Set(TFontStyle style, bool on = true)
    {
        const int bit = 1 << static_cast<int>(style);
        Bits = on ? Bits | bit : Bits & ~bit;
    }

    bool operator==(const TFontStyles&) const = default;
};

enum class TFontPitch : quint8 { fpDefault, fpVariable, fpFixed };

struct TPen {
    TColor Color = clBlack;
    int Width = 1; ///< Pixels; anything less than 1 draws as 1.
    TPenStyle Style = TPenStyle::psSolid;
    TPenMode Mode = TPenMode::pmCopy;

    bool operator==(const TPen&) const = default;
};

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = TBrushStyle::bsSolid;

    bool operator==(const TBrush&) const = default;
};

struct TFont {
    QString Name = "Arial";
    int Height = -11; ///< Pixels: of a whole line when positive, of the letters (the em) when negative.
    TColor Color = clBlack;
    TFontStyles Style;
    quint8 Charset = 1; ///< Only carried along: texts are Unicode.
    TFontPitch Pitch = TFontPitch::fpDefault;
    int Orientation = 0; ///< Of the base line, in tenths of a degree anticlockwise.
    int PixelsPerInch = 96;

    /// The height in points.
    int GetSize() const { return static_cast<int>(std::lround(-Height * 72.0 / PixelsPerInch)); }
    void SetSize(int points) { Height = static_cast<int>(std::lround(-points / 72.0 * PixelsPerInch)); }

    bool operator==(const TFont&) const = default;
};

} // namespace kib
