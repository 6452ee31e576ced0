#pragma once

#include "draw/geometry/plane.h"
#include "draw/symbol/area/hatching.h"
#include "kernel/element.h"
#include "platform/core/color.h"

namespace kib {

class TDevice;

/// A stripe of a hatch, as its file gives it: HatchBand in millimetres, and with a colour.
struct TSrafa {
    static constexpr int kExternalColor = -1;

    double Sirka = 0;
    double Vzdalenost = 0;
    double vzVzd1 = 0;
    double VzDelka = 0;
    double vzVzd2 = 0;
    double dx = 0;
    int x = 0;
    /// A colour code.
    int Barva = 0;
    TColor TrueColor = clBlack;
    bool ByTrueColor = false;
    /// The sizes are those on the page at any scale, not on the map.
    bool Absolutne = false;
};

struct TVrstvaSraf {
    HatchDirection Uhel = HatchDirection::Horizontal;
    /// In the order in which they repeat, which is the reverse of the file's.
    std::vector<TSrafa> Srafy;
};

/// An area symbol: a background, and layers of hatches over it. It serves any device and scale.
class TPlosnaZnacka : public TOwnerElement {
    KIB_CLASS(TPlosnaZnacka, TOwnerElement)
public:
    static constexpr int kNoBackground = -1;
    static constexpr int kExternalBackground = -2;

    /// Puts the layer first, so that it is drawn beneath those added earlier.
    void PridejZnacku(TVrstvaSraf layer) { FZnacky.insert(FZnacky.begin(), std::move(layer)); }

    /// Fills rings given in pixels, without an outline. Areas filled with the same anchor, a point of the
    /// model, continue each other's hatches. Changes the device's pen and brush.
    void VyplnPlochu(TDevice& device, PixelRings rings, TDoubleCoord anchor);
    /// The same for an entity of vertices with its holes, as the device's PolyPolygon takes it.
    void VyplnPlochu(TDevice& device, TEntity& area, TDoubleCoord anchor);

    int FKod = -1;
    QString FNazev;
    int FZakladniZnacka = 0;
    int FNahradniZnacka = 0;
    /// The colour of the area being drawn, for the parts of the symbol that have none of their own.
    TColor FExternalColor = clBlack;
    /// The background's colour code. 0 is none too, unless FillBackground is set.
    int FPodklad = 0;
    bool FFillBackground = false;
    TColor FTrueColor = clBlack;
    bool FByTrueColor = false;
    std::vector<TVrstvaSraf> FZnacky;
    /// All stripes have the background's colour, so there is no need to draw them.
    bool FBackgroundOnly = false;

private:
    std::optional<TColor> BackgroundColor() const;
    TColor ColorOf(const TSrafa& band) const;
};

} // namespace kib
