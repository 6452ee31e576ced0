#pragma once

#include "tests/support/test_servers.h"
#include "tests/support/test_support.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <csignal>

#include <gtest/gtest.h>

namespace kib::test {

/// The test web map server (MapProxy over MapServer, tests/fixtures/webmap) on 127.0.0.1: the one that
/// ./test.sh has started, named by KIB_TEST_WMS (its port) and KIB_TEST_WMS_LOG (its log), or else one of
/// its own, which ends with this object. A test that needs it begins with KIB_NEEDS_SERVER(server.Missing()).
class WebMapServer {
public:
    WebMapServer()
    {
        if (const QString port = qEnvironmentVariable("KIB_TEST_WMS"); !port.isEmpty()) {
            port_ = port.toInt();
            log_ = qEnvironmentVariable("KIB_TEST_WMS_LOG");
            WaitUntilItAnswers();
            return;
        }
        if (QStandardPaths::findExecutable("mapproxy-util").isEmpty())
            return;
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        port_ = probe.serverPort();
        probe.close();
        log_ = folder_.Path("server.log");
        const QString fixture = SourcePath("tests/fixtures/webmap");
        QProcess process;
        process.setProgram("setsid");
        process.setArguments({"mapproxy-util", "serve-develop", "-b", QString("127.0.0.1:%1").arg(port_),
                              fixture + "/mapproxy.yaml"});
        process.setWorkingDirectory(fixture);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("MAPSERVER_CONFIG_FILE", fixture + "/mapserver.conf");
        process.setProcessEnvironment(environment);
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(log_);
        qint64 pid = 0;
        if (!process.startDetached(&pid))
            return;
        pid_ = pid;
        WaitUntilItAnswers();
    }
    ~WebMapServer()
    {
        if (pid_ > 0)
            ::kill(-pid_, SIGTERM);
    }

    /// Why the server cannot be used, or nothing.
    QString Missing() const
    {
        if (port_ > 0 && Answers())
            return {};
        if (port_ == 0)
            return "The test web map server is not running (KIB_TEST_WMS is not set, and no mapproxy-util "
                   "is on the PATH to start one; ./test.sh starts it)";
        return QString("The test web map server does not answer on port %1").arg(port_);
    }

    QString Url() const { return QString("http://127.0.0.1:%1/service").arg(port_); }
    /// The requests that reached the server since the last call, in order, each from "/service?".
    QStringList NewRequests()
    {
        QFile file(log_);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        file.seek(logRead_);
        QByteArray text = file.readAll();
        text.truncate(text.lastIndexOf('\n') + 1);
        logRead_ += text.size();
        QStringList requests;
        for (const QByteArray& line : text.split('\n')) {
            const qsizetype get = line.indexOf("\"GET ");
            if (get >= 0)
                requests << QString::fromUtf8(line.mid(get + 5, line.indexOf(" HTTP/", get) - get - 5));
        }
        return requests;
    }

private:
    void WaitUntilItAnswers() const
    {
        for (int i = 0; i < 100 && !Answers(); ++i)
            QThread::msleep(100);
    }

    bool Answers() const
    {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(port_));
        return socket.waitForConnected(500);
    }

    TempFolder folder_;
    int port_ = 0;
    qint64 pid_ = 0;
    QString log_;
    qint64 logRead_ = 0;
};

} // namespace kib::test
