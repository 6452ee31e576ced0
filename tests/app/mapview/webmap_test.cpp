#include "app/mapview/register.h"
#include "app/mapview/webmaps/web_fetch.h"
#include "app/mapview/webmaps/wms_dialog.h"
#include "app/mapview/webmaps/wms_interpret.h"
#include "app/mapview/webmaps/wms_layer.h"
#include "geo/layers/tile_layer.h"
#include "kernel/global_settings.h"
#include "kernel/message.h"
#include "kernel/message_codes.h"
#include "kernel/values/list_elements.h"
#include "platform/core/paths.h"
#include "platform/core/scoped_value.h"
#include "web_map_server.h"
#include "tests/support/test_devices.h"
#include "tests/support/test_world.h"

#include <QDirIterator>
#include <QTcpSocket>

#include <gmock/gmock.h>

namespace kib {
namespace {

using testing::HasSubstr;

/// Answers every request with the capabilities it was given, or, for tiles, with an exception report.
class FixedServer {
public:
    explicit FixedServer(QByteArray capabilities) : capabilities_(std::move(capabilities))
    {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QByteArray request = socket->readAll();
                    targets << QString::fromUtf8(request).section(u' ', 1, 1);
                    const bool tile = request.contains("GetTile");
                    const QByteArray body = tile ? "<ExceptionReport><Exception/></ExceptionReport>" : capabilities_;
                    socket->write((tile ? "HTTP/1.1 400 Bad Request\r\n" : "HTTP/1.1 200 OK\r\n") +
                                  QByteArray("Content-Type: text/xml\r\nConnection: close\r\nContent-Length: ") +
                                  QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    socket->disconnectFromHost();
                    ++answered;
                });
            }
        });
    }
    QString Url() const { return QString("http://127.0.0.1:%1/service").arg(server_.serverPort()); }
    int answered = 0;
    /// The path and query of each request, in order.
    QStringList targets;

private:
    QByteArray capabilities_;
    QTcpServer server_;
};

QByteArray Capabilities(const char* crs)
{
    return QString(R"(<?xml version="1.0"?>
<Capabilities xmlns="http://www.opengis.net/wmts/1.0" xmlns:ows="http://www.opengis.net/ows/1.1" version="1.0.0">
<ows:ServiceIdentification><ows:Title>T</ows:Title></ows:ServiceIdentification>
<Contents>
<Layer><ows:Title>A</ows:Title><ows:Identifier>a</ows:Identifier>
<TileMatrixSetLink><TileMatrixSet>s</TileMatrixSet></TileMatrixSetLink></Layer>
<TileMatrixSet><ows:Identifier>s</ows:Identifier><ows:SupportedCRS>%1</ows:SupportedCRS>
<TileMatrix><ows:Identifier>0</ows:Identifier><ScaleDenominator>1000</ScaleDenominator>
<TopLeftCorner>0 100</TopLeftCorner><TileWidth>256</TileWidth><TileHeight>256</TileHeight>
<MatrixWidth>2</MatrixWidth><MatrixHeight>2</MatrixHeight></TileMatrix></TileMatrixSet>
</Contents></Capabilities>)")
        .arg(crs)
        .toUtf8();
}

class WebMaps : public testing::Test {
protected:
    WebMaps() { RegisterMapView(); }

    /// A page whose pixels are half a metre, centred on the orthophoto of the test server.
    Owned<test::TestDevice> Page(int width, int height, TDoubleCoord center = {-599500, -1099625})
    {
        Owned<test::TestDevice> page = New<test::TestDevice>(width, height);
        page->GetProjection()->ChangeProjection(center, 500, page->GetPage());
        return page;
    }

    Owned<Tgis_WMSLayer> Layer(const QString& url, bool wmts)
    {
        Owned<Tgis_WMSLayer> layer = New<Tgis_WMSLayer>();
        layer->SetName("orto");
        layer->FURL = url;
        layer->FWMTS = wmts;
        layer->FPNG = true;
        layer->FEPSG = 5514;
        layer->FLayers = "ortho";
        layer->FLayer = "ortho";
        return layer;
    }

    void Draw(TDevice& page, Tgis_WMSLayer& layer)
    {
        interpret->Reset(&page);
        interpret->Process(&layer);
        DispatchMessages();
    }

    bool Said(const QString& text) const
    {
        return std::ranges::any_of(world.received, [&](const auto& m) { return m.text.startsWith(text); });
    }

