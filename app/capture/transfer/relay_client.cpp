/*
 * Carries the desk side's requests to the relay as HTTPS form posts and keeps the settings they
 * depend on. Post and DownloadFile both go through Send, which builds the form, waits in a local
 * event loop and hands the answer's bytes to a callback; Post collects them in memory for JSON,
 * DownloadFile streams them into a SafeFile. Send reports trouble in Answer::error, and the two
 * public methods pass that on to onError and return false. The bytes may have reached the callback
 * before an error is known, so neither uses them until the error has been checked.
 */
#include "app/capture/transfer/relay_client.h"

#include "app/mapview/webmaps/web_fetch.h"
#include "platform/core/error.h"
#include "platform/core/ini_file.h"
#include "platform/core/paths.h"
#include "platform/core/safe_file.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <cmath>

namespace kib {

// Creates the folder as a side effect, so a first Write finds it there. Unusable also calls this
// to show the user which file to edit.
QString RelaySettings::File()
{
    const QString folder =
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath("kib");
    QDir().mkpath(folder);
    return QDir(folder).filePath("field.ini");
}

RelaySettings RelaySettings::Read()
{
    const IniFile ini(File());
    RelaySettings settings;
    settings.host = ini.ReadString("relay", "Host").trimmed();
    // Text that is no number reads as 0 and is raised to 1, so "abc" gives one second and not the
    // default. Zero must not get through: Qt takes a transfer time-out of 0 as none at all.
    settings.timeoutSeconds = std::max(1, ini.ReadString("relay", "Timeout", "30").toInt());
    settings.caFile = ini.ReadString("relay", "CAFile").trimmed();
    settings.pin = ini.ReadString("relay", "PIN", "538").trimmed();
    // The fallbacks passed in below are the member defaults of the fresh settings object, so the
    // header stays the one place for these four defaults.
    const auto positive = [&](const char* key, int fallback) {
        return std::max(1, ini.ReadString("relay", key, QString::number(fallback)).toInt());
    };
    settings.replyLimitKB = positive("ReplyLimitKB", settings.replyLimitKB);
    settings.chunkLimitMB = positive("ChunkLimitMB", settings.chunkLimitMB);
    settings.requestSeconds = positive("RequestSeconds", settings.requestSeconds);
    settings.transferSeconds = positive("TransferSeconds", settings.transferSeconds);
    return settings;
}

void RelaySettings::Write() const
{
    // With Saving::OnRequest the eight values go out together in the one Save at the end.
    IniFile ini(File(), IniFile::Saving::OnRequest);
    ini.WriteString("relay", "Host", host);
    ini.WriteString("relay", "Timeout", QString::number(timeoutSeconds));
    ini.WriteString("relay", "CAFile", caFile);
    ini.WriteString("relay", "PIN", pin);
    ini.WriteString("relay", "ReplyLimitKB", QString::number(replyLimitKB));
    ini.WriteString("relay", "ChunkLimitMB", QString::number(chunkLimitMB));
    ini.WriteString("relay", "RequestSeconds", QString::number(requestSeconds));
    ini.WriteString("relay", "TransferSeconds", QString::number(transferSeconds));
    ini.Save();
}

namespace {

/// How often a waiting request looks at the clock.
constexpr int kWakeMs = 50;
/// What the network may hold for us before it stops reading from the relay.
constexpr qint64 kReadBuffer = 1 << 20;

// Gives whole numbers without an exponent, because callers turn the text back into integers.
// QString::number(12345678.0) with its default precision would give "1.23457e+07", which toInt
// refuses. From 2^53 up a double no longer holds every integer, so such values, like fractions,
// are written with 17 digits.
QString JsonNumberText(double number)
{
    if (std::trunc(number) == number && std::abs(number) < 9.007199254740992e15)
        return QString::number(static_cast<qint64>(number));
    return QString::number(number, 'g', 17);
}

} // namespace

// An empty error means success. The status stays 0 when no HTTP answer came at all, which Send
// tells apart from a wrong status.
struct RelayClient::Answer {
    int status = 0;
    QString reason;
    QString error;
};

RelayClient::RelayClient(RelaySettings settings)
    : settings_(std::move(settings)), network_(std::make_unique<QNetworkAccessManager>())
{
}

RelayClient::~RelayClient() = default;

void RelayClient::CloseConnections()
{
    network_->clearConnectionCache();
}

QString RelayClient::Unusable() const
{
    if (settings_.host.isEmpty())
        return "Adresa přenosového serveru není nastavena (" + RelaySettings::File() + ")";
    if (settings_.host.contains("://") || settings_.host.contains('/'))
        return "Přenosový server se zadává jen jménem, spojení je vždy šifrované (https): " + settings_.host;
    if (!settings_.caFile.isEmpty() && QSslCertificate::fromPath(settings_.caFile).isEmpty())
        return "Nelze načíst certifikáty: " + settings_.caFile;
    return {};
}

// Blocks until the request has ended. Throws FileError when the upload's file cannot be opened;
// other failures come back in the answer. The body callback also gets the text of an error page,
// because the status is judged after the reading.
RelayClient::Answer RelayClient::Send(const RelayFields& fields, const QString& filePath, qint64 limit,
                                      int seconds, const std::function<void(QByteArray)>& body)
{
    Answer answer;
    if (const QString why = Unusable(); !why.isEmpty()) {
        answer.error = why;
        return answer;
    }
    QNetworkRequest request(QUrl("https://" + settings_.host + "/api/api.php"));
    request.setTransferTimeout(settings_.timeoutSeconds * 1000);
    // Each request carries the session's token, and an upload the planner's file: they go to this relay alone.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    // The configured authorities replace the system's set and do not add to it, so with a CA file
    // a certificate from a public authority is refused.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!settings_.caFile.isEmpty())
        tls.setCaCertificates(QSslCertificate::fromPath(settings_.caFile));
    request.setSslConfiguration(tls);

    auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const auto& [name, value] : fields) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader, QString("form-data; name=\"%1\"").arg(name));
        part.setBody(value.toUtf8());
        form->append(part);
    }
    if (!filePath.isEmpty()) {
        // The form owns the file, and further down the reply owns the form. The body is read from
        // the device while the upload runs, so the file must stay open until the reply is done.
        auto* file = new QFile(ResolvePath(filePath), form);
        if (!file->open(QIODevice::ReadOnly)) {
            delete form;
            throw FileError("Nelze číst soubor: " + filePath);
        }
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QString("form-data; name=\"file\"; filename=\"%1\"").arg(ExtractFileName(filePath)));
        part.setHeader(QNetworkRequest::ContentTypeHeader, "application/octet-stream");
        part.setBodyDevice(file);
        form->append(part);
    }

    QNetworkReply* reply = network_->post(request, form);
    form->setParent(reply);
    // The total is -1 or 0 while the size is unknown, and such reports are dropped. 3 of 8 bytes
    // gives 37.5, reported as 38. Upload and download share this callback, so one request can run
    // through the percentages twice.
    const auto progress = [this](qint64 done, qint64 total) {
        if (total > 0 && onProgress)
            onProgress(static_cast<int>(std::lround(double(done) / double(total) * 100)));
    };
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, progress);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, progress);
    LimitReadAhead(*reply, kReadBuffer);
    QEventLoop loop;
    QTimer wake;
    // A silent relay sends no signal, so without this timer the loop would sleep on and the time
    // limit below would not be looked at.
    wake.setInterval(kWakeMs);
    QObject::connect(&wake, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    wake.start();
    QElapsedTimer clock;
    clock.start();
    const QString address = "https://" + settings_.host + "/api/api.php";
    qint64 received = 0;
    QString failure;
    // A finished reply can still hold unread bytes, hence the second half of the condition.
    while (!reply->isFinished() || reply->bytesAvailable() > 0) {
        // An announced length over the limit is refused before its body is read; the count of
        // received bytes serves answers that announce none.
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        if (received > limit || (announced.isValid() && announced.toLongLong() > limit)) {
            failure = QString("Odpověď přenosového serveru %1 je delší než %2 kB")
                          .arg(address, QString::number(limit >> 10));
            break;
        }
        // Bounds the whole request. The transfer time-out set above counts silence only, so a
        // relay that trickles bytes would keep it from expiring.
        if (clock.elapsed() > qint64(seconds) * 1000) {
            failure = QString("Přenosový server %1 neposlal celou odpověď do %2 s")
                          .arg(address, QString::number(seconds));
            break;
        }
        if (reply->bytesAvailable() == 0) {
            // User input stays queued meanwhile, so a click cannot start another request inside
            // this one. Timers and network events still run.
            loop.exec(QEventLoop::ExcludeUserInputEvents);
            continue;
        }
        // At this point received is at most limit, so at least one byte is asked for. With a limit
        // of 10 and 8 received, at most 3 are read.
        const QByteArray piece = reply->read(std::min(reply->bytesAvailable(), limit + 1 - received));
        received += piece.size();
        if (received <= limit)
            body(piece);
    }
    if (!failure.isEmpty())
        reply->abort();
    // The order of the tests below matters. The abort above itself sets OperationCanceledError, so
    // our own failure text comes first. An HTTP status such as 404 also sets a network error, so
    // the status is tested before the general errorString. Status 0, no HTTP answer, falls through
    // to the network errors.
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    if (!failure.isEmpty())
        answer.error = failure;
    else if (reply->error() == QNetworkReply::OperationCanceledError)
        answer.error = "Přenosový server neodpověděl včas";
    else if (answer.status >= 300 && answer.status < 400)
        answer.error = "Přenosový server " + address + " přesměrovává jinam: " +
                       QString::fromUtf8(reply->rawHeader("Location"));
    else if (answer.status != 200 && answer.status != 0)
        answer.error = QString("HTTP chyba: %1 %2").arg(answer.status).arg(answer.reason);
    else if (UnpackingRefused(*reply))
        answer.error = NotUnpacked("přenosového serveru " + address);
    else if (reply->error() == QNetworkReply::RemoteHostClosedError)
        answer.error = "Přenosový server " + address + " přerušil spojení uprostřed odpovědi";
    else if (reply->error() != QNetworkReply::NoError)
        answer.error = reply->errorString();
    // Takes the form and the upload's file along, as they are its children.
    reply->deleteLater();
    return answer;
}

