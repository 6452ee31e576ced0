/*
 * Drives the scripts' download and post tools against loopback servers and checks the result, the
 * target file, the bytes requested and the texts told to the user. NetworkTools sends whatever
 * `answer` holds once a request is complete and keeps that request's bytes; Stream goes on
 * sending, so that a break, a limit or a full disk strikes in the middle of an answer. Both live
 * on the test's own thread and work by its events, so they answer only while the tool under test
 * lets events run. The last runs of several tests use the same tool or file again, to show that an
 * ended transfer leaves nothing behind.
 */
#include "tool_fixture.h"

#include "app/shell/main_tool/old_main_tool.h"
#include "kernel/class_registry.h"
#include "kernel/global_settings.h"
#include "kernel/values/list_elements.h"
#include "platform/core/scoped_value.h"
#include "tests/support/flood_server.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace kib::test {
namespace {

using testing::HasSubstr;

/// A server on the loopback that gives one fixed answer, and tells scripts its address in the variable "url".
class NetworkTools : public testing::Test, protected ToolFixture {
protected:
    NetworkTools()
    {
        // Without a port given the system picks a free one, so serverPort() is known only after
        // this call.
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            QTcpSocket* socket = server_.nextPendingConnection();
            // A new connection drops the bytes of the last one, so after several requests
            // `request` holds the newest.
            request.clear();
            QObject::connect(socket, &QTcpSocket::readyRead, [this, socket] {
                request += socket->readAll();
                // A request may come in several parts, so the answer waits for its end: the blank
                // line after the headers, or for a post the body's last line. A list posted to
                // this server must therefore end with "b": 'a,b' goes out as "a\r\nb\r\n". With
                // another last line no answer would be sent.
                if (request.endsWith(request.startsWith("POST") ? "b\r\n" : "\r\n\r\n")) {
                    socket->write(answer);
                    socket->disconnectFromHost();
                }
            });
        });
        // testing::Test has a Run of its own, so the plain name would be ambiguous in this class;
        // the qualified name picks the one that runs a script.
        ScriptFixture::Run(
            "url: STRING = Cat('http:/', '/127.0.0.1:" + QString::number(server_.serverPort()) + "/x')");
    }

    QString Url() const { return "http://127.0.0.1:" + QString::number(server_.serverPort()) + "/x"; }

    // Tests that expect no contact with the server clear this first and then check that it is
    // still empty.
    QByteArray request;
    // Read at the moment when a request is complete, so a test sets it before the script runs and
    // may change it between two runs.
    QByteArray answer;

private:
    QTcpServer server_;
};

TEST_F(NetworkTools, OnlyAWholeDownloadReplacesTheFile)
{
    const QString path = folder.Write("a.txt", "old");
    // The first failure is a complete answer with a bad status. The second has a good status but
    // closes after 9 of the 100 bytes announced, so the status alone must not decide that the file
    // is replaced.
    for (const char* failure : {"HTTP/1.1 404 Not Found\r\nContent-Length: 2\r\n\r\nno",
                                "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\ncut short"}) {
        answer = failure;
        // Expect also demands that no text was told, so these two failures show in the result
        // alone.
        Expect({{"WGet(url, '@/a.txt')", "0"}});
        EXPECT_EQ(ReadBytes(path), "old");
    }
    answer = "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nnew";
    Expect({{"WGet(url, '@/a.txt', 'True')", "1"}});
    EXPECT_EQ(ReadBytes(path), "new");
}

