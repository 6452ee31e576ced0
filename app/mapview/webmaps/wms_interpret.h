#pragma once

#include "draw/interpret/interpret.h"

namespace kib {

class Tgis_WMSLayer;
class TGis_ZarnoTilesMatrix;
struct WebAnswer;

/// Draws web map layers. A WMS window is asked for in pieces of at most MaxWidth × MaxHeight pixels
/// (1000 unless set), halving the longer side, top row first, each drawn as it comes. A WMTS is drawn from
/// the zoom level whose tiles are not enlarged, and only tiles that meet the view are fetched, once: they
/// are kept under StoreDirectory\wmsoffline\<layer>\<address>\<Layer>\.
class Tgis_WMSLayerInterpret : public TRectInterpret {
    KIB_CLASS(Tgis_WMSLayerInterpret, TRectInterpret)
public:
    bool IsItsClass(TElement* element) override;
    bool QProcessBefore(TElement* element) override { return IsItsClass(element); }
    bool QGoInside(TElement* /*element*/) override { return false; }
    void Process(TElement* element) override;

    /// How a window of that many pixels is cut: the size of a piece, and the columns and rows.
    struct Pieces {
        int width, height, columns, rows;
    };
    static Pieces CutWindow(int width, int height, int maxWidth, int maxHeight);

    /// The folder under which tiles are cached, with a trailing separator.
    static QString DefaultStoreDirectory();

    QString FStoreDirectory;
    double FLastScale = 0;
    double FLastX = 0;
    double FLastY = 0;

private:
    void DrawWms(Tgis_WMSLayer& layer);
    void DrawWmts(Tgis_WMSLayer& layer);
    /// False when the layer is to stop.
    bool DrawTile(Tgis_WMSLayer& layer, const TGis_ZarnoTilesMatrix& matrix, const QString& setName,
                  const QString& folder, int column, int row, const TDoubleRect& tile);
    void ReportConnection(const WebAnswer& answer);
};

} // namespace kib
