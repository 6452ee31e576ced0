#include "panel/window/version_check.h"
#include "panel/window/version_panel.h"
#include "platform/core/error.h"
#include "platform/core/file_version.h"
#include "platform/core/scripted_prompt.h"
#include "tests/support/flood_server.h"
#include "tests/support/test_support.h"
#include "tests/support/window_support.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace kib::test {
namespace {

using testing::Contains;

/// A version service on loopback that gives one fixed reply; a dripping one then sends a blank every tenth
/// of a second for half a minute before it ends the reply.
class VersionService {
public:
    VersionService(const QByteArray& status, const QByteArray& body, bool drips = false)
    {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [=, this] {
            QTcpSocket* socket = server_.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, [=, this] {
                request += socket->readAll();
                if (!request.endsWith("\r\n\r\n"))
                    return;
                socket->write("HTTP/1.0 " + status + "\r\n\r\n" + body);
                if (drips)
                    Drip(socket);
                else
                    socket->disconnectFromHost();
            });
        });
    }

    PanelSettings Settings() const
    {
        return {QString("http://127.0.0.1:%1").arg(server_.serverPort()), "les & pole"};
    }

    QByteArray request;

private:
    void Drip(QTcpSocket* socket)
    {
        auto* drip = new QTimer(socket);
        QObject::connect(drip, &QTimer::timeout, socket, [socket, drip, sent = 0]() mutable {
            if (++sent == 300)
                socket->disconnectFromHost();
            else if (socket->state() == QAbstractSocket::ConnectedState)
                socket->write(" ");
            else
                drip->stop();
        });
        drip->start(100);
    }

    QTcpServer server_;
};

TEST(FileVersion, ReadsTheDataOfOurPrograms)
{
    const TFileVersion version(ProgramPath("ZARNOPanel"));
    EXPECT_EQ(version.Error(), "");
    EXPECT_EQ(version.FileDescription(), "Informační panel verze");
    EXPECT_EQ(version.Language(), "čeština");
    EXPECT_EQ(TFileVersion(ProgramPath("libPlatformCore.so")).Error(), "InfoSize=0");
}

TEST(FileVersion, TellsEmptyItemsFromMissingOnesAndDamage)
{
    const TempFolder folder;
    const QByteArray mark = "junk@(#)KIB version data\nLanguage=cs\nCompanyName=\n";
    TFileVersion version(folder.Write("good", mark + "FileVersion=1.2.3.4\n" + '\0'));
    EXPECT_EQ(std::tuple(version.MajorVersion(), version.MinorVersion(), version.Release(), version.Build()),
              std::tuple(1, 2, 3, 4));
    EXPECT_EQ(version.CompanyName(), "No CompanyName");
    EXPECT_EQ(version.ProductName(), "");

    version.SetFileName(folder.Write("short", mark + "FileVersion=1.2\n" + '\0'));
    EXPECT_EQ(version.Error(), "Bad size of FixedInfo");
    EXPECT_EQ(version.MajorVersion(), 0);
    EXPECT_EQ(version.CompanyName(), "");
}

