#include "draw/symbol/file_cache.h"

#include "tests/support/test_support.h"

namespace kib {
namespace {

/// Reading the sets of many projects in turn, or a stream of new files, keeps only what can still be read.
TEST(FileCache, ForgetsFilesThatAreGoneAndKeepsThoseThatRemain)
{
    const test::TempFolder folder;
    FileCache<QByteArray> cache;
    const auto read = [](const QString& path) { return test::ReadBytes(path); };
    const QString kept = folder.Write("kept.txt", "kept");
    for (int file = 0; file < 1000; ++file) {
        const QString path = folder.Write(QString("%1.txt").arg(file), QByteArray::number(file));
        EXPECT_EQ(*cache.Get(path, read), QByteArray::number(file));
        QFile::remove(path);
        EXPECT_EQ(*cache.Get(kept, read), "kept");
    }
    EXPECT_LE(cache.Size(), 130);
    EXPECT_EQ(cache.Get(folder.Path("0.txt"), read), nullptr);
}

} // namespace
} // namespace kib
