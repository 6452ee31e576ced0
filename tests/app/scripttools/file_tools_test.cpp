/*
 * Scripts that call the file, folder, archive and process functions of the script language run
 * here through a ToolFixture, and the text a script returns, often a status digit, is compared
 * with the expected one. Expect takes pairs of script and answer, in which "@" stands for the
 * fixture's own folder, while scripts handed straight to Run have their paths filled in
 * beforehand. The pairs of one list run in order over the same folder, so later rows depend on
 * what earlier ones left there. Afterwards many tests read the disk directly, because an answer
 * alone does not show what was written.
 */
#include "tool_fixture.h"

#include "app/scripttools/files/argument_text.h"
#include "kernel/global_settings.h"
#include "kernel/model_file/saver.h"
#include "platform/core/code_page.h"
#include "platform/core/paths.h"
#include "platform/core/scripted_prompt.h"

#include <QDir>
#include <QUrl>

#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

namespace kib::test {
namespace {

TEST(FileTools, WorkOnPathTexts)
{
    // Works on text alone, since none of these paths is created. A separator at the end of the
    // base is not doubled, a path with its own drive is returned as it stands, and "C:\X" matches
    // "c:\x" despite the case. "/srv/kibx" begins with the letters of "/srv/kib" without lying
    // inside it, so the comparison has to end at a separator.
    ToolFixture().Expect({
        {R"(GetAbsoluteFilePath("data\a.txt", "C:\x\"))", R"(C:\x\data\a.txt)"},
        {R"(GetAbsoluteFilePath("D:\b.txt", "C:\x"))", R"(D:\b.txt)"},
        {R"(GetRelativeFilePath("C:\X\data\a.txt", "c:\x"))", R"(data\a.txt)"},
        {R"(GetRelativeFilePath("/srv/kibx/a.txt", "/srv/kib"))", "/srv/kibx/a.txt"},
        {R"(GetRelativeFilePath("/srv/kib/a.txt", "/srv/kib"))", "a.txt"},
        {R"(ExtractFilePath("C:\a\b.txt"))", R"(C:\a\)"},
        {R"(ExtractFileName("C:b.txt"))", "b.txt"},
    });
}

TEST(FileTools, ReportWhatTheyCouldNotDo)
{
    ToolFixture tools;
    tools.folder.Write("a.txt", QByteArray(3000, 'a'));
    tools.folder.Write("other.txt", "other");
    // The rows are one story. Since lookup ignores case, FileExists after DeleteFile gives "false"
    // only if the copy onto "A.TXT" made no second file. The file c.txt renamed here later serves
    // as the obstacle for ForceDirectories, which cannot make a folder beneath a file.
    tools.Expect({
        {R"(CopyFile("@\missing", "@\b.txt"))", "1"},
        {R"(CopyFile("@\a.txt", "@\no\b.txt"))", "3"},
        {R"(CopyFile("@\a.txt", "@\A.TXT"))", ""},
        {R"(CopyFile("@\A.TXT", "@\b.txt"))", ""},
        {R"(RenameFile("@\missing", "@\c.txt"))", "1"},
        {R"(RenameFile("@\b.txt", "@\other.txt"))", "3"},
        {R"(RenameFile("@\b.txt", "@\c.txt"))", ""},
        {R"(DeleteFile("@\a.txt"))", ""},
        {R"(FileExists("@\a.txt"))", "false"},
        {R"(ForceDirectories(""))", "1"},
        {R"(ForceDirectories("@\c.txt\x"))", "1"},
        {R"(ForceDirectories("@\x\y"))", "0"},
        {R"(DirectoryExists("@\X\Y"))", "true"},
        {R"(DeleteFile("@\x"))", "2"},
    });
    // The 3000 bytes went from a.txt onto itself under another case, then to b.txt and c.txt. A
    // copy that emptied its target before reading the source would show here as a short file.
    EXPECT_EQ(ReadBytes(tools.folder.Path("c.txt")), QByteArray(3000, 'a'));
    EXPECT_THAT(tools.Codes(), testing::Contains(tm_StartProgress));
}

// A script that renames a file from one path of a folder to another path of it, as through a link, finds the file
// under another letter case at once through both.
TEST(FileTools, AFileRenamedBetweenTwoPathsOfOneFolderIsFoundUnderAnyCase)
{
    ToolFixture tools;
    tools.folder.Write("plan/Porost.db", "p");
    tools.folder.Write("plan/aside.tmp", "a");
    ASSERT_TRUE(QFile::link(tools.folder.Path("plan"), tools.folder.Path("alias")));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    // The first two lookups go through both paths before the rename, so a listing remembered from
    // them would be out of date afterwards. The rename itself names its source through one path
    // and its target through the other.
    tools.Expect({
        {R"(FileExists("@\plan\POROST.db"))", "true"},
        {R"(FileExists("@\alias\POROST.db"))", "true"},
        {R"(RenameFile("@\plan\aside.tmp", "@\alias\Tezba.DB"))", ""},
        {R"(FileExists("@\plan\TEZBA.db"))", "true"},
        {R"(FileExists("@\alias\tezba.db"))", "true"},
        {R"(FileExists("@\plan\ASIDE.tmp"))", "false"},
    });
}

TEST(FileTools, LoadModelFileGivesTheModelOrWhyItCannot)
{
    ToolFixture tools;
    const Owned<TOwnerEntity> root = New<TOwnerEntity>();
    root->SetName("DATA");
    SaveModel(*root, tools.folder.Path("whole.zrn"));
    const QByteArray whole = ReadBytes(tools.folder.Path("whole.zrn"));
    // Losing the last 8 bytes leaves the beginning intact, so the file is still recognised as a
    // model and fails as damaged. The empty file has no beginning to recognise and gets the
    // message about an unknown type instead.
    tools.folder.Write("cut.zrn", whole.left(whole.size() - 8));
    tools.folder.Write("empty.zrn", {});
    // The messages are compared letter by letter, so a separator at the end of the folder must go
    // before "/none.zrn" is joined to it.
    const QString at = QDir::cleanPath(tools.folder.Path());
    // In the first row the loader is freed before the name is read, so the model has to outlive
    // the loader that read it. The other two rows show that LoadModelFile returns the reason as
    // its text when there is no model to give.
    tools.Expect({
        {R"(loader:TElement = Create(TLoadModelFile, Loader)
loader.FileName = "@/whole.zrn"
loader.DoIt()
m:TElement = loader.Output
loader.Free()
m.Name)",
         "DATA"},
        {R"(LoadModelFile("@/none.zrn"))", "Soubor " + at + "/none.zrn neexistuje"},
        {R"(LoadModelFile("@/empty.zrn"))", at + "/empty.zrn ... neznámý typ souboru"},
    });
    EXPECT_TRUE(tools.Run("LoadModelFile(\"" + at + "/cut.zrn\")")
                    .startsWith("Soubor " + at + "/cut.zrn je poškozen: "));
    // A damaged file leaves Output at NIL, not at a half-read model. The comparison goes into a
    // variable of its own so that the script's last line gives back a plain "true".
    EXPECT_EQ(tools.Run("loader:TElement = Create(TLoadModelFile, Loader)\nloader.FileName = \"" + at +
                        "/cut.zrn\"\nloader.DoIt()\nn:TElement = loader.Output\nloader.Free()\nunread:BOOLEAN = "
                        "{n = NIL}\nunread"),
              "true");
}

/// A list's file from elsewhere is read whole into memory: one beyond ScriptReadMB is told, and the list stays as
/// it was.
TEST(FileTools, AListReadsAFileOnlyWithinTheLimit)
{
    const ScopedValue megabyte(ScriptReadMB, 1);
    ToolFixture tools;
    // The sizes sit at the edge of the limit. The first file has 1048571 letters, two line ends of
    // 2 bytes and one "b", which makes exactly 1048576 bytes or 1 MB and is still read, as two
    // lines. The second has 5 bytes more and is refused.
    tools.folder.Write("within.txt", QByteArray((1 << 20) - 5, 'a') + "\r\nb\r\n");
    tools.folder.Write("beyond.txt", QByteArray(1 << 20, 'a') + "\r\nb\r\n");
    // The count is kept in n before the list is freed, because the list can no longer be asked for
    // it afterwards.
    const QString list = "l:TElement = Create(TStringListElement, L)\nl.LoadFromFile = \"@/%1.txt\"\n"
                         "n:INTEGER = l.Count\nl.Free()\nn";
    tools.Expect({{list.arg("within"), "2"}});
    // The list was made by this same script and is empty, so a refused reading leaves its count at
    // 0.
    EXPECT_EQ(tools.Run(QString(list.arg("beyond")).replace(u'@', tools.folder.Path())), "0");
    ASSERT_EQ(tools.prompt.Texts().size(), 1);
    EXPECT_THAT(tools.prompt.Texts()[0].toStdString(),
                testing::HasSubstr("beyond.txt\" je větší než 1 MB, program ho celý nenačte."));
}

/// A named pipe whose writer gives every reader one line and then its end, so that a reading that should have
/// been refused ends and shows rather than waiting for ever.
class AnsweredPipe {
public:
    // The pipe has to exist before the thread starts: the writer opens it without O_CREAT and
    // would fail on a missing path.
    explicit AnsweredPipe(const QString& path) : path_(QFile::encodeName(path))
    {
        EXPECT_EQ(mkfifo(path_.constData(), 0600), 0);
        writer_ = std::thread([this] {
            for (;;) {
                // Opening a pipe for writing waits until a reader opens it, so the thread sleeps
                // here between readers. That is why the stop flag is looked at after the open and
                // not before it.
                const int end = open(path_.constData(), O_WRONLY);
                if (stop_) {
                    close(end);
                    return;
                }
                EXPECT_EQ(write(end, "x\n", 2), 2);
                close(end);
            }
        });
    }
    ~AnsweredPipe()
    {
        // Set before the pipe is opened below, so that the writer, once woken by that open, sees
        // the flag and leaves without writing.
        stop_ = true;
        // Lets the writer's last open go through.
        const int end = open(path_.constData(), O_RDONLY | O_NONBLOCK);
        // The reading end is closed after the join. Were it closed earlier, a writer that had not
        // yet reached its open would find no reader and wait for ever, and the join with it.
        writer_.join();
        close(end);
    }

private:
    QByteArray path_;
    // Atomic because the destructor sets it on one thread while the writer reads it on another.
    std::atomic<bool> stop_ = false;
    std::thread writer_;
};

/// A copy or an archive from a pipe or a device would wait, or fill the disk, for ever.
TEST(FolderTools, RefusePipesAndDevices)
{
    ToolFixture tools;
    tools.folder.Write("odd/a.txt", "text");
    // The device is reached through a link, so a refusal has to go by what the link leads to and
    // not by the link itself.
    ASSERT_TRUE(QFile::link("/dev/null", tools.folder.Path("odd/null")));
    const AnsweredPipe pipe(tools.folder.Path("odd/pipe"));
    tools.Expect({
        {R"(CopyFile("@\odd\pipe", "@\b.txt"))", "2"},
        {R"(CopyFile("@\odd\null", "@\b.txt"))", "2"},
        {"ForceDirectories('@/dst')\nCopyDirectory('@/odd', '@/dst')", "3"},
        {R"(ZipDirectory("@\odd.zip", "@\odd"))", "4"},
    });
    EXPECT_FALSE(FileExists(tools.folder.Path("b.txt")));
    // CopyDirectory answers "3" but still copies the ordinary file: the refused entries do not
    // stop the others. The folder's own name appears under dst because the source was given
    // without a separator at its end.
    EXPECT_EQ(ReadBytes(tools.folder.Path("dst/odd/a.txt")), "text");
    EXPECT_FALSE(FileExists(tools.folder.Path("dst/odd/pipe")));
}

TEST(FolderTools, CopyPackAndUnpackTrees)
{
    ToolFixture tools;
    tools.folder.Write("src/sub/řada.txt", "text");
    tools.folder.Write("blocked/sub", "a file where a folder must go");
    // A source without a separator at its end is copied as a folder, giving dst/src/sub, and one
    // with it gives its contents, dst/sub. Packing answers "2" for a new archive and "1" where one
    // was replaced, so the rows for a.zip cannot change places. The rows for Unzip tell a missing
    // archive ("2"), a missing target folder ("3") and a file that is no archive ("4") from
    // success ("1").
    tools.Expect({
        {R"(CopyDirectory("@\none", "@\dst"))", "1"},
        {R"(CopyDirectory("@\src", "@\dst"))", "2"},
        {"ForceDirectories('@/dst')\nCopyDirectory('@/src', '@/dst')", "0"},
        {R"(CopyDirectory("@\src\", "@\dst"))", "0"},
        {R"(CopyDirectory("@\src\", "@\blocked"))", "3"},
        {R"(ZipDirectory("@\a.zip", "@\none"))", "3"},
        {R"(ZipDirectory("@\a.zip", "@\src"))", "2"},
        {R"(ZipDirectory("@\a.zip", "@\dst"))", "1"},
        {R"(Unzip("@\none.zip", "@\none"))", "2"},
        {R"(Unzip("@\a.zip", "@\out"))", "3"},
        {"ForceDirectories('@/out')\nZipDirectory('@/empty.zip', '@/out')\nUnzip('@/empty.zip', '@/out')",
         "1"},
        {R"(Unzip("@\blocked\sub", "@\out"))", "4"},
        {R"(Unzip("@\a.zip", "@\out"))", "1"},
    });
    // Both ways of copying left their tree in dst, and the second packing replaced the archive of
    // src by one of dst. Finding both paths shows that the later contents were unpacked, with the
    // letter outside ASCII kept in the name.
    EXPECT_EQ(ReadBytes(tools.folder.Path("out/src/sub/řada.txt")), "text");
    EXPECT_EQ(ReadBytes(tools.folder.Path("out/sub/řada.txt")), "text");
}

// An archive packed again keeps the access rights of the one that it replaces; one that a colleague shares
// read-only is not replaced, and the packing fails.
TEST(FolderTools, AnArchiveKeepsItsRightsAndAReadOnlyOneIsNotReplaced)
{
    ToolFixture tools;
    tools.folder.Write("src/a.txt", "text");
    tools.Expect({{"ZipDirectory('@/a.zip', '@/src')", "2"}});
    const QString archive = tools.folder.Path("a.zip");
    const QFile::Permissions narrowed = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(archive, narrowed));
    tools.folder.Write("src/b.txt", "more");
    tools.Expect({{"ZipDirectory('@/a.zip', '@/src')", "1"}});
    // Qt also reports the rights of the current user, in the digit that the mask 0x7077 leaves
    // out. What remains is owner, group and others, here 0x6040.
    EXPECT_EQ(QFile::permissions(archive).toInt() & 0x7077, narrowed.toInt());

