#pragma once

#include <QByteArrayView>
#include <QString>

namespace kib {

/// The WMTS tiles kept on disk, under the cache root's folder "wmsoffline", so that a map is drawn from
/// there the next time. The folder never grows past WebMapLimit.tileCacheMB, each file counted by the
/// 4 KB blocks that it takes: when a new tile would pass that, the tiles written longest ago go first,
/// until the folder holds nine tenths of the limit.
class TileCache {
public:
    /// The folder "wmsoffline" of the cache root, with a trailing separator.
    explicit TileCache(const QString& folder);

    /// Writes the tile's file, and makes room first. An error of the disk is thrown.
    void Keep(const QString& file, QByteArrayView content);

    /// Removes a tile that is not to be drawn again, as one cut short.
    void Drop(const QString& file);

    /// What the folder takes on disk, as the limit counts it.
    static qint64 Measure(const QString& folder);

private:
    void MakeRoom(qint64 limit);

    QString folder_;
};

} // namespace kib
