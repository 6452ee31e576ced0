#include "app/mapview/webmaps/web_fetch.h"

#include "app/shell/main_tool/old_main_tool.h"
#include "kernel/text/path_utils.h"

#include <QBuffer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>

namespace kib {
namespace {

constexpr int kSilenceLimitMs = 60'000;

QString Masked(QString text, const QString& secret)
{
    if (!secret.isEmpty()) {
        text.replace(secret, "***");
        text.replace(QString::fromLatin1(QUrl::toPercentEncoding(secret)), "***");
    }
    return text;
}

} // namespace

WebAnswer FetchOverHttp(const QString& url)
{
    WebAnswer answer;
    const QUrl address(url);
    if (address.scheme() != "http" && address.scheme() != "https") {
        answer.statusText = "Neplatná adresa";
        return answer;
    }
    QNetworkAccessManager network;
    QNetworkRequest request(address);
    request.setTransferTimeout(kSilenceLimitMs);
    QNetworkReply* reply = network.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    answer.delivered = status.isValid();
    answer.status = status.isValid() ? status.toInt() : -1;
    answer.statusText = status.isValid() ? reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString()
                                         : reply->errorString();
    answer.body = reply->readAll();
    reply->deleteLater();
    return answer;
}

WebAnswer FetchFromWeb(const QString& url, const QString& secret)
{
    WebAnswer answer;
    const auto* host = dynamic_cast<const HostCallbacks*>(MainTool());
    if (host && host->On_DownloadURL_Event) {
        QBuffer content(&answer.body);
        content.open(QIODevice::WriteOnly);
        answer.delivered = host->On_DownloadURL_Event(url, content, answer.statusText);
    } else {
        answer = FetchOverHttp(url);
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
