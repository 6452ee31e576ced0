#pragma once

// Map elements keep their colour as a code: an index into the system palette or, with bit 15 set, a colour
// packed into a negative 16-bit word.

#include "draw/geometry/palette_file.h"
#include "kernel/entity.h"
#include "kernel/values/type_elements.h"

namespace kib {

/// One entry of a palette. Its value is the colour.
class TRGB_Color : public TIntegerElement {
    KIB_CLASS(TRGB_Color, TIntegerElement)

public:
    QString FComment;
};

class TColorPalette : public TOwnerEntity {
    KIB_CLASS(TColorPalette, TOwnerEntity)

public:
    void AddColorName(TColor color, const QString& name);
    void SetNextColor(TColor color);
    /// "red, green, blue, name"; what is missing is 0, or "Color". Throws for a component that is no number.
    void SetNextRGBColor(const QString& text);

    /// Black outside the palette.
    TColor GetColor(int index) const;
    void PutColor(int index, TColor color);

    std::vector<PaletteEntry> Entries() const;
    void SetEntries(const std::vector<PaletteEntry>& entries);

private:
    TIntegerElement* Entry(int index) const;
};

/// The one palette of the running program. It starts with the sixteen default colours.
TColorPalette* SystemColorPalette();

/// The palette file last chosen in the editor.
extern QString PaletFile;

/// The colour of a colour code.
TColor DejBarvicku(int code);
/// A colour code as a packed word.
qint16 DejBarvickuKavonW(int code);
/// Black for a word that is not packed.
TColor KavonWtoWinColor(qint16 word);
/// Five bits to a component. Black gives 0, which as a code means the first colour of the palette.
qint16 WinColorToKavonW(TColor color);

/// Loads the system palette. It stays as it is when the file cannot be opened, or is no palette; the user
/// is told of the latter.
void NactiBarvickuZeSouboru(const QString& fileName);

} // namespace kib
