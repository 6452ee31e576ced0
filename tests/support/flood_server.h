#pragma once

#include <QByteArray>
#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace kib::test {

/// A server on 127.0.0.1 that answers one request with `head` and then a megabyte at a time, as fast as the
/// client takes it, up to `megabytes`, and counts what the client's side has taken. It runs on a thread of
/// its own, as a far server does: what the client's network reads ahead of the program is not held back by
/// the program's own loop.
class FloodServer {
public:
    explicit FloodServer(int megabytes,
                         QByteArray head = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n")
        : head_(std::move(head)), megabytes_(megabytes)
    {
        listening_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(listening_, reinterpret_cast<sockaddr*>(&address), length);
        ::listen(listening_, 1);
        ::getsockname(listening_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }

    ~FloodServer()
    {
        ::shutdown(listening_, SHUT_RDWR);
        if (const int connection = connection_.load(); connection >= 0)
            ::shutdown(connection, SHUT_RDWR);
        thread_.join();
        ::close(listening_);
    }

    FloodServer(const FloodServer&) = delete;
    FloodServer& operator=(const FloodServer&) = delete;

    QString Address(const QString& path = "/s") const
    {
        return QString("http://127.0.0.1:%1%2").arg(port_).arg(path);
    }
    /// The bytes of the body that the client's side has taken so far.
    qint64 Sent() const { return sent_; }
    /// Whether the answer has ended, sent whole or broken off by the client, within `seconds`.
    bool WaitUntilEnded(int seconds = 20) const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!ended_ && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return ended_;
    }
    /// Whether it was broken off by the client before the whole was sent.
    bool Gone() const { return gone_; }

private:
    void Serve()
    {
        const int connection = ::accept(listening_, nullptr, nullptr);
        if (connection < 0)
            return;
        connection_ = connection;
        // What this side buffers is counted as taken: it is kept small.
        const int buffer = 64 << 10;
        ::setsockopt(connection, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
        ReadRequest(connection);
        const QByteArray piece(1 << 20, 'x');
        bool failed = !SendAll(connection, head_, false);
        for (int i = 0; i < megabytes_ && !failed; ++i)
            failed = !SendAll(connection, piece, true);
        gone_ = failed;
        ended_ = true;
        ::shutdown(connection, SHUT_RDWR);
        ::close(connection);
    }

    /// The head and, when it announces one, the body of the request.
    static void ReadRequest(int connection)
    {
        QByteArray request;
        char buffer[4096];
        qsizetype headEnd = -1;
        qint64 bodyLength = 0;
        for (;;) {
            if (headEnd < 0 && (headEnd = request.indexOf("\r\n\r\n")) >= 0) {
                const qsizetype at = request.toLower().indexOf("content-length:");
                if (at >= 0 && at < headEnd)
                    bodyLength =
                        request.mid(at + 15, request.indexOf("\r\n", at) - at - 15).trimmed().toLongLong();
            }
            if (headEnd >= 0 && request.size() >= headEnd + 4 + bodyLength)
                return;
            const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0)
                return;
            request.append(buffer, got);
        }
    }

    bool SendAll(int connection, const QByteArray& bytes, bool counted)
    {
        for (qsizetype done = 0; done < bytes.size();) {
            const ssize_t sent =
                ::send(connection, bytes.constData() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (sent <= 0)
                return false;
            done += sent;
            if (counted)
                sent_ += sent;
        }
        return true;
    }

    QByteArray head_;
    int megabytes_;
    int listening_ = -1;
    int port_ = 0;
    std::atomic<int> connection_ = -1;
    std::atomic<qint64> sent_ = 0;
    std::atomic<bool> ended_ = false;
    std::atomic<bool> gone_ = false;
    std::thread thread_;
};

} // namespace kib::test