bool RelayClient::Post(const RelayFields& fields, RelayFields* reply, const QString& filePath)
{
    // Cleared before anything can fail, so a false result leaves empty fields and no values from
    // an earlier call. The connect step relies on this when it tests for an empty token.
    if (reply)
        for (auto& field : *reply)
            field.second.clear();
    QByteArray body;
    const qint64 limit = qint64(settings_.replyLimitKB) << 10;
    // A request with a file gets the longer limit meant for chunks.
    const int seconds = filePath.isEmpty() ? settings_.requestSeconds : settings_.transferSeconds;
    const Answer answer =
        Send(fields, filePath, limit, seconds, [&body](const QByteArray& piece) { body += piece; });
    const auto fail = [this](const QString& message) {
        if (onError)
            onError(message);
        return false;
    };
    if (!answer.error.isEmpty())
        return fail(answer.error);
    QJsonParseError parsing;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parsing);
    if (parsing.error != QJsonParseError::NoError)
        return fail("Přenosový server neposlal JSON: " + parsing.errorString());
    if (!document.isObject())
        return false;
    const QJsonObject object = document.object();
    const QString status = object.value("status").toString();
    if (status == "ok") {
        if (reply)
            for (auto& [name, value] : *reply) {
                // Null, arrays, objects and missing names leave the field empty; the caller cannot
                // tell them apart.
                const QJsonValue item = object.value(name);
                if (item.isString())
                    value = item.toString();
                else if (item.isDouble())
                    value = JsonNumberText(item.toDouble());
                else if (item.isBool())
                    value = item.toBool() ? "true" : "false";
            }
        return true;
    }
    if (status == "error" && object.contains("msg"))
        return fail("Server vrátil chybu: " + object.value("msg").toVariant().toString());
    // Reached with "waiting", among others. onError stays quiet, so a polling caller can simply
    // ask again.
    return false;
}

bool RelayClient::DownloadFile(const RelayFields& fields, const QString& localPath)
{
    QString error;
    try {
        // Written as the program writes every file: beside its target, and put in place only once it is whole.
        SafeFile file(localPath);
        const auto write = [&](const QByteArray& piece) {
            // Nothing may be thrown through the network's event loop; the rest of the answer is read all the same.
            if (!error.isEmpty())
                return;
            try {
                file.Write(piece);
            } catch (const FileError& failed) {
                error = failed.Text();
            }
        };
        const Answer answer = Send(fields, {}, qint64(settings_.chunkLimitMB) << 20, settings_.transferSeconds, write);
        if (!answer.error.isEmpty())
            error = answer.error;
        // Without Commit the target keeps its former content, so one failed write or a broken
        // answer is enough to leave it untouched.
        if (error.isEmpty()) {
            file.Commit();
            return true;
        }
    } catch (const FileError& failed) {
        error = failed.Text();
    }
    // Called after the try block, when the SafeFile is already gone, so the handler does not run
    // with the file still open.
    if (onError)
        onError(error);
    return false;
}

} // namespace kib
