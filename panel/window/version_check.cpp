#include "panel/window/version_check.h"

#include "platform/core/date_time.h"
#include "platform/core/error.h"
#include "platform/core/file_version.h"
#include "platform/core/ini_file.h"
#include "platform/core/numbers.h"
#include "platform/core/paths.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <QTimer>

#include <algorithm>

namespace kib {

namespace {

using namespace std::chrono_literals;

// The whole question, however slowly the service answers: the panel that the program opens at every start
// must close itself.
constexpr auto kTimeout = 10s;
// The reply is a few short tags. One that grows past this is no reply of the version service, and taken whole
// it would fill the memory, or hold the panel busy for tens of seconds while it lays the text out.
constexpr qint64 kMaxReplySize = 64 * 1024;

QUrl RequestAddress(const QString& path, const PanelSettings& settings)
{
    const TFileVersion version(path);
    const std::pair<QString, QString> values[] = {
        {"app", ExtractFileName(path)},
        {"v1", QString::number(version.MajorVersion())},
        {"v2", QString::number(version.MinorVersion())},
        {"v3", QString::number(version.Release())},
        {"v4", QString::number(version.Build())},
        {"modul", settings.module},
        {"time", FloatToStr(Now())},
    };
    QStringList query;
    for (const auto& [key, value] : values)
        query << key + '=' + QUrl::toPercentEncoding(value, ",");
    return WithTrailingSeparator(settings.versionService) + "versiontest.php?" + query.join('&');
}

/// Why the question did not get through, as the planner can act on it.
QString NetworkFailure(const QNetworkReply& reply)
{
    if (const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); status >= 400)
        return QString("Služba verzí odpověděla chybou %1 %2.")
            .arg(status)
            .arg(reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString())
            .replace(" .", ".");
    const QString host = reply.url().host();
    switch (reply.error()) {
    case QNetworkReply::ConnectionRefusedError:
        return "Server služby verzí " + host + " nepřijímá spojení.";
    case QNetworkReply::HostNotFoundError:
        return "Server služby verzí " + host + " nebyl nalezen.";
    case QNetworkReply::SslHandshakeFailedError:
        return "Server služby verzí " + host + " se neprokázal platným certifikátem.";
    case QNetworkReply::RemoteHostClosedError:
        return "Server služby verzí " + host + " ukončil spojení před odpovědí.";
    case QNetworkReply::UnknownContentError:
        // The network refuses to unpack a packed reply whose stream is broken, or which would unpack to many
        // times what came, as a packed bomb does.
        if (reply.hasRawHeader("Content-Encoding"))
            return "Odpověď služby verzí se nedá rozbalit: je poškozená, nebo by rozbalená byla mnohonásobně "
                   "větší.";
        break;
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
        return "Služba verzí přesměrovává dotaz jinam, než smí.";
    default:
        break;
    }
    return "Server služby verzí " + host + " není dostupný: " + reply.errorString();
}

QByteArray Download(const QUrl& address)
{
    QNetworkAccessManager network;
    QNetworkReply* reply = network.get(QNetworkRequest(address));
    // Without a bound the network reads the whole answer as fast as the server sends it, long before a longer
    // one is seen here. It may hold twice the longest reply (a packed answer does not fill the bound to the
    // byte, and a longer one must be seen), and each piece that comes is looked at.
    reply->setReadBufferSize(2 * kMaxReplySize);
    bool tooLong = false;
    const auto refuseLonger = [reply, &tooLong] {
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        if (reply->bytesAvailable() <= kMaxReplySize &&
            (!announced.isValid() || announced.toLongLong() <= kMaxReplySize))
            return;
        tooLong = true;
        reply->abort();
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, refuseLonger);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, refuseLonger);
    bool late = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.callOnTimeout(reply, [reply, &late] {
        late = true;
        reply->abort();
    });
    deadline.start(kTimeout);
    QEventLoop wait;
    QObject::connect(reply, &QNetworkReply::finished, &wait, &QEventLoop::quit);
    wait.exec();
    if (tooLong)
        throw Error("Odpověď služby verzí je příliš dlouhá.");
    if (late)
        throw Error("Služba verzí neodpověděla včas.");
    if (reply->error() != QNetworkReply::NoError)
        throw Error(NetworkFailure(*reply));
    return reply->readAll();
}

QString DecodeEntities(const QString& text)
{
    static const QRegularExpression entity(R"(&#?\w+;)");
    QString decoded;
    qsizetype done = 0;
    for (const QRegularExpressionMatch& match : entity.globalMatch(text)) {
        decoded += text.sliced(done, match.capturedStart() - done);
        decoded += QTextDocumentFragment::fromHtml(match.captured()).toPlainText();
        done = match.capturedEnd();
    }
    return decoded + text.sliced(done);
}

} // namespace

PanelSettings ReadPanelSettings()
{
    try {
        const IniFile ini(ProgramFolder() + "ZARNOPanel.INI");
        return {ini.ReadString("Panel", "VersionService"), ini.ReadString("Panel", "Modul"),
                ini.ReadString("Panel", "Web")};
    } catch (const FileError&) {
        return {};
    }
}

std::optional<NewVersion> CheckNewVersion(const QString& path, const PanelSettings& settings)
{
    const QString reply = DecodeEntities(DecodeText(Download(RequestAddress(path, settings))));
    if (!reply.contains("<valid>"))
        throw Error("Odpověď služby verzí není odpovědí na dotaz po verzi.");
    if (TagValue(reply, "valid") != "1")
        throw Error("Služba verzí dotaz nepřijala.");
    if (TagValue(reply, "new") != "1")
        return std::nullopt;
    return NewVersion{TagValue(reply, "newversion"), TagValue(reply, "url")};
}

QString TagValue(const QString& text, const QString& tag)
{
    const QString opening = '<' + tag + '>';
    const qsizetype openingAt = text.indexOf(opening);
    const qsizetype closingAt = text.indexOf("</" + tag + '>');
    if (openingAt < 0 || closingAt < openingAt)
        return {};
    return text.first(closingAt).mid(openingAt + opening.size());
}

bool IsWebAddress(const QUrl& address)
{
    return address.isValid() && (address.scheme() == "http" || address.scheme() == "https");
}

} // namespace kib
