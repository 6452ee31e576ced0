#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace kib {

/// The WMTS tiles kept on disk, under the cache root's folder "wmsoffline", so that a map is drawn from
/// there the next time. The folder never grows past WebMapLimit.tileCacheMB, each file counted by the
/// 4 KB blocks that it takes: when a new tile would pass that, the tiles used longest ago (written, or
/// drawn from the store) go first, until the folder holds nine tenths of the limit. A tile that a drawing
/// in progress holds is not removed to make room, by this program nor, where the disk keeps locks, by another one on
/// the same store: the store may then pass the limit by the tiles of the drawings under way, and only while nothing
/// else is left to remove.
class TileCache {
public:
    /// The folder "wmsoffline" of the cache root, with a trailing separator.
    explicit TileCache(const QString& folder);
    /// Lets go of the tiles that this cache still holds.
    ~TileCache();
    TileCache(const TileCache&) = delete;
    TileCache& operator=(const TileCache&) = delete;

    /// The tile's file as the store has it, empty when it lacks it: under the name given, or under another letter
    /// case, as a store copied from a disk blind to case may hold it. A folder of tens of thousands of tiles
    /// is read once in a run for the other cases, and then kept up to date by this program's own writes and
    /// removals; a tile not found among those names is looked for once more where the folder has changed since,
    /// as when another program has written or removed a tile there.
    QString Stored(const QString& file) const;

    /// Keeps the tile's file from being removed to make room, until Release: a drawing holds the tiles that
    /// it has yet to draw, so that none that the store held at its start is gone when it comes to it. Other
    /// programs' clean-ups see the hold where the disk keeps locks, for the first few hundred tiles held; a tile that
    /// this program keeps or drops meanwhile is held as it then stands.
    void Hold(const QString& file);
    void Release(const QString& file);
    /// Marks a tile drawn from the store as just used, so that it goes after those unused for longer.
    static void Touch(const QString& file);

    /// Writes the tile's file, under the name that the store has it by, and makes room first. An error of the
    /// disk is thrown.
    void Keep(const QString& file, QByteArrayView content);

    /// Removes a tile that is not to be drawn again, as one cut short.
    void Drop(const QString& file);

    /// What the folder takes on disk, as the limit counts it.
    static qint64 Measure(const QString& folder);

private:
    void MakeRoom(qint64 limit);

    QString folder_;
    /// The files held by this cache, as the holds of all caches count them.
    QStringList held_;
};

} // namespace kib
