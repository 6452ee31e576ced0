#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QEventLoop;
class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace kib {

/// What a web map service is asked for. Each has its own limit on the size of the answer
/// (WebMapLimit in kernel/global_settings.h).
enum class WebAsk { Capabilities, Image, Tile };

/// One answer of a web map service.
struct WebAnswer {
    /// False when nothing came back: no connection, a refusal, a timeout, an answer past its limit, a
    /// break, or a host's download that failed.
    bool delivered = false;
    /// The HTTP status, or -1 from a host's download.
    int status = -1;
    /// The server's words, or why the request failed: in Czech and naming the address when it was ours.
    QString statusText;
    QByteArray body;
};

/// Answers true when the user has broken the work off; the request then ends at once.
using WebStop = std::function<bool()>;

/// Fetches the address through the main tool's download callback when a host has set one, else over
/// HTTP. `secret`, when given, is masked in the status text.
WebAnswer FetchFromWeb(const QString& url, WebAsk ask, const WebStop& stop = {}, const QString& secret = {});

/// The same, always over HTTP. While it waits, messages and the window's input run as in long work (so a
/// map window takes Esc, and a modal dialog its buttons); the request ends when `stop` answers true, when
/// the answer grows past its limit, when the service is silent for a minute, and when the whole request
/// has taken longer than its limit.
WebAnswer FetchOverHttp(const QString& url, WebAsk ask, const WebStop& stop = {});

/// True when the main tool's host has set a download callback: FetchFromWeb then goes through it, one
/// request at a time.
bool DownloadsThroughHost();

/// Requests over HTTP that are in flight at once on one client. Each is read and ended as FetchOverHttp's
/// is, on a clock of its own from its start; while one is waited for, the others read what comes for them.
/// What is still in flight when this ends is broken off.
class WebRequests {
public:
    /// `secret`, when given, is masked in the status texts.
    explicit WebRequests(WebStop stop = {}, QString secret = {});
    ~WebRequests();
    WebRequests(const WebRequests&) = delete;
    WebRequests& operator=(const WebRequests&) = delete;

    /// Sends the request; the number that takes its answer, counted from 0.
    int Start(const QString& url, WebAsk ask);
    /// Waits for the answer of the request and hands it over. A break ends all those in flight.
    WebAnswer Take(int request);
    /// Hands over the answer of the request if it has ended by now, without waiting; nothing while it is
    /// still on its way.
    std::optional<WebAnswer> TakeEnded(int request);

private:
    struct Request;
    /// Reads what has come for the request, and ends it once it is whole or past its limit of size.
    void Read(Request& request);
    void End(Request& request, const QString& failure);

    WebStop stop_;
    QString secret_;
    /// Made for the first request.
    std::unique_ptr<QNetworkAccessManager> network_;
    /// Runs while an answer is waited for; any request's bytes, its end, and the wake end it.
    std::unique_ptr<QEventLoop> waiting_;
    std::unique_ptr<QTimer> wake_;
    std::vector<std::unique_ptr<Request>> requests_;
};

/// Holds what the network reads ahead of the reader of `reply` to about `bytes`, so that an answer that the
/// reader refuses at its limit has not been taken in far past it. Qt forgets a size set while a request with
/// a body (a POST) is still being started, and then reads the whole answer as fast as the server sends it, so
/// the request is started here, and the size set again; also once the request has gone out and once the
/// answer's head has come, for a body that comes later.
void LimitReadAhead(QNetworkReply& reply, qint64 bytes);

/// The address without its query, as messages name it: the query may hold an access key.
QString AddressForMessages(const QString& url);

/// Whether Qt refused to unpack the packed (gzip, deflate, ...) answer of `reply`: its stream is broken, or
/// it unpacks to far more than it holds, as a packed bomb does. Qt tells either only in English, often
/// without a reason.
bool UnpackingRefused(const QNetworkReply& reply);

/// What a message says of such an answer; `whose` names its sender, as "služby " and its address.
QString NotUnpacked(const QString& whose);

/// Whether `body` is a JPEG cut off before its end, as a server or a proxy that stops writing leaves one: Qt
/// reads it as a whole picture, grey below the cut. Its last scan ends with no end-of-image marker.
bool JpegCutShort(const QByteArray& body);

/// What the planner is told of capabilities of the service at `url` damaged on `line`, of which `layers`
/// layers were read.
QString DamagedCapabilities(const QString& url, qint64 line, qsizetype layers);

/// The server's own words when `body` is its error document (a WMS ServiceExceptionReport, an OWS
/// ExceptionReport): the texts of its exceptions without markup, trimmed and cut to some 500 characters, or
/// their codes where they give no text. Empty for any other answer.
QString ServiceRefusal(const QByteArray& body);

/// A value for a query: percent-encoded, but with ':' and ',' kept, as in "EPSG:5514" and boxes.
QString QueryValue(const QString& value);

/// The address of a request: the service's address with the query joined to it by "?", or by "&" where the
/// address has a query of its own. An address that already ends in "?" or "&" takes the query as it stands.
QString RequestAddress(const QString& serviceAddress, const QString& query);

/// A text as one part of a path: letters A to Z, digits, '-', '.' and '_' stay, all else becomes '_', and
/// a part of dots only becomes '_' too.
QString AsPathPart(const QString& text);

/// A service's address as one part of a path. An address with a login or a query (which may hold a key) is
/// named as AddressForMessages gives it, joined by '_' with the first 16 hex digits of the SHA-256 of the
/// whole address, so that no secret lands on disk and services that differ only there stay apart; any other
/// address is named by AsPathPart as it stands.
QString AddressAsPathPart(const QString& url);

} // namespace kib
