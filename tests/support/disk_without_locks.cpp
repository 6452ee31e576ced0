#include "tests/support/disk_without_locks.h"

#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kib::test {
namespace {

/// The error with which the disk refuses every lock; none while it is 0. A child process keeps its parent's.
std::atomic<int> lockRefusal = 0;
/// Whether fcntl's locks of parts of a file are refused too.
std::atomic<bool> recordRefusal = false;
std::function<void(const QString&)> refusing;
/// The error with which the disk refuses a second name of a file; none while it is 0.
std::atomic<int> linkRefusal = 0;
std::atomic<int> linksRefused = 0;
/// The error with which the disk answers a second name that it gave; none while it is 0.
std::atomic<int> linkAnswerLost = 0;
/// Whether the disk answers every file with one number and one name.
std::atomic<bool> numbersNotKept = false;
/// The ending of the names of files that another program removes first; none while it is empty.
std::atomic<bool> removedFirst = false;
QString removedEnding;
/// Whether the disk refuses to make files without a name.
std::atomic<bool> unnamedRefused = false;
/// What each write hold calls first; none while it is empty.
std::atomic<bool> holdsWatched = false;
std::function<void(const QString&)> beforeHold;
/// How many more names under a safe write's own mark another program takes first; none while it is 0, every one
/// while it is below 0.
std::atomic<int> asideNamesToTake = 0;
std::mutex takenGuard;
QStringList takenNames;

/// The files that the other program of AsideNamesTaken writes, held as a live write holds its file.
std::vector<int> takenHandles;

void HoldAsAnotherWrite(int handle)
{
    if (handle < 0)
        return;
    // Where every name is taken, so many held would use up the files that a process may open.
    if (asideNamesToTake.load() < 0) {
        close(handle);
        return;
    }
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    (void)fcntl(handle, F_OFD_SETLK, &whole);
    const std::scoped_lock lock(takenGuard);
    takenHandles.push_back(handle);
}

/// Whether another program takes that name first, as AsideNamesTaken plays it.
bool TakesFirst(const char* path)
{
    if (asideNamesToTake.load() == 0 || !std::strstr(path, ".~kib-"))
        return false;
    if (asideNamesToTake.load() > 0)
        --asideNamesToTake;
    const std::scoped_lock lock(takenGuard);
    takenNames.append(QString::fromLocal8Bit(path));
    return true;
}

int Renumbered(int answer, struct stat* status)
{
    if (answer == 0 && numbersNotKept.load()) {
        status->st_ino = 1;
        status->st_nlink = 1;
    }
    return answer;
}

int Refuse(int handle)
{
    const int refusal = lockRefusal.load();
    if (refusing)
        refusing(QFileInfo(QString("/proc/self/fd/%1").arg(handle)).symLinkTarget());
    errno = refusal;
    return -1;
}

bool IsLockCommand(int command)
{
    return command == F_SETLK || command == F_SETLKW || command == F_GETLK || command == F_OFD_SETLK ||
           command == F_OFD_SETLKW || command == F_OFD_GETLK;
}

} // namespace

DiskWithoutLocks::DiskWithoutLocks(int error, std::function<void(const QString& path)> onRefusal)
{
    refusing = std::move(onRefusal);
    lockRefusal = error;
}

DiskWithoutLocks::DiskWithoutLocks(int error, bool records) : DiskWithoutLocks(error)
{
    recordRefusal = records;
}

DiskWithoutLocks::~DiskWithoutLocks()
{
    lockRefusal = 0;
    recordRefusal = false;
    refusing = {};
}

DiskWithoutSecondNames::DiskWithoutSecondNames(int error)
{
    linksRefused = 0;
    linkRefusal = error;
}

DiskWithoutSecondNames::~DiskWithoutSecondNames()
{
    linkRefusal = 0;
}

int DiskWithoutSecondNames::Refused() const
{
    return linksRefused.load();
}

RemovedFirstByAnother::RemovedFirstByAnother(QString ending)
{
    removedEnding = std::move(ending);
    removedFirst = true;
}

RemovedFirstByAnother::~RemovedFirstByAnother()
{
    removedFirst = false;
}

LinkAnswersLost::LinkAnswersLost(int error)
{
    linkAnswerLost = error;
}

LinkAnswersLost::~LinkAnswersLost()
{
    linkAnswerLost = 0;
}

DiskWithoutUnnamedFiles::DiskWithoutUnnamedFiles()
{
    unnamedRefused = true;
}

DiskWithoutUnnamedFiles::~DiskWithoutUnnamedFiles()
{
    unnamedRefused = false;
}

BeforeEachWriteHold::BeforeEachWriteHold(std::function<void(const QString& path)> before)
{
    beforeHold = std::move(before);
    holdsWatched = true;
}

BeforeEachWriteHold::~BeforeEachWriteHold()
{
    holdsWatched = false;
    beforeHold = {};
}

