#pragma once

#include "draw/interpret/interpret.h"
#include "platform/core/color.h"

class QImage;

namespace kib {

class TGis_ZarnoTilesLayer;
class TGis_ZarnoTilesMatrix;

/// Draws a tile layer from the zoom level whose tiles come out at most 500 pixels wide, loading only the
/// tiles that meet the view. With UseColor the dark line work of PNG tiles takes Color.
class TGis_ZarnoTilesLayerInterpret : public TRectInterpret {
    KIB_CLASS(TGis_ZarnoTilesLayerInterpret, TRectInterpret)
public:
    bool IsItsClass(TElement* element) override;
    bool QProcessBefore(TElement* element) override { return IsItsClass(element); }
    bool QGoInside(TElement* /*element*/) override { return false; }
    void Process(TElement* element) override;

    /// The first level whose tiles are at most 500 pixels wide on the device, else the last; null without one.
    static TGis_ZarnoTilesMatrix* ChooseLevel(const TGis_ZarnoTilesLayer& layer, const TPageProjection& device);

    TColor FColor = clBlack;
    bool FUseColor = false;

protected:
    /// Draws one tile's picture into the target; a tile half in view is cut first.
    virtual void DrawTile(QImage picture, bool png, const TDoubleRect& tile);
};

/// Keeps the transparency of PNG tiles as it is, and with Blended lays the whole layer over the map at the
/// opacity Alpha (255 opaque).
class TGis_ZarnoTilesLayerInterpretEx : public TGis_ZarnoTilesLayerInterpret {
    KIB_CLASS(TGis_ZarnoTilesLayerInterpretEx, TGis_ZarnoTilesLayerInterpret)
public:
    quint8 FAlpha = 255;
    bool FBlended = false;

protected:
    void DrawTile(QImage picture, bool png, const TDoubleRect& tile) override;
};

/// The picture with its dark pixels in the colour: each channel of the colour or'ed with the picture's,
/// the transparency kept.
QImage Recoloured(const QImage& picture, TColor color);

/// The picture at a constant opacity from 0 to 255, over its own transparency.
QImage WithOpacity(const QImage& picture, int alpha);

} // namespace kib
