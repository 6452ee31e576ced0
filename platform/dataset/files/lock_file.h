#pragma once

class QLockFile;
class QString;

namespace kib {

/// Takes the lock, waiting at most that long. A lock is stale only when its process is gone, however old it
/// is; and a lock file that names no owner, left by a program killed between making the file and writing who
/// holds it, is taken over once it has stayed so for two seconds, since a live program fills it at once: one that
/// is younger is waited for until then.
bool TakeLock(QLockFile& lock, const QString& path, int waitMs = 0);

} // namespace kib
