#include "platform/core/safe_file.h"

#include "platform/core/error.h"
#include "platform/core/paths.h"
#include "platform/core/rename_log.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QScopeGuard>
#include <QUuid>

#include <cerrno>
#include <filesystem>

namespace kib {

namespace {

[[noreturn]] void FailReading(const QFileDevice& file)
{
    throw FileError(QString("Nelze číst soubor \"%1\": %2").arg(file.fileName(), file.errorString()));
}

[[noreturn]] void FailWriting(const QFileDevice& file)
{
    // When only a part of a block has fitted, Qt knows no reason.
    const bool full = errno == ENOSPC || errno == EDQUOT || errno == EFBIG;
    throw FileError(QString("Nelze zapsat soubor \"%1\": %2")
                        .arg(file.fileName(), full ? "Na disku není dost místa" : file.errorString()));
}

} // namespace

QByteArray ReadFile(const QString& path)
{
    if (path.isEmpty())
        throw FileError("Není zadáno jméno souboru");
    RequireRegularFile(path);
    QFile file(ResolvePath(path));
    if (!file.open(QIODevice::ReadOnly))
        FailReading(file);
    QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        FailReading(file);
    return content;
}

bool OpenForReading(QFile& file, const QString& path)
{
    file.setFileName(ResolvePath(path));
    try {
        RequireRegularFile(path);
    } catch (const FileError&) {
        return false;
    }
    return file.open(QIODevice::ReadOnly);
}

void WriteFileSafely(const QString& path, QByteArrayView content)
{
    SafeFile file(path);
    file.Write(content);
    file.Commit();
}

bool CreateFileWhole(const QString& path, QByteArrayView content)
{
    const QString target = ResolvePath(path);
    const QString aside = target + '.' + QUuid::createUuid().toString(QUuid::Id128);
    {
        QFile file(aside);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
            file.write(content.data(), content.size()) != content.size() || !file.flush()) {
            const auto removeAside = qScopeGuard([&] {
                file.close();
                QFile::remove(aside);
            });
            FailWriting(file);
        }
    }
    // A second name is given only if the target does not exist, and only to a file that is whole.
    std::error_code error;
    std::filesystem::create_hard_link(QFileInfo(aside).filesystemFilePath(),
                                      QFileInfo(target).filesystemFilePath(), error);
    QFile::remove(aside);
    if (!error)
        return true;
    if (error == std::errc::file_exists || QFileInfo(target).exists())
        return false;
    // A disk that has no second names.
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return QFileInfo(target).exists() ? false : (FailWriting(file), false);
    if (file.write(content.data(), content.size()) != content.size() || !file.flush()) {
        const auto removeTarget = qScopeGuard([&] {
            file.close();
            QFile::remove(target);
        });
        FailWriting(file);
    }
    return true;
}

void AppendToFile(const QString& path, QByteArrayView content)
{
    QFile file(ResolvePath(path));
    if (!file.open(QIODevice::Append) || file.write(content.data(), content.size()) != content.size() ||
        !file.flush())
        FailWriting(file);
}

SafeFile::SafeFile(const QString& path) : target_(ResolvePath(path))
{
    if (path.isEmpty())
        throw FileError("Není zadáno jméno souboru");
    // QSaveFile would write to wherever the link leads: a project folder that came from elsewhere could make
    // any file of the user's the target. A name of our own beside the link is renamed over it at the end.
    if (QFileInfo(target_).isSymLink())
        aside_ = target_ + '.' + QUuid::createUuid().toString(QUuid::Id128);
    file_ = std::make_unique<QSaveFile>(aside_.isEmpty() ? target_ : aside_);
    if (!file_->open(QIODevice::WriteOnly))
        FailWriting(*file_);
}

SafeFile::~SafeFile()
{
    if (!aside_.isEmpty())
        QFile::remove(aside_);
}

void SafeFile::Write(QByteArrayView bytes)
{
    if (file_->write(bytes.data(), bytes.size()) != bytes.size())
        FailWriting(*file_);
}

void SafeFile::Commit()
{
    // QSaveFile renames even when the last of its buffer could not be written, so flush first.
    if (!file_->flush() || !file_->commit())
        FailWriting(*file_);
    if (aside_.isEmpty())
        return NoteMovedIntoPlace(target_);
    std::error_code error;
    std::filesystem::rename(QFileInfo(aside_).filesystemFilePath(), QFileInfo(target_).filesystemFilePath(), error);
    if (error)
        throw FileError(QString("Nelze zapsat soubor \"%1\" na místo odkazu, který tam je.").arg(target_));
    aside_.clear();
    NoteMovedIntoPlace(target_);
}

QIODevice& SafeFile::Device()
{
    return *file_;
}

} // namespace kib
