#include "app/mapview/webmaps/tile_cache.h"

#include "kernel/global_settings.h"
#include "platform/core/collation.h"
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

/// The tile's folder, absolute and resolved; it exists, and is found at once.
QString FolderKey(const QString& file)
{
    return QDir::cleanPath(QFileInfo(ResolvePath(ExtractFilePath(file))).absoluteFilePath()) + u'/';
}

/// The tile's name, as it is written into the store, stands as it is: a tile not yet kept would be sought in
/// its folder under every case.
QString HoldKey(const QString& file)
{
    return FolderKey(file) + ExtractFileName(file);
}

/// The names of each tile folder looked into in this run by their form blind to case, the one that a path's
/// resolving compares; of several alike, the first by character code, as the resolving takes it.
QHash<QString, QHash<QString, QString>>& Names()
{
    static QHash<QString, QHash<QString, QString>> names;
    return names;
}

QHash<QString, QString>& NamesIn(const QString& folderKey)
{
    auto names = Names().find(folderKey);
    if (names != Names().end())
        return *names;
    names = Names().insert(folderKey, {});
    std::error_code error;
    for (std::filesystem::directory_iterator entry(QFile::encodeName(folderKey).toStdString(), error), end;
         !error && entry != end; entry.increment(error)) {
        const QString name = QFile::decodeName(entry->path().filename().c_str());
        QString& kept = (*names)[FoldedText(name)];
        if (kept.isEmpty() || name < kept)
            kept = name;
    }
    return *names;
}

/// A tile that the program wrote or found: of a folder not yet read, nothing needs to be kept.
void Noted(const QString& folderKey, const QString& name)
{
    if (const auto names = Names().find(folderKey); names != Names().end())
        names->insert(FoldedText(name), name);
}

void Forgotten(const QString& folderKey, const QString& name)
{
    if (const auto names = Names().find(folderKey); names != Names().end())
        if (const auto kept = names->find(FoldedText(name)); kept != names->end() && *kept == name)
            names->erase(kept);
}

/// Without resolving its name again, which for a file that is not there would read its whole folder.
bool IsFile(const QString& path)
{
    std::error_code error;
    const auto status = std::filesystem::status(QFile::encodeName(path).toStdString(), error);
    return std::filesystem::exists(status) && !std::filesystem::is_directory(status);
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

QString TileCache::Stored(const QString& file) const
{
    const QString folder = FolderKey(file);
    const QString name = ExtractFileName(file);
    if (IsFile(folder + name))
        return folder + name;
    QHash<QString, QString>& names = NamesIn(folder);
    const auto kept = names.find(FoldedText(name));
    if (kept == names.end())
        return {};
    if (*kept != name && IsFile(folder + *kept))
        return folder + *kept;
    names.erase(kept);
    return {};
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
    const QString stored = Stored(file);
    const QString target = stored.isEmpty() ? HoldKey(file) : stored;
    // The store may have been removed since the drawing made the tile's folder, as by another program that
    // emptied it.
    ForceDirectories(ExtractFilePath(target));
    // The name is the one on disk, or one free in every case: the write need not look for it again.
    WriteFileSafely(target, content, PathCase::AsGiven);
    Noted(FolderKey(target), ExtractFileName(target));
    *used += OnDisk(content.size());
}

void TileCache::Drop(const QString& file)
{
    const QString stored = Stored(file);
    if (stored.isEmpty())
        return;
    const qint64 size = QFileInfo(stored).size();
    if (!QFile::remove(stored))
        return;
    Forgotten(FolderKey(stored), ExtractFileName(stored));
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
        const QString path = QDir::cleanPath(info.absoluteFilePath());
        if (!Held().contains(path) && QFile::remove(info.filePath())) {
            total -= OnDisk(info.size());
            Forgotten(FolderKey(path), info.fileName());
        }
    }
}

} // namespace kib
