#include "platform/core/mapped_file.h"

#include "platform/core/error.h"
#include "platform/core/file_error_reason.h"
#include "platform/core/paths.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kib {

namespace {

[[noreturn]] void Fail(const QString& path)
{
    throw FileError(QString("Nelze číst soubor \"%1\": %2").arg(path, FileErrorReason(errno)));
}

// A page of a mapped file that another program has cut off ends the program with SIGBUS when it is read.
// The handler puts a page of zeros in its place and notes it; a fault anywhere else goes on as before.
// What it reads is kept in atomics, since it may run on any thread at any moment.

struct GuardedRange {
    std::atomic<std::uintptr_t> begin{0};
    std::atomic<std::uintptr_t> end{0};
    std::atomic<bool> truncated{false};
};

constexpr int kGuardedRanges = 64;
GuardedRange guarded[kGuardedRanges];
std::uintptr_t pageSize = 0;
struct sigaction previousBusAction {};

void OnBusError(int signal, siginfo_t* info, void* context)
{
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (GuardedRange& range : guarded) {
        if (address < range.begin.load() || address >= range.end.load())
            continue;
        void* page = reinterpret_cast<void*>(address & ~(pageSize - 1));
        const int error = errno;
        const bool replaced =
            mmap(page, pageSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED;
        errno = error;
        if (!replaced)
            break;
        range.truncated.store(true);
        return;
    }
    if (previousBusAction.sa_flags & SA_SIGINFO) {
        previousBusAction.sa_sigaction(signal, info, context);
    } else if (previousBusAction.sa_handler == SIG_DFL || previousBusAction.sa_handler == SIG_IGN) {
        // Once more, as if this handler had never been: the fault comes again and ends the program.
        sigaction(SIGBUS, &previousBusAction, nullptr);
    } else {
        previousBusAction.sa_handler(signal);
    }
}

/// The slot that now guards the range, or -1 when all are taken; the file is then read unguarded.
int Guard(void* address, qsizetype size)
{
    static const bool installed = [] {
        pageSize = std::uintptr_t(sysconf(_SC_PAGESIZE));
        struct sigaction action {};
        action.sa_sigaction = OnBusError;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        return sigaction(SIGBUS, &action, &previousBusAction) == 0;
    }();
    if (!installed)
        return -1;
    const auto begin = reinterpret_cast<std::uintptr_t>(address);
    for (int slot = 0; slot < kGuardedRanges; ++slot) {
        std::uintptr_t free = 0;
        if (guarded[slot].begin.compare_exchange_strong(free, begin)) {
            guarded[slot].truncated.store(false);
            guarded[slot].end.store(begin + std::uintptr_t(size));
            return slot;
        }
    }
    return -1;
}

void Unguard(int slot)
{
    if (slot < 0)
        return;
    guarded[slot].end.store(0);
    guarded[slot].begin.store(0);
}

} // namespace

MappedFile::MappedFile(const QString& path)
{
    RequireRegularFile(path);
    const QByteArray name = ResolvePath(path).toLocal8Bit();
    const int file = open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        Fail(path);
    struct stat status {};
    if (fstat(file, &status) != 0) {
        close(file);
        Fail(path);
    }
    size_ = status.st_size;
    // One page more than the file: where the file ends on a page boundary, that page gives the zero byte.
    const qsizetype page = sysconf(_SC_PAGESIZE);
    mappedSize_ = (size_ / page + 1) * page;
    address_ = mmap(nullptr, size_t(mappedSize_), PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (address_ == MAP_FAILED) {
        address_ = nullptr;
        close(file);
        Fail(path);
    }
    if (size_ > 0 &&
        mmap(address_, size_t(size_), PROT_READ, MAP_PRIVATE | MAP_FIXED, file, 0) == MAP_FAILED) {
        const int error = errno;
        munmap(address_, size_t(mappedSize_));
        address_ = nullptr;
        close(file);
        errno = error;
        Fail(path);
    }
    close(file);
    if (size_ > 0) {
        madvise(address_, size_t(size_), MADV_SEQUENTIAL);
        guard_ = Guard(address_, size_);
    }
}

MappedFile::~MappedFile()
{
    Unguard(guard_);
    if (address_)
        munmap(address_, size_t(mappedSize_));
}

bool MappedFile::Truncated() const
{
    return guard_ >= 0 && guarded[guard_].truncated.load();
}

QByteArray MappedFile::Bytes() const
{
    return QByteArray::fromRawData(static_cast<const char*>(address_), size_);
}

} // namespace kib
