#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <ostream>

/// Lets GoogleTest show texts in its failure messages.
void PrintTo(const QString& text, std::ostream* out);
void PrintTo(const QByteArray& bytes, std::ostream* out);

namespace kib::test {

/// A file of the checkout, such as SourcePath("tests/script/cases").
QString SourcePath(const QString& relativePath);

/// A file of the built program folder. Tests only read there.
QString ProgramPath(const QString& relativePath = {});

/// The whole file; throws if it cannot be read.
QByteArray ReadBytes(const QString& path);

/// A folder that exists for one test.
class TempFolder {
public:
    QString Path(const QString& relativePath = {}) const;

    /// Writes a file, with the folders above it, and answers its full path.
    QString Write(const QString& relativePath, const QByteArray& content) const;

private:
    QTemporaryDir folder_;
};

/// While it lives, no file that this process writes can grow past `bytes`: writes beyond fail as on a
/// full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    quint64 before_ = 0;
};

} // namespace kib::test
