#include "app/mapview/webmaps/web_fetch.h"

#include "app/shell/main_tool/old_main_tool.h"
#include "kernel/global_settings.h"
#include "kernel/message.h"
#include "kernel/text/path_utils.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>

namespace kib {
namespace {

constexpr int kSilenceLimitMs = 60'000;
/// How often a waiting request looks at the clock and at the user's break.
constexpr int kWakeMs = 50;
/// What the network may hold for us before it stops reading from the service.
constexpr qint64 kReadBuffer = 1 << 20;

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

qint64 LimitBytes(WebAsk ask)
{
    return qint64(std::max(LimitMB(ask), 1)) << 20;
}

QString TooLong(const QString& url, WebAsk ask)
{
    return QString("Odpověď služby %1 je delší než %2 MB").arg(AddressForMessages(url)).arg(LimitMB(ask));
}

/// A host's download writes here; past the limit it is refused.
class LimitedBuffer : public QBuffer {
public:
    LimitedBuffer(QByteArray& content, qint64 limit) : QBuffer(&content), limit_(limit) {}
    bool overflowed = false;

protected:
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

QString AddressForMessages(const QString& url)
{
    return QUrl(url).adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString();
}

WebAnswer FetchOverHttp(const QString& url, WebAsk ask, const WebStop& stop)
{
    WebAnswer answer;
    const QUrl address(url);
    if (address.scheme() != "http" && address.scheme() != "https") {
        answer.statusText = "Neplatná adresa";
        return answer;
    }
    const qint64 limit = LimitBytes(ask);
    const qint64 wholeMs = qint64(std::max(WebMapLimit.requestSeconds, 1)) * 1000;

    QNetworkAccessManager network;
    QNetworkRequest request(address);
    request.setTransferTimeout(kSilenceLimitMs);
    QNetworkReply* reply = network.get(request);
    reply->setReadBufferSize(kReadBuffer);

    QEventLoop loop;
    QTimer wake;
    wake.setInterval(kWakeMs);
    QObject::connect(&wake, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    wake.start();
    QElapsedTimer clock;
    clock.start();

    QString failure;
    const auto fail = [&](const QString& why) {
        failure = why;
        reply->abort();
    };
    for (;;) {
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        if (announced.isValid() && announced.toLongLong() > limit) {
            fail(TooLong(url, ask));
            break;
        }
        answer.body += reply->read(std::min(reply->bytesAvailable(), limit + 1 - answer.body.size()));
        if (answer.body.size() > limit) {
            fail(TooLong(url, ask));
            break;
        }
        if (reply->isFinished() && reply->bytesAvailable() == 0)
            break;
        if (stop && stop()) {
            fail("Načítání ze služby " + AddressForMessages(url) + " bylo přerušeno");
            break;
        }
        if (clock.elapsed() > wholeMs) {
            fail(QString("Služba %1 neposlala celou odpověď do %2 s")
                     .arg(AddressForMessages(url))
                     .arg(WebMapLimit.requestSeconds));
            break;
        }
        if (reply->bytesAvailable() == 0 && !reply->isFinished())
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        // The window stays live, as it does between the pieces of a drawing.
        LetMessagesRun();
    }

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    answer.status = status.isValid() ? status.toInt() : -1;
    if (!failure.isEmpty()) {
        answer.statusText = failure;
        answer.body.clear();
    } else if (reply->error() == QNetworkReply::OperationCanceledError) {
        answer.statusText =
            QString("Služba %1 mlčí déle než %2 s").arg(AddressForMessages(url)).arg(kSilenceLimitMs / 1000);
    } else if (status.isValid() && (reply->error() == QNetworkReply::NoError || answer.status >= 400)) {
        answer.delivered = true;
        answer.statusText = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    } else {
        answer.statusText = reply->errorString();
    }
    if (!answer.delivered)
        answer.body.clear();
    reply->deleteLater();
    return answer;
}

WebAnswer FetchFromWeb(const QString& url, WebAsk ask, const WebStop& stop, const QString& secret)
{
    WebAnswer answer;
    const auto* host = dynamic_cast<const HostCallbacks*>(MainTool());
    if (host && host->On_DownloadURL_Event) {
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
    if (part.isEmpty() || part.count(u'.') == part.size())
        part = QString(std::max<qsizetype>(part.size(), 1), u'_');
    return part;
}

} // namespace kib
