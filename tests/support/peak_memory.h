#pragma once

#include <fstream>
#include <malloc.h>
#include <string>

namespace kib::test {

/// Forgets the peak of the resident memory so far, so that the next reading covers only what follows.
inline void ForgetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

/// A figure of /proc/self/status in megabytes, or 0 where the system does not tell.
inline double StatusMegabytes(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(key))
            return std::stod(line.substr(key.size())) / 1024;
    }
    return 0;
}

/// The peak of the resident memory in megabytes.
inline double PeakMemoryMegabytes()
{
    return StatusMegabytes("VmHWM:");
}

/// The resident memory now, in megabytes.
inline double ResidentMegabytes()
{
    return StatusMegabytes("VmRSS:");
}

/// Lets the allocator sort what was freed so far. glibc keeps freed pieces unsorted, merges the small ones only
/// when a large request comes, and each request that its caches cannot serve sorts at most 10,000 of them: after
/// a preparation that freed some hundred thousand pieces, the first large requests of the next work take
/// milliseconds each, more or fewer of them as the heap happens to lie. These requests take that on instead.
inline void SettleAllocator()
{
    constexpr int kRequests = 64;
    for (int i = 0; i < kRequests; ++i) {
        void* volatile piece = malloc(size_t(4096 + 16 * i));
        free(piece);
    }
}

} // namespace kib::test
