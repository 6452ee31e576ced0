/*
 * Fetches answers of web map services into memory, within limits of size and time, and shapes the
 * addresses, messages and path names that go with them. An answer comes either from a host's
 * download callback, which blocks until it is done, or from a WebRequests client. There Start
 * sends a request and returns its index, Take loops over the requests in flight until the one
 * asked for has ended, and TakeEnded looks once without waiting. Both go through Read, which fills
 * the body and calls End; End settles the outcome and sets the reply to null, the sign by which
 * the other methods know an ended request.
 */
#include "app/mapview/webmaps/web_fetch.h"

#include "app/shell/main_tool/old_main_tool.h"
#include "kernel/global_settings.h"
#include "kernel/message.h"
#include "kernel/text/path_utils.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>
#include <QXmlStreamReader>

namespace kib {
namespace {

constexpr int kSilenceLimitMs = 60'000;
/// How often a waiting request looks at the clock and at the user's break.
constexpr int kWakeMs = 50;
/// What the network may hold for us before it stops reading from the service.
constexpr qint64 kReadBuffer = 1 << 20;

// Hides the secret both as written and percent-encoded, since a text that quotes an address may
// hold either: "a/b" is also sought as "a%2Fb". The check for an empty secret is needed because
// replacing an empty string would put the stars between all characters.
QString Masked(QString text, const QString& secret)
{
    if (!secret.isEmpty()) {
        text.replace(secret, "***");
        text.replace(QString::fromLatin1(QUrl::toPercentEncoding(secret)), "***");
    }
    return text;
}

int LimitMB(WebAsk ask)
{
    switch (ask) {
    case WebAsk::Capabilities:
        return WebMapLimit.capabilitiesMB;
    case WebAsk::Image:
        return WebMapLimit.imageMB;
    case WebAsk::Tile:
        break;
    }
    return WebMapLimit.tileMB;
}

// A setting below 1 counts as 1 MB. The value is widened to 64 bits before the shift, so that 4096
// MB gives 4,294,967,296 and does not overflow an int.
qint64 LimitBytes(WebAsk ask)
{
    return qint64(std::max(LimitMB(ask), 1)) << 20;
}

QString TooLong(const QString& url, WebAsk ask)
{
    return QString("Odpověď služby %1 je delší než %2 MB")
        .arg(AddressForMessages(url), QString::number(LimitMB(ask)));
}

/// A host's download writes here; past the limit it is refused.
class LimitedBuffer : public QBuffer {
public:
    LimitedBuffer(QByteArray& content, qint64 limit) : QBuffer(&content), limit_(limit) {}
    bool overflowed = false;

protected:
    // Takes a piece whole or not at all: with a limit of 1,048,576 and 1,048,000 bytes written,
    // 576 more fit and 577 are refused. The flag stays set, so that the overflow is known even if
    // the callback reports success.
    qint64 writeData(const char* data, qint64 length) override
    {
        if (pos() + length > limit_) {
            overflowed = true;
            return -1;
        }
        return QBuffer::writeData(data, length);
    }

private:
    qint64 limit_;
};

} // namespace

void LimitReadAhead(QNetworkReply& reply, qint64 bytes)
{
    reply.setReadBufferSize(bytes);
    // Qt starts a request with a body by a call that it has only queued, and the size set before is lost. Set
    // again only once the request had gone out, it came too late whenever the program was busy then: the
    // thread of the network had read the whole answer meanwhile. The start, made here, meets the size at once.
    QCoreApplication::sendPostedEvents(&reply, QEvent::MetaCall);
    reply.setReadBufferSize(bytes);
    // The reply is also the context of both connections, so they end with it and the captured
    // reference cannot outlive it.
    const auto again = [&reply, bytes] { reply.setReadBufferSize(bytes); };
    QObject::connect(&reply, &QNetworkReply::requestSent, &reply, again);
    QObject::connect(&reply, &QNetworkReply::metaDataChanged, &reply, again);
}

QString AddressForMessages(const QString& url)
{
    // A login in the address is dropped as well. An address that QUrl cannot parse comes out
    // empty.
    return QUrl(url).adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString();
}

bool UnpackingRefused(const QNetworkReply& reply)
{
    // A status from 400 on is an answer of its own, whatever its body.
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // The error code alone covers other trouble with the content too, so the answer must also have
    // declared an encoding. A missing status does not rule the refusal out.
    return reply.error() == QNetworkReply::UnknownContentError && reply.hasRawHeader("Content-Encoding") &&
           (!status.isValid() || status.toInt() < 400);
}

QString NotUnpacked(const QString& whose)
{
    return "Odpověď " + whose + " se nedá rozbalit: je poškozená, nebo by rozbalená byla mnohonásobně větší";
}

struct WebRequests::Request {
    QString url;
    WebAsk ask;
    qint64 limit;
    /// Null once the request has ended.
    QNetworkReply* reply;
    // Started only when the request is really sent; one refused for its address has no reply and
    // is never timed.
    QElapsedTimer clock;
    WebAnswer answer;
};

WebRequests::WebRequests(WebStop stop, QString secret)
    : stop_(std::move(stop)), secret_(std::move(secret)), waiting_(std::make_unique<QEventLoop>()),
      wake_(std::make_unique<QTimer>())
{
    wake_->setInterval(kWakeMs);
    QObject::connect(wake_.get(), &QTimer::timeout, waiting_.get(), &QEventLoop::quit);
}

WebRequests::~WebRequests()
{
    for (const auto& request : requests_) {
        if (request->reply) {
            // abort() emits finished at once, so the loop is disconnected first. The replies are
            // children of the network manager and are deleted with it.
            request->reply->disconnect(waiting_.get());
            request->reply->abort();
        }
    }
}

int WebRequests::Start(const QString& url, WebAsk ask)
{
    // Each request is allocated on its own, so references to it stay valid while the vector grows.
    auto& request = *requests_.emplace_back(
        std::make_unique<Request>(Request{url, ask, LimitBytes(ask), nullptr, {}, {}}));
    const QUrl address(url);
    // A refused address still gets a number, and Take hands over its failure at once, since its
    // reply stays null.
    if (address.scheme() != "http" && address.scheme() != "https") {
        request.answer.statusText = "Neplatná adresa";
        return int(requests_.size()) - 1;
    }
    if (!network_)
        network_ = std::make_unique<QNetworkAccessManager>();
    QNetworkRequest asked(address);
    // When no data moves for this long, Qt aborts the reply itself, which End sees as a cancelled
    // operation.
    asked.setTransferTimeout(kSilenceLimitMs);
    request.reply = network_->get(asked);
    LimitReadAhead(*request.reply, kReadBuffer);
    QObject::connect(request.reply, &QNetworkReply::readyRead, waiting_.get(), &QEventLoop::quit);
    QObject::connect(request.reply, &QNetworkReply::finished, waiting_.get(), &QEventLoop::quit);
    request.clock.start();
    if (!wake_->isActive())
        wake_->start();
    return int(requests_.size()) - 1;
}

// Each round reads first, so that an answer already whole counts even if the user breaks off or
// the time runs out in that same round. A number outside those given by Start makes at() throw.
WebAnswer WebRequests::Take(int number)
{
    Request& taken = *requests_.at(number);
    const qint64 wholeMs = qint64(std::max(WebMapLimit.requestSeconds, 1)) * 1000;
    for (;;) {
        for (const auto& request : requests_)
            if (request->reply)
                Read(*request);
        if (!taken.reply)
            break;
        if (stop_ && stop_()) {
            for (const auto& request : requests_)
                if (request->reply)
                    End(*request,
                        "Načítání ze služby " + AddressForMessages(request->url) + " bylo přerušeno");
            break;
        }
        // Every request in flight is timed here, not only the awaited one, each from its own
        // start.
        for (const auto& request : requests_)
            if (request->reply && request->clock.elapsed() > wholeMs)
                End(*request,
                    QString("Služba %1 neposlala celou odpověď do %2 s")
                        .arg(AddressForMessages(request->url), QString::number(WebMapLimit.requestSeconds)));
        if (!taken.reply)
            break;
        // Bytes or an end that arrived while the loop was not running have already sent their
        // signals, so the state is checked before sleeping. Otherwise any request's signal or the
        // wake timer ends the wait.
        if (taken.reply->bytesAvailable() == 0 && !taken.reply->isFinished())
            waiting_->exec(QEventLoop::ExcludeUserInputEvents);
        // The window stays live, as it does between the pieces of a drawing.
        LetMessagesRun();
    }
    // The answer is moved out, so a number is good for one taking. Texts are stored unmasked and
    // masked only on the way out.
    WebAnswer answer = std::move(taken.answer);
    answer.statusText = Masked(answer.statusText, secret_);
    return answer;
}

// Reads this one request only; the user's break and the limit on the whole time are checked in
// Take.
std::optional<WebAnswer> WebRequests::TakeEnded(int number)
{
    Request& taken = *requests_.at(number);
    if (taken.reply)
        Read(taken);
    if (taken.reply)
        return std::nullopt;
    WebAnswer answer = std::move(taken.answer);
    answer.statusText = Masked(answer.statusText, secret_);
    return answer;
}

void WebRequests::Read(Request& request)
{
    QNetworkReply& reply = *request.reply;
    // An announced length past the limit ends the request before its body is taken in. The service
    // may announce none, so the bytes are counted below as well.
    const QVariant announced = reply.header(QNetworkRequest::ContentLengthHeader);
    if (announced.isValid() && announced.toLongLong() > request.limit)
        return End(request, TooLong(request.url, request.ask));
    QByteArray& body = request.answer.body;
    // Asks for at most one byte past the limit, which tells a full answer from one too long: with
    // a limit of 1,048,576 and 1,048,570 bytes held, up to 7 more are read.
    body += reply.read(std::min(reply.bytesAvailable(), request.limit + 1 - body.size()));
    if (body.size() > request.limit)
        return End(request, TooLong(request.url, request.ask));
    // A finished reply may still hold unread bytes, so both conditions are needed before the body
    // is whole.
    if (reply.isFinished() && reply.bytesAvailable() == 0)
        End(request, {});
}

// Must be called only while the reply is set. A non-empty `failure` breaks the transfer off and
// takes precedence over whatever the reply itself reports.
void WebRequests::End(Request& request, const QString& failure)
{
    QNetworkReply& reply = *request.reply;
    WebAnswer& answer = request.answer;
    if (!failure.isEmpty())
        reply.abort();
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    answer.status = status.isValid() ? status.toInt() : -1;
    if (!failure.isEmpty()) {
        answer.statusText = failure;
    } else if (UnpackingRefused(reply)) {
        answer.statusText = NotUnpacked("služby " + AddressForMessages(request.url));
    } else if (reply.error() == QNetworkReply::OperationCanceledError) {
        // Aborts made by this class come with a failure text and are handled above, so a
        // cancellation that gets here is the transfer timeout.
        answer.statusText =
            QString("Služba %1 mlčí déle než %2 s")
                .arg(AddressForMessages(request.url), QString::number(kSilenceLimitMs / 1000));
    } else if (status.isValid() && (reply.error() == QNetworkReply::NoError || answer.status >= 400)) {
        // A status from 400 on is an error to Qt, yet it counts as delivered: a 404 keeps its
        // body, where the service may explain itself. A connection lost after a 200 falls to the
        // branch below.
        answer.delivered = true;
        answer.statusText = reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    } else {
        answer.statusText = reply.errorString();
    }
    // A partial body is never handed over.
    if (!answer.delivered)
        answer.body.clear();
    reply.disconnect(waiting_.get());
    reply.deleteLater();
    request.reply = nullptr;
}

WebAnswer FetchOverHttp(const QString& url, WebAsk ask, const WebStop& stop)
{
    // No secret is given here; FetchFromWeb masks the text itself, whichever way the answer came.
    WebRequests requests(stop);
    return requests.Take(requests.Start(url, ask));
}

bool DownloadsThroughHost()
{
    // The cast gives null both without a main tool and for one that has no host callbacks.
    const auto* host = dynamic_cast<const HostCallbacks*>(MainTool());
    return host && host->On_DownloadURL_Event;
}

WebAnswer FetchFromWeb(const QString& url, WebAsk ask, const WebStop& stop, const QString& secret)
{
    WebAnswer answer;
    const auto* host = dynamic_cast<const HostCallbacks*>(MainTool());
    if (host && host->On_DownloadURL_Event) {
        // The buffer writes straight into the answer's body. On this path `stop` is not consulted
        // and the status stays -1.
        LimitedBuffer content(answer.body, LimitBytes(ask));
        content.open(QIODevice::WriteOnly);
        answer.delivered = host->On_DownloadURL_Event(url, content, answer.statusText);
        if (content.overflowed) {
            answer.delivered = false;
            answer.statusText = TooLong(url, ask);
            answer.body.clear();
        }
    } else {
        answer = FetchOverHttp(url, ask, stop);
    }
    answer.statusText = Masked(answer.statusText, secret);
    return answer;
}

bool JpegCutShort(const QByteArray& body)
{
    // A missing marker is found at -1. With the last scan starting at 600 and only a thumbnail's
    // end at 400, the picture is cut; with an end at 9000 it is whole.
    if (!body.startsWith("\xFF\xD8\xFF"))
        return false;
    // In the coded data a 0xFF byte is always followed by 0, so that both markers stand only for themselves;
    // a thumbnail in the head has its own, before the picture's last scan.
    return body.lastIndexOf("\xFF\xD9") < body.lastIndexOf("\xFF\xDA");
}

QString DamagedCapabilities(const QString& url, qint64 line, qsizetype layers)
{
    const QString damaged = QString("Odpověď služby %1 je poškozená nebo useknutá na řádku %2")
                                .arg(AddressForMessages(url), QString::number(line));
    if (layers == 0)
        return damaged + ".";
    // Czech has separate forms for 1, for 2 to 4 and for 5 or more: 3 gives "načteny 3 vrstvy", 5
    // gives "načteno 5 vrstev".
    const QString read = layers == 1   ? QString("načtena 1 vrstva")
                         : layers < 5 ? QString("načteny %1 vrstvy").arg(layers)
                                      : QString("načteno %1 vrstev").arg(layers);
    return damaged + ": " + read + ", další vrstvy služby mohou chybět.";
}

QString ServiceRefusal(const QByteArray& body)
{
    constexpr qsizetype kLongest = 500;
    QXmlStreamReader reader(body);
    while (!reader.atEnd() && !reader.isStartElement())
        reader.readNext();
    const QStringView root = reader.name();
    // The name is compared without its namespace prefix, so "ows:ExceptionReport" matches. A body
    // that is not XML, such as an image, stops the reader before any element and gives an empty
    // text.
    if (!reader.isStartElement() ||
        (root != u"ServiceExceptionReport" && root != u"ExceptionReport" && root != u"ServiceException"))
        return {};
    QString text;
    QStringList codes;
    // A report cut off partway gives what came before the cut.
    while (!reader.atEnd() && !reader.hasError() && text.size() <= kLongest) {
        // The reader still stands on the root in the first round, so the code of a bare
        // ServiceException is collected too; that is why readNext comes last.
        if (reader.isStartElement()) {
            for (const char* code : {"code", "exceptionCode"})
                if (const QStringView value = reader.attributes().value(code); !value.isEmpty())
                    codes << value.toString();
        } else if (reader.isCharacters()) {
            text += reader.text();
            // The space keeps the texts of neighbouring elements apart; simplified() later removes
            // the surplus.
            text += u' ';
        }
        reader.readNext();
    }
    text = text.simplified();
    if (text.isEmpty())
        text = codes.join(", ").simplified();
    if (text.size() > kLongest)
        text = text.left(kLongest) + u'…';
    return text;
}

QString QueryValue(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value, ":,"));
}

QString RequestAddress(const QString& serviceAddress, const QString& query)
{
    if (serviceAddress.endsWith(u'?') || serviceAddress.endsWith(u'&'))
        return serviceAddress + query;
    return serviceAddress + (serviceAddress.contains(u'?') ? u'&' : u'?') + query;
}

QString AsPathPart(const QString& text)
{
    QString part = GetValidFileName(text);
    // ".." would lead out of the folder, so it becomes "__"; an empty text becomes "_", so that
    // the path does not lose a level.
    if (part.isEmpty() || part.count(u'.') == part.size())
        part = QString(std::max<qsizetype>(part.size(), 1), u'_');
    return part;
}

QString AddressAsPathPart(const QString& url)
{
    const QUrl address(url);
    // An address that does not parse yields no login or query, so its raw text is searched for
    // their signs instead.
    const bool secret = !address.userInfo().isEmpty() || !address.query().isEmpty() ||
                        (!address.isValid() && (url.contains(u'@') || url.contains(u'?')));
    if (!secret)
        return AsPathPart(url);
    const QByteArray digest =
        QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return AsPathPart(AddressForMessages(url)) + "_" + QString::fromLatin1(digest);
}

} // namespace kib
