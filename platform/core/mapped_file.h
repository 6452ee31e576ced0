#pragma once

#include <QByteArray>
#include <QString>

/// A file read in place: its pages come from the disk as they are read and go again when memory is short,
/// so that a file of any size can be read without a copy of it in memory.
namespace kib {

class MappedFile {
public:
    /// Throws FileError.
    explicit MappedFile(const QString& path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    /// The file's bytes, followed by a zero byte as in every QByteArray. Valid while this lives, and only
    /// to be read.
    QByteArray Bytes() const;

    /// Whether another program has shortened the file while it was being read. What it cut off reads as
    /// zero bytes, where the system would otherwise end the program.
    bool Truncated() const;

private:
    void* address_ = nullptr;
    qsizetype size_ = 0;
    qsizetype mappedSize_ = 0;
    int guard_ = -1;
};

} // namespace kib
