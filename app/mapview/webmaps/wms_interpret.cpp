#include "app/mapview/webmaps/wms_interpret.h"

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

namespace kib {
namespace {

constexpr double kStandardPixel = 0.00028;
constexpr int tm_ScriptParameter = 119;

/// A number for a request: up to 15 digits, and a point whatever the locale.
QString RequestNumber(double value)
{
    return FloatToStr(value).replace(',', '.');
}

QString PictureKind(const Tgis_WMSLayer& layer)
{
    return layer.FPNG ? "png" : "jpg";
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

void Tgis_WMSLayerInterpret::ReportConnection(const WebAnswer& answer)
{
    PostTextMsg(tm_ShowText, "wms Chyba připojení!! " + answer.statusText);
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
            const WebAnswer answer = FetchFromWeb(RequestAddress(layer.FURL, query), layer.FAuthKey);
            PostTextMsg(tm_ShowText, QString::number(answer.status) + "|" + answer.statusText);
            if (!answer.delivered)
                return ReportConnection(answer);
            if (BreakWork())
                return;

            if (progress)
                SetProgressText("Rendering ...");
            QImage picture;
            if (answer.status >= 400 || !picture.loadFromData(answer.body)) {
                if (SolveWMSError) {
                    PostTextMsg(tm_ScriptParameter, "WMS_Name=" + layer.GetName());
                    PostTextMsg(tm_ScriptParameter, QString("WMS_PNG=") + (layer.FPNG ? "1" : "0"));
                    PostTextMsg(tm_Run, R"(KIB\Etc\WMS\WMS_Error.ryn)");
                }
                layer.FError = Tgis_WMSLayer::kFetchFailed;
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
    PostTextMsg(tm_ShowText, "wms Done!!");
}

void Tgis_WMSLayerInterpret::DrawWmts(Tgis_WMSLayer& layer)
{
    if (layer.FLayer.isEmpty())
        return;
    if (!layer.GetTileMatrixSetLink()) {
        layer.FLoadTileMatrixOnly = true;
        layer.SetLoadInfo(true);
    }
    TGis_ZarnoTilesMatrixSetLink* link = layer.GetTileMatrixSetLink();
    TGis_ZarnoTilesMatrixSet* set = link ? link->GetMatrixSet() : nullptr;
    TDevice* device = GetDevice();
    if (!set || !device)
        return;

    if (FStoreDirectory.isEmpty() || !DirectoryExists(FStoreDirectory))
        FStoreDirectory = DefaultStoreDirectory();
    const QString folder =
        CheckBackSlash(JoinPath(JoinPath(JoinPath(JoinPath(FStoreDirectory, "wmsoffline"), AsPathPart(layer.GetName())),
                                         AsPathPart(layer.FURL)),
                                AsPathPart(layer.FLayer)));
    ForceDirectories(folder);

    // The first level whose tiles are not enlarged on the device.
    const TPageProjection& projection = *device->GetProjection();
    TGis_ZarnoTilesMatrix* matrix = nullptr;
    for (int i = 0; TGis_ZarnoTilesMatrix* candidate = set->GetTileMatrix(i); ++i) {
        matrix = candidate;
        if (candidate->FTileWidth >= projection.GetPageLength(candidate->FTileWidth * candidate->FScale * kStandardPixel))
            break;
    }
    if (!matrix)
        return;
    const double tileWidth = matrix->FTileWidth * matrix->FScale * kStandardPixel;
    const double tileHeight = matrix->FTileHeight * matrix->FScale * kStandardPixel;
    const double stepX = tileWidth - matrix->FOverX;
    const double stepY = tileHeight - matrix->FOverY;
    if (stepX <= 0 || stepY <= 0)
        return;

    double x0 = matrix->GetMinX();
    int column = 0;
    if (FRect.MinX > x0) {
        column = static_cast<int>((FRect.MinX - x0) / stepX);
        x0 += column * stepX;
    }
    double x1 = x0 + tileWidth;
    for (; column < matrix->FMatrixWidth; ++column) {
        double y0 = matrix->GetMaxY();
        int row = 0;
        if (FRect.MaxY < y0) {
            row = static_cast<int>((y0 - FRect.MaxY) / stepY);
            y0 -= row * stepY;
        }
        double y1 = y0 - tileHeight;
        for (; row < matrix->FMatrixHeight; ++row) {
            if (x0 < FRect.MaxX && y0 > FRect.MinY && x1 > FRect.MinX && y1 < FRect.MaxY) {
                if (!DrawTile(layer, *matrix, set->GetName(), folder, column, row, {x0, y1, x1, y0}))
                    return;
                LetMessagesRun();
                if (BreakWork())
                    return;
            }
            y0 = y1 - matrix->FOverY;
            if (y0 < FRect.MinY)
                break;
            y1 = y0 - tileHeight;
        }
        x0 = x1 - matrix->FOverX;
        if (x0 > FRect.MaxX)
            break;
        x1 = x0 + tileWidth;
    }
}

bool Tgis_WMSLayerInterpret::DrawTile(Tgis_WMSLayer& layer, const TGis_ZarnoTilesMatrix& matrix,
                                      const QString& setName, const QString& folder, int column, int row,
                                      const TDoubleRect& tile)
{
    const QString file = folder + AsPathPart(matrix.FMatrix_ID) + "-" + QString::number(column) + "-" +
                         QString::number(row) + "." + PictureKind(layer);
    QImage picture;
    if (!FileExists(file) || !picture.load(ResolvePath(file))) {
        const QString url = RequestAddress(
            layer.FURL, layer.KeyPart() + "service=WMTS&request=GetTile&version=" + QueryValue(layer.FVersion) +
                            "&layer=" + QueryValue(layer.FLayer) + "&style=default&format=image/" +
                            (layer.FPNG ? "png" : "jpeg") + "&TileMatrixSet=" + QueryValue(setName) +
                            "&TileMatrix=" + QueryValue(matrix.FMatrix_ID) + "&TileRow=" + QString::number(row) +
                            "&TileCol=" + QString::number(column));
        const WebAnswer answer = FetchFromWeb(url, layer.FAuthKey);
        if (!answer.delivered) {
            ReportConnection(answer);
            return false;
        }
        if (answer.status >= 400 || !picture.loadFromData(answer.body)) {
            layer.FError = Tgis_WMSLayer::kBadTile;
            return false;
        }
        try {
            WriteFileSafely(file, answer.body);
        } catch (const Error& error) {
            PostProtocolLine(error.Text());
        }
    }
    if (const auto cut = CutToView(tile, picture.size(), FRect, *GetDevice()->GetProjection()))
        DrawCut(*GetDevice(), picture, *cut);
    return true;
}

} // namespace kib
