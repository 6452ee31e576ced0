#pragma once

// Faults planted on purpose, to prove that tools/kill-test notices what it is meant to notice: its
// --self-check switches each one on by the environment variable KIB_PLANTED_FAULT (such as "A") and fails
// unless the kills find it. They exist only in a build configured with -DKIB_PLANTED_FAULTS=ON, which the
// default and release builds and ./test.sh never are; docs/robustness.md lists them.
#include "planted_faults_option.h"

#ifdef KIB_PLANTED_FAULTS
#include <cstdlib>
#include <cstring>

namespace kib {

inline bool PlantedFault(char fault)
{
    const char* chosen = std::getenv("KIB_PLANTED_FAULT");
    return chosen && std::strchr(chosen, fault);
}

} // namespace kib
#endif