TEST(VersionPanel, ShowsTheFileAndWhatTheServiceSays)
{
    const QString failed = "Kontrola nové verze se nezdařila.";
    // What the panel tells, and why a check failed.
    const std::tuple<QByteArray, QByteArray, QString, QString> cases[] = {
        {"200 OK", "&lt;valid&gt;1&lt;/valid&gt;<new>1</new><newversion>9.&#49;</newversion>",
         "Je k dispozici aktualizace : 9.1", ""},
        {"200 OK", "<valid>1</valid><newversion>9.1</newversion>", "Aplikace je aktuální.......", ""},
        {"200 OK", "</valid><valid>1", failed, "Služba verzí dotaz nepřijala."},
        {"200 OK", "Vítejte na naší stránce!", failed, "Odpověď služby verzí není odpovědí na dotaz po verzi."},
        {"500 Down", "<valid>1</valid>", failed, "Služba verzí odpověděla chybou 500 Down."},
        {"404 Not Found", "", failed, "Služba verzí odpověděla chybou 404 Not Found."},
        {"200 OK", "<valid>1</valid><new>1</new><newversion>" + QByteArray(70'000, '9') + "</newversion>",
         failed, "Odpověď služby verzí je příliš dlouhá."},
        // A packed reply that the network will not unpack.
        {"200 OK\r\nContent-Encoding: gzip", "<valid>1</valid><new>1</new>", failed,
         "Odpověď služby verzí se nedá rozbalit: je poškozená, nebo by rozbalená byla mnohonásobně větší."}};
    const ScriptedPrompt prompt;
    for (const auto& [status, body, expected, why] : cases) {
        const VersionService service(status, body);
        VersionPanel panel({ProgramPath("ZARNOPanel")}, service.Settings());
        panel.CheckVersion();
        const QStringList told = LabelTexts(panel);
        EXPECT_THAT(told, testing::AllOf(Contains(expected), Contains("Informační panel verze")));
        if (why.isEmpty())
            EXPECT_FALSE(told.join('|').contains("Služb")) << told.join('|').toStdString();
        else
            EXPECT_THAT(told, Contains(why)) << told.join('|').toStdString();
        EXPECT_THAT(service.request.toStdString(),
                    testing::ContainsRegex(R"(^GET /versiontest.php\?app=ZARNOPanel&v1=[0-9]+&v2=[0-9]+&v3=)"
                                           R"([0-9]+&v4=0&modul=les%20%26%20pole&time=[0-9,]+ )"));
        EXPECT_TRUE(panel.WillCloseItself());
    }
    EXPECT_EQ(prompt.Texts(),
              QStringList("Je k dispozici aktualizace 9.1, chcete otevřít stránku s detaily?"));

    // A server where nothing listens.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const quint16 port = closed.serverPort();
    closed.close();
    VersionPanel panel({ProgramPath("ZARNOPanel")}, {QString("http://127.0.0.1:%1").arg(port)});
    panel.CheckVersion();
    EXPECT_THAT(LabelTexts(panel), testing::AllOf(Contains(failed),
                                                  Contains("Server služby verzí 127.0.0.1 nepřijímá spojení.")));
}

TEST(VersionPanel, GivesUpOnAServiceThatNeverFinishesItsReply)
{
    const VersionService service("200 OK", "<valid>1</valid><new>0</new>", true);
    VersionPanel panel({ProgramPath("ZARNOPanel")}, service.Settings());
    QElapsedTimer clock;
    clock.start();
    panel.CheckVersion();
    EXPECT_THAT(LabelTexts(panel),
                testing::AllOf(Contains("Kontrola nové verze se nezdařila."), Contains("Služba verzí neodpověděla včas.")));
    EXPECT_LT(clock.elapsed(), 20'000);
    EXPECT_TRUE(panel.WillCloseItself());
}

TEST(VersionPanel, RefusesAReplyThatFloodsBeforeTakingItIn)
{
    // 200 MB, from a thread of its own as fast as the panel takes it.
    const FloodServer service(200);
    try {
        CheckNewVersion(ProgramPath("ZARNOPanel"), {service.Address("")});
        ADD_FAILURE() << "a reply that floods is taken";
    } catch (const Error& error) {
        EXPECT_EQ(error.Text(), "Odpověď služby verzí je příliš dlouhá.");
    }
    ASSERT_TRUE(service.WaitUntilEnded());
    // What the system may buffer on the loopback (32 MB at most here) and a little.
    EXPECT_LT(service.Sent(), 40 << 20) << "the panel took in the reply before it refused it";
}

TEST(VersionPanel, StaysOpenWithASecondArgument)
{
    VersionPanel panel({ProgramPath("ZARNOPanel"), "1"}, {});
    panel.CheckVersion();
    EXPECT_THAT(LabelTexts(panel), Contains("Kontrola nové verze není nastavena."));
    EXPECT_FALSE(panel.WillCloseItself());
}

TEST(VersionPanel, OpensOnlyWebAddresses)
{
    EXPECT_TRUE(IsWebAddress(QUrl("HTTPS://example.org/x")));
    for (const char* address : {"file:///bin/sh", "/bin/sh", "smb://host/x.exe", ""})
        EXPECT_FALSE(IsWebAddress(QUrl(address))) << address;
}

} // namespace
} // namespace kib::test
