#include "app/forest/base/environment.h"

#include "platform/core/paths.h"
#include "tests/support/disk_without_locks.h"
#include "tests/support/test_support.h"

#include <QLockFile>
#include <gtest/gtest.h>

#include <cerrno>

namespace kib {
namespace {

void Stamp(const QString& path, const QDateTime& time)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
}

/// A lock is left behind once this program has seen it unchanged for a day, whatever time the file says: that is
/// the clock of the computer that wrote it, which may run days behind or ahead.
TEST(Environment, AParadoxLockGoesOnceThisProgramHasSeenItUnchangedForADay)
{
    const test::TempFolder folder;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.Path("config")));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    SmazZamkyParadoxu(folder.Path("plan"), now);
    EXPECT_FALSE(QFile::exists(folder.Path("config"))) << "where no lock is, nothing is noted";
    const QString behind = folder.Write("plan/PDOXUSRS.LCK", "x");
    const QString ahead = folder.Write("PHS/Paradox.lck", "x");
    const QString changing = folder.Write("plan/Paradox.lck", "x");
    const QString held = folder.Path("PHS/Pdoxusrs.lck");
    QLockFile holder(held);
    ASSERT_TRUE(holder.lock());
    Stamp(behind, now.addDays(-3));
    Stamp(ahead, now.addDays(3));
    Stamp(held, now.addDays(-3));
    const auto kept = [&] {
        QStringList names;
        for (const QString& path : {behind, ahead, changing, held})
            if (QFile::exists(path))
                names << ExtractFileName(path);
        return names.join(' ').toStdString();
    };

    SmazZamkyParadoxu(folder.Path("plan"), now);
    EXPECT_EQ(kept(), "PDOXUSRS.LCK Paradox.lck Paradox.lck Pdoxusrs.lck") << "seen for the first time";

    SmazZamkyParadoxu(folder.Path("plan"), now.addSecs(12 * 3600));
    folder.Write("plan/Paradox.lck", "xy"); // its program writes it meanwhile
    SmazZamkyParadoxu(folder.Path("plan"), now.addSecs(13 * 3600));
    EXPECT_EQ(kept(), "PDOXUSRS.LCK Paradox.lck Paradox.lck Pdoxusrs.lck") << "within the day";

    SmazZamkyParadoxu(folder.Path("plan"), now.addSecs(25 * 3600));
    EXPECT_EQ(kept(), "Paradox.lck Pdoxusrs.lck") << "a day after";

    SmazZamkyParadoxu(folder.Path("plan"), now.addSecs(38 * 3600));
    EXPECT_EQ(kept(), "Pdoxusrs.lck") << "a day after the change";
}

/// On a disk that keeps no locks no program can hold one: a lock unchanged for a day goes there as well.
TEST(Environment, OnADiskWithoutLocksAParadoxLockUnchangedForADayGoes)
{
    const test::TempFolder folder;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.Path("config")));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString left = folder.Write("plan/Paradox.lck", "x");
    const test::DiskWithoutLocks disk(ENOLCK);
    SmazZamkyParadoxu(folder.Path("plan"), now);
    SmazZamkyParadoxu(folder.Path("plan"), now.addSecs(12 * 3600));
    EXPECT_TRUE(QFile::exists(left)) << "within the day";
    SmazZamkyParadoxu(folder.Path("plan"), now.addSecs(25 * 3600));
    EXPECT_FALSE(QFile::exists(left)) << "a day after";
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
