/*
 * Saves trees of rows as .ZRN blocks into a temporary folder, reads them back, and checks what
 * stays on the disk, what a failed call tells the user and who may write a shared block. Many
 * tests name root, save it and read that name again, so the name tells which save a file comes
 * from. The lock of a.ZRN is the ini file a.UZI beside it; some tests write it by hand to play
 * another user, program or computer.
 */
#include "sample_forest.h"

#include "app/forest/base/block_file.h"
#include "app/forest/base/environment.h"
#include "app/forest/base/string_lists.h"
#include "platform/core/ini_file.h"
#include "platform/core/process.h"
#include "platform/core/safe_file.h"
#include "tests/support/new_process.h"

#include <QProcess>

namespace kib::test {
namespace {

class BlockFile : public ForestTest {
protected:
    void Save(const QString& name, const QString& file, int backups)
    {
        root->SetName(name);
        ASSERT_TRUE(UlozDoZrnu(*root, folder.Path(file), backups));
    }
    QString RootName(const QString& file)
    {
        const Owned<TOwnerEntity> block = NactiZeZrnu(folder.Path(file), false);
        return block ? block->GetName() : "none";
    }
    // Names come sorted and folders are left out, so a folder standing in a backup's place does
    // not show up.
    QStringList Files() { return QDir(folder.Path()).entryList(QDir::Files); }
    QString Holder() { return CtiZIni(folder.Path("a.UZI"), "Sdileni", "Prave_uziva", {}); }
    void SetHolder(const QString& name) { ZapisDoIni(folder.Path("a.UZI"), "Sdileni", "Prave_uziva", name); }

    TempFolder folder;
    // Stays below folder: members are initialised in the order of their declaration, and this one
    // asks folder for the path.
    const QString path = folder.Path("a.ZRN");
};

/// The test starts its own program again to be the reader.
TEST_F(BlockFile, IsLoadedEqualByANewProcess)
{
    // The second process enters here: it is given the saved file, checks what it loads, saves it
    // again and returns before the part that would start one more process.
    if (const QString saved = FileOfFirstProcess(); !saved.isEmpty()) {
        const Owned<TRow> loaded = OwnedAs<TRow>(NactiZeZrnu(saved, true));
        ASSERT_TRUE(loaded);
        EXPECT_EQ(Order(*loaded->Rows()), "01");
        EXPECT_EQ(Order(*loaded->DeletedRows()), "x");
        EXPECT_EQ(loaded->Rows()->At(1)->GetBarva("VEK"), clFuchsia);
        EXPECT_EQ(loaded->Rows()->At(1)->GetBarva("Text"), clInfoBk);
        EXPECT_TRUE(UlozDoZrnu(*loaded, saved, 1));
        EXPECT_TRUE(loaded->ExportovatDoStandardu("VEK"));
        return;
    }
    root->DeletedRows()->AddNew("x");
    Fill({"Žofín", "80"});
    rows.SetJmenoAktualnihoPrvku("0");
    rows.At(1)->VlastnostiMNCreate();
    rows.At(1)->SetBarva("VEK", clFuchsia);
    const Owned<TStringListElement> exported = New<TStringListElement>();
    exported->AddNameString("VEK", "ANO");
    root->AddNamed<TLesniStringListElement>("SeznamExportStandard")->SetStringListElement(exported);
    ASSERT_TRUE(UlozDoZrnu(*root, path, 1));

    ASSERT_TRUE(PassesInNewProcess(path));
    // The reader's save with one backup moved the first process's block to a1.ZRN, so equal bytes
    // show that loading and saving again changes nothing.
    EXPECT_EQ(ReadBytes(path), ReadBytes(folder.Path("a1.ZRN")));
}

TEST_F(BlockFile, BackupsRotate)
{
    for (const char* name : {"first", "second", "third", "fourth"})
        Save(name, "a.ZRN", 2);
    EXPECT_EQ(Files(), (QStringList{"a.ZRN", "a1.ZRN", "a2.ZRN"}));
    EXPECT_EQ(RootName("a.ZRN") + RootName("a1.ZRN") + RootName("a2.ZRN"), "fourththirdsecond");
    Save("deep", R"(new\folder\b.ZRN)", 0);
    EXPECT_EQ(RootName("new/folder/b.ZRN"), "deep");
}

TEST_F(BlockFile, AFailedSaveIsReportedAndLosesNothing)
{
    Save("good", "a.ZRN", 1);
    // Writing a file below a1.ZRN makes a folder of that name. As it is not empty, the old block
    // cannot be moved there as a backup, and the save fails.
    folder.Write("a1.ZRN/in the way", "");
    root->SetName("lost");
    EXPECT_FALSE(UlozDoZrnu(*root, path, 1));
    EXPECT_EQ(prompt.Texts(), QStringList{"Chyba při ukládání do bloku \"" + path + "\"  č.2"});
    EXPECT_EQ(RootName("a.ZRN"), "good");
    EXPECT_EQ(Files(), QStringList{"a.ZRN"});
}

// A block shared read-only is never replaced; one saved anew keeps the old one's access rights.
TEST_F(BlockFile, AReadOnlyBlockIsNotReplacedAndASavedOneKeepsItsRights)
{
    Save("good", "a.ZRN", 1);
    const QFile::Permissions rights = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(path, rights));
    Save("second", "a.ZRN", 0);
    // Qt also reports the current user's rights in the bits 0x0700, which were not asked for. The
    // mask drops them and leaves 0x6040: owner read and write, group read.
    EXPECT_EQ(QFile::permissions(path).toInt() & 0x7077, rights.toInt());

