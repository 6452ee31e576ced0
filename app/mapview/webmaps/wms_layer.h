#pragma once

#include "app/mapview/webmaps/web_fetch.h"
#include "kernel/entity.h"

namespace kib {

class TGis_ZarnoTilesMatrixSetLink;

/// A base map from a web map service, drawn under the project's layers: a WMS, asked for one picture per
/// piece of the window, or a WMTS, whose tiles are kept in a cache on disk and drawn from there next time.
///
/// LoadInfo reads a WMTS's capabilities into the children "_LayersList" (its layers with their links to
/// tile matrix sets), "_TileMatrixSetList" (only the sets in S-JTSK, EPSG:5514), "_Layers" (one line per
/// layer for the dialogs) and "_CheckedLayers" (which the dialogs fill). Of capabilities damaged or cut off
/// partway, the layers and sets read whole before the damage are kept; the layer list then tells the damage in
/// Failure, and a read for the layer's link that finds none before it fails as no XML.
///
/// Error: 0 none; 1 the capabilities could not be fetched, or a WMS answer was no picture; 2 they are no
/// XML; 3 they are no capabilities; 11 a WMTS tile answer was no picture; 15 the service has no S-JTSK tile
/// matrix set for Layer.
class Tgis_WMSLayer : public TOwnerEntity {
    KIB_CLASS(Tgis_WMSLayer, TOwnerEntity)
public:
    enum WmsError { kNoError = 0, kFetchFailed = 1, kNoXml = 2, kNoCapabilities = 3, kBadTile = 11, kNoLink = 15 };

    /// Reads the capabilities of a WMTS; nothing for a WMS. A break of the script that runs ends the read.
    void SetLoadInfo(bool load);
    /// The same; the read ends when `stop` answers true.
    void LoadCapabilities(const WebStop& stop);
    /// What a drawing of a WMTS needs first: the link of Layer to its tile matrix set. The capabilities are
    /// read for it when the layer has none, or its address, Layer or AuthKey have changed since the read that
    /// found it. What that read found stands for those settings, a link or none (Error 15), so that the
    /// service is not asked for its capabilities, often megabytes, at each drawing; a read that failed (Error
    /// 1 to 3) found nothing, and the next drawing reads again. LoadInfo reads again whenever it is written.
    void FindTileMatrixSetLink(const WebStop& stop);
    double GetMinOfflinePix();

    TGis_ZarnoTilesMatrixSetLink* GetTileMatrixSetLink();
    void SetTileMatrixSetLink(TGis_ZarnoTilesMatrixSetLink* link);

    /// The query that every request starts with: the access key, if any.
    QString KeyPart() const;
    /// The coordinate system as requests name it: "EPSG:102067" unless EPSG is above 0.
    QString CoordinateSystem() const;
    /// "crs" for WMS 1.3 and later, else "srs".
    QString AxisKey() const;

    QString FURL;
    QString FVersion;
    QString FLayers;
    QString FComment;
    QString FLibraryName;
    int FMaxWidth = 0;
    int FMaxHeight = 0;
    double FMinScale = 0;
    double FMaxScale = 0;
    bool FPNG = false;
    bool FTransparent = false;
    QString FPNGFormat;
    int FEPSG = 0;
    bool FWMTS = false;
    QString FLayer;
    QString FTileMatrixSetName;
    bool FLoadTileMatrixOnly = false;
    double FMinOfflinePix = 1;
    QString FAuthKey;
    int FError = kNoError;
    /// Why the last capabilities read failed, in Czech, or the damage of capabilities whose layers read before
    /// it are listed; empty after a read that found what it was after.
    QString FFailure;
    /// What the protocol was last told of this layer's failure; empty once it has been drawn.
    QString FReportedFailure;

private:
    /// The settings that the capabilities are asked for with.
    QString ReadSettings() const;

    Ref<TGis_ZarnoTilesMatrixSetLink> FTileMatrixSetLink;
    /// The settings of the last read for the link that got capabilities; empty when there was none.
    QString FLinkSoughtFor;
    bool FLinkFound = false;
};

} // namespace kib
