#include "app/forest/base/environment.h"

#include "tests/support/test_support.h"

#include <QLockFile>
#include <gtest/gtest.h>

namespace kib {
namespace {

void MakeOld(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        file.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime));
}

TEST(Environment, OnlyStaleParadoxLocksAreRemoved)
{
    const test::TempFolder folder;
    const QString stale = folder.Write("plan/PDOXUSRS.LCK", "x");
    const QString staleBeside = folder.Write("PHS/Paradox.lck", "x");
    const QString recent = folder.Write("plan/Paradox.lck", "x");
    const QString held = folder.Path("PHS/Pdoxusrs.lck");
    QLockFile holder(held);
    ASSERT_TRUE(holder.lock());
    for (const QString& path : {stale, staleBeside, held})
        MakeOld(path);

    SmazZamkyParadoxu(folder.Path("plan"));

    EXPECT_FALSE(QFile::exists(stale));
    EXPECT_FALSE(QFile::exists(staleBeside));
    EXPECT_TRUE(QFile::exists(recent));
    EXPECT_TRUE(QFile::exists(held));
}

TEST(Environment, WriteTestLeavesNothingBehind)
{
    const test::TempFolder folder;
    EXPECT_TRUE(TestZapisuDoAdresare(folder.Path()));
    EXPECT_TRUE(QDir(folder.Path()).isEmpty());
    EXPECT_FALSE(TestZapisuDoAdresare(folder.Write("file", "")));
}

} // namespace
} // namespace kib
