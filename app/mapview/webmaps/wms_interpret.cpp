#include "app/mapview/webmaps/wms_interpret.h"

#include "app/mapview/webmaps/tile_cache.h"
#include "app/mapview/webmaps/web_fetch.h"
#include "app/mapview/webmaps/wms_layer.h"
#include "draw/device/print_device.h"
#include "draw/raster/picture_cut.h"
#include "geo/layers/tile_layer.h"
#include "kernel/global_settings.h"
#include "kernel/message_codes.h"
#include "kernel/reflection/publisher.h"
#include "kernel/text/path_utils.h"
#include "kernel/world.h"
#include "platform/core/numbers.h"
#include "platform/core/paths.h"
#include "platform/core/safe_file.h"

#include <QApplication>
#include <QScopeGuard>

#include <cmath>
#include <limits>

namespace kib {
namespace {

constexpr double kStandardPixel = 0.00028;
constexpr int tm_ScriptParameter = 119;

/// The tiles of one WMTS level in model units, counted from its upper left corner.
struct TileGrid {
    explicit TileGrid(const TGis_ZarnoTilesMatrix& matrix)
        : minX(matrix.GetMinX()), maxY(matrix.GetMaxY()),
          tileWidth(matrix.FTileWidth * matrix.FScale * kStandardPixel),
          tileHeight(matrix.FTileHeight * matrix.FScale * kStandardPixel), stepX(tileWidth - matrix.FOverX),
          stepY(tileHeight - matrix.FOverY), columns(matrix.FMatrixWidth), rows(matrix.FMatrixHeight)
    {
    }

    struct Range {
        int first, last;
        double Count() const { return std::max(0, last - first + 1); }
    };

    bool Drawable() const
    {
        return std::isfinite(minX) && std::isfinite(maxY) && std::isfinite(tileWidth) &&
               std::isfinite(tileHeight) && stepX > 0 && stepY > 0 && columns > 0 && rows > 0;
    }
    /// The columns whose tiles meet the view, left to right.
    Range Columns(const TDoubleRect& view) const
    {
        return Within(std::floor((view.MinX - minX - tileWidth) / stepX) + 1,
                      std::ceil((view.MaxX - minX) / stepX) - 1, columns);
    }
    /// The rows whose tiles meet the view, top to bottom.
    Range Rows(const TDoubleRect& view) const
    {
        return Within(std::floor((maxY - tileHeight - view.MaxY) / stepY) + 1,
                      std::ceil((maxY - view.MinY) / stepY) - 1, rows);
    }
    double Count(const TDoubleRect& view) const { return Columns(view).Count() * Rows(view).Count(); }
    TDoubleRect Tile(int column, int row) const
    {
        const double left = minX + column * stepX;
        const double top = maxY - row * stepY;
        return {left, top - tileHeight, left + tileWidth, top};
    }

