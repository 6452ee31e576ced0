/*
 * Tests how projects, layers and databases travel between the program and a field device, from
 * record queues and zip archives to whole sessions over a local HTTPS relay. In the `Relay`
 * fixture TestRelay takes the requests, FieldApp answers them as the device's side from queues
 * that the test fills, and the form is moved on by direct calls of its click and timer methods. A
 * test therefore queues the replies and the prompt's answers first and then makes the call that
 * uses them. Other tests work on packages, tethering or the relay client alone.
 */
#include "app/capture/register.h"
#include "app/capture/transfer/loopback_tethering.h"
#include "app/capture/transfer/relay_client.h"
#include "app/capture/transfer/solvika_transfer_form.h"
#include "app/capture/transfer/transfer_packages.h"
#include "kernel/model_file/loader.h"
#include "kernel/model_file/saver.h"
#include "platform/core/error.h"
#include "platform/core/ini_file.h"
#include "platform/core/paths.h"
#include "platform/core/scripted_prompt.h"
#include "test_relay.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QProcess>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <random>

#include <csignal>
#include <sys/resource.h>

namespace kib::test {
namespace {

// Sorted, so that the order inside the archive does not matter. For an archive without entries
// unzip prints "Empty zipfile." on the same output, and that line comes back as if it were a name.
QStringList ZipEntries(const QString& archive)
{
    QProcess unzip;
    unzip.start("unzip", {"-Z1", archive});
    unzip.waitForFinished();
    QStringList entries = QString::fromUtf8(unzip.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    entries.sort();
    return entries;
}

// Works on a copy of the fields; a `status` among them would be replaced by "ok".
QByteArray JsonOk(const QJsonObject& fields)
{
    QJsonObject reply = fields;
    reply.insert("status", "ok");
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

/// The archives of a project take its name as it stands, whatever marks it holds.
TEST(ProjectArchives, AreNamedForTheProject)
{
    const TempFolder folder;
    // With the project itself that makes 202 files, two more than one archive takes, so the second
    // one holds 2.
    for (int i = 0; i < 201; ++i)
        folder.Write(QString("projekt/data/%1.txt").arg(i), "x");
    // If the name went through QString::arg() before the archive's number, the "%1" and "%2" in it
    // would be replaced.
    const QString project = folder.Write("projekt/Revír 100%1 %2.zpx", "p");
    EXPECT_EQ(PackProjectArchives(project, folder.Path()),
              QStringList({folder.Path("Revír 100%1 %2_1.zip"), folder.Path("Revír 100%1 %2_2.zip")}));
    EXPECT_EQ(ZipEntries(folder.Path("Revír 100%1 %2_2.zip")).size(), 2);
}

TEST(TransferRecords, ChunksQueueAndModelFile)
{
    RegisterCapture();
    TempFolder folder;
    Owned<TTransferElement> transfer = New<TTransferElement>();
    transfer->Fchunk_count = 2;
    EXPECT_FALSE(transfer->GetLastCHunk());
    // Asked twice, the transfer has to give the same queue and not make a second one.
    EXPECT_EQ(transfer->GetinstallQ(), transfer->GetinstallQ());

    // Each chunk passes through the download slot into the install queue, and the slot has to be
    // empty after the move. Of 2 chunks, index 1 is not the last and index 2 is.
    for (int index : {1, 2}) {
        auto chunk = New<TTransferChunkElement>();
        chunk->FChunk_index = index;
        chunk->FFile_Name = QString("part%1.zip").arg(index);
        transfer->SetChunk_Download(chunk);
        EXPECT_EQ(transfer->GetLastCHunk(), index == 2);
        transfer->MoveDownloadToInstall();
        EXPECT_EQ(transfer->GetChunk_Download(), nullptr);
    }
    // The queue gives the chunk that came first, though chunk 2 was added after it.
    EXPECT_EQ(transfer->GetChunk_install()->FChunk_index, 1);
    // With the download slot empty there is no last chunk, even though chunk 2 has been through
    // it.
    EXPECT_FALSE(transfer->GetLastCHunk());

    const QString file = folder.Path("transfer.zrn");
    SaveModel(*transfer, file);
    Owned<TTransferElement> loaded = OwnedAs<TTransferElement>(LoadModel(file));
    ASSERT_TRUE(loaded);
    // After loading, the property and the getter have to lead to the one queue read from the file;
    // a second queue made on demand would raise Count() to 2.
    EXPECT_EQ(loaded->GetPropertyByName("installQ").ToObject(), static_cast<Object*>(loaded->GetinstallQ()));
    EXPECT_EQ(loaded->GetinstallQ()->Count(), 2);
    EXPECT_EQ(loaded->Count(), 1) << "one install queue";
}

TEST(TransferPackages, SplittingAndArchives)
{
    // Groups of no files could not hold anything, so a size of 0 throws.
    EXPECT_THROW(SplitFilesToChunks({"a"}, 0), Error);
    // No files give no group, 200 fill one group without an empty one behind it, and 401 give 200,
    // 200 and 1.
    for (const auto& [files, sizes] : std::vector<std::pair<int, std::vector<int>>>{
             {0, {}}, {200, {200}}, {401, {200, 200, 1}}}) {
        QStringList list;
        for (int i = 0; i < files; ++i)
            list.append(QString::number(i));
        std::vector<int> got;
        for (const QStringList& group : SplitFilesToChunks(list, 200))
            got.push_back(static_cast<int>(group.size()));
        EXPECT_EQ(got, sizes) << files;
    }

    TempFolder folder;
    const QString target = folder.Path("out");
    QDir().mkpath(target);
    // A PIL project naming its files: one beside it, one outside it, one missing.
    folder.Write("pil/outside.s3db", "x");
    folder.Write("pil/proj/model.zrn", "m");
    // `g_zrn` leads out of the project's folder and `db` to a file that does not exist, so of the
    // three only model.zrn gets into the archive.
    folder.Write("pil/proj/p.zrmt", "[pil]\nm_zrn=model.zrn\ng_zrn=../outside.s3db\ndb=missing.s3db\n");
    QStringList memo;
    const auto note = [&memo](const QString& line) { memo.append(line); };
    EXPECT_EQ(ZipEntries(BuildPilPackage(folder.Path("pil/proj/p.zrmt"), target, note)),
              (QStringList{"model.zrn", "pil.zrmt"}));
    // The package holds the project file under a fixed name, and `origfile` keeps the name it had.
    EXPECT_EQ(IniFile(target + "/_PIL/pil.zrmt").ReadString("info", "origfile"), "p.zrmt");
    EXPECT_TRUE(memo.contains(" - p.zrmt -> pil.zrmt"));

    folder.Write("voq/Body.S3DB", "db");
    memo.clear();
    // The capitals of the database's name must survive both in the archive and in the description.
    EXPECT_EQ(ZipEntries(BuildVoqPackage(folder.Path("voq/Body.S3DB"), target, note)),
              (QStringList{"Body.S3DB", "voq.zrmt"}));
    EXPECT_EQ(IniFile(target + "/_VOQ/voq.zrmt").ReadString("voq", "db"), "Body.S3DB");
    // Without code lists the package is still built, and only the memo tells that they are absent.
    EXPECT_TRUE(memo.contains(" ! ciselniky nenalezeny !"));
}

TEST(TransferPackages, AnEmptyArchiveThatTheDiskCannotTakeIsRefused)
{
    // A package of a file that is no database holds nothing: its archive, 22 bytes, reaches the disk only as its
    // file closes.
    TempFolder folder;
    const QString archive = folder.Path("voq.zip");
    {
        // The block ends the shortage before the checks, so the second ZipFiles() has room again.
        const FullDisk full;
        EXPECT_THROW(ZipFiles(folder.Path(), {}, archive), FileError);
    }
    EXPECT_FALSE(QFile::exists(archive));
    ZipFiles(folder.Path(), {}, archive);
    EXPECT_EQ(ZipEntries(archive), QStringList{"Empty zipfile."});
    // An archive without entries consists of the zip end record alone, which takes 22 bytes.
    EXPECT_EQ(ReadBytes(archive).size(), 22);
}

TEST(TransferPackages, APackageThatTheDiskCannotTakeIsRefusedAndLeavesNothingTorn)
{
    // Random bytes do not shrink by deflate: the archive cannot fit in what the disk has left.
    TempFolder folder;
    // The fixed seed gives the same bytes on each run.
    std::mt19937 random(7);
    QByteArray noise(64 * 1024, '\0');
    for (char& byte : noise)
        byte = static_cast<char>(random());
    folder.Write("_PIL/pil.s3db", noise);
    const QString archive = folder.Path("pil.zip");
    {
        // There is room for 4096 bytes against 64 KiB of noise, so the writing can begin and
        // breaks off on the way. What was written by then has to go.
        const FullDisk full(4096);
        EXPECT_THROW(ZipFiles(folder.Path("_PIL"), {"pil.s3db"}, archive), FileError);
    }
    EXPECT_FALSE(QFile::exists(archive));
    // Hidden files are listed too, so a temporary file left beside the archive would show.
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    ZipFiles(folder.Path("_PIL"), {"pil.s3db"}, archive);
    EXPECT_EQ(ZipEntries(archive), QStringList{"pil.s3db"});
}

TEST(TransferPackages, AFileThatAPilProjectNamesIsTakenByItsWholeName)
{
    TempFolder folder;
    const QString target = folder.Path("out");
    QDir().mkpath(target);
    // Blanks that begin or end a name belong to it; the files of the trimmed names are others.
    folder.Write("pil/ model.zrn", "the named model");
    folder.Write("pil/model.zrn", "another model");
    folder.Write("pil/geo.zrn ", "the named geometry");
    // The quotes keep the blanks of the values. The name in `db` is nothing but a blank and adds
    // no entry.
    folder.Write("pil/p.zrmt", "[pil]\nm_zrn=\" model.zrn\"\ng_zrn=\"geo.zrn \"\ndb=\" \"\n");
    EXPECT_EQ(ZipEntries(BuildPilPackage(folder.Path("pil/p.zrmt"), target, [](const QString&) {})),
              (QStringList{" model.zrn", "geo.zrn ", "pil.zrmt"}));
    // The contents tell the two files apart: a trimmed name would have brought "another model".
    EXPECT_EQ(ReadBytes(folder.Path("out/_PIL/ model.zrn")), "the named model");
}

/// The package's copy of the project is its pil.zrmt; a file of the project of that name would replace it.
TEST(TransferPackages, APilProjectThatNamesAFileAsThePackageCopyIsRefused)
{
    TempFolder folder;
    const QString target = folder.Path("out");
    QDir().mkpath(target);
    // The second spelling differs only in case and is refused as well, because on a file system
    // that ignores case both names are one file.
    for (const QString name : {"pil.zrmt", "PIL.Zrmt"}) {
        folder.Write("pil/" + name, "[pil]\nm_zrn=model.zrn\n");
        folder.Write("pil/model.zrn", "m");
        folder.Write("pil/p.zrmt", ("[pil]\nm_zrn=model.zrn\ng_zrn=" + name + "\n").toUtf8());
        try {
            BuildPilPackage(folder.Path("pil/p.zrmt"), target, [](const QString&) {});
            // Reached only when nothing was thrown; it marks the failure and lets the loop go on.
            ADD_FAILURE() << name.toStdString() << " is packed";
        } catch (const FileError& error) {
            EXPECT_EQ(error.Text(), "Projekt PIL p.zrmt uvádí v oddílu [pil] (g_zrn) soubor " + name +
                                        ", který se jmenuje jako popis balíku; balík nelze sestavit. "
                                        "Přejmenujte ten soubor.");
        }
        // The description is still the project's own copy: had the named file replaced it,
        // `origfile` would not be there.
        EXPECT_EQ(IniFile(target + "/_PIL/pil.zrmt").ReadString("info", "origfile"), "p.zrmt")
            << name.toStdString();
        // Takes the first spelling away, so that the second one is tried alone.
        QFile::remove(folder.Path("pil/" + name));
    }
}

/// The code lists travel beside a VOQ database as ciselniky.s3db; a database of that name would be replaced by them.
TEST(TransferPackages, AVoqDatabaseNamedAsTheCodeListsIsRefused)
{
    TempFolder folder;
    SetProgramFolder(folder.Path("program"));
    // Runs however the scope is left, so later tests do not inherit a program folder that has been
    // deleted by then.
    const auto restore = qScopeGuard([] { SetProgramFolder({}); });
    folder.Write("program/CiselLite/ciselniky.s3db", "code lists");
    const QString target = folder.Path("out");
    QDir().mkpath(target);
    folder.Write("voq/body.s3db", "points");
    // A name that clashes with nothing takes the code lists along. That shows they are found, so
    // the refusal below is due to the name.
    EXPECT_EQ(ZipEntries(BuildVoqPackage(folder.Path("voq/body.s3db"), target, [](const QString&) {})),
              (QStringList{"body.s3db", "ciselniky.s3db", "voq.zrmt"}));
    EXPECT_EQ(ReadBytes(target + "/_VOQ/ciselniky.s3db"), "code lists");

    // Differs from ciselniky.s3db only in the case of its letters, which must not get it through.
    folder.Write("voq/Ciselniky.S3DB", "points");
    try {
        BuildVoqPackage(folder.Path("voq/Ciselniky.S3DB"), target, [](const QString&) {});
        ADD_FAILURE() << "the database named as the code lists is packed";
    } catch (const FileError& error) {
        EXPECT_EQ(error.Text(), "Databáze VOQ Ciselniky.S3DB se jmenuje jako číselníky, které balík nese; balík "
                                "nelze sestavit. Přejmenujte ji.");
    }
}

TEST(Tethering, PairsByChallengeAndSends)
{
    LoopbackTethering deskLink("desk", TTetheringSpravce::kManagerText, "KIB");
    LoopbackTethering fieldLink("field", TTetheringSpravce::kManagerText, "Solvika");
    auto* desk = &deskLink;
    LoopbackTethering::Link(deskLink, fieldLink);
    // The channels own their transports; these two live on the stack of the test, so hand out wrappers.
    struct Borrowed : TetheringTransport {
        // Passes the channel's calls down to the link and the link's events up to the channel.
        // Each round builds new wrappers, and these put their own callbacks in the place of those
        // that point to the former, destroyed ones.
        explicit Borrowed(LoopbackTethering& link) : link(link)
        {
            // The handler is looked up when the event comes, so the channel can set it after this
            // object is built.
            link.onManagersDiscovered = [this](const auto& m) { onManagersDiscovered(m); };
            link.onProfilesDiscovered = [this] { onProfilesDiscovered(); };
            link.onChallenge = [this](const QByteArray& c) { return onChallenge(c); };
            link.onRemoteShutdown = [this](const QString& id) { onRemoteShutdown(id); };
        }
        void SetEnabled(bool on) override { link.SetEnabled(on); }
        void SetAdapter(const QString& a) override { link.SetAdapter(a); }
        void DiscoverManagers() override { link.DiscoverManagers(); }
        QList<Manager> PairedManagers() const override { return link.PairedManagers(); }
        void Unpair(const QString& id) override { link.Unpair(id); }
        bool Pair(const QString& id) override { return link.Pair(id); }
        QList<Profile> RemoteProfiles() const override { return link.RemoteProfiles(); }
        bool Connect(const Profile& p) override { return link.Connect(p); }
        bool SendString(const Profile& p, const QString& d, const QString& t) override { return link.SendString(p, d, t); }
        bool SendStream(const Profile& p, const QString& d, QIODevice& s) override { return link.SendStream(p, d, s); }
        LoopbackTethering& link;
    };
    // One round with the same password on both sides and one with different ones; only the first
    // may pair, learn the partner's profile and send.
    for (const auto& [fieldPassword, pairs] : {std::pair{"heslo-123", true}, std::pair{"jine", false}}) {
        deskLink.wire.clear();
        TTetheringSpravce field("Solvika", fieldPassword, std::make_unique<Borrowed>(fieldLink));
        TTetheringSpravce channel("KIB", "heslo-123", std::make_unique<Borrowed>(*desk));
        int discovered = 0;
        channel.OnDiscoveryEnd = [&] { ++discovered; };
        channel.NajdiZarizeni();
        EXPECT_EQ(discovered, pairs ? 1 : 0);
        EXPECT_EQ(channel.GetVzdalenyProfil(), pairs ? "Solvika" : "");
        // The link records what goes over it. The challenge has to prove the password without the
        // password itself being sent.
        for (const QByteArray& bytes : deskLink.wire)
            EXPECT_FALSE(bytes.contains("heslo"));
        EXPECT_EQ(channel.PosliText("msg", "ahoj", "Solvika"), pairs);
        if (!pairs)
            continue;
        EXPECT_EQ(fieldLink.received.value(0).data, "ahoj");
        ScriptedPrompt prompt;
        // The message about the missing file goes to the prompt, so a scripted one takes it for
        // this call.
        const auto installed = InstallPrompt(&prompt);
        EXPECT_FALSE(channel.PosliSoubor("f", "/nonexistent/x.zip", "Solvika"));
        EXPECT_TRUE(prompt.Texts().value(0).startsWith("Chybí soubor k poslání: "));
        InstallPrompt(installed);

        // The partner goes away: no profile is left, and reading them does not fail.
        QString gone;
        channel.OnRemoteManagerShutdown = [&](TTetheringSpravce&, const QString& id) { gone = id; };
        fieldLink.ShutDown();
        EXPECT_EQ(gone, "field");
        EXPECT_EQ(channel.GetVzdalenyProfil(), "");
        EXPECT_FALSE(channel.PosliText("msg", "po", "Solvika"));
        // The next round uses the same link, which was shut down above.
        fieldLink.SetEnabled(true);
    }
}

/// The field application's side of the relay, played by the test.
struct FieldApp {
    // Topic and text pairs for the form. Each `gettext` takes one from the front; with none left
    // it is told to wait.
    std::deque<std::pair<QString, QString>> texts;
    // What the form sent by `sendtext`, as topic and text, oldest first.
    QList<std::pair<QString, QString>> sent;
    QJsonObject transfer;
    std::deque<QJsonObject> chunks;
    // Contents by file name; a name that is not in here is answered with 404.
    QHash<QString, QByteArray> chunkFiles;
    // The action that is answered with an error while the others go on as usual.
    QString failing;

    // Answers by the name of the action. What is not listed, such as the uploads, gets a plain ok,
    // so a test looks into the relay's `requests` to see them.
    RelayReply operator()(const RelayRequest& request)
    {
        const QString action = request.action();
        if (action == failing)
            return TestRelay::Json(R"({"status":"error","msg":"nelze"})");
        // Only the PIN from Settings() brings a token; with another one the form is kept waiting.
        if (action == "handshake")
            return request.fields.value("pin") == "538" ? TestRelay::Json(JsonOk({{"token", "T-1"}}))
                                                         : TestRelay::Json(R"({"status":"waiting"})");
        if (action == "connect")
            return TestRelay::Json(JsonOk({{"name", "Mobil A"}}));
        if (action == "sendtext") {
            sent.append({request.fields.value("topic"), request.fields.value("text")});
            return TestRelay::Ok();
        }
        if (action == "gettext") {
            if (texts.empty())
                return TestRelay::Json(R"({"status":"waiting"})");
            const auto [topic, text] = texts.front();
            texts.pop_front();
            return TestRelay::Json(JsonOk({{"topic", topic}, {"text", text}}));
        }
        // std::exchange hands the transfer out and leaves an empty object behind, so a transfer is
        // offered once and a later call is told to wait.
        if (action == "download_start")
            return transfer.isEmpty() ? TestRelay::Json(R"({"status":"waiting"})")
                                      : TestRelay::Json(JsonOk(std::exchange(transfer, {})));
        if (action == "download_query") {
            if (chunks.empty())
                return TestRelay::Json(R"({"status":"waiting"})");
            const QJsonObject chunk = chunks.front();
            chunks.pop_front();
            return TestRelay::Json(JsonOk(chunk));
        }
        if (action == "download") {
            const QString name = request.fields.value("file_name");
            return chunkFiles.contains(name) ? RelayReply{200, chunkFiles.value(name)} : RelayReply{404, "no"};
        }
        return TestRelay::Ok();
    }
};

struct Relay : testing::Test {
    Relay()
    {
        RegisterCapture();
        // Moves the form's work folder below the test's own, so that TransferFolderPath() can find
        // it and it goes with the test.
        qputenv("TMPDIR", QFile::encodeName(folder.Path("tmp")));
        QDir().mkpath(folder.Path("tmp"));
        // Refers to `app` and does not copy it, so what a test queues later is seen by the next
        // request.
        relay.handle = [this](const RelayRequest& request) { return app(request); };
        previous = InstallPrompt(&prompt);
    }
    ~Relay() override
    {
        // The scripted prompt is a member and about to go, so the former one has to be put back
        // here.
        InstallPrompt(previous);
        qunsetenv("TMPDIR");
    }

    RelaySettings Settings() const { return {relay.Host(), 5, certificates.caFile, "538"}; }
    QString MemoText() const { return form->Memo->toPlainText(); }
    QString TransferFolderPath() const { return folder.Path("tmp") + QString("/kib-%1/_KIB").arg(getuid()); }

    /// Handshake, join and the version.
    void Connect()
    {
        // The order is fixed: the click does the handshake and leaves Status at 2, the first timer
        // call joins and sets Connected, and the second one takes the version, which is queued
        // just before it. A failed ASSERT here ends this helper but not the test that called it.
        form->b_ConnectClick();
        ASSERT_EQ(form->Status, 2) << MemoText().toStdString();
        form->TimerTimer();
        ASSERT_TRUE(form->Connected);
        app.texts.push_back({"@VERSION", "21"});
        form->TimerTimer();
    }

    /// Connected, the layer "Cesty" of the project "Revir" asked for.
    void AskForTheLayerCesty()
    {
        // Each list is queued before the timer call that fetches it, and a selection goes to the
        // list shown last: first the projects, then the layers. The blank in "Porosty Cesty" parts
        // two layers. Choosing one sends the request for it.
        Connect();
        form->b_downloadClick();
        app.texts.push_back({"@LISTPROJECT", "Revir"});
        form->TimerTimer();
        form->ListViewSelectItem("Revir");
        app.texts.push_back({"@LISTLAYERS", "Porosty Cesty"});
        form->TimerTimer();
        form->ListViewSelectItem("Cesty");
    }

    // The order of these members matters: the folder takes the certificates, the relay loads them,
    // and the form's settings name the relay and the authority's file. The form comes last and is
    // therefore destroyed before what it talks to.
    TempFolder folder;
    TestCertificates certificates{folder.Path()};
    TestRelay relay{certificates};
    FieldApp app;
    ScriptedPrompt prompt;
    Prompt* previous = nullptr;
    std::unique_ptr<TSolvikaTransfer_Form> form = std::make_unique<TSolvikaTransfer_Form>(Settings());
};

TEST_F(Relay, SessionAndProjectInstall)
{
    Connect();
    EXPECT_TRUE(MemoText().contains("Mobil A ... připojen"));
    EXPECT_EQ(app.sent.value(0), std::pair(QString("@GET"), QString("@VERSION")));
    EXPECT_EQ(form->l_mversion->text(), "Verze mobilního protokolu: 21");
    EXPECT_EQ(form->MVersion, 21);
    // `order` holds the fields as they were sent, which the hash of the fields cannot tell.
    EXPECT_EQ(relay.requests[0].order, (QStringList{"action", "pin", "role", "name"}));
    EXPECT_EQ(relay.requests[0].fields.value("name"), "ZARNO KIB");
    EXPECT_EQ(relay.requests[0].fields.value("role"), "windows");

    // Unknown topics, project lists and an empty text.
    app.texts.push_back({"", ""});
    form->TimerTimer();
    EXPECT_TRUE(MemoText().endsWith(" : "));
    // The quotes keep the blank inside "Horní les", so the list has three items and not four.
    app.texts.push_back({"@LISTPROJECT", R"(Lesy,"Horní les",Dolni)"});
    form->TimerTimer();
    EXPECT_EQ(form->SubStatus, 1);
    EXPECT_EQ(form->ListView->count(), 3);
    EXPECT_EQ(form->ListView->item(1)->text(), "Horní les");

    // 201 files: two archives, then upload_end.
    for (int i = 0; i < 200; ++i)
        folder.Write(QString("projekt/data/%1.txt").arg(i), "x");
    const QString project = folder.Write("projekt/Revir.zpx", "p");
    prompt.QueueText(project);
    // Drops the requests of the connecting, so that what follows belongs to this one click.
    relay.requests.clear();
    form->b_ProjectClick();
    // Each entry is the action, a colon, the chunk's index and its file name. The start and the
    // end have neither index nor file, so nothing follows their colon.
    QStringList uploads;
    for (const RelayRequest& request : relay.requests)
        if (request.action().startsWith("upload"))
            uploads.append(request.action() + ":" + request.fields.value("chunkindex") + request.fileName);
    EXPECT_EQ(uploads, (QStringList{"upload_start:", "upload:1Revir_1.zip", "upload:2Revir_2.zip", "upload_end:"}));
    // The assertion above has shown that there is such a request, so the result of the search can
    // be dereferenced.
    const RelayRequest& start = *std::ranges::find(relay.requests, QString("upload_start"), &RelayRequest::action);
    EXPECT_EQ(start.fields.value("chunkcount"), "2");
    EXPECT_EQ(start.fields.value("filename"), "Revir");
    EXPECT_TRUE(start.fields.value("transferid").startsWith("PROJECT_{"));
    EXPECT_EQ(start.order, (QStringList{"action", "token", "dir", "transferid", "title", "filename", "chunkcount",
                                        "totalsize"}));
    // The 200 data files and the project make 201: one full archive and one with the single file
    // left over.
    EXPECT_EQ(ZipEntries(TransferFolderPath() + "/Revir_1.zip").size(), 200);
    EXPECT_EQ(ZipEntries(TransferFolderPath() + "/Revir_2.zip").size(), 1);
    EXPECT_TRUE(MemoText().endsWith(" - OK, počkejte na konec instalace v Solvice"));
    EXPECT_EQ(QFileInfo(TransferFolderPath()).dir().path().section('/', -1), QString("kib-%1").arg(getuid()));
    // The mask covers the group's and the others' bits in Qt's permission flags, so only the owner
    // may get into the folder.
    EXPECT_EQ(QFile::permissions(QFileInfo(TransferFolderPath()).path()) & 0x0077, 0);

    // "@END" under the topic "@PROJECT" tells that the installation is over, and the form goes
    // back to Status 0.
    app.texts.push_back({"@PROJECT", "@END"});
    form->TimerTimer();
    EXPECT_EQ(form->Status, 0);
}

TEST_F(Relay, NotebookUploads)
{
    Connect();
    const QString database = folder.Write("voq/Body.s3db", "db");
    const QString pil = folder.Write("pil/p.zrmt", "[pil]\nm_zrn=m.zrn\n");
    folder.Write("pil/m.zrn", "m");
    // Both kinds of upload take the same steps, so each row holds the click method to call, the
    // file to choose and the entries expected in the archive.
    for (const auto& [start, file, expected] :
         {std::tuple{&TSolvikaTransfer_Form::b_VOQ_uploadClick, database, QStringList{"Body.s3db", "voq.zrmt"}},
          std::tuple{&TSolvikaTransfer_Form::b_PIL_UploadClick, pil, QStringList{"m.zrn", "pil.zrmt"}}}) {
        relay.requests.clear();
        (form.get()->*start)();
        app.texts.push_back({"@LISTPROJECT", "Revir"});
        form->TimerTimer();
        // Choosing the project is what asks for the file, so the answer has to be queued before
        // the selection.
        prompt.QueueText(file);
        form->ListViewSelectItem("Revir");
        const QStringList actions = relay.Actions();
        // In contrast to the archives of a project, this single one is not followed by
        // `upload_end`.
        EXPECT_FALSE(actions.contains("upload_end"));
        const RelayRequest& upload = *std::ranges::find(relay.requests, QString("upload"), &RelayRequest::action);
        // Lists the bytes that the relay received, so the upload is checked and not only the
        // archive that the form made.
        const QString archive = folder.Write("got/" + upload.fileName, upload.file);
        EXPECT_EQ(ZipEntries(archive), expected);
        const RelayRequest& begin = *std::ranges::find(relay.requests, QString("upload_start"), &RelayRequest::action);
        // The name sent is that of the project chosen on the device and not that of the uploaded
        // file.
        EXPECT_EQ(begin.fields.value("filename"), "Revir");
        EXPECT_EQ(begin.fields.value("chunkcount"), "1");
        EXPECT_TRUE(MemoText().endsWith(" - OK, počkejte na konec instalace v Solvice"));
        // The device's "@DONE" ends this upload before the next kind begins.
        app.texts.push_back({"@DONE", "@DONE"});
        form->TimerTimer();
    }
}

TEST_F(Relay, LayerInChunks)
{
    AskForTheLayerCesty();
    EXPECT_EQ(app.sent.back(), std::pair(QString("@GETLAYER"), QString("Cesty")));

    // 6 000 000 000 lies beyond 32 bits, whose largest value is 4 294 967 295, so the size has to
    // be held in a wider type.
    app.transfer = {{"transfer_id", "A2W_1"}, {"title", "vrstva"}, {"file_name", "cesty"}, {"chunk_count", 2},
                    {"total_size", 6'000'000'000.0}};
    app.chunks = {QJsonObject{{"chunk_index", 1}, {"file_name", "cesty_1.zip"}, {"chunk_size", 3}},
                  QJsonObject{{"chunk_index", 2}, {"file_name", "cesty_2.zip"}, {"chunk_size", 3}}};
    app.chunkFiles = {{"cesty_1.zip", "one"}, {"cesty_2.zip", "two"}};
    // Without a receiver of layers each chunk is saved where the user says.
    prompt.QueueText(folder.Path("saved1.zip"));
    prompt.QueueText(folder.Path("saved2.zip"));
    // The first call takes the transfer; each of the two after it fetches a chunk and saves it
    // under the next queued path.
    form->TransferTimerTimer();
    EXPECT_EQ(form->GetTransfer()->Ftotal_size, 6'000'000'000);
    form->TransferTimerTimer();
    form->TransferTimerTimer();
    EXPECT_EQ(ReadBytes(folder.Path("saved1.zip")), "one");
    EXPECT_EQ(ReadBytes(folder.Path("saved2.zip")), "two");
    // With the last chunk saved, the device is told, the relay is asked to end the transfer, and
    // the form drops its record and the files in its work folder.
    EXPECT_EQ(app.sent.back(), std::pair(QString("@DONE"), QString("@DONE")));
    EXPECT_TRUE(relay.Actions().contains("download_end"));
    EXPECT_EQ(form->TransferStatus, 0);
    EXPECT_EQ(form->GetTransfer(), nullptr);
    EXPECT_TRUE(QDir(TransferFolderPath()).entryList(QDir::Files).isEmpty());
}

/// Answers the save dialog; after its first answer no file may grow any more, as on a full disk, and after the
/// next there is room again.
struct FullDiskAfterTheFirstDialog : ScriptedPrompt {
    std::optional<QString> ChoosePath(const FileRequest& request) override
    {
        const std::optional<QString> answer = ScriptedPrompt::ChoosePath(request);
        if (++answers == 1) {
            // A write past the limit raises SIGXFSZ, which ends the process by default. With the
            // signal ignored the write fails with an error that the program can handle.
            signal(SIGXFSZ, SIG_IGN);
            getrlimit(RLIMIT_FSIZE, &before);
            rlimit none = before;
            // Only the soft limit goes down; the hard one stays, so the process may raise the soft
            // one again without special rights.
            none.rlim_cur = 0;
            setrlimit(RLIMIT_FSIZE, &none);
        } else {
            setrlimit(RLIMIT_FSIZE, &before);
        }
        return answer;
    }
    ~FullDiskAfterTheFirstDialog() override
    {
        // `before` is filled at the first answer, so without one there is nothing to put back.
        if (answers)
            setrlimit(RLIMIT_FSIZE, &before);
    }
    int answers = 0;
    rlimit before{};
};

TEST_F(Relay, AChunkThatCannotBeSavedOverAFileKeepsTheFileAndTheChunk)
{
    // After the failed save the dialog comes again: the planner gives it up, or saves the chunk elsewhere.
    for (const bool elsewhere : {false, true}) {
        SCOPED_TRACE(elsewhere ? "saved elsewhere" : "given up");
        // Each round gets its own form and session, since the first one ends with a chunk still
        // unsaved.
        form = std::make_unique<TSolvikaTransfer_Form>(Settings());
        form->ProjectDirectory = folder.Path("projekt");
        AskForTheLayerCesty();
        app.transfer = {{"transfer_id", "A2W_1"}, {"title", "vrstva"}, {"file_name", "cesty"}, {"chunk_count", 1},
                        {"total_size", 3}};
        app.chunks = {QJsonObject{{"chunk_index", 1}, {"file_name", "cesty_1.zip"}, {"chunk_size", 3}}};
        app.chunkFiles = {{"cesty_1.zip", "new"}};
        // Cleared once the layer has been asked for, so a "@DONE" or `download_end` found below
        // belongs to this download.
        app.sent.clear();
        relay.requests.clear();
        const QString kept = folder.Write("cesty.zip", "the planner's file");
        const QString other = folder.Path("jinam.zip");
        {
            FullDiskAfterTheFirstDialog full;
            // The answers are used in order: first the existing file, then, in one of the rounds,
            // another place. Without a second answer the second dialog stands for giving up.
            full.QueueText(kept);
            if (elsewhere)
                full.QueueText(other);
            const auto installed = InstallPrompt(&full);
            // The first call takes the transfer and the second fetches the chunk and asks where to
            // put it. The chunk is in the work folder before the dialog opens, so the limit hits
            // only the saving.
            form->TransferTimerTimer();
            form->TransferTimerTimer();
            InstallPrompt(installed);
            EXPECT_TRUE(full.Texts().join('|').contains("Nelze")) << full.Texts().join('|').toStdString();
            EXPECT_EQ(full.Texts().count("Uložit soubor z mobilu"), 2) << "the dialog is not offered again";
            // The second dialog starts from the path that could not be written, so the planner
            // need not look for the place again.
            EXPECT_EQ(full.LastInitialPath(), kept);
        }
        ASSERT_TRUE(QFile::exists(kept)) << "the file that the chunk was to replace is gone";
        EXPECT_EQ(ReadBytes(kept), "the planner's file");
        const QString chunk = TransferFolderPath() + "/cesty_1.zip";
        const bool done = app.sent.contains(std::pair(QString("@DONE"), QString("@DONE")));
        // Only a chunk that was saved somewhere may leave the work folder and be told as done;
        // otherwise that copy is the one left to the planner, and the memo says where it is.
        if (elsewhere) {
            EXPECT_EQ(ReadBytes(other), "new");
            EXPECT_TRUE(done);
            EXPECT_FALSE(QFile::exists(chunk));
        } else {
            EXPECT_FALSE(done) << "a chunk that was saved nowhere is told to the field device as done";
            EXPECT_FALSE(relay.Actions().contains("download_end"));
            ASSERT_TRUE(QFile::exists(chunk)) << "the chunk that was saved nowhere is deleted";
            EXPECT_EQ(ReadBytes(chunk), "new");
            EXPECT_TRUE(MemoText().contains("nebyl uložen a zůstává v " + QDir::toNativeSeparators(chunk)))
                << MemoText().toStdString();
        }
        // Both files are removed, so that the next round cannot find what this one left.
        QFile::remove(kept);
        QFile::remove(chunk);
    }
}

// A downloaded file is written as the program writes every file: a link in its place is replaced, never written
// through, what an ended write of the file left beside it goes, and an answer that fails leaves the file as it was.
TEST_F(Relay, ADownloadReplacesTheFileAsTheProgramsOwnWritesDo)
{
    app.chunkFiles = {{"a.zip", "from relay"}};
    RelayClient client(Settings());
    QStringList errors;
    client.onError = [&](const QString& message) { errors << message; };
    const QString elsewhere = folder.Write("jinde/planovac.txt", "the planner's own");
    const QString chunk = folder.Path("chunks/a.zip");
    folder.Write("chunks/a.zip.~kib-Ab12Cd", "left by a download that was ended");
    // The link lies at the very path of the download: writing through it would change the
    // planner's file in the other folder.
    ASSERT_TRUE(QFile::link(elsewhere, chunk));
    // Hidden and system entries are listed as well, so neither a leftover nor a broken link stays
    // unseen.
    const auto files = [&] { return QDir(folder.Path("chunks")).entryList(QDir::Files | QDir::Hidden | QDir::System); };

    EXPECT_TRUE(client.DownloadFile({{"action", "download"}, {"file_name", "a.zip"}}, chunk));
    EXPECT_EQ(ReadBytes(elsewhere), "the planner's own");
    EXPECT_FALSE(QFileInfo(chunk).isSymLink());
    EXPECT_EQ(ReadBytes(chunk), "from relay");
    EXPECT_EQ(files(), QStringList{"a.zip"});

    // b.zip is not served, so the answer is 404 with the word "Failed", which TestRelay sends for
    // each status but 200. The body of that answer must not reach the file.
    EXPECT_FALSE(client.DownloadFile({{"action", "download"}, {"file_name", "b.zip"}}, chunk));
    EXPECT_EQ(errors, QStringList{"HTTP chyba: 404 Failed"});
    EXPECT_EQ(ReadBytes(chunk), "from relay");
    EXPECT_EQ(files(), QStringList{"a.zip"});
}

TEST_F(Relay, DownloadsThatMustStop)
{
    struct Case {
        const char* what;
        int chunkCount;
        QString chunkName;
        /// Empty: not served.
        QByteArray served;
    };
    RelaySettings settings = Settings();
    // Lowered so that a small reply is enough to pass it: 2 << 20 is 2 097 152 bytes against 1 048
    // 576.
    settings.chunkLimitMB = 1;
    for (const Case& c :
         {Case{"a name with a folder", 1, "../evil.zip", "from relay"},
          Case{"no chunks", 0, "a.zip", "from relay"}, Case{"a failed download", 1, "a.zip", {}},
          Case{"a chunk past its limit", 1, "a.zip", QByteArray(2 << 20, 'x')}}) {
        form = std::make_unique<TSolvikaTransfer_Form>(settings);
        // A file of the user with the last part of the chunk's name: for "../evil.zip" it is
        // projekt/evil.zip. It has to come through each case unchanged.
        const QString user = folder.Write("projekt/" + c.chunkName.section('/', -1), "user's own");
        form->ProjectDirectory = folder.Path("projekt");
        Connect();
        form->b_WMS_downloadClick();
        app.transfer = {{"transfer_id", "X"}, {"chunk_count", c.chunkCount}, {"total_size", 1}};
        app.chunks = {QJsonObject{{"chunk_index", 1}, {"file_name", c.chunkName}}};
        app.chunkFiles.clear();
        if (!c.served.isEmpty())
            app.chunkFiles.insert(c.chunkName, c.served);
        app.sent.clear();
        // Queues an answer that would overwrite the user's file, so the download has to stop
        // before that answer is put to use.
        prompt.QueueText(user);
        form->TransferTimerTimer();
        form->TransferTimerTimer();
        EXPECT_EQ(ReadBytes(user), "user's own") << c.what;
        EXPECT_FALSE(QFile::exists(folder.Path("tmp") + "/evil.zip")) << c.what;
        EXPECT_FALSE(app.sent.contains(std::pair(QString("@DONE"), QString("@DONE")))) << c.what;
        // A stopped download rests both timers, hides the actions and offers the connecting again,
        // so no later poll goes on with it.
        EXPECT_FALSE(form->Timer.isActive() || form->TransferTimer.isActive()) << c.what;
        EXPECT_TRUE(form->p_Actions->isHidden() && !form->b_Connect->isHidden()) << c.what;
        // The shift binds tighter than the comparison, so this is true only for the chunk of 2 MB.
        if (c.served.size() > 1 << 20) {
            EXPECT_TRUE(MemoText().contains("je delší než 1024 kB")) << MemoText().toStdString();
        }
        app.chunks.clear();
    }
}

TEST_F(Relay, ChunkIndicesTheRelayCannotMean)
{
    // The relay hands a transfer's chunks out from 1 to its count, each once and in order; any other
    // index stops the download before its chunk is fetched, and the chunks before it stay installed.
    struct Case {
        const char* what;
        int chunkCount;
        std::vector<int> indices;
        QString refused;
    };
    // In each case the last index is the refused one. With {1, 3} of 2, chunk 1 is saved and 3
    // comes where 2 was due.
    for (const Case& c :
         {Case{"beyond the count", 2, {1, 3}, "část 3 místo části 2 z 2"},
          Case{"nought", 2, {0}, "část 0 místo části 1 z 2"},
          Case{"below nought", 2, {-5}, "část -5 místo části 1 z 2"},
          Case{"repeated", 2, {1, 1}, "část 1 místo části 2 z 2"},
          Case{"the last before the others", 3, {1, 3}, "část 3 místo části 2 z 3"},
          Case{"absurdly high", 3, {1, 2'000'000'000}, "část 2000000000 místo části 2 z 3"}}) {
        form = std::make_unique<TSolvikaTransfer_Form>(Settings());
        Connect();
        form->b_WMS_downloadClick();
        app.transfer = {{"transfer_id", "X"}, {"chunk_count", c.chunkCount}, {"total_size", 1}};
        app.chunks.clear();
        app.chunkFiles.clear();
        for (int index : c.indices) {
            const QString name = QString("part%1.zip").arg(index);
            app.chunks.push_back(QJsonObject{{"chunk_index", index}, {"file_name", name}});
            // The content of a chunk is its own name, so a saved file shows which chunk it came
            // from.
            app.chunkFiles.insert(name, name.toUtf8());
        }
        app.sent.clear();
        // {1, 3} has one accepted chunk, {0} has none. Just as many save paths are queued, so the
        // refused chunk would find no answer.
        const int accepted = int(c.indices.size()) - 1;
        for (int i = 0; i < accepted; ++i)
            prompt.QueueText(folder.Path(QString("saved%1.zip").arg(i)));
        // One call takes the transfer, then the loop makes one for each index, the refused one
        // included.
        form->TransferTimerTimer();
        for (size_t i = 0; i < c.indices.size(); ++i)
            form->TransferTimerTimer();
        for (int i = 0; i < accepted; ++i)
            EXPECT_EQ(ReadBytes(folder.Path(QString("saved%1.zip").arg(i))),
                      QString("part%1.zip").arg(c.indices[size_t(i)]).toUtf8())
                << c.what;
        EXPECT_TRUE(MemoText().contains("Přenosový server ohlásil " + c.refused + ": X"))
            << c.what << "\n"
            << MemoText().toStdString();
        // Counts the fetches themselves: a refused index must be noticed from the query's answer,
        // before `download` is sent.
        int downloads = 0;
        for (const RelayRequest& request : relay.requests)
            downloads += request.action() == "download";
        EXPECT_EQ(downloads, accepted) << c.what << ": the refused chunk was fetched";
        EXPECT_FALSE(app.sent.contains(std::pair(QString("@DONE"), QString("@DONE")))) << c.what;
        EXPECT_FALSE(relay.Actions().contains("download_end")) << c.what;
        EXPECT_FALSE(form->Timer.isActive() || form->TransferTimer.isActive()) << c.what;
        EXPECT_TRUE(form->p_Actions->isHidden() && !form->b_Connect->isHidden()) << c.what;
        // The relay outlives the forms, so its list is emptied before the next case counts the
        // downloads.
        relay.requests.clear();
    }
}

TEST_F(Relay, AStoppedDownloadLeavesTheNextSessionItsOwn)
{
    Connect();
    form->b_WMS_downloadClick();
    // Two chunks are announced but none is served, so the fetch of the first gets 404 and the
    // session stops in the middle of its transfer.
    app.transfer = {{"transfer_id", "OLD"}, {"chunk_count", 2}, {"total_size", 6}};
    app.chunks = {QJsonObject{{"chunk_index", 1}, {"file_name", "old_1.zip"}}};
    form->TransferTimerTimer();
    form->TransferTimerTimer();
    ASSERT_FALSE(form->TransferTimer.isActive());
    ASSERT_TRUE(MemoText().contains("HTTP chyba: 404")) << MemoText().toStdString();

    // The same form connects again, so whatever the first session left in it would show in the
    // second.
    Connect();
    form->b_WMS_downloadClick();
    app.transfer = {{"transfer_id", "NEW"}, {"chunk_count", 1}, {"total_size", 3}};
    app.chunks = {QJsonObject{{"chunk_index", 1}, {"file_name", "wmslayers.xml"}}};
    app.chunkFiles = {{"wmslayers.xml", "new"}};
    prompt.QueueText(folder.Path("wmslayers.xml"));
    form->TransferTimerTimer();
    form->TransferTimerTimer();
    // One query for each session is right. If the old transfer were still held, its id would turn
    // up again after the second start.
    QStringList asked;
    for (const RelayRequest& request : relay.requests)
        if (request.action() == "download_query")
            asked.append(request.fields.value("transfer_id"));
    EXPECT_EQ(asked, QStringList({"OLD", "NEW"}));
    EXPECT_EQ(ReadBytes(folder.Path("wmslayers.xml")), "new");
    EXPECT_EQ(app.sent.back(), std::pair(QString("@DONE"), QString("@DONE")));
}

TEST_F(Relay, BadRelaysLeaveTheFormDisconnected)
{
    // An authority of its own, which did not sign the relay's certificate: a client that knows
    // only this one has to refuse the connection.
    TempFolder other;
    const TestCertificates foreign(other.Path(), "foreign");
    struct Case {
        const char* what;
        RelaySettings settings;
        std::function<RelayReply(const RelayRequest&)> handle;
        QString message;
    };
    const RelaySettings good = Settings();
    // A case without a handler leaves the answers to FieldApp, so its failure has to come from the
    // settings.
    const std::vector<Case> cases = {
        {"no host", {"", 5, good.caFile, "538"}, {}, "Adresa přenosového serveru není nastavena"},
        {"http", {"http://" + relay.Host(), 5, good.caFile, "538"}, {}, "vždy šifrované"},
        {"foreign certificate", {relay.Host(), 5, foreign.caFile, "538"}, {}, ""},
        {"silent", {relay.Host(), 1, good.caFile, "538"}, [](const RelayRequest&) { return RelayReply{200, {}, true}; },
         "neodpověděl včas"},
        {"no JSON object", good, [](const RelayRequest&) { return TestRelay::Json("[1,2]"); }, ""},
        {"HTTP error", good, [](const RelayRequest&) { return RelayReply{503, "x"}; }, "HTTP chyba: 503 Failed"},
        {"relay error", good, [](const RelayRequest&) { return TestRelay::Json(R"({"status":"error","msg":"PIN?"})"); },
         "Server vrátil chybu: PIN?"},
    };
    for (const Case& c : cases) {
        relay.handle = c.handle ? c.handle : [this](const RelayRequest& request) { return app(request); };
        form = std::make_unique<TSolvikaTransfer_Form>(c.settings);
        form->b_ConnectClick();
        EXPECT_FALSE(form->SessionUp) << c.what;
        // 2 is the state that Connect() finds after a good handshake.
        EXPECT_NE(form->Status, 2) << c.what;
        EXPECT_FALSE(form->Timer.isActive()) << c.what;
        EXPECT_TRUE(MemoText().contains(c.message)) << c.what << ": " << MemoText().toStdString();
    }
}

TEST_F(Relay, ARedirectToAnotherServerIsToldAndTheTokenAndFilesStay)
{
    // The other server has a certificate of the same authority: only the redirect can keep it out.
    TestRelay elsewhere{certificates};
    elsewhere.handle = [this](const RelayRequest& request) { return app(request); };
    // Both statuses ask the client to repeat the request with the same method and body, so
    // following one would hand the token and the files to the other server.
    for (const int status : {307, 308}) {
        const QByteArray target = "https://" + elsewhere.Host().toLatin1() + "/api/api.php";
        // The connecting has to succeed first, since only then is there a token to keep. The
        // redirect starts with the poll after it.
        relay.handle = [this](const RelayRequest& request) { return app(request); };
        form = std::make_unique<TSolvikaTransfer_Form>(Settings());
        Connect();
        relay.handle = [&](const RelayRequest&) { return RelayReply{.status = status, .location = target}; };
        form->TimerTimer();
        // The other server must not have been asked at all; an answer that is fetched and then
        // dropped would already be too much.
        EXPECT_THAT(elsewhere.Actions(), testing::IsEmpty()) << status;
        EXPECT_FALSE(form->Timer.isActive()) << status;
        EXPECT_TRUE(MemoText().startsWith("... Nepřipojeno ...")) << status;
        EXPECT_TRUE(MemoText().contains("přesměrovává jinam: " + target)) << status << ": " << MemoText().toStdString();
    }
}

TEST_F(Relay, PollsThatFailGoBackToNotConnectedWithTheReason)
{
    const QString address = "https://" + relay.Host() + "/api/api.php";
    struct Case {
        const char* what;
        RelayReply reply;
        QString message;
    };
    // In the dripping case a blank arrives every 50 ms, so a limit on silence alone would not end
    // it; the reply as a whole has to be timed.
    const std::vector<Case> cases = {
        {"cut mid-body",
         {.body = R"({"status":"ok","topic":"@TEXT","te)", .cut = true},
         "Přenosový server " + address + " přerušil spojení uprostřed odpovědi"},
        {"no JSON", TestRelay::Json("<html>Bad gateway</html>"), "Přenosový server neposlal JSON"},
        {"past its limit", TestRelay::Json(QByteArray(3 << 20, ' ') + R"({"status":"waiting"})"),
         "Odpověď přenosového serveru " + address + " je delší než 1024 kB"},
        {"packed, but broken",
         {.body = R"({"status":"waiting"})", .encoding = "gzip"},
         "Odpověď přenosového serveru " + address + " se nedá rozbalit"},
        {"dripping",
         {.body = R"({"status":"waiting"})", .dripMs = 3000},
         "Přenosový server " + address + " neposlal celou odpověď do 1 s"},
    };
    RelaySettings settings = Settings();
    // Small limits keep the test short: 3 MB of blanks pass 1024 kB, and a drip of 3000 ms passes
    // 1 second.
    settings.replyLimitKB = 1024;
    settings.requestSeconds = 1;
    for (const Case& c : cases) {
        relay.handle = [this](const RelayRequest& request) { return app(request); };
        form = std::make_unique<TSolvikaTransfer_Form>(settings);
        // Connects with good answers first, so that the bad one meets a running session with an
        // active timer.
        Connect();
        ASSERT_TRUE(form->Timer.isActive()) << c.what;
        // Only the poll gets the bad reply; other actions are still answered as usual.
        relay.handle = [&](const RelayRequest& request) {
            return request.action() == "gettext" ? c.reply : app(request);
        };
        form->TimerTimer();
        EXPECT_FALSE(form->Timer.isActive()) << c.what;
        EXPECT_TRUE(MemoText().startsWith("... Nepřipojeno ...")) << c.what;
        EXPECT_TRUE(MemoText().contains(c.message)) << c.what << ": " << MemoText().toStdString();
    }
}

TEST_F(Relay, FailedUploadsAreNotReportedAsDone)
{
    Connect();
    const QString wms = folder.Write("wmslayers.xml", "<wms/>");
    // The upload fails once at its announcement and once at the file itself, and neither may end
    // in a running timer.
    for (const char* failing : {"upload_start", "upload"}) {
        app.failing = failing;
        prompt.QueueText(wms);
        form->b_WMS_uploadClick();
        EXPECT_TRUE(MemoText().contains("Server vrátil chybu: nelze")) << failing;
        EXPECT_FALSE(form->Timer.isActive()) << failing;
        // The failure has ended the session, so the device answers well again and a new session is
        // opened for the next round.
        app.failing.clear();
        Connect();
    }
    prompt.QueueText(wms);
    relay.requests.clear();
    form->b_WMS_uploadClick();
    // A text goes ahead of the upload, then come the start and the single file, again without
    // `upload_end`.
    EXPECT_EQ(relay.Actions(), (QStringList{"sendtext", "upload_start", "upload"}));
    EXPECT_EQ(relay.requests[2].fields.value("filename"), "wmslayers.xml");
    // The XML travels as it is and not in an archive.
    EXPECT_EQ(relay.requests[2].file, "<wms/>");
    EXPECT_TRUE(form->Timer.isActive());

    // After a disconnect the poll does not come back.
    form->Disconnect();
    // Stands for a timer event that comes after the disconnect; it must not start the polling
    // again.
    form->TimerTimer();
    EXPECT_FALSE(form->Timer.isActive());
}

TEST(CommaText, QuotedItems)
{
    // Outside quotes a blank parts items as a comma does, so "b c" gives two. Quotes keep blanks
    // and commas inside an item, and two commas in a row give an empty one.
    EXPECT_EQ(ReadCommaText(R"(a,b c,"d e",,"f,g")"), (QStringList{"a", "b", "c", "d e", "", "f,g"}));
    EXPECT_EQ(ReadCommaText(""), QStringList{});
}

} // namespace
} // namespace kib::test
