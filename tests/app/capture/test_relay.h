#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QString>

#include <functional>

namespace kib::test {

/// A certificate authority and a server certificate for 127.0.0.1, made with openssl in a folder.
struct TestCertificates {
    explicit TestCertificates(const QString& folder, const QString& name = "relay");
    QString caFile;
    QString certFile;
    QString keyFile;
};

/// One request the relay got: its form fields and, for an upload, the file part.
struct RelayRequest {
    QHash<QString, QString> fields;
    QStringList order;
    QString fileName;
    QByteArray file;
    QString action() const { return fields.value("action"); }
};

struct RelayReply {
    int status = 200;
    QByteArray body;
    /// Accept the request and never answer.
    bool silent = false;
    /// Announce more than the body and close the connection after it.
    bool cut = false;
    /// Before the body, a blank every 50 ms for so long, without a length.
    int dripMs = 0;
    /// Sent as the header Location, for a redirect.
    QByteArray location;
    /// Sent as the header Content-Encoding, for a packed body.
    QByteArray encoding;
};

/// An HTTPS relay on 127.0.0.1 that answers each request through `handle` and keeps them all.
class TestRelay {
public:
    explicit TestRelay(const TestCertificates& certificates);
    QString Host() const;

    std::function<RelayReply(const RelayRequest&)> handle;
    QList<RelayRequest> requests;
    /// False: uploaded files are counted, not kept.
    bool keepFiles = true;
    qint64 fileBytes = 0;
    QStringList Actions() const;

    static RelayReply Json(const QByteArray& json) { return {200, json}; }
    static RelayReply Ok() { return Json(R"({"status":"ok"})"); }

private:
    void Serve(QSslSocket* socket);
    QSslServer server_;
};

} // namespace kib::test