    double minX, maxY, tileWidth, tileHeight, stepX, stepY;
    int columns, rows;

private:
    static Range Within(double first, double last, int count)
    {
        if (!(first <= last) || last < 0 || first >= count)
            return {0, -1};
        return {static_cast<int>(std::max(first, 0.0)), static_cast<int>(std::min(last, count - 1.0))};
    }
};

/// A number for a request: up to 15 digits, and a point whatever the locale.
bool HasDrawableLevel(const TGis_ZarnoTilesMatrixSet& set)
{
    for (int i = 0; const TGis_ZarnoTilesMatrix* level = set.GetTileMatrix(i); ++i)
        if (TileGrid(*level).Drawable())
            return true;
    return false;
}

QString RequestNumber(double value)
{
    return FloatToStr(value).replace(',', '.');
}

/// What a failure tells of an answer that is no picture: its status, and the server's words of an error document.
QString NoPicture(const WebAnswer& answer)
{
    const QString refusal = ServiceRefusal(answer.body);
    return "(" + QString::number(answer.status) + " " + answer.statusText + ")" +
           (refusal.isEmpty() ? QString() : ": " + refusal);
}

QString PictureKind(const Tgis_WMSLayer& layer)
{
    return layer.FPNG ? "png" : "jpg";
}

/// How many tiles of a drawing are asked for at once: as many as the client opens connections to one host.
constexpr std::size_t kTilesInFlight = 6;

QString TileAddress(const Tgis_WMSLayer& layer, const QString& setName, const TGis_ZarnoTilesMatrix& matrix,
                    int column, int row)
{
    return RequestAddress(
        layer.FURL, layer.KeyPart() + "service=WMTS&request=GetTile&version=" + QueryValue(layer.FVersion) +
                        "&layer=" + QueryValue(layer.FLayer) + "&style=default&format=image/" +
                        (layer.FPNG ? "png" : "jpeg") + "&TileMatrixSet=" + QueryValue(setName) +
                        "&TileMatrix=" + QueryValue(matrix.FMatrix_ID) + "&TileRow=" + QString::number(row) +
                        "&TileCol=" + QString::number(column));
}

/// The cursor shows that the program waits, until the scope ends.
class WaitCursor {
public:
    WaitCursor()
    {
        if (qobject_cast<QApplication*>(QCoreApplication::instance()))
            QApplication::setOverrideCursor(Qt::WaitCursor), set_ = true;
    }
    ~WaitCursor()
    {
        if (set_)
            QApplication::restoreOverrideCursor();
    }

private:
    bool set_ = false;
};

} // namespace

KIB_PUBLISH(Tgis_WMSLayerInterpret, "i_WMS")
{
    p.Field("StoreDirectory", &Self::FStoreDirectory).Public();
    p.Field("LastScale", &Self::FLastScale).Public();
    p.Field("LastX", &Self::FLastX).Public();
    p.Field("LastY", &Self::FLastY).Public();
}

bool Tgis_WMSLayerInterpret::IsItsClass(TElement* element)
{
    return Is<Tgis_WMSLayer>(element);
}

Tgis_WMSLayerInterpret::Pieces Tgis_WMSLayerInterpret::CutWindow(int width, int height, int maxWidth,
                                                                 int maxHeight)
{
    Pieces pieces{width, height, 1, 1};
    maxWidth = maxWidth == 0 ? 1000 : maxWidth;
    maxHeight = maxHeight == 0 ? 1000 : maxHeight;
    while ((pieces.width > maxWidth || pieces.height > maxHeight) && pieces.width > 1 && pieces.height > 1) {
        if (pieces.width > pieces.height) {
            pieces.width = pieces.width / 2 + pieces.width % 2;
            pieces.columns *= 2;
        } else {
            pieces.height = pieces.height / 2 + pieces.height % 2;
            pieces.rows *= 2;
        }
    }
    return pieces;
}

QString Tgis_WMSLayerInterpret::DefaultStoreDirectory()
{
    QString store = "Store";
    if (TTechnology* main = MainTool()) {
        if (TElement* options = main->FindElementName("TOptions");
            options && options->HasPropertyByName("StoreDirectory"))
            store = options->GetPropertyStringByName("StoreDirectory");
    }
    return CheckBackSlash(GetAbsolutePath(store));
}

void Tgis_WMSLayerInterpret::Process(TElement* element)
{
    auto* layer = As<Tgis_WMSLayer>(element);
    if (!layer || !GetDevice())
        return;
    layer->FError = Tgis_WMSLayer::kNoError;
    if (layer->FWMTS)
        DrawWmts(*layer);
    else
        DrawWms(*layer);
}

void Tgis_WMSLayerInterpret::ReportConnection(Tgis_WMSLayer& layer, const QString& why)
{
    // A break is the user's, or a new drawing's: the layer is not missing for it.
    if (BreakWork())
        return;
    PostTextMsg(tm_ShowText, "wms Chyba připojení!! " + why);
    ReportMissing(layer, why);
}

void Tgis_WMSLayerInterpret::ReportMissing(Tgis_WMSLayer& layer, const QString& why)
{
    // Each drawing would say it again; the protocol hears it once, until the layer is drawn again.
    if (layer.FReportedFailure == why)
        return;
    layer.FReportedFailure = why;
    PostProtocolLine("Webová mapa " + layer.GetName() + " chybí: " + why);
}

void Tgis_WMSLayerInterpret::DrawWms(Tgis_WMSLayer& layer)
{
    TDevice& device = *GetDevice();
    const T_Page& page = *device.GetPage();
    const TRect area = page.FClipping ? page.GetClipRegion() : page.GetRect();
    const Pieces pieces = CutWindow(area.Width(), area.Height(), layer.FMaxWidth, layer.FMaxHeight);
    const bool printer = Is<TPrintDevice>(&device);
    const TPageProjection& projection = *device.GetProjection();

    const WaitCursor wait;
    PostTextMsg(tm_ShowText, "wms " + layer.GetName() + " ...start ");
    std::optional<ProgressScope> progress;
    if (printer)
        progress.emplace(*this, "WMS Print: " + layer.GetName(), pieces.rows * pieces.columns);

    const QString format = !layer.FPNG ? "image/jpeg" : layer.FPNGFormat.isEmpty() ? "image/png" : layer.FPNGFormat;
    int counter = 0;
    for (int row = 0; row < pieces.rows; ++row) {
        for (int column = 0; column < pieces.columns; ++column) {
            ++counter;
            if (progress)
                SetProgress(counter);
            if (BreakWork())
                return;
            const int x = area.Left + pieces.width * column;
            const int y = area.Top + pieces.height * row;
            const int w = std::min(pieces.width, area.Right - x);
            const int h = std::min(pieces.height, area.Bottom - y);
            if (w <= 0 || h <= 0)
                continue;
            const QString box = RequestNumber(projection.GetModelX(x)) + "," +
                                RequestNumber(projection.GetModelY(y + h)) + "," +
                                RequestNumber(projection.GetModelX(x + w)) + "," + RequestNumber(projection.GetModelY(y));
            QString query = layer.KeyPart() + "service=wms&version=" + QueryValue(layer.FVersion) +
                            "&request=Getmap&layers=" + QueryValue(layer.FLayers) + "&styles=&" + layer.AxisKey() +
                            "=" + layer.CoordinateSystem() + "&bbox=" + box + "&width=" + QString::number(w) +
                            "&height=" + QString::number(h) + "&format=" + QueryValue(format);
            if (layer.FTransparent)
                query += "&TRANSPARENT=true&BGCOLOR=0xFFFEFF";

            if (progress)
                SetProgressText("Download ... tile " + QString::number(counter));
            const WebAnswer answer = FetchFromWeb(RequestAddress(layer.FURL, query), WebAsk::Image, Stop(), layer.FAuthKey);
            PostTextMsg(tm_ShowText, QString::number(answer.status) + "|" + answer.statusText);
            if (!answer.delivered)
                return ReportConnection(layer, answer.statusText);
            if (BreakWork())
                return;

            if (progress)
                SetProgressText("Rendering ...");
            QImage picture;
            const bool cut = JpegCutShort(answer.body);
            if (answer.status >= 400 || cut || !picture.loadFromData(answer.body)) {
                if (SolveWMSError) {
                    PostTextMsg(tm_ScriptParameter, "WMS_Name=" + layer.GetName());
                    PostTextMsg(tm_ScriptParameter, QString("WMS_PNG=") + (layer.FPNG ? "1" : "0"));
                    PostTextMsg(tm_Run, R"(KIB\Etc\WMS\WMS_Error.ryn)");
                }
                layer.FError = Tgis_WMSLayer::kFetchFailed;
                ReportMissing(layer, cut ? QString("služba %1 poslala obrázek useknutý před koncem")
                                               .arg(AddressForMessages(layer.FURL))
                                         : QString("služba %1 neposlala obrázek %2")
                                               .arg(AddressForMessages(layer.FURL), NoPicture(answer)));
                return;
            }
            if (printer)
                device.StretchDrawDevice(x, y, w, h, picture.rect(), picture);
            else
                device.DrawDevice(x, y, picture);
            if (progress)
                SetProgressText("Done ...");
            LetMessagesRun();
        }
    }
    layer.FReportedFailure.clear();
    PostTextMsg(tm_ShowText, "wms Done!!");
}

void Tgis_WMSLayerInterpret::DrawWmts(Tgis_WMSLayer& layer)
{
    if (layer.FLayer.isEmpty())
        return;
    layer.FindTileMatrixSetLink(Stop());
    if (layer.FError == Tgis_WMSLayer::kFetchFailed)
        return ReportConnection(layer, layer.FFailure);
    // Capabilities that are no XML, no capabilities, or without the layer's S-JTSK set: the layer would stay
    // out of the map without a word.
    if (layer.FError != Tgis_WMSLayer::kNoError)
        return ReportMissing(layer, layer.FFailure);
    TGis_ZarnoTilesMatrixSetLink* link = layer.GetTileMatrixSetLink();
    TGis_ZarnoTilesMatrixSet* set = link ? link->GetMatrixSet() : nullptr;
    TDevice* device = GetDevice();
    if (!set || !device)
        return;

    if (FStoreDirectory.isEmpty() || !DirectoryExists(FStoreDirectory))
        FStoreDirectory = DefaultStoreDirectory();
    const QString folder =
        CheckBackSlash(JoinPath(JoinPath(JoinPath(JoinPath(FStoreDirectory, "wmsoffline"), AsPathPart(layer.GetName())),
                                         AddressAsPathPart(layer.FURL)),
                                AsPathPart(layer.FLayer)));
    ForceDirectories(folder);

    const TPageProjection& projection = *device->GetProjection();
    const TRect& page = device->GetPage()->GetRect();
    const double budget = std::max<double>(WebMapLimit.tilesPerDrawing,
                                           double(page.Width()) * double(page.Height()) / (128.0 * 128.0));
    TGis_ZarnoTilesMatrix* matrix = ChooseLevel(*set, projection, FRect, budget);
    if (!matrix) {
        if (HasDrawableLevel(*set))
            ReportMissing(layer, QString("žádná úroveň dlaždic služby %1 nepokryje obraz %2 dlaždicemi")
                                     .arg(AddressForMessages(layer.FURL), QString::number(budget, 'f', 0)));
        else
            ReportMissing(layer, QString("sada dlaždic %1 služby %2 nemá žádnou úroveň, kterou lze kreslit")
                                     .arg(set->GetName(), AddressForMessages(layer.FURL)));
        return;
    }
    const TileGrid grid(*matrix);
    const auto columns = grid.Columns(FRect);
    const auto rows = grid.Rows(FRect);
    std::vector<WmtsTile> tiles;
    for (int column = columns.first; column <= columns.last; ++column) {
        for (int row = rows.first; row <= rows.last; ++row) {
            tiles.push_back({folder + AsPathPart(matrix->FMatrix_ID) + "-" + QString::number(column) + "-" +
                                 QString::number(row) + "." + PictureKind(layer),
                             TileAddress(layer, set->GetName(), *matrix, column, row),
                             grid.Tile(column, row)});
        }
    }
    // The tiles are drawn and kept one by one in their order, while those after them that the store lacks
    // are already on their way; a host's download takes one at a time. Once the service has failed a tile,
    // as it does for each one offline, it is asked no more in this drawing: the tiles that the store holds
    // are all drawn, and so are those on their way whose answers have come by then; those that are missing
    // are told once, by the layer's line, without each of them waiting for the service in vain.
    WebRequests requests(Stop(), layer.FAuthKey);
    const bool ahead = !DownloadsThroughHost();
    bool serviceFailed = false;
    std::size_t asked = 0;
    // A tile kept to the store may make room there: the tiles that this drawing has yet to draw stay, else
    // one that the store held would be asked for again, or be a hole once the service fails. A tile stored under
    // another letter case is held, drawn and kept under that name.
    TileCache cache(JoinPath(FStoreDirectory, "wmsoffline"));
    for (WmtsTile& tile : tiles) {
        if (QString stored = cache.Stored(tile.file); !stored.isEmpty())
            tile.file = std::move(stored);
        cache.Hold(tile.file);
    }
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        for (; asked < std::min(tiles.size(), i + (ahead ? kTilesInFlight : 1)); ++asked)
            if (!ReadStored(tiles[asked], cache) && ahead && !serviceFailed)
                tiles[asked].request = requests.Start(tiles[asked].url, WebAsk::Tile);
        if (!DrawTile(layer, tiles[i], cache, requests, !serviceFailed))
            serviceFailed = true;
        cache.Release(tiles[i].file);
        LetMessagesRun();
        if (BreakWork())
            return;
    }
    if (!serviceFailed && layer.FError == Tgis_WMSLayer::kNoError)
        layer.FReportedFailure.clear();
}