TEST_F(NetworkTools, AnAnswerThatUnpacksToFarMoreThanItHoldsIsRefusedAndSaid)
{
    const QString path = folder.Write("a.txt", "old");
    // 20 MB of zeros packed into some 20 kB: Qt refuses to unpack it.
    const QByteArray packed = qCompress(QByteArray(20 << 20, '\0'), 9).mid(4);
    answer =
        "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " + QByteArray::number(packed.size()) +
        "\r\n\r\n" + packed;
    const std::string address = ScriptFixture::Run("url").toStdString();
    for (const QString& script :
         {QString("WGet(url, '@/a.txt')"), QString("CREATEELEMENT(StringListElement, L)\n"
                                                   "L.ValuesString = 'a,b'\n"
                                                   "L.HTTP_POST(url)")}) {
        SCOPED_TRACE(script.toStdString());
        // The prompt keeps the texts of both scripts, so the count taken before the run separates
        // those that this script adds. Otherwise the first script's message would also satisfy the
        // check for the second.
        const qsizetype told = prompt.Texts().size();
        const QString result = ScriptFixture::Run(QString(script).replace(u'@', folder.Path()));
        EXPECT_EQ(result, script.startsWith("WGet") ? "0" : "");
        EXPECT_THAT(prompt.Texts().mid(told).join('|').toStdString(),
                    HasSubstr("Odpověď služby " + address + " se nedá rozbalit"));
    }
    EXPECT_EQ(ReadBytes(path), "old");
}

TEST_F(NetworkTools, AHostCanServeDownloads)
{
    struct Host : TTechnology, HostCallbacks {};
    const Owned<Host> host = New<Host>();
    world->SetMainTool(host);
    // Content is written for both addresses, but success is given for "known" alone. The second
    // download then has to give "0" and leave "known" in the file, although the host has already
    // written something else to `content`.
    host->On_DownloadURL_Event = [](const QString& url, QIODevice& content, QString&) {
        content.write(url.toUtf8());
        return url == "known";
    };
    Expect({{"WGet('known', '@/a.txt')", "1"}, {"WGet(url, '@/a.txt')", "0"}});
    EXPECT_EQ(ReadBytes(folder.Path("a.txt")), "known");
    // The host's refusal of `url` is final: the program does not turn to the server itself.
    EXPECT_TRUE(request.isEmpty());

    // What the host brings from a server is held to the program's limit as the program's own download is.
    const ScopedValue megabyte(ScriptDownloadMB, 1);
    host->On_DownloadURL_Event = [](const QString&, QIODevice& content, QString&) {
        const QByteArray piece(64 << 10, 'x');
        // 17 pieces of 64 KiB are 1088 KiB, one piece past the limit of 1024 KiB; 16 pieces would
        // just fill it. The result must be "0" whether the host stops at a failed write or carries
        // on to its end.
        for (int i = 0; i < 17; ++i) {
            if (content.write(piece) < 0)
                return false;
        }
        return true;
    };
    EXPECT_EQ(ScriptFixture::Run("WGet('big', '" + folder.Path("a.txt") + "')"), "0");
    EXPECT_EQ(ReadBytes(folder.Path("a.txt")), "known");
    EXPECT_THAT(prompt.Texts().join(' ').toStdString(), HasSubstr("delší než 1 MB"));
}

TEST_F(NetworkTools, PostSendsLinesAndHeadersAndGivesAnyAnswer)
{
    // In windows-1250 the byte E8 is "č", so the expected text shows that the charset of the
    // answer is heeded. The literal is split because "a" is a hexadecimal digit too and would be
    // read as part of the escape.
    answer =
        "HTTP/1.1 400 Bad\r\nContent-Type: text/plain; charset=windows-1250\r\nContent-Length: 2\r\n\r\n\xE8"
        "a";
    // The first call names no list and gives an empty result. The second gets its text although
    // the status is 400. The header 'X-Key=a=1' is parted at its first "=", so the value is "a=1".
    Expect({{"HTTP_POST(url)", ""},
            {"CREATEELEMENT(StringListElement, L)\nL.ValuesString = 'ž,b'\nh: STRING = 'X-Key=a=1'\n"
             "L.HTTP_POST(url, 'text/x', 'text/y', h, 'no header')",
             "ča"}});
    // The list goes out in windows-1250, where "ž" is the byte 9E, and every line ends with CR LF,
    // the last one too.
    EXPECT_TRUE(request.endsWith("\r\n\r\n\x9E\r\nb\r\n"));
    // Header names do not depend on case, so the request is compared in lower case.
    for (const char* header : {"content-type: text/x\r\n", "accept: text/y\r\n", "x-key: a=1\r\n"})
        EXPECT_THAT(request.toLower().toStdString(), HasSubstr(header));

    request.clear();
    // L is still there from the case before, as the scripts of one fixture share their variables.
    // Arguments given by name may come in any order.
    Expect({{"L.HTTP_POST(Accept: 'text/z', URL: url)", "ča"}});
    EXPECT_THAT(request.toLower().toStdString(), HasSubstr("accept: text/z\r\n"));

    request.clear();
    // Character 10 is a line feed, which would make a second header line out of the value. The
    // post has to be refused before anything reaches the server.
    ScriptFixture::Run("h = {h + TOCHAR(TOBYTE(10)) + 'X-Evil: 1'}\nL.HTTP_POST(url, 'text/x', '', h)");
    EXPECT_TRUE(request.isEmpty());
    EXPECT_THAT(prompt.Texts().join(' ').toStdString(), HasSubstr("konec řádku"));
}

