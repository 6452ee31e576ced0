#include "tests/support/disk_without_locks.h"

#include <atomic>
#include <cerrno>

#include <dlfcn.h>

namespace kib::test {
namespace {

/// The error with which the disk refuses every lock; none while it is 0. A child process keeps its parent's.
std::atomic<int> lockRefusal = 0;

} // namespace

DiskWithoutLocks::DiskWithoutLocks(int error)
{
    lockRefusal = error;
}

DiskWithoutLocks::~DiskWithoutLocks()
{
    lockRefusal = 0;
}

} // namespace kib::test

// The program's own calls of flock come here, and those of its libraries, since a test program that uses a disk
// without locks defines it.
extern "C" int flock(int handle, int operation) noexcept
{
    if (const int refusal = kib::test::lockRefusal.load()) {
        errno = refusal;
        return -1;
    }
    static const auto real = reinterpret_cast<int (*)(int, int)>(dlsym(RTLD_NEXT, "flock"));
    return real(handle, operation);
}
