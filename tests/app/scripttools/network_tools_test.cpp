#include "tool_fixture.h"

#include "app/shell/main_tool/old_main_tool.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace kib::test {
namespace {

using testing::HasSubstr;

/// A server on the loopback that gives one fixed answer, and tells scripts its address in the variable "url".
class NetworkTools : public testing::Test, protected ToolFixture {
protected:
    NetworkTools()
    {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            QTcpSocket* socket = server_.nextPendingConnection();
            request.clear();
            QObject::connect(socket, &QTcpSocket::readyRead, [this, socket] {
                request += socket->readAll();
                if (request.endsWith(request.startsWith("POST") ? "b\r\n" : "\r\n\r\n")) {
                    socket->write(answer);
                    socket->disconnectFromHost();
                }
            });
        });
        ScriptFixture::Run(
            "url: STRING = Cat('http:/', '/127.0.0.1:" + QString::number(server_.serverPort()) + "/x')");
    }

    QByteArray request;
    QByteArray answer;

private:
    QTcpServer server_;
};

TEST_F(NetworkTools, OnlyAWholeDownloadReplacesTheFile)
{
    const QString path = folder.Write("a.txt", "old");
    for (const char* failure : {"HTTP/1.1 404 Not Found\r\nContent-Length: 2\r\n\r\nno",
                                "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\ncut short"}) {
        answer = failure;
        Expect({{"WGet(url, '@/a.txt')", "0"}});
        EXPECT_EQ(ReadBytes(path), "old");
    }
    answer = "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nnew";
    Expect({{"WGet(url, '@/a.txt', 'True')", "1"}});
    EXPECT_EQ(ReadBytes(path), "new");
}

TEST_F(NetworkTools, AHostCanServeDownloads)
{
    struct Host : TTechnology, HostCallbacks {};
    const Owned<Host> host = New<Host>();
    world->SetMainTool(host);
    host->On_DownloadURL_Event = [](const QString& url, QIODevice& content, QString&) {
        content.write(url.toUtf8());
        return url == "known";
    };
    Expect({{"WGet('known', '@/a.txt')", "1"}, {"WGet(url, '@/a.txt')", "0"}});
    EXPECT_EQ(ReadBytes(folder.Path("a.txt")), "known");
    EXPECT_TRUE(request.isEmpty());
}

TEST_F(NetworkTools, PostSendsLinesAndHeadersAndGivesAnyAnswer)
{
    answer =
        "HTTP/1.1 400 Bad\r\nContent-Type: text/plain; charset=windows-1250\r\nContent-Length: 2\r\n\r\n\xE8"
        "a";
    Expect({{"HTTP_POST(url)", ""},
            {"CREATEELEMENT(StringListElement, L)\nL.ValuesString = 'ž,b'\nh: STRING = 'X-Key=a=1'\n"
             "L.HTTP_POST(url, 'text/x', 'text/y', h, 'no header')",
             "ča"}});
    EXPECT_TRUE(request.endsWith("\r\n\r\n\x9E\r\nb\r\n"));
    for (const char* header : {"content-type: text/x\r\n", "accept: text/y\r\n", "x-key: a=1\r\n"})
        EXPECT_THAT(request.toLower().toStdString(), HasSubstr(header));

    request.clear();
    Expect({{"L.HTTP_POST(Accept: 'text/z', URL: url)", "ča"}});
    EXPECT_THAT(request.toLower().toStdString(), HasSubstr("accept: text/z\r\n"));

    request.clear();
    ScriptFixture::Run("h = {h + TOCHAR(TOBYTE(10)) + 'X-Evil: 1'}\nL.HTTP_POST(url, 'text/x', '', h)");
    EXPECT_TRUE(request.isEmpty());
    EXPECT_THAT(prompt.Texts().join(' ').toStdString(), HasSubstr("konec řádku"));
}

TEST_F(NetworkTools, TheScriptsHeadersGoToNoOtherServerThanItsAddress)
{
    // Another server, where the first one redirects the post.
    QTcpServer elsewhere;
    elsewhere.listen(QHostAddress::LocalHost);
    QByteArray reached;
    QObject::connect(&elsewhere, &QTcpServer::newConnection, [&] {
        QTcpSocket* socket = elsewhere.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, [&reached, socket] {
            reached += socket->readAll();
            if (reached.endsWith("b\r\n")) {
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
                socket->disconnectFromHost();
            }
        });
    });
    answer = "HTTP/1.1 307 Temporary Redirect\r\nLocation: http://127.0.0.1:" +
             QByteArray::number(elsewhere.serverPort()) + "/x\r\nContent-Length: 0\r\n\r\n";
    ScriptFixture::Run("CREATEELEMENT(StringListElement, L)\nL.ValuesString = 'a,b'\n"
                       "h: STRING = 'X-Key=secret'\nL.HTTP_POST(url, 'text/x', '', h)");
    EXPECT_THAT(request.toStdString(), HasSubstr("X-Key: secret"));
    EXPECT_THAT(reached.toStdString(), testing::Not(HasSubstr("secret")));
    EXPECT_THAT(prompt.Texts().join(' ').toStdString(),
                HasSubstr(("přesměrovává jinam: http://127.0.0.1:" + QString::number(elsewhere.serverPort()) + "/x")
                              .toStdString()));
    // Without headers of its own a post follows the redirect, as before.
    reached.clear();
    EXPECT_EQ(ScriptFixture::Run("L.HTTP_POST(url, 'text/x')"), "ok");
    EXPECT_THAT(reached.toStdString(), HasSubstr("\r\n\r\na\r\nb\r\n"));
}

} // namespace
} // namespace kib::test
