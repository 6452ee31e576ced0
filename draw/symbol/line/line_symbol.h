#pragma once

#include "draw/symbol/line/chain.h"

namespace kib {

class TDevice;

/// A line symbol, such as a road or a boundary: chains drawn over the same line, one after the other.
class TLiniovaZnacka {
public:
    /// Puts the chain first, so that it is drawn beneath those added earlier.
    void PridejZnacku(TRetezovaZnacka chain) { Znacky.insert(Znacky.begin(), std::move(chain)); }

    /// Draws along the vertices, in `color` unless a chain has a colour of its own. A line in the colour of
    /// the page erases, so there every chain takes it. With a view, what lies outside may be left out.
    void ZobrazLinii(TDevice& device, TColor color, std::span<const TDoubleCoord> line,
                     std::optional<TDoubleRect> view = std::nullopt);

    /// How far from the line the symbol may draw, in millimetres on the map.
    double Reach() const;

    int Kod = -1;
    QString Nazev;
    int NahradniZnacka = 0;
    std::vector<TRetezovaZnacka> Znacky;
    /// Draws all of the pattern, also outside the view and where it is too small to be made out.
    bool ShowAll = false;
};

} // namespace kib
