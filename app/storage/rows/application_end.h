#pragma once

#include <QCoreApplication>
#include <QThread>

namespace kib {

/// Asks the program to end as soon as it returns to its event loop.
inline void EndApplication()
{
    // Without a running loop, exit() would end the next one that anybody starts.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit();
}

} // namespace kib