TEST_F(NetworkTools, TheScriptsHeadersGoToNoOtherServerThanItsAddress)
{
    // Another server, where the first one redirects the post.
    QTcpServer elsewhere;
    // It has the same host but another port, and that alone makes it another server for the
    // headers.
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
    // Status 307 asks the client to repeat the same method and body at the new address, so a
    // followed redirect arrives there as a full post that ends with "b\r\n".
    answer = "HTTP/1.1 307 Temporary Redirect\r\nLocation: http://127.0.0.1:" +
             QByteArray::number(elsewhere.serverPort()) + "/x\r\nContent-Length: 0\r\n\r\n";
    ScriptFixture::Run("CREATEELEMENT(StringListElement, L)\nL.ValuesString = 'a,b'\n"
                       "h: STRING = 'X-Key=secret'\nL.HTTP_POST(url, 'text/x', '', h)");
    // The first server must have received the header; otherwise its absence at the second one
    // would prove nothing.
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

/// A server on the loopback whose answer announces no end: after the head (status line and headers) it sends the
/// piece each time that the client has taken the last one and `everyMs` have passed, `pieces` times in all, and
/// then closes.
/// Tells scripts its address in the variable "stream".
class Stream {
public:
    Stream(ScriptFixture& scripts, QByteArray piece, int everyMs, int pieces,
           QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n")
        : head_(std::move(head)), piece_(std::move(piece)), pieces_(pieces)
    {
        server_.listen(QHostAddress::LocalHost);
        timer_.setInterval(everyMs);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            socket_ = server_.nextPendingConnection();
            QObject::connect(socket_, &QTcpSocket::disconnected, [this] { gone_ = true; });
            QObject::connect(socket_, &QTcpSocket::readyRead, [this] {
                request_ += socket_->readAll();
                // The head goes out once: while the timer runs, further bytes from the client
                // start nothing anew.
                if (!timer_.isActive() &&
                    request_.endsWith(request_.startsWith("POST") ? "b\r\n" : "\r\n\r\n")) {
                    socket_->write(head_);
                    timer_.start();
                }
            });
        });
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // Once the client has closed, the ticks end, so `sent` stays at the count reached by
            // then.
            if (socket_->state() != QAbstractSocket::ConnectedState)
                return timer_.stop();
            // Waiting for the last piece to leave keeps `sent` close to what the client has really
            // taken. Without this an interval of 0 would count up pieces that merely pile up in
            // the socket's own buffer.
            if (socket_->bytesToWrite() > 0)
                return;
            if (sent < pieces_) {
                socket_->write(piece_);
                ++sent;
            } else {
                timer_.stop();
                socket_->disconnectFromHost();
            }
        });
        scripts.Run("stream: STRING = Cat('http:/', '/127.0.0.1:" + QString::number(server_.serverPort()) +
                    "/s')");
    }

    // Together with ClientGone this proves that the client ended the transfer: the connection is
    // closed while pieces are still left.
    bool StillSending() const { return sent < pieces_; }
    int Port() const { return server_.serverPort(); }
    /// Whether the client has closed the connection, within a few seconds.
    bool ClientGone()
    {
        // The socket learns of the close through events on this very thread, so they have to be
        // run here. The deadline turns a connection that stays open into a failed check in place
        // of a hang.
        QDeadlineTimer deadline(5000);
        while (!gone_ && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return gone_;
    }

    int sent = 0;

private:
    QTcpServer server_;
    QTimer timer_;
    // Belongs to the server, as its pending connections do. Null until a client connects, but the
    // timer starts only after that, so its handler always finds a socket.
    QTcpSocket* socket_ = nullptr;
    QByteArray request_;
    bool gone_ = false;
    QByteArray head_;
    QByteArray piece_;
    int pieces_;
};

