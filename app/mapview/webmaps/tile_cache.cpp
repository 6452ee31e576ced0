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
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include <sys/stat.h>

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

/// A tile held by the drawings of this program, and for other programs too where the disk keeps locks.
struct HeldTile {
    int holds = 0;
    std::shared_ptr<ReadHold> lock;
};

/// The holds of all drawings under way by file; a window drawn while another waits for its tiles holds its
/// own.
QHash<QString, HeldTile>& Held()
{
    static QHash<QString, HeldTile> held;
    return held;
}

/// Each hold seen by other programs keeps its file open: a print of a large sheet holds thousands of tiles, and
/// those past the first few hundred are held by this program alone, so that reading them still finds handles free.
constexpr int kLockedAtMost = 256;
int lockedTiles = 0;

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

/// The names of a tile folder by their form blind to case, the one that a path's resolving compares; of several
/// alike, the first by character code, as the resolving takes it. The stamp is the folder's when it was read
/// (zeros for none), moved on by the program's own changes: a new, removed or renamed entry changes it.
///
/// A change within the clock step of the folder's last one may leave the stamp as it was, so names read or moved
/// on within that step are read again at the first look after it. A folder that another program keeps changing,
/// as a second window drawing into the same store, is read at most once a step: a tile that it wrote meanwhile is
/// found a step later, or asked for again.
struct FolderNames {
    DiskStamp stamp;
    QHash<QString, QString> names;
    /// Where the stamp stands: read again after this time; none where the names were read after its step.
    std::optional<std::chrono::nanoseconds> readAgainAfter;
    /// Where the stamp has changed: read again only after this time.
    std::chrono::nanoseconds changesSeenAfter{};
};

std::chrono::nanoseconds Now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::system_clock::now().time_since_epoch());
}

/// When the folder last changed, by the stamp.
std::chrono::nanoseconds ChangedAt(const DiskStamp& stamp)
{
    return std::chrono::seconds(stamp[2]) + std::chrono::nanoseconds(stamp[3]);
}

/// The step of the folder's clock; a disk whose step is not known is taken as coarse as a FAT stick's.
std::chrono::nanoseconds TimeStep(const QString& folderKey)
{
    return FolderTimeStep(folderKey).value_or(std::chrono::seconds(3));
}

/// The tile folders looked into in this run.
QHash<QString, FolderNames>& Names()
{
    static QHash<QString, FolderNames> names;
    return names;
}

FolderNames Read(const QString& folderKey)
{
    const auto readAt = Now();
    FolderNames read{StampOf(folderKey), {}, {}, {}};
    if (const auto step = TimeStep(folderKey); ChangedAt(read.stamp) + step >= readAt) {
        read.readAgainAfter = ChangedAt(read.stamp) + step;
        read.changesSeenAfter = readAt + step;
    }
    std::error_code error;
    for (std::filesystem::directory_iterator entry(QFile::encodeName(folderKey).toStdString(), error), end;
         !error && entry != end; entry.increment(error)) {
        const QString name = QFile::decodeName(entry->path().filename().c_str());
        QString& kept = read.names[FoldedText(name)];
        if (kept.isEmpty() || name < kept)
            kept = name;
    }
    return read;
}

FolderNames& NamesIn(const QString& folderKey)
{
    auto names = Names().find(folderKey);
    if (names == Names().end())
        names = Names().insert(folderKey, Read(folderKey));
    return *names;
}

/// The disk that holds the folder; zero where it is not there. With the inode of its stamp it tells the folder from
/// another put under the same path.
qint64 DeviceOf(const QString& folderKey)
{
    struct stat status {};
    return ::stat(QFile::encodeName(folderKey).constData(), &status) == 0 ? qint64(status.st_dev) : 0;
}

/// A folder whose names are kept, as it stood before a change of the program's own there.
struct BeforeChange {
    DiskStamp stamp{};
    qint64 device = 0;
};

BeforeChange BeforeOwnChange(const QString& folderKey)
{
    return Names().contains(folderKey) ? BeforeChange{StampOf(folderKey), DeviceOf(folderKey)} : BeforeChange{};
}

/// After a change of the program's own, the kept stamp moves on with it only where the folder stood as the names
/// have it: a change of another program before it stays to be seen. Another folder put under the path meanwhile
/// has its names read again.
void MoveStampOn(QHash<QString, FolderNames>::iterator names, const QString& folderKey, const BeforeChange& before)
{
    if (before.stamp == DiskStamp{} || names->stamp != before.stamp)
        return;
    const DiskStamp after = StampOf(folderKey);
    if (after[0] != before.stamp[0] || DeviceOf(folderKey) != before.device) {
        Names().erase(names);
        return;
    }
    names->stamp = after;
    // Another program's change within the step of this one would leave the stamp as it is now, and one made between
    // `before` and this one shows in no stamp: the names are read again a step later.
    const auto settledAt = ChangedAt(names->stamp) + TimeStep(folderKey);
    names->readAgainAfter = std::min(names->readAgainAfter.value_or(settledAt), settledAt);
}

