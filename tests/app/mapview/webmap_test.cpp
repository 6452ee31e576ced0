#include "app/mapview/register.h"
#include "app/mapview/webmaps/tile_cache.h"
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
#include "platform/core/safe_file.h"
#include "platform/core/scoped_value.h"
#include "platform/widgets/modal.h"
#include "script/command_line.h"
#include "tests/support/disk_without_locks.h"
#include "tests/support/flood_server.h"
#include "tests/support/test_devices.h"
#include "tests/support/test_rasters.h"
#include "tests/support/test_support.h"
#include "tests/support/test_world.h"
#include "tests/support/window_support.h"
#include "web_map_server.h"

#include <QBuffer>
#include <QComboBox>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QTimer>

#include <gmock/gmock.h>

#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

/// What the scripted server sends for one request.
struct Sending {
    QByteArray head = "HTTP/1.1 200 OK";
    /// Sent at once after the head, whose Content-Length is its size unless `announce` is set.
    QByteArray body;
    qint64 announce = -1;
    /// Then so many bytes more, as fast as the client takes them, without a Content-Length.
    qint64 flood = 0;
    /// Then one blank every 50 ms for so long, without a Content-Length.
    int dripMs = 0;
    /// No answer at all.
    bool silent = false;
    /// The head and the body, then nothing more, and the connection stays open.
    bool hold = false;
    /// The answer waits so long.
    int delayMs = 0;
};

/// A web server on 127.0.0.1 that answers each request as `answer` says, and counts the requests.
class ScriptedServer {
public:
    explicit ScriptedServer(std::function<Sending(const QByteArray& request)> answer)
        : answer_(std::move(answer))
    {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QByteArray request = socket->readAll();
                    requests << QString::fromLatin1(request.left(request.indexOf('\r')));
                    received += request;
                    const Sending sending = answer_(request);
                    if (sending.delayMs > 0)
                        QTimer::singleShot(sending.delayMs, socket,
                                           [socket, sending] { Send(*socket, sending); });
                    else
                        Send(*socket, sending);
                });
            }
        });
    }
    QString Url() const { return QString("http://127.0.0.1:%1/service").arg(server_.serverPort()); }
    QStringList requests;
    /// All that the requests sent, their heads too.
    QByteArray received;

private:
    static void Send(QTcpSocket& socket, const Sending& sending)
    {
        if (sending.silent)
            return;
        const bool open = sending.flood > 0 || sending.dripMs > 0;
        QByteArray head = sending.head + "\r\nContent-Type: text/xml\r\nConnection: close\r\n";
        if (sending.announce >= 0 || !open)
            head += "Content-Length: " +
                    QByteArray::number(sending.announce >= 0 ? sending.announce : sending.body.size()) +
                    "\r\n";
        socket.write(head + "\r\n" + sending.body);
        if (sending.flood > 0) {
            auto left = std::make_shared<qint64>(sending.flood);
            const auto more = [&socket, left] {
                if (socket.bytesToWrite() > (1 << 20))
                    return;
                if (*left <= 0)
                    return socket.disconnectFromHost();
                const qint64 piece = std::min<qint64>(*left, 256 << 10);
                *left -= piece;
                socket.write(QByteArray(piece, 'x'));
            };
            QObject::connect(&socket, &QTcpSocket::bytesWritten, &socket, more);
            more();
        } else if (sending.dripMs > 0) {
            auto* drip = new QTimer(&socket);
            auto started = std::make_shared<QElapsedTimer>();
            started->start();
            QObject::connect(drip, &QTimer::timeout, &socket, [&socket, started, ms = sending.dripMs] {
                if (started->elapsed() > ms)
                    return socket.disconnectFromHost();
                socket.write(" ");
            });
            drip->start(50);
        } else if (!sending.hold) {
            socket.disconnectFromHost();
        }
    }

    std::function<Sending(const QByteArray&)> answer_;
    QTcpServer server_;
};

/// A WMTS of one layer "a" in one set "s" of one level: `across` × `across` tiles of 71.68 m from (0, 100).
QByteArray Capabilities(const char* crs, int across = 2)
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
<MatrixWidth>%2</MatrixWidth><MatrixHeight>%2</MatrixHeight></TileMatrix></TileMatrixSet>
</Contents></Capabilities>)")
        .arg(crs)
        .arg(across)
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

    /// The layer "a" of a WMTS of 4 × 4 tiles, kept under the folder's "Store".
    Owned<Tgis_WMSLayer> TiledLayer(const QString& url)
    {
        Owned<Tgis_WMSLayer> layer = Layer(url, true);
        layer->FLayer = "a";
        interpret->FStoreDirectory = folder.Path("Store");
        ForceDirectories(interpret->FStoreDirectory);
        return layer;
    }

    /// A page of 400 × 400 pixels that shows all 16 tiles of TiledLayer, 4 × 4 of 71.68 m from (0, 100).
    static Owned<test::TestDevice> SixteenTilesPage()
    {
        Owned<test::TestDevice> page = New<test::TestDevice>(400, 400);
        page->GetProjection()->ChangeProjectionByRect({-10, -196, 296, 110}, page->GetPage());
        return page;
    }

    /// The pixel of SixteenTilesPage at the centre of the tile.
    static QPoint TileCentre(int column, int row)
    {
        return QPoint(int((71.68 * (column + 0.5) + 10) * 400 / 306), int((110 - 100 + 71.68 * (row + 0.5)) * 400 / 306));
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

int Saying(const std::vector<test::TestWorld::Received>& received, const QString& text)
{
    return int(std::ranges::count_if(received, [&](const auto& m) { return m.text.contains(text); }));
}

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
    QThread::msleep(100);
    EXPECT_TRUE(server.NewRequests().filter("GetTile").isEmpty());
    EXPECT_EQ(page->GetBitmap()->Image(), first);
}

