#include "app/scripttools/network/http_request.h"

#include "app/mapview/webmaps/web_fetch.h"
#include "kernel/global_settings.h"
#include "kernel/message.h"
#include "platform/core/code_page.h"
#include "platform/core/error.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QTimer>

namespace kib {
namespace {

constexpr int kSilenceLimitMs = 60'000;
/// How often a waiting request looks at the user's break.
constexpr int kWakeMs = 50;
constexpr qint64 kReadBuffer = 1 << 20;

QNetworkRequest Prepare(const HttpRequest& request)
{
    const QUrl url(request.url);
    if (url.scheme() != "http" && url.scheme() != "https")
        throw Error("Neplatná adresa: " + url.toDisplayString());

    static const QRegularExpression kLineBreak("[\\r\\n\\x00]");
    QNetworkRequest prepared(url);
    prepared.setTransferTimeout(kSilenceLimitMs);
    for (const auto& [name, value] : request.headers) {
        if ((name + value).contains(kLineBreak))
            throw Error("Hlavička HTTP nesmí obsahovat konec řádku");
        prepared.setRawHeader(ToWindows1250(name), ToWindows1250(value));
        // A header of the script's own may carry a key: it goes to the address that the script named, and
        // to none that a redirect names.
        if (name.compare("Content-Type", Qt::CaseInsensitive) != 0 && name.compare("Accept", Qt::CaseInsensitive) != 0)
            prepared.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    }
    return prepared;
}

/// Errors from ContentAccessDenied on only repeat the status of a complete answer.
bool TransportFailed(const QNetworkReply& reply)
{
    return reply.error() != QNetworkReply::NoError &&
           (reply.error() < QNetworkReply::ContentAccessDenied ||
            reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() < 400);
}

} // namespace

QString HttpResponse::DecodeBody(const QByteArray& body) const
{
    static const QRegularExpression kCharset(R"(charset\s*=\s*"?([^\s";]+))",
                                             QRegularExpression::CaseInsensitiveOption);
    const QString charset = kCharset.match(contentType).captured(1);
    if (const auto codePage = CodePageFromName(charset))
        return Decode(body, *codePage);
    QStringDecoder decoder(
        QStringDecoder::encodingForName(charset.toLatin1().constData()).value_or(QStringDecoder::Utf8));
    return decoder(body);
}

QString TooLong(const HttpRequest& request)
{
    return QString("Odpověď služby %1 je delší než %2 MB")
        .arg(AddressForMessages(request.url), QString::number(request.longest >> 20));
}

std::optional<HttpResponse> SendHttpRequest(const HttpRequest& request,
                                            const std::function<void(const QByteArray&)>& receive)
{
    QNetworkAccessManager network;
    QNetworkReply* reply =
        request.body ? network.post(Prepare(request), *request.body) : network.get(Prepare(request));
    // What the network may hold for us before it stops reading from the server.
    LimitReadAhead(*reply, kReadBuffer);
    // A request given up, whatever the reason, lets the server go at once rather than hold its connection.
    const auto giveUp = qScopeGuard([reply] {
        if (!reply->isFinished())
            reply->abort();
    });

    // The callbacks run outside the loop, so that their exceptions do not pass through it. The loop itself
    // lets no input through: the pending events run between its turns, as between a script's lines.
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer wake;
    QObject::connect(&wake, &QTimer::timeout, &loop, &QEventLoop::quit);
    wake.start(kWakeMs);
    QElapsedTimer clock;
    clock.start();
    const int wholeSeconds = std::max(ScriptRequestSeconds, 1);
    qint64 received = 0;
    while (!reply->isFinished() || reply->bytesAvailable() > 0) {
        if (request.stop && request.stop())
            return std::nullopt;
        if (clock.elapsed() > qint64(wholeSeconds) * 1000)
            throw HttpLimitError(QString("Služba %1 neposlala celou odpověď do %2 s")
                                     .arg(AddressForMessages(request.url), QString::number(wholeSeconds)));
        if (const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
            announced.isValid() && announced.toLongLong() > request.longest)
            throw HttpLimitError(TooLong(request));
        if (reply->bytesAvailable() == 0)
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        if (reply->bytesAvailable() > 0) {
            const QByteArray piece = reply->readAll();
            received += piece.size();
            if (received > request.longest)
                throw HttpLimitError(TooLong(request));
            receive(piece);
            if (const QVariant total = reply->header(QNetworkRequest::ContentLengthHeader); request.progress)
                request.progress(received, total.isValid() ? total.toLongLong() : -1);
        }
        LetMessagesRun();
    }
    if (reply->error() == QNetworkReply::InsecureRedirectError)
        throw Error("Služba " + QUrl(request.url).toDisplayString(QUrl::RemoveQuery | QUrl::RemoveUserInfo) +
                    " přesměrovává jinam: " + QString::fromUtf8(reply->rawHeader("Location")));
    // Only the transfer's time-out cancels a request that is still ours: it ended at a minute of silence.
    if (reply->error() == QNetworkReply::OperationCanceledError)
        throw HttpLimitError(
            QString("Služba %1 mlčí déle než %2 s")
                .arg(AddressForMessages(request.url), QString::number(kSilenceLimitMs / 1000)));
    // The program's own guard refused it, so the planner learns of it as of the other limits.
    if (UnpackingRefused(*reply))
        throw HttpLimitError(NotUnpacked("služby " + AddressForMessages(request.url)));
    if (TransportFailed(*reply))
        throw Error(reply->errorString());
    return HttpResponse{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                        reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString(),
                        reply->header(QNetworkRequest::ContentTypeHeader).toString()};
}

} // namespace kib