/// A tile that the program wrote: of a folder not yet read, nothing needs to be kept.
void Noted(const QString& folderKey, const QString& name, const BeforeChange& before)
{
    if (const auto names = Names().find(folderKey); names != Names().end()) {
        names->names.insert(FoldedText(name), name);
        MoveStampOn(names, folderKey, before);
    }
}

void Forgotten(const QString& folderKey, const QString& name, const BeforeChange& before)
{
    if (const auto names = Names().find(folderKey); names != Names().end()) {
        if (const auto kept = names->names.find(FoldedText(name)); kept != names->names.end() && *kept == name)
            names->names.erase(kept);
        MoveStampOn(names, folderKey, before);
    }
}

/// Without resolving its name again, which for a file that is not there would read its whole folder.
bool IsFile(const QString& path)
{
    std::error_code error;
    const auto status = std::filesystem::status(QFile::encodeName(path).toStdString(), error);
    return std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

/// Takes the hold that other programs see on the tile now under the key, while fewer than the most are taken.
void Lock(HeldTile& held, const QString& key)
{
    if (lockedTiles >= kLockedAtMost)
        return;
    // A tile that the store lacks yet is held by none: another program's clean-up cannot remove it.
    auto lock = std::make_shared<ReadHold>(key);
    if (lock->Holds()) {
        held.lock = std::move(lock);
        ++lockedTiles;
    }
}

/// A held tile that the program has replaced, written anew or removed: the hold that other programs see lets go of
/// the file that was under the name and follows the one there now, if any.
void HoldAgain(const QString& key)
{
    const auto held = Held().find(key);
    if (held == Held().end())
        return;
    if (held->lock) {
        held->lock.reset();
        --lockedTiles;
    }
    Lock(*held, key);
}

void LetGo(const QString& key)
{
    if (auto hold = Held().find(key); hold != Held().end() && --hold->holds <= 0) {
        if (hold->lock)
            --lockedTiles;
        Held().erase(hold);
    }
}

/// The tile under the kept name of its form blind to case; a kept name whose file is gone is forgotten.
QString FoundAmong(FolderNames& folder, const QString& folderKey, const QString& name)
{
    const auto kept = folder.names.find(FoldedText(name));
    if (kept == folder.names.end())
        return {};
    if (*kept != name && IsFile(folderKey + *kept))
        return folderKey + *kept;
    folder.names.erase(kept);
    return {};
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
    FolderNames& names = NamesIn(folder);
    if (QString found = FoundAmong(names, folder, name); !found.isEmpty())
        return found;
    // Another program may have written the tile under another case since the names were read, or removed the
    // copy of two that they kept: a folder changed since then is read again, as is one made since.
    const auto now = Now();
    if (names.stamp == StampOf(folder) ? !names.readAgainAfter || now <= *names.readAgainAfter
                                       : now <= names.changesSeenAfter)
        return {};
    names = Read(folder);
    return FoundAmong(names, folder, name);
}

void TileCache::Hold(const QString& file)
{
    const QString key = HoldKey(file);
    held_.append(key);
    if (HeldTile& held = Held()[key]; held.holds++ == 0)
        Lock(held, key);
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
    const QString folderKey = FolderKey(target);
    const BeforeChange before = BeforeOwnChange(folderKey);
    WriteFileSafely(target, content, PathCase::AsGiven);
    Noted(folderKey, ExtractFileName(target), before);
    HoldAgain(HoldKey(target));
    *used += OnDisk(content.size());
}

void TileCache::Drop(const QString& file)
{
    const QString stored = Stored(file);
    if (stored.isEmpty())
        return;
    const qint64 size = QFileInfo(stored).size();
    const QString folderKey = FolderKey(stored);
    const BeforeChange before = BeforeOwnChange(folderKey);
    if (!QFile::remove(stored))
        return;
    Forgotten(folderKey, ExtractFileName(stored), before);
    HoldAgain(HoldKey(stored));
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
        if (Held().contains(path))
            continue;
        // A tile that a drawing of another program holds stays too, where the disk lets it tell.
        const QString folderKey = FolderKey(path);
        const BeforeChange before = BeforeOwnChange(folderKey);
        if (RemoveUnlessHeld(info.filePath())) {
            total -= OnDisk(info.size());
            Forgotten(folderKey, info.fileName(), before);
        }
    }
}

} // namespace kib