    // The folder is opened to everybody, so that the rights of the archive, and not those of the
    // folder, decide whether the packing succeeds.
    ASSERT_TRUE(QFile::setPermissions(tools.folder.Path(), QFile::Permissions(0x7777)));
    ASSERT_TRUE(QFile::setPermissions(archive, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QByteArray packed = ReadBytes(archive);
    tools.folder.Write("src/c.txt", "still more");
    // Runs in a child so that the change of user does not reach this process. The status tells the
    // cases apart: 2 if the user could not be changed, 1 if the packing gave another answer than
    // "4", and 0 if it was refused as expected.
    const int status = InChildProcess([&] {
        if (!AsUserBoundByAccessRights())
            return 2;
        return tools.Run(QString("ZipDirectory('@/a.zip', '@/src')").replace(u'@', tools.folder.Path())) ==
                       "4"
                   ? 0
                   : 1;
    });
    EXPECT_EQ(status, 0) << kNotRefused;
    EXPECT_EQ(ReadBytes(archive), packed);
}

TEST(FolderTools, RefuseAnArchiveThatLeavesItsFolder)
{
    ToolFixture tools;
    tools.folder.Write("src/up/evil.txt", "evil");
    tools.Expect({{"ForceDirectories('@/out')\nZipDirectory('@/a.zip', '@/src')", "2"}});
    // Both names are 11 bytes long, like "up/evil.txt", so the name lengths and offsets stored in
    // the archive stay right after the replacement. The second one climbs with a backslash, which
    // must count as a separator too.
    for (const char* name : {"../evil.txt", "..\\evil.txt"}) {
        tools.folder.Write("evil.zip", ReadBytes(tools.folder.Path("a.zip")).replace("up/evil.txt", name));
        tools.Expect({{"Unzip('@/evil.zip', '@/out')", "4"}, {"FileExists('@/evil.txt')", "false"}});
    }
}

/// The sizes that the central directory and the entry's own header give for the entry unpacked.
QByteArray WithStatedSize(QByteArray packed, quint32 size)
{
    // Writes the size as four bytes, the lowest first, as the zip format stores numbers. A size of
    // 4 becomes the bytes 4, 0, 0, 0.
    const auto put = [&packed, size](qsizetype at) {
        for (int byte = 0; byte < 4; ++byte)
            packed[at + byte] = char((size >> (8 * byte)) & 0xFF);
    };
    // The unpacked size stands 22 bytes into an entry's own header and 24 bytes into its record in
    // the central directory. Both are changed, so that the two agree and neither gives the true
    // size away.
    for (qsizetype at = packed.indexOf("PK\3\4"); at >= 0; at = packed.indexOf("PK\3\4", at + 1))
        put(at + 22);
    for (qsizetype at = packed.indexOf("PK\1\2"); at >= 0; at = packed.indexOf("PK\1\2", at + 1))
        put(at + 24);
    return packed;
}

/// A few kB from elsewhere can unpack to many GB. An archive beyond UnzipMaxMB is refused and told, as its
/// entries say or as they turn out; the entry that went past it is not left half written.
TEST(FolderTools, AnArchiveIsUnpackedOnlyWithinTheLimit)
{
    ToolFixture tools;
    tools.folder.Write("src/a.txt", "text");
    tools.folder.Write("src/zeros.bin", QByteArray(3 << 20, '\0'));
    tools.Expect({{"ForceDirectories('@/out')\nZipDirectory('@/bomb.zip', '@/src')", "2"}});
    const QByteArray packed = ReadBytes(tools.folder.Path("bomb.zip"));
    ASSERT_LT(packed.size(), 64 << 10);
    // Four bytes is the true size of a.txt, so zeros.bin is the one entry whose stated size is
    // wrong.
    tools.folder.Write("liar.zip", WithStatedSize(packed, 4));

    const ScopedValue megabyte(UnzipMaxMB, 1);
    const QString told =
        "Archiv \"" + tools.folder.Path("%1") + "\" by rozbalený měl více než 1 MB, program ho nerozbalí.";
    // The sizes stated in bomb.zip add up to over 3 MB, so it fails before unpacking begins. Those
    // in liar.zip add up to 8 bytes and pass; a.txt is written, then zeros.bin runs past 1 MB and
    // its part is removed.
    const struct {
        const char* archive;
        QStringList left;
    } cases[] = {
        // Refused before anything is written.
        {"bomb.zip", {}},
        // Told only by what it unpacks to: the entry before stays.
        {"liar.zip", {"a.txt"}},
    };
    for (const auto& c : cases) {
        QDir(tools.folder.Path("out")).removeRecursively();
        // Made anew in each round, so that its texts hold the message of that round alone.
        const ScriptedPrompt prompt;
        EXPECT_EQ(tools.Run(QString("ForceDirectories('@/out')\nUnzip('@/%1', '@/out')")
                                .arg(c.archive)
                                .replace(u'@', QDir::cleanPath(tools.folder.Path()))),
                  "4")
            << c.archive;
        EXPECT_THAT(prompt.Texts(), testing::ElementsAre(told.arg(c.archive))) << c.archive;
        // Hidden files are listed as well, so a leftover under a hidden name would show.
        EXPECT_EQ(QDir(tools.folder.Path("out")).entryList(QDir::Files | QDir::Hidden), c.left) << c.archive;
    }

    // A real archive within the limit unpacks whole.
    const ScopedValue enough(UnzipMaxMB, 4);
    // The folder still holds a.txt from the last round, so this also unpacks over a file that is
    // already there.
    tools.Expect({{"Unzip('@/bomb.zip', '@/out')", "1"}});
    EXPECT_EQ(ReadBytes(tools.folder.Path("out/zeros.bin")).size(), 3 << 20);
}

TEST(FolderTools, UnpackNamesOfWindowsInItsDosCodePage)
{
    ToolFixture tools;
    tools.folder.Write("src/Lesni plan/ZDAR_S.txt", "text");
    tools.Expect({{"ForceDirectories('@/out')\nZipDirectory('@/a.zip', '@/src')", "2"}});
    // What the zip of a Czech Windows holds: the name in code page 852, without the flag of UTF-8.
    const QByteArray windows = Encode(u"Lesní plán/Žďár š", CodePage::Dos852);
    const QByteArray packed = ReadBytes(tools.folder.Path("a.zip"));
    // The name stands once in the entry's own header and once in the central directory. The
    // placeholder has 17 characters, and so has the Czech name at one byte each in code page 852,
    // so replacing it moves nothing in the archive.
    ASSERT_EQ(packed.count("Lesni plan/ZDAR_S"), 2);
    tools.folder.Write("windows.zip", QByteArray(packed).replace("Lesni plan/ZDAR_S", windows));
    tools.Expect({{"Unzip('@/windows.zip', '@/out')", "1"}});
    EXPECT_EQ(ReadBytes(tools.folder.Path("out/Lesní plán/Žďár š.txt")), "text");
    EXPECT_THAT(QDir(tools.folder.Path("out/Lesní plán")).entryList(QDir::Files),
                testing::ElementsAre("Žďár š.txt"));
}

/// The system that packed each entry, and whether its name is flagged as UTF-8, as other archivers write
/// them.
QByteArray Repacked(QByteArray packed, char system, bool utf8)
{
    for (qsizetype at = packed.indexOf("PK\1\2"); at >= 0; at = packed.indexOf("PK\1\2", at + 1)) {
        // The upper byte of the "made by" field in the central directory names the packing system.
        // The entry's own header has no such field, so the second loop sets the flag alone.
        packed[at + 5] = system;
        // The UTF-8 flag is bit 11 of a two-byte field stored lowest byte first, which makes it
        // 0x08 in the second byte. The other bits there are kept.
        packed[at + 9] = char(utf8 ? packed[at + 9] | 0x08 : packed[at + 9] & ~0x08);
    }
    for (qsizetype at = packed.indexOf("PK\3\4"); at >= 0; at = packed.indexOf("PK\3\4", at + 1))
        packed[at + 7] = char(utf8 ? packed[at + 7] | 0x08 : packed[at + 7] & ~0x08);
    return packed;
}

/// "Sněžka" in code page 852 is also sound UTF-8, of other letters.
TEST(FolderTools, UnpackNamesByTheSystemThatPackedThem)
{
    // The numbers that the zip format gives to the two systems.
    constexpr char kDos = 0, kUnix = 3;
    const QString name = "Mapy/Sněžka";
    // Since the bytes of the first case would pass as UTF-8, testing them for validity would give
    // the wrong letters. The packing system and the flag have to decide.
    const struct {
        char system;
        bool utf8;
        QByteArray name;
    } cases[] = {
        // Windows' own zip, and 7-Zip where the name fits the code page.
        {kDos, false, Encode(name, CodePage::Dos852)},
        // 7-Zip where it does not.
        {kDos, true, name.toUtf8()},
        // The zip of Linux.
        {kUnix, false, name.toUtf8()},
        {kUnix, true, name.toUtf8()},
    };
    ToolFixture tools;
    for (const auto& c : cases) {
        // The placeholder gets the byte length of the encoded name, so that the swap keeps the
        // offsets of the archive: 11 bytes in code page 852, but 13 in UTF-8, where "ě" and "ž"
        // take two each.
        const QByteArray placeholder = QByteArray("Mapy/").leftJustified(c.name.size(), 'X');
        QDir(tools.folder.Path("src")).removeRecursively();
        QDir(tools.folder.Path("out")).removeRecursively();
        tools.folder.Write("src/" + placeholder, "text");
        // Without this the packing would replace the archive of the round before and answer "1"
        // instead of "2".
        QFile::remove(tools.folder.Path("a.zip"));
        tools.Expect({{"ZipDirectory('@/a.zip', '@/src')", "2"}});
        const QByteArray packed = ReadBytes(tools.folder.Path("a.zip"));
        ASSERT_EQ(packed.count(placeholder), 2);
        tools.folder.Write("other.zip",
                           Repacked(QByteArray(packed).replace(placeholder, c.name), c.system, c.utf8));
        tools.Expect({{"ForceDirectories('@/out')\nUnzip('@/other.zip', '@/out')", "1"}});
        EXPECT_THAT(QDir(tools.folder.Path("out/Mapy")).entryList(QDir::Files),
                    testing::ElementsAre("Sněžka"))
            << "system " << int(c.system) << (c.utf8 ? ", flagged UTF-8" : "");
    }
}

TEST(RunProcess, PassesArgumentsWithoutAShell)
{
    // A backslash is kept as it is before an ordinary letter, but two of them before a quote
    // become one and the quote still closes. A backslash before a quote, or a doubled quote inside
    // quotes, gives the quote itself. An empty pair of quotes is an argument of its own and is not
    // dropped.
    EXPECT_THAT(SplitArguments(R"(a "b c" d\e "f\\" g\"h "" "i""j")"),
                testing::ElementsAre("a", "b c", R"(d\e)", R"(f\)", "g\"h", "", "i\"j"));

    ToolFixture tools;
    // A shell would end the command at the semicolon and put a value in place of $HOME. The file
    // gets exactly this name only if the text reaches the program as one untouched argument.
    tools.Run("RunProcess('touch', '\"" + tools.folder.Path("a b;$HOME") + "\"')");
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(tools.folder.Path("a b;$HOME")); }));
}