    test::TestWorld world;
    const test::TempFolder folder;
    const Owned<Tgis_WMSLayerInterpret> interpret = New<Tgis_WMSLayerInterpret>();
};

TEST(WebMapPieces, TheLongerSideIsHalvedAndATieHalvesTheHeight)
{
    const struct {
        int width, height, max;
        Tgis_WMSLayerInterpret::Pieces pieces;
    } cases[] = {{2500, 900, 0, {625, 900, 4, 1}},
                 {1200, 1200, 0, {600, 600, 2, 2}},
                 {2100, 1100, 1000, {525, 550, 4, 2}},
                 {999, 1000, 0, {999, 1000, 1, 1}}};
    for (const auto& c : cases) {
        const auto p = Tgis_WMSLayerInterpret::CutWindow(c.width, c.height, c.max, c.max);
        EXPECT_EQ(std::tie(p.width, p.height, p.columns, p.rows),
                  std::tie(c.pieces.width, c.pieces.height, c.pieces.columns, c.pieces.rows))
            << c.width << "x" << c.height;
    }
}

TEST_F(WebMaps, AWmsPageIsAskedForInEightPiecesTopRowFirst)
{
    test::WebMapServer server;
    KIB_NEEDS_SERVER(server.Missing());
    for (const char* version : {"1.1.1", "1.3.0"}) {
        server.NewRequests();
        const auto page = Page(2100, 1100);
        const auto layer = Layer(server.Url(), false);
        layer->FVersion = version;
        Draw(*page, *layer);
        ASSERT_EQ(layer->FError, 0);
        EXPECT_TRUE(Said("wms Done!!"));

        QStringList requests;
        for (int i = 0; i < 50 && requests.size() < 8; ++i, QThread::msleep(50))
            requests += server.NewRequests();
        ASSERT_EQ(requests.size(), 8) << version << requests.join('\n').toStdString();
        const QString key = QString(version) == "1.3.0" ? "&crs=EPSG:5514&" : "&srs=EPSG:5514&";
        for (int i = 0; i < 8; ++i) {
            EXPECT_THAT(requests[i].toStdString(), HasSubstr(key.toStdString()));
            EXPECT_THAT(requests[i].toStdString(), HasSubstr("&width=525&height=550&"));
        }
        // Top row first: the first four reach up to the page's top edge.
        EXPECT_THAT(requests[0].toStdString(), HasSubstr("bbox=-600025,-1099625,-599762.5,-1099350&"));
        EXPECT_THAT(requests[3].toStdString(), HasSubstr("bbox=-599237.5,-1099625,-598975,-1099350&"));
        EXPECT_THAT(requests[4].toStdString(), HasSubstr("bbox=-600025,-1099900,-599762.5,-1099625&"));

        // GDAL's WMS driver gives the same picture of the same box.
        const QString gdal = folder.Path(QString("gdal%1.png").arg(version));
        const QString source = "WMS:" + server.Url() + "?SERVICE=WMS&VERSION=" + version +
                               "&REQUEST=GetMap&LAYERS=ortho&" + (QString(version) == "1.3.0" ? "CRS" : "SRS") +
                               "=EPSG:5514&BBOX=-600025,-1099900,-598975,-1099350&FORMAT=image/png";
        ASSERT_EQ(QProcess::execute("gdal_translate", {"-q", "--config", "GDAL_ENABLE_WMS_CACHE", "NO", "-of", "PNG", "-outsize", "2100", "1100", "-r",
                                                       "nearest", source, gdal}),
                  0);
        const QImage expected = QImage(gdal).convertToFormat(QImage::Format_RGB32);
        const QImage drawn = page->GetBitmap()->Image().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(expected.size(), drawn.size());
        int differing = 0;
        for (int y = 0; y < 1100; ++y)
            for (int x = 0; x < 2100; ++x)
                differing += expected.pixel(x, y) != drawn.pixel(x, y);
        // The server rounds the edges of its pieces a pixel this way or that; no more than the seams differ.
        EXPECT_LT(differing, 2100 * 1100 / 200) << version;
    }
}

