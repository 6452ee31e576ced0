#include "app/mapview/webmaps/tile_cache.h"

#include "kernel/global_settings.h"
#include "platform/core/paths.h"
#include "platform/core/safe_file.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace kib {
namespace {

constexpr qint64 kBlock = 4096;

qint64 OnDisk(qint64 size)
{
    return std::max<qint64>(1, (size + kBlock - 1) / kBlock) * kBlock;
}

/// What each cache folder takes, measured once in a run and then kept up to date by Keep.
QHash<QString, qint64>& Used()
{
    static QHash<QString, qint64> used;
    return used;
}

/// The holds of all drawings under way by file; a window drawn while another waits for its tiles holds its
/// own.
QHash<QString, int>& Held()
{
    static QHash<QString, int> held;
    return held;
}

/// The tile's folder exists, and its name is found at once; a tile not yet kept would be sought in it.
QString HoldKey(const QString& file)
{
    return QDir::cleanPath(QFileInfo(ResolvePath(ExtractFilePath(file)) + ExtractFileName(file)).absoluteFilePath());
}

void LetGo(const QString& key)
{
    if (auto hold = Held().find(key); hold != Held().end() && --*hold <= 0)
        Held().erase(hold);
}

} // namespace

TileCache::TileCache(const QString& folder) : folder_(ResolvePath(folder)) {}

TileCache::~TileCache()
{
    for (const QString& key : std::as_const(held_))
        LetGo(key);
}

void TileCache::Hold(const QString& file)
{
    const QString key = HoldKey(file);
    held_.append(key);
    ++Held()[key];
}

void TileCache::Release(const QString& file)
{
    const QString key = HoldKey(file);
    if (held_.removeOne(key))
        LetGo(key);
}

void TileCache::Touch(const QString& file)
{
    // A store that may not be written keeps the time of the write; the tile is drawn all the same.
    std::error_code error;
    std::filesystem::last_write_time(QFile::encodeName(ResolvePath(file)).toStdString(),
                                     std::filesystem::file_time_type::clock::now(), error);
}

qint64 TileCache::Measure(const QString& folder)
{
    qint64 total = 0;
    for (QDirIterator it(ResolvePath(folder), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
         it.hasNext();)
        total += OnDisk(it.nextFileInfo().size());
    return total;
}

void TileCache::Keep(const QString& file, QByteArrayView content)
{
    const qint64 limit = qint64(std::max(WebMapLimit.tileCacheMB, 1)) << 20;
    auto used = Used().find(folder_);
    if (used == Used().end())
        used = Used().insert(folder_, Measure(folder_));
    if (*used + OnDisk(content.size()) > limit) {
        MakeRoom(limit);
        *used = Measure(folder_);
    }
    // The store may have been removed since the drawing made the tile's folder, as by another program that
    // emptied it.
    ForceDirectories(ExtractFilePath(file));
    WriteFileSafely(file, content);
    *used += OnDisk(content.size());
}

void TileCache::Drop(const QString& file)
{
    const qint64 size = QFileInfo(ResolvePath(file)).size();
    if (!QFile::remove(ResolvePath(file)))
        return;
    if (const auto used = Used().find(folder_); used != Used().end())
        *used = std::max<qint64>(0, *used - OnDisk(size));
}

void TileCache::MakeRoom(qint64 limit)
{
    std::vector<QFileInfo> files;
    qint64 total = 0;
    for (QDirIterator it(folder_, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        files.push_back(it.nextFileInfo());
        total += OnDisk(files.back().size());
    }
    std::ranges::sort(files, {}, [](const QFileInfo& info) { return info.lastModified(); });
    const qint64 goal = limit / 10 * 9;
    for (const QFileInfo& info : files) {
        if (total <= goal)
            break;
        if (!Held().contains(QDir::cleanPath(info.absoluteFilePath())) && QFile::remove(info.filePath()))
            total -= OnDisk(info.size());
    }
}

} // namespace kib