// The list ends with "b", which the server takes for the end of the request. The post is the last
// statement, so its answer is the script's result.
constexpr const char* kPost =
    "CREATEELEMENT(StringListElement, L)\nL.ValuesString = 'a,b'\nL.HTTP_POST(stream)";

TEST_F(NetworkTools, TheUsersBreakEndsAnAnswerThatDoesNotEnd)
{
    const QString path = folder.Write("a.txt", "old");
    // A byte every 20 ms, for ten seconds.
    for (const QString& script : {QString("WGet(stream, '@/a.txt')"), QString(kPost)}) {
        SCOPED_TRACE(script.toStdString());
        Stream stream(*this, "x", 20, 500);
        // The timer can fire only from events that are run while the tool waits, so the break
        // falls into the middle of the transfer.
        QTimer::singleShot(300, [] { TCommandLine::BreakAll(); });
        // The added last line would tell "after" if the break ended the tool but not the whole
        // script.
        const QString result =
            ScriptFixture::Run(QString(script + "\nInformUser('after')").replace(u'@', folder.Path()));
        EXPECT_TRUE(stream.ClientGone()) << "the connection stays open after the break";
        EXPECT_TRUE(stream.StillSending()) << "the break came only after the answer's end";
        EXPECT_EQ(result, script.startsWith("WGet") ? "0" : "");
        EXPECT_EQ(ReadBytes(path), "old");
        EXPECT_THAT(prompt.ProtocolLines().join('|').toStdString(),
                    HasSubstr("přerušen uživatelem na řádku č."));
        EXPECT_THAT(prompt.Texts(), testing::IsEmpty()) << "the script went on after the break";
    }
    // Nothing partly downloaded may stay beside the target file.
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files), QStringList{"a.txt"});
}

// As "Přerušit" of its panel in "Průběh" or the protocol window's break give it, with no script around.
TEST_F(NetworkTools, ADownloadThatTheUserBreaksOffSaysSoOnceAndTheNextRunIsWhole)
{
    const QString path = folder.Write("a.txt", "old");
    const Stream stream(*this, "x", 20, 500);
    const Owned<TElement> made = CreateElementByName("TWGet");
    auto* download = As<TResultTool>(made.Get());
    ASSERT_TRUE(download && download->HeedsBreak());
    download->SetPropertyStringByName("URL", "http://127.0.0.1:" + QString::number(stream.Port()) + "/s");
    download->SetPropertyStringByName("FileName", path);
    download->SetPropertyStringByName("ShowProgress", "True");
    const Owned<TElement> giver = New<TElement>();
    int heard = 0;
    // The break is given first and its listener is added after it, both while DoIt below is still
    // waiting for the answer.
    QTimer::singleShot(300, [&] {
        download->SetBreak(true);
        TTool::WhenBreakHeard(*giver, {Ref<TTool>(download)}, [&heard] { ++heard; });
    });
    download->DoIt();
    EXPECT_EQ(download->FResult, "0");
    EXPECT_EQ(heard, 1) << "whoever gave the break is told of the stop";
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files), QStringList{"a.txt"});
    // Joined by "|", two such lines would differ from the expected text, so this also checks that
    // it is said once.
    EXPECT_EQ(prompt.ProtocolLines().filter("přerušeno").join('|'),
              "Stahování do souboru " + path + " bylo přerušeno, soubor zůstal, jak byl.");

    answer = "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nnew";
    download->SetPropertyStringByName("URL", Url());
    // SetBreak is not taken back by the test: the tool itself must begin the new run without the
    // old break.
    download->DoIt();
    EXPECT_EQ(download->FResult, "1") << "the break of the last run stops the next one";
    EXPECT_EQ(ReadBytes(path), "new");
}

