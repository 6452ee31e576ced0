/*
 * Starts a socat process that joins two pseudo-terminals for a test, keeps one end open for
 * writing and gives out the path of the other, next to a helper that frames a body as a
 * checksummed sentence.
 */
#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

namespace kib::test {

/// Two ends of a wire: what the test writes to `Device()` the program reads from `Port()`.
class PtyPair {
public:
    explicit PtyPair(const QString& folder)
        : device_(QDir(folder).filePath("device")), port_(QDir(folder).filePath("port"))
    {
        socat_.start("socat", {"pty,raw,echo=0,link=" + device_, "pty,raw,echo=0,link=" + port_});
        // The links appear some time after start() returns, so the open below has to wait for
        // them; after 5 seconds it is tried regardless.
        std::ignore = QTest::qWaitFor([this] { return QFile::exists(device_) && QFile::exists(port_); }, 5000);
        fd_ = ::open(QFile::encodeName(device_).constData(), O_RDWR | O_NOCTTY);
    }
    ~PtyPair()
    {
        if (fd_ >= 0)
            ::close(fd_);
        socat_.terminate();
        socat_.waitForFinished(2000);
    }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    const QString& Port() const { return port_; }
    void Write(QByteArrayView bytes) const
    {
        // A write may take fewer bytes than asked, so the loop goes on from the first byte not yet
        // taken.
        for (qsizetype done = 0; done < bytes.size();) {
            const auto n = ::write(fd_, bytes.data() + done, bytes.size() - done);
            if (n <= 0)
                return;
            done += n;
        }
    }

private:
    QString device_;
    QString port_;
    QProcess socat_;
    int fd_ = -1;
};

/// "$" + the body + "*" + its checksum + CR LF.
inline QByteArray Nmea(const QByteArray& body)
{
    // XOR over the body alone: for "AB" it is 0x41 ^ 0x42 = 3, padded to "03".
    unsigned char sum = 0;
    for (const char c : body)
        sum ^= static_cast<unsigned char>(c);
    return "$" + body + "*" + QByteArray::number(sum, 16).rightJustified(2, '0').toUpper() + "\r\n";
}

} // namespace kib::test
