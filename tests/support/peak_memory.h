#pragma once

#include <fstream>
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

} // namespace kib::test