TEST(RunProcess, TellsAProgramThatDoesNotStart)
{
    ToolFixture tools;
    const ScriptedPrompt prompt;
    // One program is given by its path and the other by a bare name, which has to be searched for.
    // Both failures must be told, in this order.
    for (const QString& program : {tools.folder.Path("Lesní plán/chybí"), QString("kib-no-such-program")})
        tools.Run("RunProcess('" + program + "', 'a')");
    EXPECT_THAT(prompt.Texts(), testing::ElementsAre("Program " + tools.folder.Path("Lesní plán/chybí") +
                                                         " nelze spustit.",
                                                     "Program kib-no-such-program nelze spustit."));
}

TEST(RunProcess, HandsADocumentToAnOpenerWhoseFolderHasABlank)
{
    ToolFixture tools;
    const QString opened = tools.folder.Path("opened.txt");
    // Stands in for the desktop's opener: it writes its first argument into a file, where the test
    // can read what was handed over.
    tools.folder.Write("Lesní plán/bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" > '" + opened.toUtf8() + "'\n");
    QFile::setPermissions(tools.folder.Path("Lesní plán/bin/xdg-open"), QFile::ReadOwner | QFile::ExeOwner);
    tools.folder.Write("Žďár š.txt", "document");
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", tools.folder.Path("Lesní plán/bin").toUtf8() + ':' + path);
    const ScriptedPrompt prompt;
    tools.Run("RunProcess('', '" + tools.folder.Path("Žďár š.txt") + "')");
    // Put back before the checks, because a failed ASSERT leaves the function at once and later
    // tests would inherit the changed PATH.
    qputenv("PATH", path);
    EXPECT_THAT(prompt.Texts(), testing::IsEmpty());
    // The shell creates the file before printf fills it, so the wait goes on until the closing
    // line end has arrived.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(opened) && ReadBytes(opened).endsWith('\n'); })) << "the opener was not started";
    // The opener may receive the document as an encoded URL, so it is decoded before it is
    // compared with the path.
    EXPECT_EQ(QUrl::fromEncoded(ReadBytes(opened).trimmed()).toLocalFile(), tools.folder.Path("Žďár š.txt"));
}

} // namespace
} // namespace kib::test