AsideNamesTaken::AsideNamesTaken(int count)
{
    const std::scoped_lock lock(takenGuard);
    takenNames.clear();
    asideNamesToTake = count;
}

AsideNamesTaken::~AsideNamesTaken()
{
    asideNamesToTake = 0;
    const std::scoped_lock lock(takenGuard);
    for (const int handle : std::exchange(takenHandles, {}))
        close(handle);
}

QStringList AsideNamesTaken::Taken() const
{
    const std::scoped_lock lock(takenGuard);
    return takenNames;
}

FileNumbersNotKept::FileNumbersNotKept()
{
    numbersNotKept = true;
}

FileNumbersNotKept::~FileNumbersNotKept()
{
    numbersNotKept = false;
}

} // namespace kib::test

// The program's own calls of flock and fcntl come here, and those of its libraries, since a test program that
// uses a disk without locks defines them.
extern "C" int flock(int handle, int operation) noexcept
{
    if (kib::test::lockRefusal.load())
        return kib::test::Refuse(handle);
    static const auto real = reinterpret_cast<int (*)(int, int)>(dlsym(RTLD_NEXT, "flock"));
    return real(handle, operation);
}

namespace {

/// The argument of each command is a number or a pointer, passed alike.
int PassOrRefuse(int handle, int command, void* argument)
{
    if (kib::test::recordRefusal.load() && kib::test::lockRefusal.load() && kib::test::IsLockCommand(command))
        return kib::test::Refuse(handle);
    if (kib::test::holdsWatched.load() && command == F_OFD_SETLK &&
        static_cast<const struct flock*>(argument)->l_type == F_WRLCK &&
        static_cast<const struct flock*>(argument)->l_len == 0)
        kib::test::beforeHold(QFileInfo(QString("/proc/self/fd/%1").arg(handle)).symLinkTarget());
    static const auto real = reinterpret_cast<int (*)(int, int, ...)>(dlsym(RTLD_NEXT, "fcntl64"));
    return real(handle, command, argument);
}

} // namespace

extern "C" int fcntl(int handle, int command, ...)
{
    va_list arguments;
    va_start(arguments, command);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    return PassOrRefuse(handle, command, argument);
}

// The name under which programs built for large files call it.
extern "C" int fcntl64(int handle, int command, ...) __attribute__((alias("fcntl")));

extern "C" int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) noexcept
{
    if (const int refusal = kib::test::linkRefusal.load()) {
        ++kib::test::linksRefused;
        errno = refusal;
        return -1;
    }
    static const auto real =
        reinterpret_cast<int (*)(int, const char*, int, const char*, int)>(dlsym(RTLD_NEXT, "linkat"));
    const int made = real(fromFolder, from, toFolder, to, flags);
    if (const int answer = kib::test::linkAnswerLost.load(); made == 0 && answer) {
        errno = answer;
        return -1;
    }
    return made;
}

extern "C" int unlink(const char* path) noexcept
{
    static const auto real = reinterpret_cast<int (*)(const char*)>(dlsym(RTLD_NEXT, "unlink"));
    const int removed = real(path);
    if (removed == 0 && kib::test::removedFirst.load() &&
        QString::fromLocal8Bit(path).endsWith(kib::test::removedEnding)) {
        errno = ENOENT;
        return -1;
    }
    return removed;
}

// The program's own opening of files comes here, and that of its libraries, as its locks do.
extern "C" int open(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(arguments, mode_t) : 0;
    va_end(arguments);
    if (kib::test::unnamedRefused.load() && (flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    static const auto real = reinterpret_cast<int (*)(const char*, int, ...)>(dlsym(RTLD_NEXT, "open64"));
    if ((flags & O_CREAT) && (flags & O_EXCL) && kib::test::TakesFirst(path))
        kib::test::HoldAsAnotherWrite(real(path, O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644));
    return real(path, flags, mode);
}

// The name under which programs built for large files call it.
extern "C" int open64(const char* path, int flags, ...) __attribute__((alias("open")));

extern "C" int mkdir(const char* path, mode_t mode) noexcept
{
    static const auto real = reinterpret_cast<int (*)(const char*, mode_t)>(dlsym(RTLD_NEXT, "mkdir"));
    if (kib::test::TakesFirst(path))
        (void)real(path, 0755);
    return real(path, mode);
}

extern "C" int link(const char* from, const char* to) noexcept
{
    return linkat(AT_FDCWD, from, AT_FDCWD, to, 0);
}

extern "C" int fstat(int handle, struct stat* status) noexcept
{
    static const auto real = reinterpret_cast<int (*)(int, struct stat*)>(dlsym(RTLD_NEXT, "fstat"));
    return kib::test::Renumbered(real(handle, status), status);
}

extern "C" int lstat(const char* path, struct stat* status) noexcept
{
    static const auto real = reinterpret_cast<int (*)(const char*, struct stat*)>(dlsym(RTLD_NEXT, "lstat"));
    return kib::test::Renumbered(real(path, status), status);
}