    // The folder is open to all: only the block's own rights may keep it.
    ASSERT_TRUE(QFile::setPermissions(folder.Path(), QFile::Permissions(0x7777)));
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QStringList before = Files();
    root->SetName("lost");
    // The child's exit code appears in the high byte of the status: 1, a save that went through,
    // reads as 256, and 2 as 512. Only the child drops its rights.
    const int status = InChildProcess([&] {
        if (!AsUserBoundByAccessRights())
            return 2;
        return UlozDoZrnu(*root, path, 1) ? 1 : 0;
    });
    EXPECT_EQ(status, 0) << "the block is replaced (256) or the test cannot drop the superuser's rights (512)";
    EXPECT_EQ(RootName("a.ZRN"), "second");
    EXPECT_EQ(Files(), before);
}

TEST_F(BlockFile, TheNextSaveRemovesWhatAnEndedSaveLeftAside)
{
    // A save ended before its rename leaves the new block under a name of its own, or, ended inside the safe
    // write of that file, under the safe write's name after it. Files of other names stay.
    Save("first", "a.ZRN", 0);
    const QString own = "a.ZRN.0123456789abcdef0123456789abcdef";
    for (const QString& left : {own, own + ".~kib-Ab12Cd"})
        folder.Write(left, ReadBytes(path));
    // Near misses that must stay: another ending, too few digits, and the right digits after
    // another block's name.
    for (const char* other : {"a.ZRN.bak", "a.ZRN.0123", "ab.ZRN.0123456789abcdef0123456789abcdef"})
        folder.Write(other, "the user's");
    Save("second", "a.ZRN", 0);
    EXPECT_EQ(Files(), (QStringList{"a.ZRN", "a.ZRN.0123", "a.ZRN.bak", "ab.ZRN.0123456789abcdef0123456789abcdef"}));
    EXPECT_EQ(RootName("a.ZRN"), "second");

    // Another program's save that is on its way, its new block written and not yet in place, keeps it.
    const QString onItsWay = folder.Write(own, ReadBytes(path));
    {
        // The hold ends with this scope, so the third save finds the file in use, and the fourth
        // finds it free and removes it.
        const WriteHold held(onItsWay);
        Save("third", "a.ZRN", 0);
        EXPECT_TRUE(QFile::exists(onItsWay)) << "the save removed another program's new block on its way";
    }
    Save("fourth", "a.ZRN", 0);
    EXPECT_FALSE(QFile::exists(onItsWay));
}

TEST_F(BlockFile, OnlyANewerCopyIsPreferred)
{
    Save("copy", "ann.ZRN", 0);
    EXPECT_EQ(RootName("a.ZRN"), "copy");
    Save("file", "a.ZRN", 0);
    // A copy a day newer wins and stays on the disk, since the second round opens it again; a copy
    // a day older loses, and reading a.ZRN removes it.
    for (const auto& [days, expected] : {std::pair(1, "copy"), std::pair(-1, "file")}) {
        QFile copy(folder.Path("ann.ZRN"));
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        copy.setFileTime(QDateTime::currentDateTime().addDays(days), QFileDevice::FileModificationTime);
        EXPECT_EQ(RootName("a.ZRN"), expected);
    }
    EXPECT_EQ(Files(), QStringList{"a.ZRN"});
}

TEST_F(BlockFile, ReadingUnwrapsAndReports)
{
    Save("BaUKL", "a.ZRN", 0);
    // A root named BaUKL is only a wrapper: reading gives the collection inside it, whose name is
    // TRowMN.
    EXPECT_EQ(RootName("a.ZRN"), "TRowMN");
    EXPECT_EQ(RootName("missing.ZRN"), "none");
    folder.Write("a.ZRN", "ZRN0 damaged");
    EXPECT_EQ(RootName("a.ZRN"), "none");
    EXPECT_EQ(prompt.Texts(), QStringList{"Soubor \"" + path + "\" nejde načíst jako Zrn."});
}

TEST_F(BlockFile, AFreeLockIsTakenAndGivenUp)
{
    rows.FKontrolovatSdileni = true;
    UlozDoZrnu(rows, path, 0);
    const Owned<TLesniMnozina> shared = NactiZeZrnuSdilene(path);
    // Loading alone takes no lock here: the save is refused, and neither a backup nor a.UZI
    // appears.
    EXPECT_FALSE(shared->UlozDoZrnuPodleAdresy(1));
    EXPECT_EQ(Files(), QStringList{"a.ZRN"});

    shared->SetPouzeCteni(false);
    EXPECT_EQ(Holder(), JmenoPocitace());
    EXPECT_FALSE(NactiZeZrnuSdilene(path)->GetPouzeCteni());
    shared->SetPouzeCteni(true);
    EXPECT_EQ(Holder(), "nikdo");
    EXPECT_TRUE(prompt.Texts().isEmpty());
}

TEST_F(BlockFile, AnotherUsersLockAsks)
{
    rows.FKontrolovatSdileni = true;
    rows.FAdresaZrnu = path;
    SetHolder("HAJNY");
    prompt.QueueAnswer(Answer::No);
    EXPECT_FALSE(rows.UlozDoZrnuPodleAdresy(1));
    EXPECT_EQ(Files(), QStringList{"a.UZI"});
    EXPECT_TRUE(prompt.Texts().value(0).contains("je uživatelem \"HAJNY\" již otevřen pro zápis."));

    prompt.QueueAnswer(Answer::Yes);
    EXPECT_TRUE(rows.UlozDoZrnuPodleAdresy(1));
    EXPECT_EQ(Holder(), JmenoPocitace());

    SetHolder("HAJNY");
    // Going read-only must not clear a lock that names someone else, or HAJNY would no longer be
    // the holder at the end.
    rows.SetPouzeCteni(true);
    prompt.QueueAnswer(Answer::No);
    rows.SetPouzeCteni(false);
    EXPECT_TRUE(rows.GetPouzeCteni());
    EXPECT_EQ(Holder(), "HAJNY");
}

/// Two windows on one computer: the lock names the computer and also the process.
TEST_F(BlockFile, AnotherWindowsLockIsRespectedUntilItsProgramEnds)
{
    rows.FKontrolovatSdileni = true;
    UlozDoZrnu(rows, path, 0);
    QProcess window;
    window.start("sleep", {"60"});
    ASSERT_TRUE(window.waitForStarted());
    IniFile lock(folder.Path("a.UZI"));
    lock.WriteString("Sdileni", "Prave_uziva", JmenoPocitace());
    lock.WriteString("Sdileni", "Process", QString::number(window.processId()));
    lock.WriteString("Sdileni", "ProcessStart", ProcessStart(window.processId()));
    EXPECT_TRUE(NactiZeZrnuSdilene(path)->GetPouzeCteni());

    window.kill();
    // Until the killed child has been waited for, its process number still exists and the lock
    // could pass for a living one.
    window.waitForFinished();
    const Owned<TLesniMnozina> shared = NactiZeZrnuSdilene(path);
    EXPECT_FALSE(shared->GetPouzeCteni());
    // The load itself has taken over the ended program's lock, so it names this process now.
    EXPECT_EQ(IniFile(folder.Path("a.UZI")).ReadString("Sdileni", "Process"), QString::number(OwnProcessId()));
    shared->SetPouzeCteni(true);
    EXPECT_EQ(Holder(), "nikdo");
}

/// Another computer may bear this one's name: its lock names its own id, and its process cannot be looked for here.
TEST_F(BlockFile, ALockOfAnotherComputerOfThisOnesNameIsRespected)
{
    rows.FKontrolovatSdileni = true;
    UlozDoZrnu(rows, path, 0);
    IniFile lock(folder.Path("a.UZI"));
    lock.WriteString("Sdileni", "Prave_uziva", JmenoPocitace());
    lock.WriteString("Sdileni", "Process", "4242");
    lock.WriteString("Sdileni", "ProcessStart", "jiny-start:1");
    lock.WriteString("Sdileni", "ComputerId", "jiny-pocitac");
    // A process that is not found here would free the lock in the test above; the foreign
    // ComputerId prevents that, and the lock stays as written.
    EXPECT_TRUE(NactiZeZrnuSdilene(path)->GetPouzeCteni());
    EXPECT_EQ(Holder(), JmenoPocitace());
    EXPECT_EQ(IniFile(folder.Path("a.UZI")).ReadString("Sdileni", "Process"), "4242");
}

} // namespace
} // namespace kib::test