// As a caller that holds the tool gives its break, with no script around.
TEST_F(NetworkTools, APostThatTheUserBreaksOffSaysSoOnceAndTheNextRunIsWhole)
{
    const Stream stream(*this, "x", 20, 500);
    const Owned<TElement> made = CreateElementByName("THTTP_POST");
    auto* post = As<TResultTool>(made.Get());
    ASSERT_TRUE(post && post->HeedsBreak());
    const Owned<TStringListElement> lines = New<TStringListElement>();
    lines->AddString("a");
    lines->AddString("b");
    post->SetInput(lines);
    const QString address = "http://127.0.0.1:" + QString::number(stream.Port()) + "/s";
    // The query is part of the address posted to, but the protocol line expected below ends before
    // the "?", so the key does not show there.
    post->SetPropertyStringByName("URL", address + "?key=secret");
    const Owned<TElement> giver = New<TElement>();
    int heard = 0;
    QTimer::singleShot(300, [&] {
        post->SetBreak(true);
        TTool::WhenBreakHeard(*giver, {Ref<TTool>(post)}, [&heard] { ++heard; });
    });
    post->DoIt();
    EXPECT_EQ(post->FResult, "");
    EXPECT_EQ(heard, 1) << "whoever gave the break is told of the stop";
    EXPECT_EQ(prompt.ProtocolLines().filter("přerušeno").join('|'),
              "Odesílání na adresu " + address + " bylo přerušeno, odpověď nepřišla.");

    answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
    post->SetPropertyStringByName("URL", Url());
    post->DoIt();
    EXPECT_EQ(post->FResult, "ok") << "the break of the last run stops the next one";
    // The broken run must not use up the input: the same list is sent whole the second time.
    EXPECT_TRUE(request.endsWith("\r\n\r\na\r\nb\r\n"));
}

// As a caller that holds the tool runs it again: a failed post is an error, and keeps what the last answer gave.
TEST_F(NetworkTools, APostThatFailsKeepsTheLastAnswer)
{
    const Owned<TElement> made = CreateElementByName("THTTP_POST");
    auto* post = As<TResultTool>(made.Get());
    ASSERT_TRUE(post);
    const Owned<TStringListElement> lines = New<TStringListElement>();
    lines->AddString("a");
    lines->AddString("b");
    post->SetInput(lines);
    answer = "HTTP/1.1 201 Created\r\nContent-Length: 2\r\n\r\nok";
    post->SetPropertyStringByName("URL", Url());
    post->DoIt();
    ASSERT_EQ(post->FResult, "ok");
    // Listening and closing again yields a port number where nobody answers, so the next post
    // fails at the connection.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const quint16 port = closed.serverPort();
    closed.close();
    post->SetPropertyStringByName("URL", QString("http://127.0.0.1:%1/x").arg(port));
    EXPECT_THROW(post->DoIt(), Error);
    EXPECT_EQ(post->FResult.toStdString(), "ok");
    EXPECT_EQ(post->GetPropertyStringByName("StatusText").toStdString(), "Created");

    // Without a list there is nothing to post, and no result.
    post->SetInput(nullptr);
    post->DoIt();
    EXPECT_EQ(post->FResult.toStdString(), "");
}

TEST_F(NetworkTools, ADownloadOntoAFullDiskEndsAndSaysSo)
{
    const QString path = folder.Write("a.txt", "old");
    // 500 pieces of 16 KiB, one every 20 ms at the soonest, last ten seconds. The write has to
    // fail long before that.
    Stream stream(*this, QByteArray(16 * 1024, 'x'), 20, 500);
    {
        const FullDisk full;
        EXPECT_EQ(ScriptFixture::Run(QString("WGet(stream, '@/a.txt')").replace(u'@', folder.Path())), "0");
    }
    EXPECT_TRUE(stream.ClientGone()) << "the connection stays open after the failed write";
    EXPECT_TRUE(stream.StillSending()) << "the download went on after the disk was full";
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files), QStringList{"a.txt"});
    EXPECT_THAT(prompt.Texts().join('|').toStdString(), HasSubstr("Soubor je pro souborový systém příliš velký"));
}

