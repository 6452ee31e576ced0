#pragma once

#include "draw/symbol/font/symbol_font.h"

namespace kib {

class TGeometry;

/// A line of the font list: a symbol font, and how large its symbols are drawn.
struct TBGIFontFile {
    int Number = 0;
    QString FileName;
    TextMode Mode = kTypographicPoints;
    double Heigth = 0;
    /// In millimetres on the map.
    double PenWidth = 0;
};

/// The point symbols of a font list such as Fonty.txt. Symbol 12065 is character 65 of font 12; one whose
/// font is not listed is not drawn.
class TKavoNSymbols : public TOwnerEntity {
    KIB_CLASS(TKavoNSymbols, TOwnerEntity)
public:
    /// A missing file gives a set without symbols.
    explicit TKavoNSymbols(const QString& fontList = {});

    TDevice* GetDevice() const { return engine_->GetDevice(); }
    void SetDevice(TDevice* device) { engine_->SetDevice(device); }

    /// The first entry of that font number, or null.
    const TBGIFontFile* GetFileCode(int number) const;

    /// The glyph's origin lies on the point; the angle is in radians anticlockwise.
    void PaintSymbol(double x, double y, double angle, TColor color, int symbol);
    /// At the geometry's reference point and angle, in the colour of the pen.
    void InterpretSymbol(const TGeometry& point, int symbol);

    /// From the point, the symbol's width to the right and its height upwards. For a symbol that is not
    /// drawn, only the point.
    TextParallelogram OpsanyKosodelnik(const TGeometry& point, int symbol);
    TDoubleRect OpsanyObdelnik(const TGeometry& point, int symbol)
    {
        return OpsanyKosodelnik(point, symbol).Bounds();
    }
    /// No stroke of the symbol lies further from its point than this many model units.
    double Reach(int symbol);

private:
    /// Null unless the symbol can be drawn.
    const TBGIFontFile* LayOut(TDoubleCoord point, double angle, int symbol);
    void Draw(TDoubleCoord point, double angle, int symbol, std::optional<TColor> color);

    std::shared_ptr<const std::vector<TBGIFontFile>> fonts_;
    Owned<TBGIText> text_ = New<TBGIText>();
    Owned<TBGISymbol> engine_ = New<TBGISymbol>();
};

} // namespace kib
