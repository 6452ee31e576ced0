#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>

class QNetworkAccessManager;

namespace kib {

/// Where the relay of the field application is and how long it may stay silent. A per-user ini file.
struct RelaySettings {
    /// "host" or "host:port"; the relay is always asked over HTTPS. Empty: no relay.
    QString host;
    int timeoutSeconds = 30;
    /// The certificate authorities that the relay's certificate must come from; empty: the system's.
    QString caFile;
    /// The PIN offered on the form.
    QString pin = "538";
    /// The largest reply that is read into memory, in KB; a chunk's file may be larger.
    int replyLimitKB = 16 * 1024;
    int chunkLimitMB = 2048;
    /// The whole of one request, however steadily the relay sends: a message, and a chunk's file.
    int requestSeconds = 120;
    int transferSeconds = 3600;

    static QString File();
    static RelaySettings Read();
    void Write() const;
};

using RelayFields = QList<QPair<QString, QString>>;

/// The desk side's requests to the relay: each a POST of form fields to "/api/api.php", answered by a
/// JSON object with "status". A request blocks its caller until the answer is in, the relay has been
/// silent for the time-out, the answer has grown past its limit or the request has taken longer than its
/// limit.
class RelayClient {
public:
    explicit RelayClient(RelaySettings settings);
    ~RelayClient();

    const RelaySettings& Settings() const { return settings_; }
    /// Empty when requests can go; else why not, in Czech.
    QString Unusable() const;

    /// Told every failure of a request (an HTTP status, a relay error, the network), in Czech.
    std::function<void(const QString& message)> onError;
    /// Told the percentage of the request under way.
    std::function<void(int percent)> onProgress;

    /// True when the relay answered "ok"; each reply field then holds the reply's value as text, empty
    /// when missing. Failures go to onError, a reply that is no JSON among them; "waiting", and JSON that
    /// is no object or has no "status", give false silently.
    bool Post(const RelayFields& fields, RelayFields* reply = nullptr, const QString& filePath = {});
    /// The reply body into the file, which is only replaced by a complete answer of status 200.
    /// A failure goes to onError and gives false.
    bool DownloadFile(const RelayFields& fields, const QString& localPath);
    /// Closes the connections that the requests keep open for the next ones: once the session has ended, none
    /// is wanted until the next.
    void CloseConnections();

private:
    struct Answer;
    /// `body` takes the reply piece by piece, up to `limit` bytes.
    Answer Send(const RelayFields& fields, const QString& filePath, qint64 limit, int seconds,
                const std::function<void(QByteArray)>& body);

    RelaySettings settings_;
    std::unique_ptr<QNetworkAccessManager> network_;
};

} // namespace kib
