#include "platform/dataset/files/lock_file.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLockFile>

namespace kib {
namespace {

bool IsOwnerless(QLockFile& lock, const QString& path)
{
    qint64 pid = 0;
    QString host;
    QString application;
    if (lock.getLockInfo(&pid, &host, &application))
        return false;
    const QFileInfo file(path);
    return file.exists() && file.lastModified().secsTo(QDateTime::currentDateTime()) >= 2;
}

} // namespace

bool TakeLock(QLockFile& lock, const QString& path, int waitMs)
{
    lock.setStaleLockTime(0);
    if (lock.tryLock(waitMs))
        return true;
    return lock.error() == QLockFile::LockFailedError && IsOwnerless(lock, path) && lock.removeStaleLockFile() &&
           lock.tryLock();
}

} // namespace kib
