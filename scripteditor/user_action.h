#pragma once

#include "kernel/world.h"

namespace kib {

/// Does what a click or a key asks for. A failure must not reach the event loop, so the user is told of it.
template <class Work>
void RunUserAction(Work&& work)
{
    try {
        work();
    } catch (const std::exception& error) {
        ReportException(error);
    }
}

} // namespace kib