TEST_F(NetworkTools, APostsAnswerLongerThanAScriptsTextMayHoldIsRefusedBeforeItIsTakenIn)
{
    // 300 MB, from a thread of its own as fast as the client takes it.
    const FloodServer server(300);
    // Two slashes begin a comment of the script language, so the address is put together.
    ScriptFixture::Run("stream: STRING = Cat('http:/', '" + server.Address().mid(6) + "')");
    EXPECT_EQ(ScriptFixture::Run(kPost), "");
    // The server's thread counts on its own, so its figures are read only after it has ended.
    ASSERT_TRUE(server.WaitUntilEnded());
    EXPECT_TRUE(server.Gone()) << "the whole answer was taken";
    // The limit, the read-ahead and what the system may buffer on the loopback (32 MB at most here).
    EXPECT_LT(server.Sent(), qint64(64 + 40) << 20) << "the answer was taken in far past its limit";
    EXPECT_THAT(prompt.Texts().join('|').toStdString(),
                HasSubstr("Odpověď služby " + server.Address().toStdString() + " je delší než 64 MB"));
}

TEST_F(NetworkTools, AnAnswerPastItsSizeOrTimeIsEndedAndSaid)
{
    // Both limits are set low so that the cases reach them fast: 1 MB of content, or 1 second for
    // the whole answer.
    const ScopedValue megabyte(ScriptDownloadMB, 1);
    const ScopedValue second(ScriptRequestSeconds, 1);
    const QString path = folder.Write("a.txt", "old");
    struct Case {
        const char* what;
        QByteArray piece;
        int everyMs;
        int pieces;
        QByteArray head;
        const char* told;
        /// A post's answer has a limit of its own.
        bool posted;
    };
    const QByteArray ok = "HTTP/1.1 200 OK\r\n";
    for (const Case& limit : {
             // The cases keep the two limits apart. A second piece of 1 MiB passes the size. A
             // length of 5000000 is refused as announced, since a byte every 20 ms brings only
             // some 50 in the second allowed. The same trickle without a length runs out of time
             // though it is never silent for long. In the last case the head lacks its blank line,
             // so the pieces are ever more headers and no body begins.
             Case{"a body without end", QByteArray(1 << 20, 'x'), 0, 500, ok + "\r\n", "/s je delší než 1 MB", false},
             Case{"a body announced too long", "x", 20, 500, ok + "Content-Length: 5000000\r\n\r\n",
                  "/s je delší než 1 MB", false},
             Case{"a byte now and then", "x", 20, 500, ok + "\r\n", "/s neposlala celou odpověď do 1 s", true},
             Case{"headers without end", "X-More: " + QByteArray(1000, 'x') + "\r\n", 0, 1'000'000, ok,
                  "/s neposlala celou odpověď do 1 s", true},
         }) {
        for (const QString& script : {QString("WGet(stream, '@/a.txt')"), QString(kPost)}) {
            const bool posts = !script.startsWith("WGet");
            // The size cases would not end a post at 1 MB, so they run for the download alone.
            if (posts && !limit.posted)
                continue;
            SCOPED_TRACE(script.toStdString() + " with " + limit.what);
            const qsizetype told = prompt.Texts().size();
            // A new server each time sets the variable "stream" anew, so the script below reaches
            // this one and not that of the case before.
            Stream stream(*this, limit.piece, limit.everyMs, limit.pieces, limit.head);
            const QString result = ScriptFixture::Run(QString(script).replace(u'@', folder.Path()));
            EXPECT_TRUE(stream.ClientGone()) << "the connection stays open after the limit";
            EXPECT_TRUE(stream.StillSending()) << "the whole answer was taken";
            EXPECT_EQ(result, posts ? "" : "0");
            EXPECT_THAT(prompt.Texts().mid(told).join('|').toStdString(),
                        HasSubstr("http://127.0.0.1:" + std::to_string(stream.Port()) + limit.told));
        }
    }
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files), QStringList{"a.txt"});
}

} // namespace
} // namespace kib::test
