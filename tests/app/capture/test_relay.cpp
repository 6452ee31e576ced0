/*
 * Runs a small HTTPS server for tests, with certificates made by the openssl program.
 * TestCertificates writes an authority and a server certificate signed by it; TestRelay loads the
 * server's and listens on a local port. Serve() collects the bytes of a connection, cuts whole
 * requests out of them, parses their multipart bodies and passes them to `handle`, whose reply
 * decides whether the answer goes out whole, cut, slowly or not at all. The serving hangs on
 * socket signals, so it needs a running event loop.
 */
#include "test_relay.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>

#include <stdexcept>

namespace kib::test {
namespace {

// Waits up to 30 seconds and throws with openssl's own error text, so a failed step does not lead
// to a test with half its certificates.
void Openssl(const QStringList& arguments, const QString& folder)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start("openssl", arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        throw std::runtime_error(("openssl failed: " + process.readAllStandardError()).toStdString());
}

// Gives one request whatever the body holds. A part with a file name becomes the file, the others
// become fields, with `order` keeping their sequence. At a part that is not whole the parsing
// stops and keeps what it has.
QList<RelayRequest> ParseMultipart(const QByteArray& contentType, const QByteArray& body)
{
    RelayRequest request;
    const qsizetype at = contentType.indexOf("boundary=");
    QByteArray boundary = "--" + contentType.mid(at + 9);
    // Takes both quotes off a quoted boundary: mid(3) skips the two dashes and the opening quote,
    // chopped(1) the closing one.
    if (boundary.startsWith("--\"") && boundary.endsWith('"'))
        boundary = "--" + boundary.mid(3).chopped(1);
    qsizetype position = body.indexOf(boundary);
    while (position >= 0) {
        position += boundary.size();
        // Two dashes right behind a boundary mark the end of the body.
        if (body.mid(position, 2) == "--")
            break;
        position += 2;
        const qsizetype headersEnd = body.indexOf("\r\n\r\n", position);
        // The CR LF before a boundary belongs to the boundary, so it is searched for with it and a
        // file keeps its exact length.
        const qsizetype next = body.indexOf("\r\n" + boundary, headersEnd);
        if (headersEnd < 0 || next < 0)
            break;
        const QByteArray headers = body.mid(position, headersEnd - position);
        const QByteArray content = body.mid(headersEnd + 4, next - headersEnd - 4);
        static const QRegularExpression kName(R"re(name="([^"]*)")re");
        static const QRegularExpression kFileName(R"re(filename="([^"]*)")re");
        const QString name = kName.match(QString::fromUtf8(headers)).captured(1);
        if (const auto file = kFileName.match(QString::fromUtf8(headers)); file.hasMatch()) {
            request.fileName = file.captured(1);
            request.file = content;
        } else {
            request.fields.insert(name, QString::fromUtf8(content));
            request.order.append(name);
        }
        // Skips that CR LF, so that the next round starts on the boundary itself.
        position = next + 2;
    }
    return {request};
}

} // namespace

TestCertificates::TestCertificates(const QString& folder, const QString& name)
    : caFile(folder + "/" + name + "-ca.pem"), certFile(folder + "/" + name + ".pem"),
      keyFile(folder + "/" + name + "-key.pem")
{
    // The three openssl runs build on each other: the self-signed authority, the server's key and
    // request, then the certificate that the authority signs for that request. Relative names work
    // because each process runs in `folder`.
    const QString ca = name + "-ca";
    Openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=" + ca + " test CA",
             "-keyout", ca + "-key.pem", "-out", ca + ".pem"},
            folder);
    Openssl({"req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1", "-keyout", name + "-key.pem",
             "-out", name + ".csr"},
            folder);
    // Clients that check the host look for an IP address among the alternative names, so the CN
    // alone would not do. The file is closed before openssl reads it.
    QFile extensions(folder + "/" + name + ".ext");
    extensions.open(QIODevice::WriteOnly);
    extensions.write("subjectAltName=IP:127.0.0.1\n");
    extensions.close();
    Openssl({"x509", "-req", "-in", name + ".csr", "-CA", ca + ".pem", "-CAkey", ca + "-key.pem",
             "-CAcreateserial", "-days", "2", "-extfile", name + ".ext", "-out", name + ".pem"},
            folder);
}

TestRelay::TestRelay(const TestCertificates& certificates)
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(QSslCertificate::fromPath(certificates.certFile).value(0));
    QFile key(certificates.keyFile);
    key.open(QIODevice::ReadOnly);
    tls.setPrivateKey(QSslKey(&key, QSsl::Rsa));
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    server_.setSslConfiguration(tls);
    // Port 0 lets the system pick a free port, which Host() reads back.
    if (!server_.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("the test relay cannot listen");
    QObject::connect(&server_, &QTcpServer::pendingConnectionAvailable, &server_, [this] {
        // One signal may stand for several connections, so the queue is emptied. The cast holds
        // because QSslServer creates QSslSocket objects.
        while (auto* socket = static_cast<QSslSocket*>(server_.nextPendingConnection()))
            Serve(socket);
    });
}

QString TestRelay::Host() const
{
    return QString("127.0.0.1:%1").arg(server_.serverPort());
}

QStringList TestRelay::Actions() const
{
    QStringList actions;
    for (const RelayRequest& request : requests)
        actions.append(request.action());
    return actions;
}

void TestRelay::Serve(QSslSocket* socket)
{
    // Shared with the handler so that the part of a request that has come so far lives on between
    // signals; it goes with the connection.
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QSslSocket::readyRead, socket, [this, socket, buffer] {
        *buffer += socket->readAll();
        // A connection that is kept open may bring several requests in one read, so the loop runs
        // until no whole one is left.
        for (;;) {
            const qsizetype headerEnd = buffer->indexOf("\r\n\r\n");
            if (headerEnd < 0)
                return;
            const QList<QByteArray> lines = buffer->left(headerEnd).split('\n');
            // A request without the length header counts as having no body.
            qsizetype length = 0;
            QByteArray contentType;
            for (const QByteArray& line : lines) {
                const QByteArray lower = line.toLower();
                if (lower.startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
                if (lower.startsWith("content-type:"))
                    contentType = line.mid(13).trimmed();
            }
            // The buffer is left as it is, and the next readyRead parses the headers again with
            // more of the body there.
            if (buffer->size() < headerEnd + 4 + length)
                return;
            const QByteArray body = buffer->mid(headerEnd + 4, length);
            buffer->remove(0, headerEnd + 4 + length);
            RelayRequest request = ParseMultipart(contentType, body).value(0);
            // Counted before the file may be cleared, so the sum holds without the contents. The
            // handler is called after that and sees no contents either when `keepFiles` is false.
            fileBytes += request.file.size();
            if (!keepFiles)
                request.file.clear();
            requests.append(request);
            const RelayReply reply = handle ? handle(request) : Ok();
            // The connection stays open without an answer, so the client has to give up by itself.
            if (reply.silent)
                return;
            QByteArray status = QString("HTTP/1.1 %1 %2\r\nContent-Type: application/json\r\n")
                                    .arg(reply.status)
                                    .arg(reply.status == 200 ? "OK" : "Failed")
                                    .toLatin1();
            if (!reply.location.isEmpty())
                status += "Location: " + reply.location + "\r\n";
            if (!reply.encoding.isEmpty())
                status += "Content-Encoding: " + reply.encoding + "\r\n";
            // No length is sent, so the body ends with the connection. The blanks keep the client
            // receiving: 3000 ms at one per 50 ms is about 60 of them. The timer is a child of the
            // socket and goes with it.
            if (reply.dripMs > 0) {
                socket->write(status + "Connection: close\r\n\r\n");
                auto* drip = new QTimer(socket);
                auto started = std::make_shared<QElapsedTimer>();
                started->start();
                QObject::connect(drip, &QTimer::timeout, socket, [socket, started, reply] {
                    if (started->elapsed() < reply.dripMs)
                        return void(socket->write(" "));
                    socket->write(reply.body);
                    socket->disconnectFromHost();
                });
                drip->start(50);
                return;
            }
            // A cut reply promises 100 bytes more than it sends, so the close comes too early for
            // the client.
            const qsizetype announced = reply.body.size() + (reply.cut ? 100 : 0);
            socket->write(
                status + "Content-Length: " + QByteArray::number(announced) +
                (reply.cut ? "\r\nConnection: close\r\n\r\n" : "\r\nConnection: keep-alive\r\n\r\n") +
                reply.body);
            if (reply.cut)
                return socket->disconnectFromHost();
        }
    });
}

} // namespace kib::test
