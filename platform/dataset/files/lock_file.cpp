#include "platform/dataset/files/lock_file.h"

#include "platform/core/error.h"
#include "platform/core/prompt.h"
#include "platform/core/pump.h"
#include "platform/core/safe_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMutex>
#include <QScopeGuard>
#include <QSysInfo>
#include <QThread>

#include <functional>
#include <map>
#include <utility>

#include <cerrno>
#include <csignal>

#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

namespace kib {
namespace {

/// How long a lock file may name no owner before it is taken over.
constexpr qint64 kOwnerlessMs = 2000;
/// How often a lock is looked at again while it is waited for: each millisecond for as long as a holder lets
/// go as a rule, since a program that saves again and again takes the lock back within moments of letting it
/// go, and a look each fiftieth of a second would mostly find it held again; less often in a longer wait.
constexpr unsigned long kLookSoonMs = 1;
constexpr unsigned long kLookAgainMs = 50;
/// How long one holder on another computer may keep the lock before the user is asked whether its program
/// ended there, however much longer a holder here would be waited for. A live program lets go of a lock
/// within moments; one that died there never does, and the planner would wait the whole patience to be asked.
constexpr qint64 kElsewhereMs = 5000;
/// A holder lets go of a lock within this as a rule: a longer wait is said.
constexpr qint64 kSilentMs = 2000;

/// Whether the lock file exists and names no owner.
bool IsOwnerless(QLockFile& lock)
{
    qint64 pid = 0;
    QString host;
    QString application;
    return !lock.getLockInfo(&pid, &host, &application);
}

/// Whether the holder that the lock file names is on this computer. Another computer may bear this one's name (a
/// copy of one installation on several, a name left as it was installed): the file names the computer's own id
/// too, where its program knew one, and a holder of another id is another computer's, whose process cannot be
/// looked for from here.
bool IsOfThisComputer(const QLockFile& lock, const QString& host)
{
    if (!host.isEmpty() && host != QSysInfo::machineHostName())
        return false;
    QFile file(lock.fileName());
    if (!file.open(QIODevice::ReadOnly))
        return true;
    const QList<QByteArray> lines = file.read(4096).split('\n');
    return lines.size() < 4 || lines[3].isEmpty() || lines[3] == QSysInfo::machineUniqueId();
}

/// The name of the program that runs as that process, as a lock file names it; empty where it cannot be seen.
QString ProgramOfProcess(qint64 pid)
{
    QString program = QFileInfo(QString("/proc/%1/exe").arg(pid)).symLinkTarget();
    // A program whose file was replaced while it runs, as by an update.
    if (program.endsWith(" (deleted)"))
        program.chop(10);
    return QFileInfo(program).fileName();
}

/// The lock file that each of this program's locks made last under a name, by the name's whole path: another
/// lock of this program (another window's reading of the same plan) may have made its own under the name once the
/// first was taken from it, and its file reads the same.
std::map<QString, const LockFile*>& MadeHere()
{
    // Never destroyed: a lock that lives as long as the program is let go after the statics.
    static auto* made = new std::map<QString, const LockFile*>;
    return *made;
}
/// The lock files that this program's locks are making, by their folder's whole path and their name (the file
/// has no whole path before it is made), each with the number of locks that make it.
std::map<QString, int>& BeingMadeHere()
{
    static auto* making = new std::map<QString, int>;
    return *making;
}
QMutex madeHereGuard;

QString WholePath(const QString& path)
{
    const QFileInfo file(path);
    const QString canonical = file.canonicalFilePath();
    return canonical.isEmpty() ? file.absoluteFilePath() : canonical;
}

QString PathInWholeFolder(const QString& path)
{
    const QFileInfo file(path);
    const QString folder = file.absoluteDir().canonicalPath();
    return folder.isEmpty() ? file.absoluteFilePath() : folder + u'/' + file.fileName();
}

/// Whether one of this program's locks holds the lock file: one that it made and still holds, or one whose file
/// it holds as QLockFile holds its own. A file that names this program's process and that none of its locks holds
/// was left by an earlier program that ran under the same number: one killed before the computer, or the container
/// that it ran in, was started again, whose start gave this program the number that it had.
bool HeldHere(const QLockFile& lock)
{
    {
        const QMutexLocker guard(&madeHereGuard);
        if (MadeHere().contains(WholePath(lock.fileName())) ||
            BeingMadeHere().contains(PathInWholeFolder(lock.fileName())))
            return true;
    }
    const QByteArray name = QFile::encodeName(lock.fileName());
    const int handle = open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (handle < 0)
        return false;
    // Held through another handle, of this program or of another that holds it as its own; a disk that keeps no
    // locks tells nothing.
    const bool held = flock(handle, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(handle);
    return held;
}

/// Whether the holder that the lock file names ran on this computer and has ended: its process is gone, another
/// program runs under its number now, the computer has been started again since, or the number is this program's
/// own and none of its locks holds the file. A holder of another user whose process this program may not look into
/// is taken for alive.
bool HolderEndedHere(QLockFile& lock)
{
    qint64 pid = 0;
    QString host;
    QString application;
    if (!lock.getLockInfo(&pid, &host, &application) || !IsOfThisComputer(lock, host) || pid <= 0)
        return false;
    QFile file(lock.fileName());
    if (file.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = file.read(4096).split('\n');
        if (lines.size() > 4 && !lines[4].isEmpty() && lines[4] != QSysInfo::bootUniqueId())
            return true;
    }
    if (pid == QCoreApplication::applicationPid())
        return !HeldHere(lock);
    if (kill(pid_t(pid), 0) != 0 && errno == ESRCH)
        return true;
    const QString program = ProgramOfProcess(pid);
    return !program.isEmpty() && !application.isEmpty() && program != application;
}

/// Removes the lock file that its holder left, as QLockFile does where the disk keeps locks. On a disk that keeps
/// none QLockFile never removes one, and the table or folder would stay held for good: the file goes there once
/// `stillLeft` says again, while this program alone may remove it, that nobody took it meanwhile.
bool RemoveLeftLock(QLockFile& lock, const std::function<bool(QLockFile&)>& stillLeft)
{
    if (lock.removeStaleLockFile())
        return true;
    if (!KeepsNoLocks(lock.fileName()))
        return false;
    // The same guard as QLockFile's own, so that two programs that both found the lock left do not remove the
    // one that the first of them took in its place. A guard that a killed program left goes by the same rule.
    LockFile guard(lock.fileName() + ".rmlock");
    if (!guard.TryLock()) {
        if (guard.Error() != QLockFile::LockFailedError || !HolderEndedHere(guard) ||
            !QFile::remove(guard.fileName()) || !guard.TryLock())
            return false;
    }
    return stillLeft(lock) && QFile::remove(lock.fileName());
}

/// The computer and process of a holder on another computer, as one text; empty for a holder here or none.
QString HolderElsewhere(QLockFile& lock)
{
    qint64 pid = 0;
    QString host;
    QString application;
    if (!lock.getLockInfo(&pid, &host, &application) || IsOfThisComputer(lock, host))
        return {};
    return host + u'/' + QString::number(pid);
}

/// A program on another computer cannot be seen from here, so its lock is never stale by itself: one whose
/// program died there (the computer switched off, the program killed) would hold the file for good. Only the
/// user knows whether it still runs.
bool HeldByOneThatEndedElsewhere(QLockFile& lock)
{
    qint64 pid = 0;
    QString host;
    QString application;
    if (!lock.getLockInfo(&pid, &host, &application) || IsOfThisComputer(lock, host))
        return false;
    return Ask({.text = QString("Zámek %1 drží program na počítači %2 (proces %3), odkud ho tento program nemůže "
                                "ověřit.\nSkončil tam ten program? (Ano: zámek převezmete; Ne: zůstane jeho a "
                                "zapisovat nelze)")
                            .arg(lock.fileName(), host)
                            .arg(pid),
                .safeAnswer = Answer::No,
                .kind = MessageKind::Warning}) == Answer::Yes;
}

/// What QLockFile writes into a lock file that it makes, byte for byte, as other programs read it.
QByteArray OwnLockContent()
{
    const qint64 pid = QCoreApplication::applicationPid();
    return QByteArray::number(pid) + '\n' + ProgramOfProcess(pid).toUtf8() + '\n' +
           QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n' +
           QSysInfo::bootUniqueId() + '\n';
}

} // namespace

LockFile::~LockFile()
{
    Unlock();
}

bool LockFile::TryLock()
{
    if (IsLocked())
        return true;
    // A wait looks again each millisecond: a lock that is there is told without a file made and removed for it.
    if (QFileInfo(fileName()).exists()) {
        error_ = QLockFile::LockFailedError;
        return false;
    }
    // Until it is known as this program's lock, another lock of this program that looks at the file, which names
    // this program's process, would take it for left by an earlier program under the same number.
    const QString making = PathInWholeFolder(fileName());
    {
        const QMutexLocker guard(&madeHereGuard);
        ++BeingMadeHere()[making];
    }
    const auto made = qScopeGuard([&] {
        const QMutexLocker guard(&madeHereGuard);
        if (const auto left = BeingMadeHere().find(making); --left->second == 0)
            BeingMadeHere().erase(left);
    });
    try {
        if (!CreateFileWhole(fileName(), OwnLockContent())) {
            error_ = QLockFile::LockFailedError;
            return false;
        }
    } catch (const FileError&) {
        error_ = QLockFile::UnknownError;
        return false;
    }
    error_ = QLockFile::NoError;
    handle_ = open(QFile::encodeName(fileName()).constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (handle_ < 0) {
        // Made and gone at once: another program took it for left behind, which it never is, and may hold its
        // own in its place; a wait looks again.
        error_ = errno == ENOENT ? QLockFile::LockFailedError : QLockFile::UnknownError;
        return false;
    }
    // As QLockFile holds its own, so that QLockFile elsewhere never removes it while it is held; a disk that keeps
    // no locks refuses.
    (void)flock(handle_, LOCK_EX | LOCK_NB);
    (void)fdatasync(handle_);
    made_ = WholePath(fileName());
    const QMutexLocker guard(&madeHereGuard);
    MadeHere()[made_] = this;
    return true;
}

void LockFile::Unlock()
{
    if (isLocked())
        unlock();
    if (handle_ < 0)
        return;
    // Another program that took this lock for left behind (a planner's word that this program had ended) may
    // have made its own under the name meanwhile, and so may another lock of this program after that: neither is
    // this lock's to remove. The numbers of files do not tell, since a share may make them up, answering one
    // number for every file or another at each look: the file is this lock's where it names this program and no
    // other lock of this program has made one under the name since. It goes while the file is still held, so
    // that QLockFile elsewhere does not remove it first.
    bool last = false;
    {
        const QMutexLocker guard(&madeHereGuard);
        const auto made = MadeHere().find(made_);
        last = made != MadeHere().end() && made->second == this;
        if (last)
            MadeHere().erase(made);
    }
    QFile found(fileName());
    if (last && found.open(QIODevice::ReadOnly) && found.read(4096) == OwnLockContent()) {
        found.close();
        QFile::remove(fileName());
    }
    close(std::exchange(handle_, -1));
}

bool HolderRunsHere(QLockFile& lock)
{
    qint64 pid = 0;
    QString host;
    QString application;
    return lock.getLockInfo(&pid, &host, &application) && IsOfThisComputer(lock, host) && pid > 0 &&
           !HolderEndedHere(lock);
}

QString LockHolder(QLockFile& lock)
{
    qint64 pid = 0;
    QString host;
    QString application;
    if (!lock.getLockInfo(&pid, &host, &application))
        return "jiný program";
    if (pid == QCoreApplication::applicationPid() && IsOfThisComputer(lock, host) && HeldHere(lock))
        return "tento program";
    return QString("program %1na počítači %2 (proces %3)")
        .arg(application.isEmpty() ? QString() : application + ' ', host)
        .arg(pid);
}

bool TakeLock(LockFile& lock, int waitMs, const QString& what, bool* broken)
{
    lock.setStaleLockTime(0);
    // The next program after a kill comes within moments: it waits out the lock that names no owner, which a
    // live program would have filled at once, rather than taking its own table for held by another user. It
    // looks for one all the while that it waits, so that a long wait for a live holder does not become a wait of
    // that length after a kill. How long the file has stood empty is what this program has seen: the file's time is
    // that of the computer that wrote it, or of the shared folder, whose clock may be off by hours.
    QElapsedTimer waited;
    waited.start();
    QElapsedTimer ownerless;
    // How long this program has seen one holder on another computer keep the lock, by its own watch, as for
    // the ownerless lock.
    QString elsewhere;
    QElapsedTimer heldElsewhere;
    // A colleague's program stuck on a share may hold the lock for the whole wait: the windows are repainted,
    // the planner is told what the program waits for, and Esc ends the wait.
    BreakOfWait breakOfWait;
    bool told = false;
    const auto untold = qScopeGuard([&] {
        if (told)
            WriteStatusLine({});
    });
    // Who holds the lock is read from its file, and looked up among the processes, once in each pause of a longer
    // wait: a look each millisecond asks only whether the lock is there, and on a share reads the file of a live
    // holder no more often than a look each 50 ms did.
    QElapsedTimer inspected;
    for (;;) {
        if (lock.TryLock())
            return true;
        if (lock.Error() != QLockFile::LockFailedError)
            return false;
        if (!inspected.isValid() || inspected.elapsed() >= qint64(kLookAgainMs)) {
            inspected.start();
            if (!IsOwnerless(lock))
                ownerless.invalidate();
            else if (!ownerless.isValid())
                ownerless.start();
            if (ownerless.isValid() && ownerless.elapsed() >= kOwnerlessMs)
                return RemoveLeftLock(lock, IsOwnerless) && lock.TryLock();
            // The lock of a holder that ended here goes, on any disk: QLockFile, which LockFile makes no use of
            // to take a lock, takes none over.
            if (HolderEndedHere(lock) && RemoveLeftLock(lock, HolderEndedHere)) {
                inspected.invalidate();
                continue;
            }
            if (const QString holder = HolderElsewhere(lock); holder != elsewhere) {
                elsewhere = holder;
                heldElsewhere.start();
            }
        }
        const bool longElsewhere = !elsewhere.isEmpty() && heldElsewhere.elapsed() >= kElsewhereMs;
        if (!ownerless.isValid() && (waited.elapsed() >= waitMs || longElsewhere))
            return HeldByOneThatEndedElsewhere(lock) &&
                   RemoveLeftLock(lock, [&](QLockFile& left) { return HolderElsewhere(left) == elsewhere; }) &&
                   lock.TryLock();
        if (!what.isEmpty() && !ownerless.isValid() && waited.elapsed() >= kSilentMs) {
            const QString waiting = "Čekám, až " + LockHolder(lock) + " uvolní " + what + ".";
            if (!std::exchange(told, true))
                WriteProtocolLine(waiting + " Čekání lze přerušit klávesou Esc.");
            WriteStatusLine(waiting + " (Esc čekání přeruší)");
        }
        if (breakOfWait.Heard()) {
            if (broken)
                *broken = true;
            return false;
        }
        QThread::msleep(waited.elapsed() < kSilentMs ? kLookSoonMs : kLookAgainMs);
    }
}

} // namespace kib