TEST_F(WebMaps, TheCacheOfAServiceWithALoginOrAKeyNamesNeither)
{
    test::WebMapServer server;
    KIB_NEEDS_SERVER(server.Missing());
    interpret->FStoreDirectory = folder.Path("Store");
    ForceDirectories(interpret->FStoreDirectory);
    const QString host = server.Url().section('/', 2, 2);
    const auto page = Page(200, 100, {-599680, -1099300});
    const QStringList addresses = {QString(server.Url()).replace(host, "jan:heslo@" + host) + "?key=tajne",
                                   server.Url() + "?key=jiny", server.Url() + "?"};
    for (const QString& address : addresses) {
        const auto layer = Layer(address, true);
        Draw(*page, *layer);
        EXPECT_EQ(layer->FError, 0) << address.toStdString();
    }
    QStringList folders =
        QDir(folder.Path("Store/wmsoffline/orto")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    folders.sort();
    // Each service keeps its own tiles; an address that ends in "?" has no query and keeps its plain name.
    const QString plain = AsPathPart(server.Url());
    ASSERT_EQ(folders.size(), 3) << folders.join(' ').toStdString();
    EXPECT_EQ(folders[0], plain + "_");
    for (const QString& name : folders.mid(1))
        EXPECT_THAT(name.toStdString(), testing::MatchesRegex(plain.toStdString() + "_[0-9a-f]{16}"));
    QStringList files;
    for (QDirIterator it(folder.Path("Store/wmsoffline"), QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();)
        files << it.next().mid(folder.Path("Store/wmsoffline").size());
    EXPECT_EQ(files.size(), 6) << files.join('\n').toStdString();
    for (const QString& file : files)
        for (const char* secret : {"jan", "heslo", "tajne", "jiny", "key"})
            EXPECT_FALSE(file.contains(secret)) << file.toStdString();

    // Without a login and a query, and in a form that is no address, the name is the text as it stands.
    EXPECT_EQ(AddressAsPathPart("http://host:81/wmts#x"), "http___host_81_wmts_x");
    EXPECT_THAT(AddressAsPathPart("http://jan:he/slo@host?k").toStdString(), testing::Not(HasSubstr("slo")));
}

TEST_F(WebMaps, BadAnswersGiveTheirCodes)
{
    const struct {
        QByteArray capabilities;
        int error;
        QString why;
    } cases[] = {{"this is no XML <<<", Tgis_WMSLayer::kNoXml, " není XML"},
                 {"<html><body/></html>", Tgis_WMSLayer::kNoCapabilities, " nejsou schopnosti WMTS"}};
    for (const auto& c : cases) {
        FixedServer server(c.capabilities);
        const auto layer = Layer(server.Url(), true);
        layer->SetLoadInfo(true);
        EXPECT_EQ(layer->FError, c.error);
        EXPECT_EQ(layer->FFailure, "Odpověď služby " + server.Url() + c.why);
    }

    // No S-JTSK set: nothing to draw, and it is said.
    FixedServer mercator(Capabilities("EPSG:3857"));
    const auto lost = Layer(mercator.Url(), true);
    lost->FLayer = "a";
    lost->FLoadTileMatrixOnly = true;
    lost->SetLoadInfo(true);
    EXPECT_EQ(lost->FError, Tgis_WMSLayer::kNoLink);
    EXPECT_EQ(lost->FFailure, "Služba " + mercator.Url() + " nenabízí vrstvě a sadu dlaždic v S-JTSK (EPSG:5514)");
    // The read for the dialog's list of layers says it in the protocol.
    lost->FLoadTileMatrixOnly = false;
    lost->SetLoadInfo(true);
    DispatchMessages();
    EXPECT_TRUE(Said("WMTS orto: služba nenabízí žádnou sadu dlaždic v S-JTSK"));

    // An exception in place of a tile: error 11, the layer is told as missing, and nothing is cached.
    FixedServer refusing(Capabilities("urn:ogc:def:crs:EPSG::5514"));
    const auto layer = Layer(refusing.Url(), true);
    layer->FLayer = "a";
    interpret->FStoreDirectory = folder.Path("Store");
    ForceDirectories(interpret->FStoreDirectory);
    const auto page = New<test::TestDevice>(100, 100);
    Draw(*page, *layer);
    EXPECT_EQ(layer->FError, Tgis_WMSLayer::kBadTile);
    EXPECT_EQ(Saying(world.received,
                     "Webová mapa orto chybí: služba " + refusing.Url() + " neposlala obrázek dlaždice (400 Bad Request)"),
              1);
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

TEST_F(WebMaps, ARedirectTakesNeitherTheKeyNorTheLoginElsewhereAndALoopEnds)
{
    // The service takes the login of its address, then sends the request to another server, which asks for a
    // login of its own.
    ScriptedServer elsewhere([](const QByteArray& request) {
        if (!request.contains("Authorization"))
            return Sending{.head = "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"x\""};
        return Sending{.body = Capabilities("EPSG:5514")};
    });
    const QByteArray there = elsewhere.Url().toUtf8() + "/moved";
    ScriptedServer service([there](const QByteArray& request) {
        if (!request.contains("Authorization"))
            return Sending{.head = "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"x\""};
        return Sending{.head = "HTTP/1.1 302 Found\r\nLocation: " + there};
    });
    const auto layer = Layer(QString(service.Url()).replace("http://", "http://jan:heslo@"), true);
    layer->FAuthKey = "tajne";
    layer->SetLoadInfo(true);
    const QByteArray login = "Authorization: Basic " + QByteArray("jan:heslo").toBase64();
    EXPECT_TRUE(service.received.contains(login)) << service.received.toStdString();
    EXPECT_TRUE(service.received.contains("authkey=tajne"));
    ASSERT_EQ(elsewhere.requests.size(), 1);
    for (const QByteArray& secret : {QByteArray("tajne"), QByteArray("heslo"), login})
        EXPECT_FALSE(elsewhere.received.contains(secret)) << elsewhere.received.toStdString();
    EXPECT_EQ(layer->FError, Tgis_WMSLayer::kFetchFailed);
    EXPECT_FALSE(layer->FFailure.contains("heslo")) << layer->FFailure.toStdString();

    // A service that sends each request back to itself.
    QByteArray self;
    ScriptedServer looping([&self](const QByteArray&) { return Sending{.head = "HTTP/1.1 302 Found\r\nLocation: " + self}; });
    self = looping.Url().toUtf8();
    const auto looped = Layer(looping.Url(), true);
    looped->SetLoadInfo(true);
    EXPECT_EQ(looped->FError, Tgis_WMSLayer::kFetchFailed);
    EXPECT_FALSE(looped->FFailure.isEmpty());
    // The request and its 50 redirects; Qt sends one again when the connection that it went out on closes under
    // it as it goes (here 51 to 64 requests in all, more when the machine is busy), and an endless loop would
    // ask thousands of times within the request's time.
    EXPECT_LE(looping.requests.size(), 4 * 51);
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
TEST_F(WebMaps, PicturesThatAreWrongAreToldOnceAsTheLayersFault)
{
    QByteArray huge;
    {
        // Some 100 KB that stand for a picture of 30,000 × 30,000 pixels.
        QImage mono(30000, 30000, QImage::Format_Mono);
        mono.fill(0);
        QBuffer buffer(&huge);
        buffer.open(QIODevice::WriteOnly);
        mono.save(&buffer, "PNG");
    }
    const QByteArray sound = test::PngBytes(256, 256);
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImage(256, 256, QImage::Format_RGB32).save(&buffer, "JPEG");
    }
    const struct {
        const char* what;
        Sending sending;
    } cases[] = {{"an HTML page", {.body = "<html><body>Chyba</body></html>"}},
                 {"a ServiceException with 200 OK",
                  {.body = "<ServiceExceptionReport><ServiceException>no layer plan</ServiceException>"
                           "</ServiceExceptionReport>"}},
                 {"an answer of 0 bytes", {}},
                 {"a head and then nothing", {.body = "", .announce = 100, .hold = true}},
                 {"a PNG cut short", {.body = sound.left(sound.size() / 2)}},
                 // Qt reads it as a whole picture, grey below the cut.
                 {"a JPEG cut short", {.body = jpeg.left(jpeg.size() * 3 / 4)}},
                 {"a PNG of 30,000 x 30,000 pixels", {.body = huge}},
                 {"a Content-Length longer than the answer", {.body = sound, .announce = sound.size() * 2}}};
    const ScopedValue limits(WebMapLimit, WebMapLimits{.requestSeconds = 1});
    for (const auto& c : cases) {
        ScriptedServer service([&](const QByteArray& request) {
            if (request.contains("GetCapabilities"))
                return Sending{.body = Capabilities("EPSG:5514")};
            return c.sending;
        });
        interpret->FStoreDirectory = folder.Path(QString("Store-") + c.what);
        ForceDirectories(interpret->FStoreDirectory);
        const auto wmts = Layer(service.Url(), true);
        wmts->SetName("dlazdice");
        wmts->FLayer = "a";
        const auto wms = Layer(service.Url(), false);
        wms->FVersion = "1.3.0";
        const auto page = New<test::TestDevice>(300, 300);
        world.received.clear();
        for (int drawing = 0; drawing < 2; ++drawing) {
            Draw(*page, *wmts);
            Draw(*page, *wms);
        }
        EXPECT_EQ(Saying(world.received, "Webová mapa dlazdice chybí: "), 1) << c.what;
        EXPECT_EQ(Saying(world.received, "Webová mapa orto chybí: "), 1) << c.what;
        // The server's own words come with it.
        if (c.sending.body.contains("no layer plan")) {
            EXPECT_EQ(Saying(world.received, " (200 OK): no layer plan"), 2) << c.what;
        }
        QDirIterator kept(interpret->FStoreDirectory, QDir::Files, QDirIterator::Subdirectories);
        EXPECT_FALSE(kept.hasNext()) << c.what << ": " << kept.next().toStdString();
    }
    // A whole JPEG is none of them, nor a JPEG with a thumbnail that a cut leaves.
    EXPECT_FALSE(JpegCutShort(jpeg));
    EXPECT_FALSE(JpegCutShort(sound.left(sound.size() / 2)));
    const QByteArray thumbnail = "\xFF\xD8\xFF\xE1" + jpeg.mid(2) ;
    EXPECT_FALSE(JpegCutShort(thumbnail + jpeg.mid(2)));
    EXPECT_TRUE(JpegCutShort(thumbnail + jpeg.mid(2, jpeg.size() / 2)));
}

// A tile that an earlier version kept cut short in the store is drawn from there no more: fetched again while the
// service answers, else told once, and not kept.
TEST_F(WebMaps, ATileKeptCutInTheStoreIsFetchedAgainOrToldOnceAndNotKept)
{
    QByteArray whole;
    {
        QImage green(256, 256, QImage::Format_RGB32);
        green.fill(Qt::darkGreen);
        QBuffer buffer(&whole);
        buffer.open(QIODevice::WriteOnly);
        green.save(&buffer, "JPEG", 100);
    }
    const QByteArray cut = whole.left(whole.size() * 3 / 4);
    ASSERT_TRUE(JpegCutShort(cut));
    auto server = std::make_unique<ScriptedServer>([&](const QByteArray& request) {
        return request.contains("GetCapabilities") ? Sending{.body = Capabilities("EPSG:5514")}
                                                   : Sending{.body = whole};
    });
    const QString url = server->Url();
    const auto layer = Layer(url, true);
    layer->FLayer = "a";
    layer->FPNG = false;
    interpret->FStoreDirectory = folder.Path("Store");
    ForceDirectories(interpret->FStoreDirectory);
    // The four tiles of 71.68 m from (0, 100), all kept cut.
    const auto page = New<test::TestDevice>(200, 200);
    page->GetProjection()->ChangeProjectionByRect({-10, -50, 150, 110}, page->GetPage());
    const QString tiles = "Store/wmsoffline/orto/" + AddressAsPathPart(url) + "/a/";
    const QStringList names = {"0-0-0.jpg", "0-0-1.jpg", "0-1-0.jpg", "0-1-1.jpg"};
    const auto keepCut = [&] {
        for (const QString& name : names)
            folder.Write(tiles + name, cut);
    };
    const auto drawnGreen = [&](int x, int y) {
        const QColor drawn = page->GetBitmap()->Image().pixelColor(x, y);
        return drawn.green() > 80 && drawn.red() < 40 && drawn.blue() < 40;
    };

    keepCut();
    Draw(*page, *layer);
    EXPECT_EQ(server->requests.filter("GetTile").size(), 4) << "the cut tiles are drawn from the store";
    for (const QString& name : names)
        EXPECT_TRUE(test::ReadBytes(folder.Path(tiles + name)) == whole) << name.toStdString() << " is not whole";
    // The lower half of each tile, which the cut left grey.
    EXPECT_TRUE(drawnGreen(50, 90));
    EXPECT_TRUE(drawnGreen(150, 170));
    EXPECT_EQ(Saying(world.received, "chybí"), 0);

    // The service gone: two drawings tell the store's damage once, and draw nothing of the tiles.
    keepCut();
    server.reset();
    world.received.clear();
    for (int drawing = 0; drawing < 2; ++drawing) {
        page->GetHandle()->Fill({0, 0, 200, 200}, clWhite);
        Draw(*page, *layer);
        EXPECT_EQ(page->GetBitmap()->Image().pixel(50, 50), qRgb(255, 255, 255)) << "drawing " << drawing;
    }
    EXPECT_EQ(Saying(world.received, "Webová mapa orto: dlaždice 0-0-0.jpg v úložišti offline byla useknutá před "
                                     "koncem, a tak byla odstraněna"),
              1);
    EXPECT_EQ(Saying(world.received, "Webová mapa orto chybí: "), 1);
    EXPECT_FALSE(FileExists(folder.Path(tiles + names[0])));
}

// Offline, every tile that the store holds is drawn, also after those that it lacks; the service that fails one
// tile is asked for no other in that drawing, so the drawing waits for one time-out, and the layer is told
// missing once.
TEST_F(WebMaps, OfflineEveryStoredTileIsDrawnAndTheServiceIsAskedOnce)
{
    bool tilesSilent = false;
    auto server = std::make_unique<ScriptedServer>([&](const QByteArray& request) {
        if (request.contains("GetCapabilities"))
            return Sending{.body = Capabilities("EPSG:5514", 4)};
        return tilesSilent ? Sending{.silent = true} : Sending{.body = test::PngBytes(256, 256)};
    });
    const ScopedValue limits(WebMapLimit, WebMapLimits{.requestSeconds = 1});
    const QString url = server->Url();
    const auto layer = TiledLayer(url);
    const auto page = SixteenTilesPage();
    Draw(*page, *layer);
    ASSERT_EQ(server->requests.filter("GetTile").size(), 16);
    ASSERT_EQ(layer->FError, 0);

    // The store lacks the first tile drawn, one in the middle and the last.
    const QString tiles = folder.Path("Store/wmsoffline/orto/" + AddressAsPathPart(url) + "/a/");
    const QList<QPoint> lacking = {{0, 0}, {2, 1}, {3, 3}};
    for (const QPoint& tile : lacking)
        ASSERT_TRUE(QFile::remove(tiles + QString("0-%1-%2.png").arg(tile.x()).arg(tile.y())));
    const auto drawsTheStore = [&](const char* what) {
        world.received.clear();
        if (server)
            server->requests.clear();
        for (int drawing = 0; drawing < 2; ++drawing) {
            page->GetHandle()->Fill({0, 0, 400, 400}, clWhite);
            Draw(*page, *layer);
            for (int column = 0; column < 4; ++column)
                for (int row = 0; row < 4; ++row)
                    EXPECT_EQ(page->GetBitmap()->Image().pixel(TileCentre(column, row)) == QColor(Qt::darkGreen).rgb(),
                              !lacking.contains(QPoint(column, row)))
                        << what << ", drawing " << drawing << ": tile " << column << "-" << row;
        }
        EXPECT_EQ(Saying(world.received, "Webová mapa orto chybí: "), 1) << what;
        EXPECT_EQ(Saying(world.received, "wms Chyba připojení!! "), 2) << what;
        EXPECT_EQ(layer->FError, 0) << what;
    };

    // A service that takes the tiles' requests and never answers: each drawing asks it for the first tile only.
    tilesSilent = true;
    drawsTheStore("a silent service");
    EXPECT_EQ(server->requests.filter("GetTile").size(), 2) << server->requests.join('\n').toStdString();
    // No service on the port at all.
    server.reset();
    drawsTheStore("no service");
    for (const QPoint& tile : lacking)
        EXPECT_FALSE(FileExists(tiles + QString("0-%1-%2.png").arg(tile.x()).arg(tile.y())));
}

// Capabilities of a WMTS damaged partway keep the layers and sets read whole before the damage, as a WMS's do.
TEST_F(WebMaps, WmtsCapabilitiesDamagedPartwayKeepWhatWasReadAndAreTold)
{
    QByteArray whole = Capabilities("EPSG:5514");
    whole.replace("</Contents>", "<Layer><ows:Title>B</ows:Title><ows:Identifier>b</ows:Identifier>\n"
                                 "<TileMatrixSetLink><TileMatrixSet>s</TileMatrixSet></TileMatrixSetLink></Layer>\n"
                                 "</Contents>");
    const auto cutAt = [&](const char* text) { return whole.left(whole.indexOf(text) + 4); };
    const auto lineOf = [](const QByteArray& document) { return document.count('\n') + 1; };
    const struct {
        const char* what;
        QByteArray document;
        /// What the list of layers offers, and whether a read of the link to a set finds a's; b's lies past the
        /// damage in each.
        QStringList offered;
        bool drawsA;
    } cases[] = {
        {"cut in the second layer", cutAt("<ows:Identifier>b"), {"a"}, true},
        {"cut in the set", cutAt("<TileWidth>"), {"a"}, false},
        {"an element broken after the set", QByteArray(whole).replace("<ows:Title>B</ows:Title>", "<ows:Title>B</Title>"),
         {"a"}, true},
        {"cut before any layer", cutAt("<Contents>"), {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FixedServer server(c.document);
        const qint64 line = c.document.endsWith("</Capabilities>")
                                ? lineOf(c.document.left(c.document.indexOf("</Title>")))
                                : lineOf(c.document);
        const auto listed = Layer(server.Url(), true);
        listed->SetLoadInfo(true);
        QStringList offered;
        if (auto* lines = As<TStringListElement>(listed->FindElementName("_Layers")))
            for (const QString& entry : lines->CreateStringList())
                offered << entry.section("~~", 0, 0);
        EXPECT_EQ(offered, c.offered);
        EXPECT_EQ(listed->FError, c.offered.isEmpty() ? Tgis_WMSLayer::kNoXml : Tgis_WMSLayer::kNoError);
        EXPECT_EQ(listed->FFailure.toStdString(), DamagedCapabilities(server.Url(), line, c.offered.size()).toStdString());
        for (const auto& [name, draws] : {std::pair{"a", c.drawsA}, std::pair{"b", false}}) {
            const auto drawn = Layer(server.Url(), true);
            drawn->FLayer = name;
            drawn->FLoadTileMatrixOnly = true;
            drawn->SetLoadInfo(true);
            EXPECT_EQ(drawn->FError, draws ? Tgis_WMSLayer::kNoError : Tgis_WMSLayer::kNoXml) << name;
            EXPECT_EQ(drawn->FFailure.toStdString(), draws ? std::string() : DamagedCapabilities(server.Url(), line, 0).toStdString()) << name;
            EXPECT_EQ(drawn->GetTileMatrixSetLink() != nullptr, draws) << name;
        }
    }
    DispatchMessages();
    EXPECT_EQ(Saying(world.received, "S-JTSK"), 0) << "sets past the damage are told as none";

    // The dialog offers the layer read and warns of the damage.
    FixedServer cut(cutAt("<ows:Identifier>b"));
    const auto dialog = New<TWMSLayerDialog>();
    dialog->FURL = cut.Url();
    dialog->FVersion = "WMTS";
    QString failure;
    EXPECT_EQ(dialog->ServiceLayers({}, failure), QStringList{"a"});
    EXPECT_EQ(failure, DamagedCapabilities(cut.Url(), lineOf(cutAt("<ows:Identifier>b")), 1));
}

// A service's error document in place of its capabilities is told in its own words, as its error status is.
TEST_F(WebMaps, ARefusalOfTheCapabilitiesIsToldInTheServersWords)
{
    const struct {
        QByteArray head, body;
        QString wms, wmts;
    } cases[] = {
        {"HTTP/1.1 200 OK",
         "<?xml version=\"1.0\"?>\n<ServiceExceptionReport version=\"1.1.1\">\n<ServiceException code=\"LayerNotDefined\">"
         "\n  no layer <plan>\n</ServiceException></ServiceExceptionReport>",
         "no layer", ""},
        {"HTTP/1.1 400 Bad Request",
         "<ExceptionReport xmlns=\"http://www.opengis.net/ows/1.1\"><Exception exceptionCode=\"MissingParameterValue\">"
         "<ExceptionText>no version</ExceptionText></Exception></ExceptionReport>",
         "no version (400 Bad Request)", "400 Bad Request"},
        {"HTTP/1.1 200 OK",
         "<ows:ExceptionReport xmlns:ows=\"http://www.opengis.net/ows/1.1\"><ows:Exception "
         "exceptionCode=\"NoApplicableCode\"/></ows:ExceptionReport>",
         "NoApplicableCode", "NoApplicableCode"},
        {"HTTP/1.1 404 Not Found", "<html><body>nic</body></html>", "404 Not Found", "404 Not Found"},
    };
    for (const auto& c : cases) {
        ScriptedServer server([&](const QByteArray&) { return Sending{.head = c.head, .body = c.body}; });
        const QString refused = "Služba " + server.Url() + " odmítla dotaz: ";
        const auto dialog = New<TWMSLayerDialog>();
        dialog->FURL = server.Url();
        dialog->FVersion = "1.3.0";
        QString failure;
        EXPECT_TRUE(dialog->ServiceLayers({}, failure).isEmpty());
        // The first is cut off in its text: what came before the damage is told.
        EXPECT_EQ(failure.toStdString(), (refused + c.wms).toStdString());
        if (c.wmts.isEmpty())
            continue;
        const auto layer = Layer(server.Url(), true);
        layer->SetLoadInfo(true);
        EXPECT_EQ(layer->FFailure.toStdString(), (refused + c.wmts).toStdString());
    }
}

TEST_F(WebMaps, EveryRequestJoinsItsQueryToTheAddressOnce)
{
    for (const QString ending : {"", "?", "?map=a.map"}) {
        FixedServer server(Capabilities("urn:ogc:def:crs:EPSG::5514"));
        const QString url = server.Url() + ending;
        const QString joined = ending == "?map=a.map" ? "/service?map=a.map&" : "/service?";

        const auto dialog = New<TWMSLayerDialog>();
        dialog->FURL = url;
        dialog->FVersion = "1.3.0";
        QString failure;
        dialog->ServiceLayers({}, failure);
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

TEST_F(WebMaps, AnAnswerPastItsLimitFailsNamingTheAddressAndTheLayerIsMissing)
{
    const ScopedValue limits(WebMapLimit, WebMapLimits{.capabilitiesMB = 1, .imageMB = 1, .tileMB = 1});
    interpret->FStoreDirectory = folder.Path("Store");
    ForceDirectories(interpret->FStoreDirectory);
    // The capabilities, a picture and a tile that go on far past their limit; the picture's length says so.
    ScriptedServer server([](const QByteArray& request) {
        if (request.contains("GetCapabilities"))
            return Sending{.flood = 48 << 20};
        if (request.contains("Getmap"))
            return Sending{.announce = 40 << 20, .flood = 40 << 20};
        return Sending{.body = test::PngBytes(1, 1), .flood = 3 << 20};
    });
    const QString address = server.Url();

    const auto wmts = Layer(server.Url(), true);
    wmts->FLayer = "a";
    wmts->SetLoadInfo(true);
    EXPECT_EQ(wmts->FError, Tgis_WMSLayer::kFetchFailed);
    EXPECT_EQ(wmts->FFailure, "Odpověď služby " + address + " je delší než 1 MB");
    // Drawn twice: missing each time, and the protocol says so once.
    const auto page = New<test::TestDevice>(100, 100);
    Draw(*page, *wmts);
    Draw(*page, *wmts);
    EXPECT_EQ(
        Saying(world.received, "Webová mapa orto chybí: Odpověď služby " + address + " je delší než 1 MB"),
        1);
    EXPECT_TRUE(Said("wms Chyba připojení!! Odpověď služby " + address + " je delší než 1 MB"));

    const auto wms = Layer(server.Url(), false);
    wms->SetName("wms");
    wms->FVersion = "1.3.0";
    wms->FAuthKey = "tajne";
    Draw(*page, *wms);
    EXPECT_EQ(
        Saying(world.received, "Webová mapa wms chybí: Odpověď služby " + address + " je delší než 1 MB"), 1);
    EXPECT_EQ(Saying(world.received, "tajne"), 0);

    // A tile, after capabilities that are fine.
    ScriptedServer tiles([](const QByteArray& request) {
        if (request.contains("GetCapabilities"))
            return Sending{.body = Capabilities("EPSG:5514")};
        return Sending{.body = test::PngBytes(1, 1), .flood = 3 << 20};
    });
    const auto tiled = Layer(tiles.Url(), true);
    tiled->SetName("dlazdice");
    tiled->FLayer = "a";
    world.received.clear();
    Draw(*page, *tiled);
    EXPECT_EQ(Saying(world.received,
                     "Webová mapa dlazdice chybí: Odpověď služby " + tiles.Url() + " je delší než 1 MB"),
              1);
    QDirIterator cached(folder.Path("Store"), QDir::Files, QDirIterator::Subdirectories);
    EXPECT_FALSE(cached.hasNext()) << cached.next().toStdString();
}

TEST_F(WebMaps, APackedAnswerThatWouldUnpackToFarMoreFailsNamingTheAddress)
{
    const ScopedValue limits(WebMapLimit, WebMapLimits{.capabilitiesMB = 100, .imageMB = 100, .tileMB = 100});
    // 20 MB of zeros packed into some 20 kB: Qt refuses to unpack it.
    const QByteArray packed = qCompress(QByteArray(20 << 20, '\0'), 9).mid(4);
    ScriptedServer server([&packed](const QByteArray&) {
        return Sending{.head = "HTTP/1.1 200 OK\r\nContent-Encoding: gzip", .body = packed};
    });
    const auto wmts = Layer(server.Url(), true);
    wmts->FLayer = "a";
    wmts->SetLoadInfo(true);
    EXPECT_EQ(wmts->FError, Tgis_WMSLayer::kFetchFailed);
    EXPECT_EQ(wmts->FFailure,
              "Odpověď služby " + server.Url() +
                  " se nedá rozbalit: je poškozená, nebo by rozbalená byla mnohonásobně větší");
}

TEST_F(WebMaps, TheDialogTellsAServiceWithoutTheLoginAndTheKeyOfItsAddress)
{
    FixedServer empty("<html/>");
    for (const QString version : {"1.3.0", "WMTS"}) {
        const auto dialog = New<TWMSLayerDialog>();
        dialog->FURL = QString(empty.Url()).replace("http://", "http://jan:heslo@") + "?key=tajne";
        dialog->FVersion = version;
        const ModalOperator user([&](QDialog& shown) {
            test::Press(shown, "Načíst vrstvy");
            test::Press(shown, "Storno");
        });
        dialog->DoIt();
    }
    const QString told = "Služba " + empty.Url() + " nenabízí žádné vrstvy, nebo neodpovídá.";
    const QString why = "Odpověď služby " + empty.Url() + " nejsou schopnosti WMTS";
    EXPECT_EQ(world.prompt.Texts().join('\n').toStdString(), (told + '\n' + told + '\n' + why).toStdString());
}

// Capabilities cut off or broken partway give the layers before the damage, and the dialog says that others may be
// missing, rather than offering fewer layers as if the service had no more.
TEST_F(WebMaps, CapabilitiesDamagedPartwayKeepTheLayersReadAndAreTold)
{
    const QByteArray whole = "<?xml version=\"1.0\"?>\n<WMS_Capabilities version=\"1.3.0\"><Capability>\n"
                             "<Layer><Title>T</Title>\n<Layer><Name>a</Name></Layer>\n<Layer><Name>b</Name></Layer>\n"
                             "<Layer><Name>c%20d</Name></Layer>\n</Layer></Capability></WMS_Capabilities>";
    const struct {
        const char* what;
        QByteArray document;
        QStringList names;
        int line;
    } cases[] = {
        {"whole", whole, {"a", "b", "c%20d"}, 0},
        {"cut in a name", whole.left(whole.indexOf("c%20d") + 2), {"a", "b"}, 6},
        {"cut between layers", whole.left(whole.indexOf("<Layer><Name>b")), {"a"}, 5},
        {"an element broken", QByteArray(whole).replace("b</Name>", "b</Nam>"), {"a"}, 5},
        {"no XML", "Service unavailable", {}, 1},
    };
    for (const auto& c : cases) {
        qint64 line = -1;
        EXPECT_EQ(WmsLayerNames(c.document, &line), c.names) << c.what;
        EXPECT_EQ(line, c.line) << c.what;
    }
    EXPECT_EQ(DamagedCapabilities("http://a.cz/wms?key=tajne", 12, 3),
              "Odpověď služby http://a.cz/wms je poškozená nebo useknutá na řádku 12: načteny 3 vrstvy, další "
              "vrstvy služby mohou chybět.");
    EXPECT_EQ(DamagedCapabilities("http://a.cz/wms", 12, 1),
              "Odpověď služby http://a.cz/wms je poškozená nebo useknutá na řádku 12: načtena 1 vrstva, další "
              "vrstvy služby mohou chybět.");
    EXPECT_THAT(DamagedCapabilities("http://a.cz/wms", 2, 7).toStdString(), HasSubstr(": načteno 7 vrstev, "));

    // In the dialog: the warning, and the layers read are offered, the first of them taken by OK.
    FixedServer cut(whole.left(whole.indexOf("c%20d") + 2));
    const auto target = New<TOwnerEntity>();
    const auto dialog = New<TWMSLayerDialog>();
    dialog->SetOutput(target);
    dialog->FURL = cut.Url();
    dialog->FVersion = "1.3.0";
    QStringList offered;
    const ModalOperator user([&](QDialog& shown) {
        test::Press(shown, "Načíst vrstvy");
        QComboBox* layers = nullptr;
        for (auto* box : shown.findChildren<QComboBox*>())
            if (box->isEditable())
                layers = box;
        ASSERT_TRUE(layers);
        for (int i = 0; i < layers->count(); ++i)
            offered << layers->itemText(i);
        test::Press(shown, "OK");
    });
    dialog->DoIt();
    EXPECT_EQ(world.prompt.Texts().join(QChar(10)).toStdString(), DamagedCapabilities(cut.Url(), 6, 2).toStdString());
    EXPECT_EQ(offered, (QStringList{"a", "b"}));
    ASSERT_TRUE(dialog->FAdded);
    EXPECT_EQ(As<Tgis_WMSLayer>(dialog->FAdded.Get())->FLayers, "a");
}

// The dialog's read of a WMTS's layers names in the protocol the layer that it adds, or else the service.
TEST_F(WebMaps, TheDialogsReadOfAServiceWithoutAnSjtskSetNamesTheLayerOrTheService)
{
    FixedServer mercator(Capabilities("EPSG:3857"));
    for (const QString name : {"", "orto"}) {
        const auto dialog = New<TWMSLayerDialog>();
        dialog->FURL = mercator.Url();
        dialog->FVersion = "WMTS";
        dialog->FLayerName = name;
        const ModalOperator user([&](QDialog& shown) {
            test::Press(shown, "Načíst vrstvy");
            test::Press(shown, "Storno");
        });
        dialog->DoIt();
        DispatchMessages();
        EXPECT_EQ(Saying(world.received, "WMTS " + (name.isEmpty() ? mercator.Url() : name) +
                                             ": služba nenabízí žádnou sadu dlaždic v S-JTSK (EPSG:5514)"),
                  1)
            << name.toStdString();
    }
}

// A WMTS layer that the dialog adds and the service cannot draw is told in the protocol with the reason.
TEST_F(WebMaps, AWmtsLayerThatTheServiceCannotDrawIsToldWithTheReason)
{
    FixedServer server(Capabilities("urn:ogc:def:crs:EPSG::5514"));
    const auto target = New<TOwnerEntity>();
    const auto dialog = New<TWMSLayerDialog>();
    dialog->SetOutput(target);
    dialog->FURL = server.Url();
    dialog->FVersion = "WMTS";
    dialog->FLayer = "b";
    dialog->FLayerName = "orto";
    const ModalOperator user([](QDialog& shown) { test::Press(shown, "OK"); });
    dialog->DoIt();
    ASSERT_TRUE(dialog->FAdded);
    DispatchMessages();
    EXPECT_EQ(Saying(world.received, "WMTS orto: chyba 15 při čtení služby (Služba " + server.Url() +
                                         " nenabízí vrstvu b)"),
              1);
}

// Capabilities that give the layer nothing to draw: each drawing leaves it out, and the protocol tells why once.
TEST_F(WebMaps, AWmtsLayerWhoseCapabilitiesGiveItNothingToDrawIsToldOnceWithTheReason)
{
    QByteArray levelless = Capabilities("EPSG:5514");
    levelless.remove(levelless.indexOf("<TileMatrix>"),
                     levelless.indexOf("</TileMatrix>") + int(strlen("</TileMatrix>")) - levelless.indexOf("<TileMatrix>"));
    const struct {
        QByteArray capabilities;
        const char* layer;
        int error;
        QString why;
    } cases[] = {
        {"this is no XML <<<", "a", Tgis_WMSLayer::kNoXml, "Odpověď služby %1 není XML"},
        {"<html><body/></html>", "a", Tgis_WMSLayer::kNoCapabilities, "Odpověď služby %1 nejsou schopnosti WMTS"},
        {"<Capabilities>" + QByteArray("<a>").repeated(300) + QByteArray("</a>").repeated(300) + "</Capabilities>",
         "a", Tgis_WMSLayer::kNoXml,
         "Odpověď služby %1 není XML, elementy XML jsou vnořeny příliš hluboko (více než 256 úrovní)"},
        {Capabilities("EPSG:3857"), "a", Tgis_WMSLayer::kNoLink,
         "Služba %1 nenabízí vrstvě a sadu dlaždic v S-JTSK (EPSG:5514)"},
        {Capabilities("EPSG:5514"), "b", Tgis_WMSLayer::kNoLink, "Služba %1 nenabízí vrstvu b"},
        {levelless, "a", Tgis_WMSLayer::kNoError, "sada dlaždic s služby %1 nemá žádnou úroveň, kterou lze kreslit"},
    };
    interpret->FStoreDirectory = folder.Path("Store");
    ForceDirectories(interpret->FStoreDirectory);
    const auto page = New<test::TestDevice>(100, 100);
    for (const auto& c : cases) {
        FixedServer server(c.capabilities);
        const auto layer = Layer(server.Url(), true);
        layer->FLayer = c.layer;
        world.received.clear();
        for (int drawing = 0; drawing < 3; ++drawing)
            Draw(*page, *layer);
        const QString why = QString(c.why).arg(server.Url());
        EXPECT_EQ(layer->FError, c.error) << why.toStdString();
        EXPECT_EQ(Saying(world.received, "Webová mapa orto chybí: " + why), 1) << why.toStdString();
        EXPECT_EQ(Saying(world.received, "orto"), 1) << why.toStdString();
    }
}

// The capabilities of a WMTS are often megabytes: a drawing reads them only when the last read found nothing.
TEST_F(WebMaps, AWmtsLayersCapabilitiesAreReadAgainOnlyAfterAFailureOrAChangeOfItsSettings)
{
    // What the service answers for its capabilities; its tiles are pictures.
    QByteArray capabilities = Capabilities("EPSG:3857");
    QByteArray head = "HTTP/1.1 200 OK";
    ScriptedServer server([&](const QByteArray& request) {
        return request.contains("GetCapabilities") ? Sending{.head = head, .body = capabilities}
                                                   : Sending{.body = test::PngBytes(256, 256)};
    });
    const auto read = [&] { return int(server.requests.filter("GetCapabilities").size()); };
    interpret->FStoreDirectory = folder.Path("Store");
    ForceDirectories(interpret->FStoreDirectory);
    const auto page = New<test::TestDevice>(200, 200);
    const auto layer = Layer(server.Url(), true);
    layer->FLayer = "a";
    // Three views, as a planner pans: `wanted` is the layer's Error after each drawing.
    const auto pan = [&](int wanted) {
        for (int view = 0; view < 3; ++view) {
            page->GetProjection()->ChangeProjectionByRect({-10.0 + 20 * view, -50, 150.0 + 20 * view, 110},
                                                          page->GetPage());
            Draw(*page, *layer);
            EXPECT_EQ(layer->FError, wanted) << view;
        }
    };

    // No set in S-JTSK: found once, and told once.
    world.received.clear();
    pan(Tgis_WMSLayer::kNoLink);
    EXPECT_EQ(read(), 1);
    EXPECT_EQ(Saying(world.received, "Webová mapa orto chybí: Služba " + server.Url() +
                                         " nenabízí vrstvě a sadu dlaždic v S-JTSK (EPSG:5514)"),
              1);

    // The service now has one, and the layer is drawn once its address changes, or LoadInfo is written.
    capabilities = Capabilities("EPSG:5514");
    layer->FURL = server.Url() + "?";
    pan(Tgis_WMSLayer::kNoError);
    EXPECT_EQ(read(), 2);
    EXPECT_FALSE(server.requests.filter("GetTile").isEmpty());
    layer->SetLoadInfo(true);
    pan(Tgis_WMSLayer::kNoError);
    EXPECT_EQ(read(), 3);

    // Another Layer, which the service does not offer, is read for; so is the layer's own again.
    layer->FLayer = "b";
    pan(Tgis_WMSLayer::kNoLink);
    EXPECT_EQ(read(), 4);
    layer->FLayer = "a";
    pan(Tgis_WMSLayer::kNoError);
    EXPECT_EQ(read(), 5);

    // Another key: the link found with the old one is not drawn with the new, which the service refuses. A
    // failed read finds nothing, and each drawing asks again, until the service answers.
    layer->FAuthKey = "novy";
    head = "HTTP/1.1 503 Service Unavailable";
    pan(Tgis_WMSLayer::kFetchFailed);
    EXPECT_EQ(read(), 8);
    EXPECT_THAT(server.requests.filter("GetTile").filter("authkey=novy"), testing::IsEmpty());
    capabilities = "<html><body>Údržba</body></html>";
    head = "HTTP/1.1 200 OK";
    pan(Tgis_WMSLayer::kNoCapabilities);
    EXPECT_EQ(read(), 11);
    capabilities = Capabilities("EPSG:5514");
    pan(Tgis_WMSLayer::kNoError);
    EXPECT_EQ(read(), 12);
}

TEST_F(WebMaps, ARequestEndsAtItsWholeTimeLimitAndAtABreak)
{
    const ScopedValue limits(WebMapLimit, WebMapLimits{.requestSeconds = 1});
    // Sound capabilities, then a blank every 50 ms for five seconds: never silent for long.
    ScriptedServer dripping(
        [](const QByteArray&) { return Sending{.body = Capabilities("EPSG:5514"), .dripMs = 5000}; });
    const auto layer = Layer(dripping.Url(), true);
    layer->SetLoadInfo(true);
    EXPECT_EQ(layer->FError, Tgis_WMSLayer::kFetchFailed);
    EXPECT_EQ(layer->FFailure, "Služba " + dripping.Url() + " neposlala celou odpověď do 1 s");

    // A service that never answers, and one that sends the head and then nothing: Esc in the map window breaks the
    // drawing off, and the layer is not called missing for it.
    ScriptedServer silent([](const QByteArray&) { return Sending{.silent = true}; });
    ScriptedServer heading([](const QByteArray&) { return Sending{.announce = 100, .hold = true}; });
    const auto page = New<test::TestDevice>(100, 100);
    for (const ScriptedServer* server : {&silent, &heading}) {
        const auto wms = Layer(server->Url(), false);
        wms->FVersion = "1.1.1";
        QTimer::singleShot(300, [this] { interpret->SetBreak(true); });
        Draw(*page, *wms);
        EXPECT_EQ(Saying(world.received, "chybí"), 0);
        EXPECT_EQ(Saying(world.received, "Chyba připojení"), 0);
        EXPECT_EQ(wms->FError, 0);
    }

    // A script's break ends a read that the script asked for.
    const auto asked = Layer(silent.Url(), true);
    const auto script = New<TCommandLine>(world.world.Get());
    script->SetInput(asked);
    script->SetLines({R"(ActiveElement.LoadInfo = "True")"});
    QTimer::singleShot(300, [] { TCommandLine::BreakAll(); });
    script->DoIt();
    EXPECT_EQ(asked->FFailure, "Načítání ze služby " + silent.Url() + " bylo přerušeno");

    // "Načíst vrstvy" asks while the dialog stays open, and Storno breaks the question off.
    for (const QString version : {"1.3.0", "WMTS"}) {
        const auto dialog = New<TWMSLayerDialog>();
        dialog->FURL = silent.Url();
        dialog->FVersion = version;
        bool openAfterTheBreak = false;
        const ModalOperator user([&](QDialog& shown) {
            QTimer::singleShot(300, &shown, [&shown] { test::Press(shown, "Storno"); });
            test::Press(shown, "Načíst vrstvy");
            openAfterTheBreak = shown.isVisible();
            test::Press(shown, "Storno");
        });
        dialog->DoIt();
        EXPECT_TRUE(openAfterTheBreak) << version.toStdString();
        EXPECT_EQ(dialog->FResult, mrCancel) << version.toStdString();
        EXPECT_TRUE(world.prompt.Texts().isEmpty()) << world.prompt.Texts().join('\n').toStdString();
    }
}

TEST_F(WebMaps, ADrawingAsksForBoundedTilesAndTheCacheForBoundedRoom)
{
    // Six levels from 256 px tiles of 64 m down to tiles of a single pixel of 1/8 m.
    QString matrices;
    const struct {
        int pixels;
        double scale;
    } levels[] = {{256, 892.857}, {64, 892.857}, {16, 892.857}, {4, 892.857}, {1, 892.857}, {1, 446.4285}};
    for (int i = 0; i < 6; ++i) {
        const int across = 256 / levels[i].pixels * (i == 5 ? 2 : 1);
        matrices +=
            QString("<TileMatrix><ows:Identifier>%1</ows:Identifier><ScaleDenominator>%2</ScaleDenominator>"
                    "<TopLeftCorner>0 64</TopLeftCorner><TileWidth>%3</TileWidth><TileHeight>%3</TileHeight>"
                    "<MatrixWidth>%4</MatrixWidth><MatrixHeight>%4</MatrixHeight></TileMatrix>")
                .arg(i)
                .arg(levels[i].scale)
                .arg(levels[i].pixels)
                .arg(across);
    }
    const QByteArray capabilities = QString(R"(<Capabilities xmlns="http://www.opengis.net/wmts/1.0"
xmlns:ows="http://www.opengis.net/ows/1.1" version="1.0.0"><Contents>
<Layer><ows:Identifier>a</ows:Identifier><TileMatrixSetLink><TileMatrixSet>s</TileMatrixSet></TileMatrixSetLink></Layer>
<TileMatrixSet><ows:Identifier>s</ows:Identifier><ows:SupportedCRS>EPSG:5514</ows:SupportedCRS>%1</TileMatrixSet>
</Contents></Capabilities>)")
                                        .arg(matrices)
                                        .toUtf8();
    ScriptedServer server([&](const QByteArray& request) {
        return request.contains("GetCapabilities") ? Sending{.body = capabilities}
                                                   : Sending{.body = test::PngBytes(1, 1)};
    });
    const auto layer = Layer(server.Url(), true);
    layer->FLayer = "a";
    layer->FLoadTileMatrixOnly = true;
    layer->SetLoadInfo(true);
    ASSERT_EQ(layer->FError, 0);
    auto* set = layer->GetTileMatrixSetLink()->GetMatrixSet();
    ASSERT_EQ(set->MatrixCount(), 6);

    // A 40 × 40 view of 1/8 m pixels: the last level would take 1,600 single pixels.
    const auto page = New<test::TestDevice>(40, 40);
    page->GetProjection()->ChangeProjection({2.5, 61.5}, 125, page->GetPage());
    const TDoubleRect view = page->GetProjection()->GetModelView();
    const struct {
        double budget;
        QString level;
    } choices[] = {{2000, "5"}, {1000, "4"}, {100, "3"}, {10, "2"}, {1, "1"}, {0.5, ""}};
    for (const auto& c : choices) {
        const TGis_ZarnoTilesMatrix* chosen =
            Tgis_WMSLayerInterpret::ChooseLevel(*set, *page->GetProjection(), view, c.budget);
        EXPECT_EQ(chosen ? chosen->FMatrix_ID : QString(), c.level) << c.budget;
    }

    const ScopedValue limits(WebMapLimit, WebMapLimits{.tilesPerDrawing = 1000, .tileCacheMB = 1});
    interpret->FStoreDirectory = folder.Path("Store");
    ForceDirectories(interpret->FStoreDirectory);
    server.requests.clear();
    Draw(*page, *layer);
    EXPECT_EQ(layer->FError, 0);
    // Level 4: tiles of 1/4 m, 20 × 20 or one more across each edge.
    EXPECT_GE(server.requests.filter("TileMatrix=4&").size(), 400);
    EXPECT_LE(server.requests.size(), 1000);
    EXPECT_EQ(server.requests.filter("TileMatrix=4&").size(), server.requests.size());
    // A megabyte holds 256 files of a block each: the cache keeps to it, and what was drawn last stays.
    EXPECT_LE(TileCache::Measure(folder.Path("Store/wmsoffline")), 1 << 20);
    QStringList files;
    for (QDirIterator it(folder.Path("Store/wmsoffline"), QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();)
        files << it.next();
    EXPECT_GE(files.size(), 200);
}

// A store at its limit, whose oldest tiles are those of the drawing: the tile that the drawing has to keep makes
// room among the others, least recently used first, and none that the drawing has yet to draw is gone when the
// service fails after that tile. What the store held is drawn from it, and marked used; so is a tile stored
// under another letter case, as a store copied from a disk blind to case holds it.
TEST_F(WebMaps, ATileKeptAtTheCacheLimitDropsNoneThatTheDrawingHasYetToDraw)
{
    for (const QString extension : {"png", "PNG"}) {
        SCOPED_TRACE(extension.toStdString());
        int tilesAsked = 0;
        ScriptedServer server([&](const QByteArray& request) {
            if (request.contains("GetCapabilities"))
                return Sending{.body = Capabilities("EPSG:5514", 4)};
            return ++tilesAsked > 1 ? Sending{.head = "HTTP/1.1 503 Service Unavailable"}
                                    : Sending{.body = test::PngBytes(256, 256)};
        });
        const auto layer = TiledLayer(server.Url());
        interpret->FStoreDirectory = folder.Path(extension == "png" ? "Store" : "Store copied");
        const auto page = SixteenTilesPage();

        // The store holds all tiles of the drawing but its first, from two days ago, and 241 tiles of another
        // layer from yesterday, each a block: it holds its megabyte to the block.
        const auto keep = [](const QString& path, const QByteArray& content, const QDateTime& time) {
            WriteFileSafely(path, content);
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
        };
        const QString store = interpret->FStoreDirectory + "/wmsoffline/";
        const QString tiles = store + "orto/" + AddressAsPathPart(server.Url()) + "/a/";
        const QString others = store + "jiná/";
        ForceDirectories(tiles);
        ForceDirectories(others);
        const auto stored = [&](int column, int row) {
            return tiles + QString("0-%1-%2.%3").arg(column).arg(row).arg(column + row == 0 ? "png" : extension);
        };
        const QDateTime start = QDateTime::currentDateTime();
        for (int column = 0; column < 4; ++column)
            for (int row = column == 0 ? 1 : 0; row < 4; ++row)
                keep(stored(column, row), test::PngBytes(256, 256), start.addDays(-2));
        for (int i = 0; i < 241; ++i)
            keep(others + QString("%1.png").arg(i), "x", start.addDays(-1).addSecs(i));
        const ScopedValue limits(WebMapLimit, WebMapLimits{.tileCacheMB = 1});
        ASSERT_EQ(TileCache::Measure(store), 1 << 20);

        page->GetHandle()->Fill({0, 0, 400, 400}, clWhite);
        Draw(*page, *layer);
        EXPECT_EQ(tilesAsked, 1);
        EXPECT_EQ(layer->FError, 0);
        for (int column = 0; column < 4; ++column)
            for (int row = 0; row < 4; ++row) {
                EXPECT_EQ(page->GetBitmap()->Image().pixel(TileCentre(column, row)), QColor(Qt::darkGreen).rgb())
                    << "tile " << column << "-" << row;
                EXPECT_GE(QFileInfo(stored(column, row)).lastModified(), start.addSecs(-1));
            }
        // Room for the tile left nine tenths of the limit, 230 blocks: 26 of the others went, those used longest
        // ago.
        EXPECT_EQ(TileCache::Measure(store), (230 + 1) * 4096);
        EXPECT_FALSE(FileExists(others + "25.png"));
        EXPECT_TRUE(FileExists(others + "26.png"));
    }
}

// A drawing broken off holds none of its tiles: by Esc while a tile comes (as closing its window does), by the
// service failing, and by a tile that is no picture. The store then filled past its limit makes room among them,
// as the tiles used longest ago.
TEST_F(WebMaps, ADrawingBrokenOffLetsGoOfEveryTileThatItHeld)
{
    const ScopedValue limits(WebMapLimit, WebMapLimits{.tileCacheMB = 1});
    const QByteArray tile = test::PngBytes(256, 256);
    ASSERT_LE(tile.size(), 4096);
    const struct {
        const char* way;
        std::function<Sending()> answer;
    } ways[] = {
        {"Esc",
         [&] {
             interpret->SetBreak(true);
             return Sending{.body = tile};
         }},
        {"a failing service", [] { return Sending{.head = "HTTP/1.1 503 Service Unavailable"}; }},
        {"no picture", [] { return Sending{.body = "<ExceptionReport/>"}; }},
    };
    for (const auto& [way, answer] : ways) {
        SCOPED_TRACE(way);
        ScriptedServer server([&](const QByteArray& request) {
            return request.contains("GetCapabilities") ? Sending{.body = Capabilities("EPSG:5514", 4)} : answer();
        });
        const auto layer = TiledLayer(server.Url());
        interpret->FStoreDirectory = folder.Path(QString("Store %1").arg(&way - &ways[0].way));
        const QString store = interpret->FStoreDirectory + "/wmsoffline/";
        const QString tiles = store + "orto/" + AddressAsPathPart(server.Url()) + "/a/";
        ForceDirectories(tiles);
        // The store holds all tiles of the drawing but its first, which the service is asked for.
        const QDateTime past = QDateTime::currentDateTime().addDays(-2);
        for (int column = 0; column < 4; ++column)
            for (int row = column == 0 ? 1 : 0; row < 4; ++row) {
                const QString path = tiles + QString("0-%1-%2.png").arg(column).arg(row);
                WriteFileSafely(path, tile);
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::ReadWrite));
                ASSERT_TRUE(file.setFileTime(past, QFileDevice::FileModificationTime));
            }
        const auto page = SixteenTilesPage();
        Draw(*page, *layer);
        interpret->SetBreak(false);

        ForceDirectories(store + "jiná");
        TileCache cache(store);
        for (int i = 0; i < 300; ++i)
            cache.Keep(store + QString("jiná/%1.png").arg(i), "x");
        EXPECT_LE(TileCache::Measure(store), 1 << 20);
        EXPECT_EQ(QDir(tiles).entryList(QDir::Files), QStringList());
    }
}

// Two programs on one store: each counts what the store held when it first kept a tile, and its own tiles since,
// so the store passes its limit by what the other kept meanwhile, at most by the other's limit; once a program's
// count reaches the limit it measures the store again and makes room among the other's tiles too.
TEST(TileStore, ASecondProgramsTilesAreCountedAtTheFirstsNextCleanUp)
{
    const test::TempFolder folder;
    const ScopedValue limits(WebMapLimit, WebMapLimits{.tileCacheMB = 1});
    const QString store = folder.Path("wmsoffline/");
    ForceDirectories(store + "a");
    ForceDirectories(store + "b");
    const auto used = [](const QString& path, int daysAgo) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(
            file.setFileTime(QDateTime::currentDateTime().addDays(-daysAgo), QFileDevice::FileModificationTime));
    };
    TileCache cache(store);
    for (int i = 0; i < 200; ++i) {
        cache.Keep(store + QString("a/%1.png").arg(i), "x");
        used(store + QString("a/%1.png").arg(i), 2);
    }
    // The other program, from a store that it measured as empty, keeps as much.
    for (int i = 0; i < 200; ++i) {
        WriteFileSafely(store + QString("b/%1.png").arg(i), "x");
        used(store + QString("b/%1.png").arg(i), 1);
    }
    for (int i = 200; i < 256; ++i)
        cache.Keep(store + QString("a/%1.png").arg(i), "x");
    EXPECT_EQ(TileCache::Measure(store), 456 * 4096);
    cache.Keep(store + "a/256.png", "x");
    EXPECT_EQ(TileCache::Measure(store), (230 + 1) * 4096);
    // Those used longest ago went first, whoever kept them: all of the first 200 and 26 of the other's.
    EXPECT_EQ(QDir(store + "a").entryList(QDir::Files).size(), 57);
    EXPECT_EQ(QDir(store + "b").entryList(QDir::Files).size(), 174);
}

// A drawing of another program on the same store holds its tiles against this program's clean-up as against its
// own, also a tile that this program may not write; once that drawing has let go, the tile goes as any other.
TEST(TileStore, ATileThatAnotherProgramsDrawingHoldsStaysAtThisProgramsCleanUp)
{
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read only" : "writable");
        const test::TempFolder folder;
        const ScopedValue limits(WebMapLimit, WebMapLimits{.tileCacheMB = 1});
        const QString store = folder.Path("wmsoffline/");
        const QString held = store + "orto/held.png";
        ForceDirectories(store + "orto/");
        WriteFileSafely(held, "x");
        QFile file(held);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(
            file.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime));
        file.close();
        if (readOnly) {
            ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner));
        }
        for (int i = 0; i < 255; ++i)
            WriteFileSafely(store + QString("orto/%1.png").arg(i), "x");
        ASSERT_EQ(TileCache::Measure(store), 1 << 20);

        int holding[2];
        int letGo[2];
        ASSERT_EQ(pipe(holding), 0);
        ASSERT_EQ(pipe(letGo), 0);
        const pid_t drawing = fork();
        if (drawing == 0) {
            TileCache cache(store);
            cache.Hold(held);
            char signal = 'h';
            (void)!write(holding[1], &signal, 1);
            (void)!read(letGo[0], &signal, 1);
            cache.Release(held);
            _exit(0);
        }
        ASSERT_GT(drawing, 0);
        char signal = 0;
        ASSERT_EQ(read(holding[0], &signal, 1), 1);
        TileCache(store).Keep(store + "orto/new1.png", "y");
        EXPECT_TRUE(FileExists(held)) << "a tile that another program's drawing has yet to draw is gone";
        EXPECT_LE(QDir(store + "orto").entryList(QDir::Files).size(), 232);
        (void)!write(letGo[1], &signal, 1);
        int status = 0;
        waitpid(drawing, &status, 0);
        for (const int end : {holding[0], holding[1], letGo[0], letGo[1]})
            close(end);
        TileCache cache(store);
        for (int i = 0; i < 30; ++i)
            cache.Keep(store + QString("orto/new%1.png").arg(i + 2), "y");
        EXPECT_FALSE(FileExists(held)) << "a tile that no drawing holds stays at the limit";
    }
}

/// The files that this process has open.
int OpenFiles()
{
    return int(QDir("/proc/self/fd").entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());
}

// A tile that this program replaces or removes while its drawings hold it: the hold that other programs' clean-ups
// see follows the file now under the tile's name, a tile that the store lacked when it was held included, and lets
// go of the file that went. A drawing of more tiles than are held so, broken off or ended, leaves no file open.
TEST(TileStore, AHoldFollowsATileThatTheProgramReplacesAndLeavesNoFileOpen)
{
    const test::TempFolder folder;
    const QString store = folder.Path("wmsoffline/");
    const QString tiles = store + "orto/";
    ForceDirectories(tiles);
    WriteFileSafely(tiles + "kept.png", "x");
    const int openBefore = OpenFiles();
    {
        TileCache first(store);
        TileCache second(store);
        for (TileCache* cache : {&first, &second}) {
            cache->Hold(tiles + "kept.png");
            cache->Hold(tiles + "new.png");
        }
        first.Keep(tiles + "kept.png", "y");
        first.Keep(tiles + "new.png", "y");
        first.Release(tiles + "kept.png");
        first.Release(tiles + "new.png");
        // The other program's clean-up, by a file of its own, meets the holds of the drawing still under way.
        EXPECT_FALSE(RemoveUnlessHeld(tiles + "kept.png")) << "a tile replaced while held";
        EXPECT_FALSE(RemoveUnlessHeld(tiles + "new.png")) << "a tile written while held";
        second.Drop(tiles + "kept.png");
        EXPECT_EQ(OpenFiles(), openBefore + 1) << "the removed tile stays open";
        second.Release(tiles + "new.png");
        EXPECT_TRUE(RemoveUnlessHeld(tiles + "new.png"));
    }
    EXPECT_EQ(OpenFiles(), openBefore);

    for (int i = 0; i < 300; ++i)
        WriteFileSafely(tiles + QString("%1.png").arg(i), "x");
    {
        TileCache drawing(store);
        for (int i = 0; i < 300; ++i)
            drawing.Hold(tiles + QString("%1.png").arg(i));
        EXPECT_EQ(OpenFiles(), openBefore + 256);
        for (int i = 0; i < 10; ++i)
            drawing.Release(tiles + QString("%1.png").arg(i));
        EXPECT_EQ(OpenFiles(), openBefore + 246);
    }
    EXPECT_EQ(OpenFiles(), openBefore) << "a drawing broken off keeps its tiles open";
}

// On a disk that keeps no locks the holds are the program's own, as the store's clean-up keeps them, and keep no
// file open; the clean-up removes the tiles that none holds all the same.
TEST(TileStore, OnADiskWithoutLocksAHoldIsTheProgramsOwnAndTheCleanUpStillMakesRoom)
{
    const test::TempFolder folder;
    const ScopedValue limits(WebMapLimit, WebMapLimits{.tileCacheMB = 1});
    const QString store = folder.Path("wmsoffline/");
    const QString tiles = store + "orto/";
    ForceDirectories(tiles);
    for (int i = 0; i < 256; ++i)
        WriteFileSafely(tiles + QString("%1.png").arg(i), "x");
    // The oldest tile, which the clean-up would take first.
    std::filesystem::last_write_time(QFile::encodeName(tiles + "0.png").toStdString(),
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(48));
    const test::DiskWithoutLocks disk(ENOLCK, true);
    const int openBefore = OpenFiles();
    TileCache drawing(store);
    drawing.Hold(tiles + "0.png");
    EXPECT_EQ(OpenFiles(), openBefore);
    drawing.Keep(tiles + "new.png", "y");
    EXPECT_TRUE(FileExists(tiles + "0.png"));
    EXPECT_LE(QDir(tiles).entryList(QDir::Files).size(), 232);
}

// Another program's clean-up removes tiles while this program's clean-up makes room: a tile that it finds gone counts
// as room made, so that the store keeps as many tiles as the limit leaves and not fewer by those the other removed.
TEST(TileStore, ATileThatAnotherProgramRemovedMeanwhileCountsAsRoomMade)
{
    const test::TempFolder folder;
    const ScopedValue limits(WebMapLimit, WebMapLimits{.tileCacheMB = 1});
    const QString store = folder.Path("wmsoffline/");
    const QString tiles = store + "orto/";
    const auto tile = [&](int i) { return QFile::encodeName(tiles + QString("%1.png").arg(i)); };
    ForceDirectories(tiles);
    const auto now = std::filesystem::file_time_type::clock::now();
    for (int i = 0; i < 600; ++i) {
        folder.Write(QString("wmsoffline/orto/%1.png").arg(i), "x");
        std::filesystem::last_write_time(tile(i).toStdString(), now - std::chrono::minutes(600 - i));
    }
    // Once this program's clean-up has taken the oldest tile, the other removes 60 that it has yet to reach.
    std::atomic<int> theirs = 0;
    std::thread other([&] {
        struct stat status {};
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (::stat(tile(0).constData(), &status) == 0 && std::chrono::steady_clock::now() < until)
            ;
        for (int i = 300; i < 360; ++i)
            theirs += unlink(tile(i).constData()) == 0 ? 1 : 0;
    });
    TileCache cache(store);
    cache.Keep(tiles + "new.png", "y");
    other.join();
    ASSERT_EQ(theirs, 60) << "the other program's clean-up came after this one's";
    // The limit leaves 230 tiles of a block each, and the new one.
    EXPECT_EQ(QDir(tiles).entryList(QDir::Files).size(), 231);
    EXPECT_EQ(TileCache::Measure(store), 231 * 4096);
}

// A folder that a drawing looked into before it was made, as on a store emptied: another program makes it and writes
// a tile there under another letter case, which is found.
TEST(TileStore, ATileWrittenUnderAnotherCaseInAFolderMadeSinceIsFound)
{
    const test::TempFolder folder;
    const QString tiles = folder.Path("wmsoffline/orto/a/");
    TileCache cache(folder.Path("wmsoffline"));
    EXPECT_EQ(cache.Stored(tiles + "0-1-2.png"), "");
    ASSERT_EQ(test::InChildProcess([&] {
                  ForceDirectories(tiles);
                  WriteFileSafely(tiles + "0-1-2.PNG", "x");
                  return 0;
              }),
              0);
    EXPECT_EQ(cache.Stored(tiles + "0-1-2.png"), tiles + "0-1-2.PNG");
}

// Another program on the store writes a tile under another letter case after this one has read the folder's names,
// or removes the copy of two in other case that those names keep: the tile is found all the same.
TEST(TileStore, ATileThatAnotherProgramWroteOrLeftUnderAnotherCaseIsFound)
{
    const test::TempFolder folder;
    const QString tiles = folder.Path("wmsoffline/orto/a/");
    ForceDirectories(tiles);
    WriteFileSafely(tiles + "0-1-2.PNG", "x");
    WriteFileSafely(tiles + "0-1-2.Png", "y", PathCase::AsGiven);
    // The folder's time stands well before the other program's changes, as on a disk whose clock steps are coarse.
    std::filesystem::last_write_time(QFile::encodeName(tiles).toStdString(),
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    TileCache cache(folder.Path("wmsoffline"));
    EXPECT_EQ(cache.Stored(tiles + "0-1-2.png"), tiles + "0-1-2.PNG");
    EXPECT_EQ(cache.Stored(tiles + "0-1-3.png"), "");

    ASSERT_EQ(test::InChildProcess([&] {
                  WriteFileSafely(tiles + "0-1-3.PNG", "z");
                  return QFile::remove(tiles + "0-1-2.PNG") ? 0 : 1;
              }),
              0);
    EXPECT_EQ(cache.Stored(tiles + "0-1-2.png"), tiles + "0-1-2.Png");
    EXPECT_EQ(cache.Stored(tiles + "0-1-3.png"), tiles + "0-1-3.PNG");
    // The program's own tiles kept since change the folder too, and are found without reading it again.
    cache.Keep(tiles + "0-1-4.png", "w");
    EXPECT_EQ(cache.Stored(tiles + "0-1-4.PNG"), tiles + "0-1-4.png");
    EXPECT_EQ(cache.Stored(tiles + "0-1-5.png"), "");
}

// Another program writes a tile under another letter case within the clock step of the folder's last change, which
// leaves the folder's time as it stood: after the program's look that read the folder, and after a tile that it
// kept. The tile is found once the step has passed.
TEST(TileStore, ATileThatAnotherProgramWroteWithinTheFoldersClockStepIsFoundAfterIt)
{
    const test::TempFolder folder;
    const QString tiles = folder.Path("wmsoffline/orto/a/");
    ForceDirectories(tiles);
    WriteFileSafely(tiles + "0-1-1.png", "x");
    const auto step = FolderTimeStep(tiles).value_or(std::chrono::seconds(3));
    const auto modified = [&] {
        struct stat status {};
        EXPECT_EQ(stat(QFile::encodeName(tiles).constData(), &status), 0);
        return status.st_mtim;
    };
    TileCache cache(folder.Path("wmsoffline"));
    for (const bool afterOwnTile : {false, true}) {
        SCOPED_TRACE(afterOwnTile ? "after a tile kept" : "after a look");
        const QString name = afterOwnTile ? "0-1-3" : "0-1-2";
        if (afterOwnTile)
            cache.Keep(tiles + "0-2-1.png", "y");
        else
            EXPECT_EQ(cache.Stored(tiles + name + ".png"), "");
        const timespec stood = modified();
        ASSERT_EQ(test::InChildProcess([&] {
                      WriteFileSafely(tiles + name + ".PNG", "z", PathCase::AsGiven);
                      const std::array<timespec, 2> times{timespec{0, UTIME_OMIT}, stood};
                      return utimensat(AT_FDCWD, QFile::encodeName(tiles).constData(), times.data(), 0);
                  }),
                  0);
        std::this_thread::sleep_for(step + std::chrono::milliseconds(50));
        EXPECT_EQ(cache.Stored(tiles + name + ".png"), tiles + name + ".PNG");
    }
}

// Another program puts a new folder under the path of a tile folder while the program writes a tile into it: the
// names kept of the folder that stood before are not taken for those of the new one, whose tile under another letter
// case is found at once.
TEST(TileStore, AFolderReplacedWhileTheProgramWritesATileIsReadAgain)
{
    const test::TempFolder folder;
    const QString tiles = folder.Path("wmsoffline/orto/a/");
    const auto native = [&](const QString& name) { return QFile::encodeName(folder.Path(name)); };
    folder.Write("wmsoffline/orto/a/0-1-2.PNG", "x");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    TileCache cache(folder.Path("wmsoffline"));
    EXPECT_EQ(cache.Stored(tiles + "0-1-2.png"), tiles + "0-1-2.PNG");

    // The write waits at its note of the move into place, in a pipe kept full: the other program's change comes
    // after the tile is in place and before the store takes up its own change.
    const QByteArray pipe = native("moves");
    const int reader = test::FullPipe(pipe);
    ASSERT_GE(reader, 0);
    const auto writerHoldsThePipe = [&] {
        for (const QFileInfo& entry : QDir("/proc/self/fd").entryInfoList(QDir::System))
            if (entry.fileName() != QString::number(reader) && entry.symLinkTarget() == QFile::decodeName(pipe))
                return true;
        return false;
    };
    bool replaced = false;
    qputenv("KIB_RENAME_LOG", pipe);
    std::thread other([&] {
        for (int wait = 0; wait < 10000 && !writerHoldsThePipe(); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        folder.Write("wmsoffline/orto/b/0-1-3.PNG", "z");
        replaced = rename(native("wmsoffline/orto/a").constData(), native("wmsoffline/orto/old").constData()) == 0 &&
                   rename(native("wmsoffline/orto/b").constData(), native("wmsoffline/orto/a").constData()) == 0;
        (void)fcntl(reader, F_SETFL, 0);
        for (char read[4096]; ::read(reader, read, sizeof read) > 0;) {
        }
    });
    cache.Keep(tiles + "0-1-4.png", "w");
    qunsetenv("KIB_RENAME_LOG");
    other.join();
    close(reader);
    ASSERT_TRUE(replaced);
    EXPECT_EQ(ReadFile(folder.Path("wmsoffline/orto/old/0-1-4.png")), "w");
    EXPECT_EQ(cache.Stored(tiles + "0-1-3.png"), tiles + "0-1-3.PNG");
}

// The store's look for a tile under another letter case: a folder read once is kept up to date by the program's
// writes and removals, a tile that another program removed since is missing, and one that it wrote under the
// program's own name is found. A tile kept replaces the one under another case, and one dropped goes whatever its
// case.
TEST(TileStore, ATileUnderAnotherCaseIsFoundUntilItIsGoneAndIsKeptUnderItsName)
{
    const test::TempFolder folder;
    const QString tiles = folder.Path("wmsoffline/orto/a/");
    ForceDirectories(tiles);
    WriteFileSafely(tiles + "0-1-2.PNG", "x");
    WriteFileSafely(tiles + "0-2-2.Png", "x");
    TileCache cache(folder.Path("wmsoffline"));
    EXPECT_EQ(cache.Stored(tiles + "0-1-2.png"), tiles + "0-1-2.PNG");
    EXPECT_EQ(cache.Stored(tiles + "0-1-3.png"), "");

    ASSERT_TRUE(QFile::remove(tiles + "0-1-2.PNG"));
    WriteFileSafely(tiles + "0-1-3.png", "y");
    EXPECT_EQ(cache.Stored(tiles + "0-1-2.png"), "");
    EXPECT_EQ(cache.Stored(tiles + "0-1-3.png"), tiles + "0-1-3.png");

    cache.Keep(tiles + "0-2-2.png", "z");
    cache.Keep(tiles + "0-1-2.png", "z");
    EXPECT_EQ(cache.Stored(tiles + "0-1-2.PNG"), tiles + "0-1-2.png");
    EXPECT_EQ(ReadFile(tiles + "0-2-2.Png"), "z");
    cache.Drop(tiles + "0-2-2.png");
    QStringList left = QDir(tiles).entryList(QDir::Files);
    left.sort();
    EXPECT_EQ(left, QStringList({"0-1-2.png", "0-1-3.png"}));
}

// A folder of the store may hold names from anywhere: the store takes a tile's name in another letter case where a
// path's resolving takes it, and no other, also for letters whose case folding is no simple swap.
TEST(TileStore, ATileIsTakenUnderAnotherCaseWhereAPathWouldBeAndNowhereElse)
{
    const test::TempFolder folder;
    const QString tiles = folder.Path("wmsoffline/orto/a/");
    ForceDirectories(tiles);
    const QStringList foreign = {"ss-1-1.png", "\u212A-1-1.png", "\u0130-1-1.png", "i-2-1.png", "\u03A3-1-1.png",
                                 "\u017F-2-2.png", "\U00010400-1-1.png"};
    for (const QString& name : foreign)
        WriteFileSafely(tiles + name, "x");
    TileCache cache(folder.Path("wmsoffline"));
    const struct {
        const char16_t* tile;
        const char16_t* stored;
    } cases[] = {
        {u"\u00DF-1-1.png", u""},           // sharp s is no "ss"
        {u"k-1-1.png", u"\u212A-1-1.png"},  // the Kelvin sign folds to k
        {u"i-1-1.png", u""},                 // dotted capital I is no i
        {u"\u0131-2-1.png", u""},           // nor is i the dotless one
        {u"I-2-1.png", u"i-2-1.png"},
        {u"\u03C2-1-1.png", u"\u03A3-1-1.png"},
        {u"S-2-2.png", u"\u017F-2-2.png"},
        {u"\U00010428-1-1.png", u""},
    };
    for (const auto& [tile, stored] : cases) {
        const QString name = QString::fromUtf16(tile);
        SCOPED_TRACE(name.toStdString());
        const QString resolved = ResolvePath(tiles + name);
        EXPECT_EQ(cache.Stored(tiles + name), FileExists(resolved) ? resolved : QString());
        EXPECT_EQ(cache.Stored(tiles + name), *stored ? tiles + QString::fromUtf16(stored) : QString());
    }
}

// Two drawings at once hold their tiles each: a tile that one has drawn and the other has yet to draw stays when a
// third keeps one at the limit, and goes once neither holds it, also where a drawing ended without letting go. A
// store removed while its tiles are held takes the next tile as a new store does.
TEST_F(WebMaps, ATileStaysInTheStoreWhileAnyDrawingHoldsIt)
{
    const QString store = folder.Path("Store/wmsoffline/");
    const QString held = store + "orto/held.png";
    const ScopedValue limits(WebMapLimit, WebMapLimits{.tileCacheMB = 1});
    ForceDirectories(store + "orto/");
    ForceDirectories(store + "jiná/");
    WriteFileSafely(held, "x");
    QFile file(held);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime));
    file.close();
    for (int i = 0; i < 255; ++i)
        WriteFileSafely(store + QString("jiná/%1.png").arg(i), "x");
    ASSERT_EQ(TileCache::Measure(store), 1 << 20);
    {
        TileCache first(store);
        auto second = std::make_unique<TileCache>(store);
        first.Hold(held);
        second->Hold(held);
        first.Release(held);
        TileCache(store).Keep(store + "orto/new1.png", "y");
        EXPECT_TRUE(FileExists(held)) << "a tile that a drawing has yet to draw is gone";
        second.reset();
        TileCache third(store);
        for (int i = 0; i < 30; ++i)
            third.Keep(store + QString("orto/new%1.png").arg(i + 2), "y");
        EXPECT_FALSE(FileExists(held)) << "a tile that no drawing holds stays at the limit";
    }

    TileCache holding(store);
    holding.Hold(store + "orto/a.png");
    ASSERT_TRUE(QDir(store).removeRecursively());
    holding.Keep(store + "orto/a.png", "z");
    EXPECT_EQ(ReadFile(store + "orto/a.png"), "z");
    holding.Release(store + "orto/a.png");
}

// A service that fails midway through a drawing, a tile's answer not coming in time while others came: every
// tile that the store holds is drawn, and so is each tile asked for ahead whose answer had come whole, which is
// kept; nothing more is waited for, and the layer is told missing once.
TEST_F(WebMaps, AServiceThatFailsMidwayLeavesNoHoleThatAStoredOrArrivedTileFills)
{
    bool failing = false;
    ScriptedServer server([&](const QByteArray& request) {
        if (request.contains("GetCapabilities"))
            return Sending{.body = Capabilities("EPSG:5514", 4)};
        if (failing && request.contains("&TileRow=0&TileCol=0"))
            return Sending{.silent = true};
        return Sending{.body = test::PngBytes(256, 256)};
    });
    const ScopedValue limits(WebMapLimit, WebMapLimits{.requestSeconds = 1});
    const auto layer = TiledLayer(server.Url());
    // All 16 tiles, asked for column by column.
    const auto page = SixteenTilesPage();
    Draw(*page, *layer);
    ASSERT_EQ(server.requests.filter("GetTile").size(), 16);

    // The first tile does not come; the second, asked for with it, comes at once; the others of the first
    // column and all but two of the rest are in the store.
    const QString tiles = folder.Path("Store/wmsoffline/orto/" + AddressAsPathPart(server.Url()) + "/a/");
    const auto name = [&](QPoint tile) { return tiles + QString("0-%1-%2.png").arg(tile.x()).arg(tile.y()); };
    const QList<QPoint> lacking = {{0, 0}, {0, 1}, {2, 1}, {3, 3}};
    for (const QPoint& tile : lacking)
        ASSERT_TRUE(QFile::remove(name(tile)));
    failing = true;
    server.requests.clear();
    world.received.clear();
    page->GetHandle()->Fill({0, 0, 400, 400}, clWhite);
    Draw(*page, *layer);

    const QList<QPoint> holes = {{0, 0}, {2, 1}, {3, 3}};
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            EXPECT_EQ(page->GetBitmap()->Image().pixel(TileCentre(column, row)) == QColor(Qt::darkGreen).rgb(),
                      !holes.contains(QPoint(column, row)))
                << "tile " << column << "-" << row;
    EXPECT_TRUE(FileExists(name({0, 1})));
    for (const QPoint& tile : holes)
        EXPECT_FALSE(FileExists(name(tile)));
    // Only the two tiles of the first column that the store lacked were asked for.
    EXPECT_EQ(server.requests.filter("GetTile").size(), 2) << server.requests.join('\n').toStdString();
    EXPECT_EQ(Saying(world.received, "Webová mapa orto chybí: "), 1);
    EXPECT_EQ(Saying(world.received, "wms Chyba připojení!! "), 1);
}

TEST_F(WebMaps, TilesAreAskedForAheadAndDrawnAndKeptInTheirOrder)
{
    // Four tiles of 71.68 m, asked for column by column: the first answers late, the third is refused.
    ScriptedServer server([](const QByteArray& request) {
        if (request.contains("GetCapabilities"))
            return Sending{.body = Capabilities("EPSG:5514")};
        if (request.contains("&TileRow=0&TileCol=1"))
            return Sending{.head = "HTTP/1.1 400 Bad Request", .body = "<ExceptionReport/>"};
        return Sending{.body = test::PngBytes(256, 256),
                       .delayMs = request.contains("&TileRow=0&TileCol=0") ? 400 : 0};
    });
    const auto layer = Layer(server.Url(), true);
    layer->FLayer = "a";
    interpret->FStoreDirectory = folder.Path("Store");
    ForceDirectories(interpret->FStoreDirectory);
    const auto page = New<test::TestDevice>(200, 200);
    page->GetProjection()->ChangeProjectionByRect({-10, -50, 150, 110}, page->GetPage());
    Draw(*page, *layer);

    // All four were asked for at once. The two before the refused one are drawn and kept; it asks the service
    // no more, and the one after it, which had come meanwhile, is drawn and kept too.
    EXPECT_EQ(server.requests.filter("GetTile").size(), 4) << server.requests.join('\n').toStdString();
    EXPECT_EQ(layer->FError, Tgis_WMSLayer::kBadTile);
    QStringList kept;
    for (QDirIterator it(folder.Path("Store"), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        kept << it.next().section('/', -1);
    kept.sort();
    EXPECT_EQ(kept, QStringList({"0-0-0.png", "0-0-1.png", "0-1-1.png"}));
    const QImage drawn = page->GetBitmap()->Image();
    EXPECT_EQ(drawn.pixel(50, 50), QColor(Qt::darkGreen).rgb());
    EXPECT_EQ(drawn.pixel(50, 150), QColor(Qt::darkGreen).rgb());
    EXPECT_NE(drawn.pixel(150, 50), QColor(Qt::darkGreen).rgb());
    EXPECT_EQ(drawn.pixel(150, 150), QColor(Qt::darkGreen).rgb());

    // A break while the tiles are on their way ends them all, keeps nothing, and calls nothing missing.
    ScriptedServer silent([](const QByteArray& request) {
        return request.contains("GetCapabilities") ? Sending{.body = Capabilities("EPSG:5514")}
                                                   : Sending{.silent = true};
    });
    const auto waiting = Layer(silent.Url(), true);
    waiting->FLayer = "a";
    QDir(folder.Path("Store")).removeRecursively();
    ForceDirectories(interpret->FStoreDirectory);
    world.received.clear();
    QTimer::singleShot(300, [this] { interpret->SetBreak(true); });
    Draw(*page, *waiting);
    EXPECT_EQ(silent.requests.filter("GetTile").size(), 4);
    EXPECT_EQ(waiting->FError, 0);
    EXPECT_EQ(Saying(world.received, "chybí"), 0);
    QDirIterator none(folder.Path("Store"), QDir::Files, QDirIterator::Subdirectories);
    EXPECT_FALSE(none.hasNext());
}

TEST_F(WebMaps, CapabilitiesNestedTooDeepAreRefusedAndSaidSo)
{
    // Some 2 MB of nested elements: their tree, freed by recursion, ran out of stack.
    FixedServer deep("<Capabilities>" + QByteArray("<a>").repeated(300'000) + QByteArray("</a>").repeated(300'000) +
                     "</Capabilities>");
    // An address with a login and a key of its own, which the protocol does not keep.
    const auto layer = Layer(QString(deep.Url()).replace("http://", "http://jan:heslo@") + "?key=tajne", true);
    layer->SetLoadInfo(true);
    EXPECT_EQ(layer->FError, Tgis_WMSLayer::kNoXml);
    DispatchMessages();
    EXPECT_TRUE(Said("WMTS orto: schopnosti služby " + deep.Url() +
                     " nelze přečíst, elementy XML jsou vnořeny příliš hluboko (více než 256 úrovní)"));
    EXPECT_EQ(Saying(world.received, "heslo") + Saying(world.received, "tajne"), 0);

    // Nesting up to the limit reads as before.
    QByteArray nested = Capabilities("urn:ogc:def:crs:EPSG::5514");
    nested.insert(nested.indexOf("<Contents>"), QByteArray("<x>").repeated(250) + QByteArray("</x>").repeated(250));
    FixedServer allowed(nested);
    const auto read = Layer(allowed.Url(), true);
    read->FLayer = "a";
    read->SetLoadInfo(true);
    EXPECT_EQ(read->FError, Tgis_WMSLayer::kNoError);
    EXPECT_EQ(read->FComment, "T [?]");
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

namespace kib {
namespace {

TEST(WebReadAhead, TheNetworkHoldsLittleOfAnAnswerThatIsNotReadWhateverTheRequest)
{
    // A script's post sends bytes, the field data relay a form.
    enum class Body { None, Bytes, Form };
    for (const auto& [body, what] :
         {std::pair(Body::None, "a GET"), std::pair(Body::Bytes, "a POST of bytes"),
          std::pair(Body::Form, "a POST of a form")}) {
        SCOPED_TRACE(what);
        // 100 MB, from a thread of its own as fast as the client takes it.
        const test::FloodServer server(100);
        QNetworkAccessManager network;
        const QNetworkRequest request(QUrl(server.Address()));
        QNetworkReply* reply = nullptr;
        if (body == Body::Form) {
            auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
            QHttpPart part;
            part.setHeader(QNetworkRequest::ContentDispositionHeader, "form-data; name=\"action\"");
            part.setBody("gettext");
            form->append(part);
            reply = network.post(request, form);
            form->setParent(reply);
        } else {
            reply = body == Body::Bytes ? network.post(request, QByteArray("a")) : network.get(request);
        }
        // The program is busy as the request goes out (a drawing, a loaded machine): what the thread of the
        // network reads meanwhile must be held all the same.
        QObject::connect(reply, &QNetworkReply::requestSent, [] { QThread::msleep(200); });
        LimitReadAhead(*reply, 1 << 20);
        // Nothing is read; the network has the time to take in all that the server sends.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 2000 && server.Sent() < (40 << 20))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_LE(reply->bytesAvailable(), 1 << 20);
        // The bound and what the system may buffer on the loopback (32 MB at most here).
        EXPECT_LT(server.Sent(), 40 << 20) << "the network took in the answer that nobody read";
        reply->abort();
        delete reply;
    }
}

} // namespace
} // namespace kib