TEST_F(WebMaps, WmtsTilesAreFetchedOnceAndDrawnFromTheCache)
{
    test::WebMapServer server;
    KIB_NEEDS_SERVER(server.Missing());
    const auto layer = Layer(server.Url(), true);
    layer->SetLoadInfo(true);
    ASSERT_EQ(layer->FError, 0);
    EXPECT_EQ(layer->FVersion, "1.0.0");
    EXPECT_EQ(layer->FComment, "KIB test WMTS [Orthophoto tiles]");
    EXPECT_EQ(As<TStringListElement>(layer->FindElementName("_Layers"))->GetValuesString(),
              "ortho~~Orthophoto=Orthophoto");
    auto* sets = As<TEntity>(layer->FindElementName("_TileMatrixSetList"));
    ASSERT_EQ(sets->Count(), 1);
    EXPECT_EQ(sets->Get(0)->GetName(), "sjtsk");

    // At the finest level (1.25 m, 320 m a tile), a 200 × 100 view of 0.5 m pixels across columns 0 and 1 of
    // row 1.
    interpret->FStoreDirectory = folder.Path("Store");
    ForceDirectories(interpret->FStoreDirectory);
    const auto page = Page(200, 100, {-599680, -1099300});
    server.NewRequests();
    layer->FError = 0;
    Draw(*page, *layer);
    EXPECT_EQ(layer->FError, 0);
    QStringList requests;
    for (int i = 0; i < 40 && requests.size() < 2; ++i, QThread::msleep(50))
        requests += server.NewRequests();
    EXPECT_EQ(requests.filter("GetTile").size(), 2) << requests.join('\n').toStdString();
    QStringList cached;
    for (QDirIterator it(folder.Path("Store/wmsoffline"), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        cached << it.next().mid(folder.Path("Store/wmsoffline").size());
    cached.sort();
    EXPECT_EQ(cached, QStringList({"/orto/http___127.0.0.1_" + server.Url().section(':', 2).section('/', 0, 0) +
                                       "_service/ortho/02-0-1.png",
                                   "/orto/http___127.0.0.1_" + server.Url().section(':', 2).section('/', 0, 0) +
                                       "_service/ortho/02-1-1.png"}));
    const QImage first = page->GetBitmap()->Image().copy();
    EXPECT_NE(first.pixel(10, 10), qRgb(255, 255, 255));

    page->GetHandle()->Fill({0, 0, 200, 100}, clWhite);
    Draw(*page, *layer);
    QThread::msleep(200);
    EXPECT_TRUE(server.NewRequests().filter("GetTile").isEmpty());
    EXPECT_EQ(page->GetBitmap()->Image(), first);
}

TEST_F(WebMaps, BadAnswersGiveTheirCodes)
{
    const struct {
        QByteArray capabilities;
        int error;
    } cases[] = {{"this is no XML <<<", Tgis_WMSLayer::kNoXml}, {"<html><body/></html>", Tgis_WMSLayer::kNoCapabilities}};
    for (const auto& c : cases) {
        FixedServer server(c.capabilities);
        const auto layer = Layer(server.Url(), true);
        layer->SetLoadInfo(true);
        EXPECT_EQ(layer->FError, c.error);
    }

    // No S-JTSK set: nothing to draw, and it is said.
    FixedServer mercator(Capabilities("EPSG:3857"));
    const auto lost = Layer(mercator.Url(), true);
    lost->FLayer = "a";
    lost->FLoadTileMatrixOnly = true;
    lost->SetLoadInfo(true);
    EXPECT_EQ(lost->FError, Tgis_WMSLayer::kNoLink);
    DispatchMessages();
    EXPECT_TRUE(Said("WMTS orto: služba nenabízí žádnou sadu dlaždic v S-JTSK"));

    // An exception in place of a tile: error 11, and nothing is cached.
    FixedServer refusing(Capabilities("urn:ogc:def:crs:EPSG::5514"));
    const auto layer = Layer(refusing.Url(), true);
    layer->FLayer = "a";
    interpret->FStoreDirectory = folder.Path("Store");
    ForceDirectories(interpret->FStoreDirectory);
    const auto page = New<test::TestDevice>(100, 100);
    Draw(*page, *layer);
    EXPECT_EQ(layer->FError, Tgis_WMSLayer::kBadTile);
    EXPECT_TRUE(QDir(folder.Path("Store/wmsoffline/orto")).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
    QDirIterator files(folder.Path("Store"), QDir::Files, QDirIterator::Subdirectories);
    EXPECT_FALSE(files.hasNext());

    // A WMS answer that is no picture runs the error script with the layer's name and format.
    {
        const ScopedValue solve(SolveWMSError, true);
        const auto wms = Layer(refusing.Url(), false);
        wms->FVersion = "1.3.0";
        world.received.clear();
        Draw(*page, *wms);
        EXPECT_EQ(wms->FError, Tgis_WMSLayer::kFetchFailed);
        std::vector<std::pair<int, QString>> said;
        for (const auto& m : world.received)
            if (m.code == 119 || m.code == tm_Run)
                said.emplace_back(m.code, m.text);
        EXPECT_EQ(said, (std::vector<std::pair<int, QString>>{
                            {119, "WMS_Name=orto"}, {119, "WMS_PNG=1"}, {tm_Run, R"(KIB\Etc\WMS\WMS_Error.ryn)"}}));
    }

    // A server that is down.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const quint16 port = closed.serverPort();
    closed.close();
    const auto down = Layer(QString("http://127.0.0.1:%1/service").arg(port), false);
    down->FVersion = "1.1.1";
    down->FAuthKey = "tajne";
    Draw(*page, *down);
    EXPECT_TRUE(Said("wms Chyba připojení!! "));
    EXPECT_FALSE(std::ranges::any_of(world.received, [](const auto& m) { return m.text.contains("tajne"); }));
}

TEST(WebMapRequests, TheQueryJoinsTheAddressWhateverItEndsIn)
{
    const struct {
        const char* address;
        const char* request;
    } cases[] = {{"http://h/wms", "http://h/wms?service=wms"},
                 {"http://h/wms?", "http://h/wms?service=wms"},
                 {"http://h/wms?map=a.map", "http://h/wms?map=a.map&service=wms"},
                 {"http://h/wms?map=a.map&", "http://h/wms?map=a.map&service=wms"}};
    for (const auto& c : cases)
        EXPECT_EQ(RequestAddress(c.address, "service=wms"), c.request) << c.address;
}

// The dialog's question, the WMTS layer's capabilities and tiles and the WMS pages all go out so.
TEST_F(WebMaps, EveryRequestJoinsItsQueryToTheAddressOnce)
{
    for (const QString ending : {"", "?", "?map=a.map"}) {
        FixedServer server(Capabilities("urn:ogc:def:crs:EPSG::5514"));
        const QString url = server.Url() + ending;
        const QString joined = ending == "?map=a.map" ? "/service?map=a.map&" : "/service?";

        const auto dialog = New<TWMSLayerDialog>();
        dialog->FURL = url;
        dialog->FVersion = "1.3.0";
        dialog->ServiceLayers();
        const auto wmts = Layer(url, true);
        wmts->FLayer = "a";
        interpret->FStoreDirectory = folder.Path("Store" + QString::number(ending.size()));
        ForceDirectories(interpret->FStoreDirectory);
        const auto page = New<test::TestDevice>(100, 100);
        Draw(*page, *wmts);
        const auto wms = Layer(url, false);
        wms->FVersion = "1.3.0";
        Draw(*page, *wms);

        ASSERT_GE(server.targets.size(), 4) << ending.toStdString();
        EXPECT_THAT(server.targets.filter("GetTile"), testing::Not(testing::IsEmpty()));
        EXPECT_THAT(server.targets.filter("request=Getmap"), testing::Not(testing::IsEmpty()));
        for (const QString& target : server.targets) {
            EXPECT_TRUE(target.startsWith(joined + "service=")) << target.toStdString();
            EXPECT_EQ(target.count(u'?'), 1) << target.toStdString();
        }
    }
}

TEST_F(WebMaps, NamesFromOutsideStayInsideTheCache)
{
    EXPECT_EQ(AsPathPart("../../etc"), ".._.._etc");
    EXPECT_EQ(AsPathPart(".."), "__");
    EXPECT_EQ(AsPathPart("a/b\\c:d"), "a_b_c_d");
    EXPECT_EQ(QueryValue("a&b=c d"), "a%26b%3Dc%20d");
    EXPECT_EQ(QueryValue("EPSG:5514,x"), "EPSG:5514,x");

    const auto layer = New<Tgis_WMSLayer>();
    EXPECT_EQ(layer->CoordinateSystem(), "EPSG:102067");
    for (const auto& [version, key] : {std::pair("1.3.0", "crs"), {"1.1.1", "srs"}, {"", "srs"}, {"1.x", "srs"}}) {
        layer->FVersion = version;
        EXPECT_EQ(layer->AxisKey(), key) << version;
    }
    layer->FMinOfflinePix = 0;
    EXPECT_EQ(layer->GetMinOfflinePix(), 1);
}

} // namespace
} // namespace kib