bool Tgis_WMSLayerInterpret::ReadStored(WmtsTile& tile, TileCache& cache)
{
    if (cache.Stored(tile.file).isEmpty())
        return false;
    QByteArray content;
    try {
        content = ReadFile(tile.file, qint64(std::max(WebMapLimit.tileMB, 1)) << 20);
    } catch (const Error&) {
        // A tile that cannot be read is missing, and asked for again.
        return false;
    }
    // A tile cut short, as an earlier version kept one, would be drawn grey below the cut on every view.
    if (JpegCutShort(content)) {
        cache.Drop(tile.file);
        tile.cutInStore = true;
        return false;
    }
    if (!tile.picture.loadFromData(content))
        return false;
    TileCache::Touch(tile.file);
    return true;
}

bool Tgis_WMSLayerInterpret::DrawTile(Tgis_WMSLayer& layer, WmtsTile& tile, TileCache& cache,
                                      WebRequests& requests, bool ask)
{
    // The store's damage is told once: the tile is no longer there.
    const auto toldCut = [&] {
        if (tile.cutInStore && !BreakWork())
            PostProtocolLine(QString("Webová mapa %1: dlaždice %2 v úložišti offline byla useknutá před koncem, "
                                     "a tak byla odstraněna; načte se znovu, až bude služba dostupná")
                                 .arg(layer.GetName(), ExtractFileName(tile.file)));
    };
    QImage& picture = tile.picture;
    const auto keep = [&](const QByteArray& content) {
        try {
            cache.Keep(tile.file, content);
        } catch (const Error& error) {
            PostProtocolLine(error.Text());
        }
    };
    if (picture.isNull() && !ask) {
        // The service has failed in this drawing: a tile asked for ahead whose answer came whole meanwhile is
        // drawn and kept, as one from the store; none is waited for, and the failure has been told.
        const std::optional<WebAnswer> ended = tile.request ? requests.TakeEnded(*tile.request) : std::nullopt;
        if (!ended || !ended->delivered || ended->status >= 400 || JpegCutShort(ended->body) ||
            !picture.loadFromData(ended->body)) {
            toldCut();
            return true;
        }
        keep(ended->body);
    } else if (picture.isNull()) {
        const WebAnswer answer = tile.request ? requests.Take(*tile.request)
                                              : FetchFromWeb(tile.url, WebAsk::Tile, Stop(), layer.FAuthKey);
        if (!answer.delivered) {
            toldCut();
            ReportConnection(layer, answer.statusText);
            return false;
        }
        // A tile cut short would be drawn grey below the cut, and kept so.
        const bool cut = JpegCutShort(answer.body);
        if (answer.status >= 400 || cut || !picture.loadFromData(answer.body)) {
            layer.FError = Tgis_WMSLayer::kBadTile;
            // Else the layer would stay out of the map without a word, as a WMS's refusal does not.
            ReportMissing(layer, cut ? QString("služba %1 poslala obrázek dlaždice useknutý před koncem")
                                           .arg(AddressForMessages(layer.FURL))
                                     : QString("služba %1 neposlala obrázek dlaždice %2")
                                           .arg(AddressForMessages(layer.FURL), NoPicture(answer)));
            return false;
        }
        keep(answer.body);
    }
    if (const auto cut = CutToView(tile.area, picture.size(), FRect, *GetDevice()->GetProjection()))
        DrawCut(*GetDevice(), picture, *cut);
    // A drawing holds no more pictures than those read ahead.
    picture = QImage();
    return true;
}

