#pragma once

#include <QLockFile>
#include <QString>

namespace kib {

/// A lock file as QLockFile makes and reads it: the holder's process, program and computer, the computer's id
/// and its start, one to a line. This program makes it whole: written aside and given its name only where
/// none exists, so that another program never finds it empty while its holder lives, as it would between
/// QLockFile's making of the file and its writing of the holder, and take it for left by a killed program. A
/// disk that has no second names gets it as QLockFile makes it. Where the disk keeps locks the file is held
/// as QLockFile holds its own, so that QLockFile elsewhere does not take it for stale. The file goes when the
/// lock is let go, unless another program, or another lock of this one, has put its own lock under the name
/// meanwhile.
class LockFile : public QLockFile {
public:
    using QLockFile::QLockFile;
    ~LockFile();
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    /// Takes the lock where no lock file exists; answers whether this program holds it.
    bool TryLock();
    /// Why the last TryLock failed.
    QLockFile::LockError Error() const { return error_; }
    bool IsLocked() const { return handle_ >= 0 || isLocked(); }
    void Unlock();

private:
    int handle_ = -1;
    /// The whole path of the file that TryLock made.
    QString made_;
    QLockFile::LockError error_ = QLockFile::NoError;
};

/// Takes the lock, waiting at most that long. A lock is stale only when its process is gone, however old it
/// is: a holder of this computer whose process no longer runs, runs another program, or ran before the
/// computer was last started, or one that names this program's own process while none of its locks holds the
/// file (an earlier program under the same number, as a container or a computer started again gives it), also
/// on a disk that keeps no locks (a share, a FUSE disk), where QLockFile alone never takes one over; and a
/// lock file that names no owner, left by a program killed between making the file and writing who holds it,
/// is taken over once this program has seen it stay so for two seconds, since a live program fills it at
/// once. The file's time is not asked: it is another computer's clock, or the shared folder's. A lock that
/// another computer's program holds once the wait is over, or that one holder there has kept for five seconds
/// of a longer wait, is taken over only if the user says that program has ended there.
/// While it waits the windows are repainted. A wait for a live holder that lasts more than a moment says in
/// the status line and the protocol what it waits for (`what`, such as "složku C:\\LHP") and who holds it,
/// and Esc ends it: it answers false then, with `broken` set where given.
bool TakeLock(LockFile& lock, int waitMs = 0, const QString& what = {}, bool* broken = nullptr);

/// Whether the lock file names a holder of this computer whose process still runs it (HolderEndedHere answers no),
/// one of this program's own locks among them. False for a holder elsewhere, whose process cannot be looked for from
/// here, for a file that names nobody, and where there is no file.
bool HolderRunsHere(QLockFile& lock);

/// Who holds the lock, as its file names it: "program KIB na počítači PC-12 (proces 4711)", "tento program"
/// where one of this very program's locks holds it (another reading of the same plan), or "jiný program"
/// where the file names nobody.
QString LockHolder(QLockFile& lock);

} // namespace kib
