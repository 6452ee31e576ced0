#pragma once

#include "draw/symbol/strokes.h"
#include "platform/core/color.h"

#include <QString>

#include <limits>
#include <optional>
#include <span>

/// What a line symbol is made of. All sizes are millimetres on the map.
namespace kib {

/// The bits of a member's Status. Those without a comment are only kept.
enum MemberFlag : quint16 {
    kNatacet = 0x0001,
    kLamatZnacku = 0x0002,   ///< A member that reaches over a vertex is cut there.
    kShearAtCorner = 0x0004, ///< The two pieces of a cut glyph meet on the corner's bisector.
    kLamatMezeru = 0x0008,
    kCentrovat = 0x0010,
    kKreslitPosledni =
        0x0020,              ///< A member that is not cut runs on past the vertex, instead of waiting for it.
    kKreslitZbytek = 0x0040, ///< What fits of a cut member is drawn at the end of the line.
    kPrvniBod = 0x0100,
    kPosledniBod = 0x0200,
    kLomBod = 0x0400,
    kLomBod0 = 0x0800,
    kLomBod1 = 0x1000, ///< The gap takes the pen backwards.
};

/// The bits of a chain's Status.
enum ChainFlag : quint16 {
    kKreslitPrvni = 0x0004,
    /// The first member marks the start of the line, the second repeats, and the others mark its end.
    kHarmonika = 0x0008,
};

/// The glyph of a symbol font that a member is drawn with.
struct TZvonkarZn {
    /// Relative to PathOfLibraries.
    QString Soubor;
    quint8 Kod = 0;
};

/// A member of a chain: a dash or a glyph, and the gap after it.
struct TLinZnacka {
    double Velikost = 0;
    double Vzdalenost = 0;
    /// Against the line, in radians.
    double Uhel = 0;
    double Sila = 1;
    quint16 Status = kNatacet | kLamatZnacku | kLamatMezeru | kKreslitZbytek;
    /// Nothing for a dash.
    std::optional<TZvonkarZn> Zvonkar;
    /// With x along the line from the member's start, and y to the left.
    Strokes Definice;
    /// The glyph is too small on the device to be made out, and is drawn as one straight stroke.
    bool Generalizovat = false;

    /// Makes the drawing of a dash.
    void VyrobDefinici() { Definice = {{true, UnitVector(Uhel) * Velikost}}; }
};

/// A chain: members that repeat along the line, or along a parallel of it. Without members, a full line.
struct TRetezovaZnacka {
    std::vector<TLinZnacka> Znacky;
    /// Of the parallel.
    double Vzdalenost = 0;
    bool Vlevo = true;
    /// The pen's width.
    double Sila = 1;
    /// A colour code; -1 takes the colour of the line.
    int Barva = -1;
    TColor TrueColor = clBlack;
    bool ByTrueColor = false;
    /// From 1 to 999, the full line is a hairline.
    int ZakladniZnacka = 0;
    quint16 Status = kKreslitPrvni;

    /// No stroke, drawn with a pen no wider than `widestPen`, reaches further than this from where its
    /// member starts.
    double Reach(double widestPen = std::numeric_limits<double>::infinity()) const;
};

struct ChainLayout {
    /// Model units to a millimetre on the map.
    double scale = 1;
    /// What lies outside may be left out. The pattern inside is the same with any view.
    std::optional<TDoubleRect> view;
    /// In millimetres on the map. A chain's wider pen is drawn this wide.
    double widestPen = std::numeric_limits<double>::infinity();
};

/// The strokes of the chain's members laid along `line`, in model units.
Strokes LayChain(const TRetezovaZnacka& chain, std::span<const TDoubleCoord> line, const ChainLayout& layout);

} // namespace kib