WebStop Tgis_WMSLayerInterpret::Stop() const
{
    return [self = Ref<const Tgis_WMSLayerInterpret>(this)] { return !self || self->BreakWork(); };
}

TGis_ZarnoTilesMatrix* Tgis_WMSLayerInterpret::ChooseLevel(const TGis_ZarnoTilesMatrixSet& set,
                                                           const TPageProjection& projection,
                                                           const TDoubleRect& view, double budget)
{
    // The best level is the first whose tiles are not enlarged on the device, else the last.
    std::vector<TGis_ZarnoTilesMatrix*> levels;
    TGis_ZarnoTilesMatrix* best = nullptr;
    for (int i = 0; TGis_ZarnoTilesMatrix* level = set.GetTileMatrix(i); ++i) {
        if (!TileGrid(*level).Drawable())
            continue;
        levels.push_back(level);
        if (!best && level->FTileWidth >= projection.GetPageLength(TileGrid(*level).tileWidth))
            best = level;
    }
    if (levels.empty())
        return nullptr;
    if (!best)
        best = levels.back();
    // Of the levels whose tiles over the view stay within the budget, the one nearest to it in scale.
    TGis_ZarnoTilesMatrix* chosen = nullptr;
    double distance = std::numeric_limits<double>::infinity();
    for (TGis_ZarnoTilesMatrix* level : levels) {
        const TileGrid grid(*level);
        if (grid.Count(view) > budget)
            continue;
        const double d = std::abs(std::log(grid.tileWidth / TileGrid(*best).tileWidth));
        if (d < distance || (d == distance && level == best))
            chosen = level, distance = d;
    }
    return chosen;
}

} // namespace kib
