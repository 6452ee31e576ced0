#pragma once

#include "app/mapview/webmaps/web_fetch.h"
#include "draw/interpret/interpret.h"

#include <QImage>

#include <optional>

namespace kib {

class Tgis_WMSLayer;
class TGis_ZarnoTilesMatrix;
class TGis_ZarnoTilesMatrixSet;
class TileCache;

/// Draws web map layers. A WMS window is asked for in pieces of at most MaxWidth × MaxHeight pixels
/// (1000 unless set), halving the longer side, top row first, each drawn as it comes. A WMTS is drawn from
/// the zoom level whose tiles are not enlarged, and only tiles that meet the view are fetched, once: they
/// are kept under StoreDirectory\wmsoffline\<layer>\<address>\<Layer>\ (see TileCache; <address> as
/// AddressAsPathPart gives it). Tiles are drawn and kept in the order of their columns, while over HTTP up to
/// six are on their way at once. A drawing asks for at most WebMapLimit.tilesPerDrawing tiles, or one per
/// 128 × 128 pixels of a larger device: where the best level would need more, the level nearest to it in
/// scale that needs no more is drawn.
///
/// A layer whose service fails is left out of the drawing, which goes on; the status bar says why, and so
/// does the protocol, once until the layer is drawn again. A WMTS whose service fails a tile asks it for no
/// more tiles in that drawing, but draws all that the store holds, as it does offline. A break (Esc, or a
/// new drawing) ends a waiting request at once.
class Tgis_WMSLayerInterpret : public TRectInterpret {
    KIB_CLASS(Tgis_WMSLayerInterpret, TRectInterpret)
public:
    bool IsItsClass(TElement* element) override;
    bool QProcessBefore(TElement* element) override { return IsItsClass(element); }
    bool QGoInside(TElement* /*element*/) override { return false; }
    void Process(TElement* element) override;
    bool HeedsBreak() const override { return true; }

    /// How a window of that many pixels is cut: the size of a piece, and the columns and rows.
    struct Pieces {
        int width, height, columns, rows;
    };
    static Pieces CutWindow(int width, int height, int maxWidth, int maxHeight);
    /// The level of the set to draw over the view with at most `budget` tiles; null when none can.
    static TGis_ZarnoTilesMatrix* ChooseLevel(const TGis_ZarnoTilesMatrixSet& set,
                                              const TPageProjection& projection, const TDoubleRect& view,
                                              double budget);

    /// The folder under which tiles are cached, with a trailing separator.
    static QString DefaultStoreDirectory();

    QString FStoreDirectory;
    double FLastScale = 0;
    double FLastX = 0;
    double FLastY = 0;

private:
    void DrawWms(Tgis_WMSLayer& layer);
    void DrawWmts(Tgis_WMSLayer& layer);
    /// One tile of a drawing: its file in the store, its request, and its rectangle in model units.
    struct WmtsTile {
        QString file;
        QString url;
        TDoubleRect area;
        /// The request under way for it, when it was asked for ahead.
        std::optional<int> request;
        /// What the store held of it, or what came for it.
        QImage picture;
        /// Whether the store held it cut short, and it was dropped from there.
        bool cutInStore = false;
    };
    /// Whether the store holds a picture of the tile that can be drawn; a tile cut short there is dropped.
    static bool ReadStored(WmtsTile& tile, TileCache& cache);
    /// Draws the tile from the store, or from the service when `ask` is set; false when the service failed
    /// for it. Without `ask`, a tile asked for ahead whose answer has already come is drawn too. A tile that
    /// is none of these is left out without a word: the layer's failure has been told.
    bool DrawTile(Tgis_WMSLayer& layer, WmtsTile& tile, TileCache& cache, WebRequests& requests, bool ask);
    /// A request that failed: the status bar and the protocol say why, unless the drawing was broken off.
    void ReportConnection(Tgis_WMSLayer& layer, const QString& why);
    void ReportMissing(Tgis_WMSLayer& layer, const QString& why);
    /// Ends a waiting request when the drawing is broken off.
    WebStop Stop() const;
};

} // namespace kib
