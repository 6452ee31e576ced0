#pragma once

#include <QString>

class QLockFile;

namespace kib {

/// Takes the lock, waiting at most that long. A lock is stale only when its process is gone, however old it
/// is: a holder of this computer whose process no longer runs, runs another program, or ran before the computer was
/// last started, also on a disk that keeps no locks (a share, a FUSE disk), where QLockFile alone never takes one
/// over; and a lock file that names no owner, left by a program killed between making the file and writing who
/// holds it, is taken over once this program has seen it stay so for two seconds, since a live program fills it at
/// once. The file's time is not asked: it is another computer's clock, or the shared folder's. A lock that
/// another computer's program holds once the wait is over, or that one holder there has kept for five seconds
/// of a longer wait, is taken over only if the user says that program has ended there.
/// While it waits the windows are repainted. A wait for a live holder that lasts more than a moment says in the
/// status line and the protocol what it waits for (`what`, such as "složku C:\\LHP") and who holds it, and Esc
/// ends it: it answers false then, with `broken` set where given.
bool TakeLock(QLockFile& lock, int waitMs = 0, const QString& what = {}, bool* broken = nullptr);

/// Who holds the lock, as its file names it: "program KIB na počítači PC-12 (proces 4711)", "tento program"
/// where this very program holds it (another reading of the same plan), or "jiný program" where the file
/// names nobody.
QString LockHolder(QLockFile& lock);

} // namespace kib
