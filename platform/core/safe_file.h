#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>

class QFile;
class QIODevice;
class QSaveFile;

/// Whole files. Paths are resolved, and every failure throws a FileError that names the file.
namespace kib {

QByteArray ReadFile(const QString& path);

/// Opens the file for reading in pieces, with its path resolved; false if it cannot be opened or is no
/// regular file (RequireRegularFile). Throws nothing.
bool OpenForReading(QFile& file, const QString& path);

/// After a failure the file is as it was.
void WriteFileSafely(const QString& path, QByteArrayView content);

/// Creates the file, whole or not at all, unless it exists: then it answers false and leaves it alone. Of
/// several programs that try at once, one succeeds.
bool CreateFileWhole(const QString& path, QByteArrayView content);

/// For logs: adds to the end of the file, which is created if need be.
void AppendToFile(const QString& path, QByteArrayView content);

/// A file written beside its target. Commit flushes it to disk and renames it over the target; without
/// Commit it is removed and the target stays as it was. Writes are buffered. A target that is a link is
/// never written through: the new file takes the place of the link, and what the link leads to stays as
/// it was, wherever it lies.
class SafeFile {
public:
    explicit SafeFile(const QString& path);
    ~SafeFile();

    void Write(QByteArrayView bytes);
    void Commit();

    /// For seeking, and for libraries that write to a device. Commit reports their failed writes.
    QIODevice& Device();

private:
    QString target_;
    /// Where the file is written when the target is a link; empty otherwise.
    QString aside_;
    std::unique_ptr<QSaveFile> file_;
};

} // namespace kib
