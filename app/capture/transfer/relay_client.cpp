#include "app/capture/transfer/relay_client.h"

#include "platform/core/error.h"
#include "platform/core/ini_file.h"
#include "platform/core/paths.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QUrl>

#include <cmath>

namespace kib {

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
    settings.timeoutSeconds = std::max(1, ini.ReadString("relay", "Timeout", "30").toInt());
    settings.caFile = ini.ReadString("relay", "CAFile").trimmed();
    settings.pin = ini.ReadString("relay", "PIN", "538").trimmed();
    return settings;
}

void RelaySettings::Write() const
{
    IniFile ini(File(), IniFile::Saving::OnRequest);
    ini.WriteString("relay", "Host", host);
    ini.WriteString("relay", "Timeout", QString::number(timeoutSeconds));
    ini.WriteString("relay", "CAFile", caFile);
    ini.WriteString("relay", "PIN", pin);
    ini.Save();
}

namespace {

QString JsonNumberText(double number)
{
    if (std::trunc(number) == number && std::abs(number) < 9.007199254740992e15)
        return QString::number(static_cast<qint64>(number));
    return QString::number(number, 'g', 17);
}

} // namespace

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

RelayClient::Answer RelayClient::Send(const RelayFields& fields, const QString& filePath,
                                      const std::function<void(QByteArray)>& body)
{
    Answer answer;
    if (const QString why = Unusable(); !why.isEmpty()) {
        answer.error = why;
        return answer;
    }
    QNetworkRequest request(QUrl("https://" + settings_.host + "/api/api.php"));
    request.setTransferTimeout(settings_.timeoutSeconds * 1000);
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
    const auto progress = [this](qint64 done, qint64 total) {
        if (total > 0 && onProgress)
            onProgress(static_cast<int>(std::lround(double(done) / double(total) * 100)));
    };
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, progress);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, progress);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    while (!reply->isFinished() || reply->bytesAvailable() > 0) {
        if (reply->bytesAvailable() == 0) {
            loop.exec(QEventLoop::ExcludeUserInputEvents);
            continue;
        }
        body(reply->readAll());
    }
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    if (reply->error() == QNetworkReply::OperationCanceledError)
        answer.error = "Přenosový server neodpověděl včas";
    else if (answer.status == 0 && reply->error() != QNetworkReply::NoError)
        answer.error = reply->errorString();
    else if (answer.status != 200)
        answer.error = QString("HTTP chyba: %1 %2").arg(answer.status).arg(answer.reason);
    reply->deleteLater();
    return answer;
}

bool RelayClient::Post(const RelayFields& fields, RelayFields* reply, const QString& filePath)
{
    if (reply)
        for (auto& field : *reply)
            field.second.clear();
    QByteArray body;
    const Answer answer = Send(fields, filePath, [&body](const QByteArray& piece) { body += piece; });
    const auto fail = [this](const QString& message) {
        if (onError)
            onError(message);
        return false;
    };
    if (!answer.error.isEmpty())
        return fail(answer.error);
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        return false;
    const QJsonObject object = document.object();
    const QString status = object.value("status").toString();
    if (status == "ok") {
        if (reply)
            for (auto& [name, value] : *reply) {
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
    return false;
}

bool RelayClient::DownloadFile(const RelayFields& fields, const QString& localPath)
{
    QSaveFile file(localPath);
    if (!file.open(QIODevice::WriteOnly)) {
        if (onError)
            onError("Nelze zapsat soubor: " + localPath);
        return false;
    }
    bool written = true;
    const Answer answer = Send(fields, {}, [&](const QByteArray& piece) {
        written = written && file.write(piece) == piece.size();
    });
    QString error = answer.error;
    if (error.isEmpty() && !written)
        error = "Nelze zapsat soubor: " + localPath;
    if (error.isEmpty() && !file.commit())
        error = "Nelze zapsat soubor: " + localPath;
    if (error.isEmpty())
        return true;
    file.cancelWriting();
    if (onError)
        onError(error);
    return false;
}

} // namespace kib
