#include "symboleditor/host/files.h"

#include "platform/core/directory_entry.h"
#include "symboleditor/windows/events.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kib::zvonkar {
namespace {

TEST(Files, NamesAreKamenickyInsideAndUtf8OnDisk)
{
    QTemporaryDir folder;
    for (const char* name : {"čap.UVF", "pismo.uvf", ".skryty.UVF", "jiny.txt"}) {
        QFile file(folder.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("abc");
    }
    QDir(folder.path()).mkdir("SADY");
    const std::string mask = ProgramPath(folder.path()) + "/*.UVF";
    std::vector<std::string> names;
    for (const FileEntry& entry : FindFiles(mask, 0)) {
        names.push_back(entry.Name);
        EXPECT_EQ(entry.Size, 3);
    }
    EXPECT_EQ(names, (std::vector<std::string>{Kam("čap.UVF"), "pismo.uvf"}));
    EXPECT_EQ(FindFiles(ProgramPath(folder.path()) + "/*.*", faDirectory | faHidden).size(), 5u);
    EXPECT_EQ(DiskPath(Kam("čap.UVF")), QString::fromUtf8("čap.UVF"));
}

TEST(Files, SplitGivesFolderNameAndExtension)
{
    std::string dir;
    std::string name;
    std::string ext;
    FSplit("C:\\PISMA\\ZNACKY.UVF", dir, name, ext);
    EXPECT_EQ(dir, "C:\\PISMA\\");
    EXPECT_EQ(name, "ZNACKY");
    EXPECT_EQ(ext, ".UVF");
    FSplit("ZNACKY", dir, name, ext);
    EXPECT_EQ(dir, "");
    EXPECT_EQ(name, "ZNACKY");
    EXPECT_EQ(ext, "");
    EXPECT_EQ(FExpand("a/../b.uvf"), ProgramPath(QDir::current().filePath("b.uvf")));
}

} // namespace
} // namespace kib::zvonkar
