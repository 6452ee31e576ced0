/*
 * Checks file and directory elements, ini sections and folder helpers against real files. The
 * tests build a small tree in a temporary folder, point an element or a helper at it, and compare
 * the answer with a count, a sum, an error number or the bytes on disk. Setting the file name can
 * already load the file, so the files are written first.
 */
#include "kernel/class_registry.h"
#include "kernel/files/file_elements.h"
#include "kernel/files/file_utils.h"
#include "kernel/files/ini_file_element.h"
#include "kernel/files/real_ini_file.h"
#include "kernel/values/list_elements.h"
#include "platform/core/paths.h"
#include "platform/core/scripted_prompt.h"
#include "tests/support/test_support.h"

#include <gmock/gmock.h>

namespace kib {
namespace {

using test::ReadBytes;
using testing::ElementsAre;

TEST(FileElement, RenamesWithinItsFolderAndNeverOverAnotherFile)
{
    const test::TempFolder folder;
    folder.Write("d/taken.txt", "other");
    const Owned<TFileElement> file = New<TFileElement>();
    file->SetFileName(folder.Write("d/a.txt", "abc"));

    // The first name differs from taken.txt in case alone, and the second would move the file up a
    // folder.
    for (const char* refused : {"TAKEN.txt", "../out.txt"})
        file->SetName(refused);
    {
        // SetName has no effect while this scope lives, so the scope must end before the rename to
        // b.txt.
        const RestoringScope loading;
        file->SetName("loaded.txt");
    }
    EXPECT_EQ(file->GetName(), "a.txt");
    file->SetName("b.txt");
    // SetName moves the file on disk, but SetFileExt changes the element's path alone: it says
    // b.dat while the folder still holds b.txt.
    file->SetFileExt("dat");
    EXPECT_EQ(file->GetFileName(), folder.Path("d/b.dat"));
    EXPECT_THAT(ListFiles(folder.Path("d")), ElementsAre("b.txt", "taken.txt"));
}

TEST(FileElement, WritesTimeAndAttributes)
{
    const test::TempFolder folder;
    const Owned<TFileElement> file = New<TFileElement>();
    file->SetFileName(folder.Write("a.txt", "abc"));
    file->SetPropertyStringByName("FileTimeString", "5.3.2024 7:04:09");
    file->SetPropertyBooleanByName("AttrReadOnly", true);
    file->ReadInfo();
    // Size in bytes plus year, month, day, hour, minute and second, 2055 here; the read-only
    // attribute adds nothing.
    EXPECT_EQ(file->GetFileCheckSum(), 3 + 2024 + 3 + 5 + 7 + 4 + 9);
    EXPECT_EQ(file->SearchRec().attributes, faArchive | faReadOnly);
}

TEST(DirectoryElement, ListsATreeWithLinkLoopsOnce)
{
    const test::TempFolder folder;
    const QString top = folder.Write("top/z.txt", "z");
    const QString deep = folder.Write("top/sub/a.TXT", "a");
    const QString linked = folder.Write("elsewhere/b.txt", "b");
    folder.Write("top/U.PAS", "[Unit_Description]\nTopic=Les");
    QFile::link(folder.Path("top"), folder.Path("top/sub/loop"));
    QFile::link(folder.Path("elsewhere"), folder.Path("top/sub/out"));
    QFile::link(folder.Path("elsewhere"), folder.Path("elsewhere/again"));

    const Owned<TDirectoryElement> directory = New<TDirectoryElement>();
    directory->SetFileName(folder.Path("top"));
    // The eight are U.PAS, z.txt and sub, then a.TXT, loop and out inside sub, then b.txt and
    // again, reached through out. A link that leads back counts as an entry but is not entered.
    EXPECT_EQ(directory->GetWholeCount(), 8);
    EXPECT_EQ(directory->FindElementName("U.PAS")->GetPropertyStringByName("Topic"), "Les");
    EXPECT_EQ(directory->FCheckSum, GetDirectoryCheckSum(folder.Path("top")));
    // The mask ignores case, and a file behind a link is listed under the link's path.
    EXPECT_THAT(GetFilesInSubDirs(folder.Path("top"), "*.txt"),
                ElementsAre(top, deep, folder.Path("top/sub/out/b.txt")));
    EXPECT_THAT(GetFilesInDir(folder.Path("elsewhere/"), "*.*", faArchive), ElementsAre(linked));
}

TEST(DirectoryElement, CheckSumPassesOverWorkingFiles)
{
    const test::TempFolder folder;
    folder.Write("mind.mix", "x");
    folder.Write("A.TFE", "x");
    EXPECT_EQ(GetDirectoryCheckSum(folder.Path()), 0);
    SetFileTime(folder.Write("a", "xy"), EncodeDate(2000, 1, 2));
    // The name counts in upper case: 65 for 'A', 2 for the size and 2000 + 1 + 2 for the date,
    // with midnight adding nothing.
    EXPECT_EQ(GetDirectoryCheckSum(folder.Path()), 'A' + 2 + 2003);
}

TEST(FileUtils, DeleteDirectoryDoesNotEnterSubFolders)
{
    const test::TempFolder folder;
    const ScriptedPrompt prompt;
    folder.Write("d/a", "");
    const QString kept = folder.Write("d/sub/.b", "");
    EXPECT_FALSE(DeleteDirectory(folder.Path("d/")));
    EXPECT_THAT(prompt.Texts(), ElementsAre("Adresář " + folder.Path("d") + "nelze zrušit !"));
    EXPECT_TRUE(FileExists(kept));
    // The inner folder has to go first, and && keeps that order.
    EXPECT_TRUE(DeleteDirectory(folder.Path("d/sub")) && DeleteDirectory(folder.Path("d")));
    EXPECT_FALSE(DirectoryExists(folder.Path("d")));

    // A link in the folder's place goes, and what it leads to stays.
    const QString elsewhere = folder.Write("elsewhere/a", "x");
    ASSERT_TRUE(QFile::link(folder.Path("elsewhere"), folder.Path("link")));
    EXPECT_TRUE(DeleteDirectory(folder.Path("link/")));
    EXPECT_TRUE(FileExists(elsewhere));
    EXPECT_FALSE(QFileInfo(folder.Path("link")).isSymLink());
}

TEST(FileBasedEntity, TellsWhyItDidNotLoad)
{
    struct Failing : TFileBasedEntity {
        void LoadFromFile() override { throw Error("damaged"); }
    };
    const test::TempFolder folder;
    const Owned<Failing> entity = New<Failing>();
    // 11 stands for an empty name, 12 for a file that does not exist, and 13 for a load that
    // threw; SetFileName keeps the exception to itself.
    const std::pair<QString, int> cases[] = {
        {"", 11}, {folder.Path("none"), 12}, {folder.Write("a", ""), 13}};
    for (const auto& [path, error] : cases) {
        entity->SetFileName(path);
        EXPECT_EQ(entity->FError, error);
    }
}

TEST(IniFileElement, KeysAreItsProperties)
{
    const test::TempFolder folder;
    const QString path = folder.Write("a.ini", "[S]\r\nA=1\r\nSection=x\r\n");
    const Owned<TIniFileElement> ini = New<TIniFileElement>();
    ini->FDefaultValue = "none";
    ini->SetPropertyStringByName("FileName", path);
    ini->SetPropertyStringByName("Section", "missing");
    ini->SetPropertyStringByName("Section", "s");

    // The section was found although "s" differs in case. On reading, its key named Section now
    // wins over the element's own property, giving x instead of s.
    EXPECT_EQ(ini->GetPropertyStringByName("Section"), "x");
    ini->SetPropertyStringByName("B", "2");
    const Owned<TStringListElement> keys(
        As<TStringListElement>(ini->GetPropertyElementByName("IdentsElement")));
    EXPECT_EQ(keys->GetStringByName("B"), "2");

    // A copy takes the default as its value, and must not write it.
    EXPECT_EQ(ini->GetPropertyStringByName("C"), "none");
    EXPECT_TRUE(CreateElementCopy(ini));
    // The new key lands at the end of its section with the file's CRLF endings, and reading the
    // absent C has added nothing.
    EXPECT_EQ(ReadBytes(path), "[S]\r\nA=1\r\nSection=x\r\nB=2\r\n");

    ini->SetFileName(folder.Path("missing.ini"));
    ini->SetValue("1");
    EXPECT_EQ(ini->GetValue(), "");
}

TEST(RealIniFile, ReplacesASectionAndReadsEitherSeparator)
{
    const test::TempFolder folder;
    TRealIniFile ini(folder.Write("a.ini", "[S]\nOld=1\n"));
    ini.WriteSection("S", {"a = 2,5", "b=2.5", "c=2,5,0", "d"});
    EXPECT_THAT(ini.Keys("S"), ElementsAre("a", "b", "c", "d"));
    // Comma and point both give 2.5, hence 5; a second comma makes the text no number, so the
    // default comes back.
    EXPECT_EQ(ini.ReadDouble("S", "a", 0) + ini.ReadDouble("S", "b", 0), 5);
    EXPECT_EQ(ini.ReadDouble("S", "c", -1), -1);
}

} // namespace
} // namespace kib
