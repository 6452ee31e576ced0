#include "app/codelists/central/server_watch.h"

#include <QDir>
#include <QFile>

#include <sys/socket.h>

namespace kib {

std::vector<OpenSocket> OpenSockets()
{
    std::vector<OpenSocket> sockets;
    const QString folder = "/proc/self/fd";
    for (const QString& name : QDir(folder).entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        // A link such as "socket:[123456]".
        const QString target = QFile::symLinkTarget(folder + '/' + name);
        const qsizetype start = target.indexOf("socket:[");
        bool number = false;
        const int descriptor = name.toInt(&number);
        if (start < 0 || !number)
            continue;
        const unsigned long inode = target.sliced(start + 8).chopped(1).toULong();
        sockets.push_back({descriptor, inode});
    }
    return sockets;
}

ServerWatch::ServerWatch(std::vector<OpenSocket> sockets) : sockets_(std::move(sockets))
{
    if (!sockets_.empty())
        thread_ = std::thread([this] { Watch(); });
}

ServerWatch::~ServerWatch()
{
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
    }
    woken_.notify_one();
    if (thread_.joinable())
        thread_.join();
}

void ServerWatch::Arm(std::chrono::milliseconds longest)
{
    if (sockets_.empty())
        return;
    bool wake = false;
    {
        const std::lock_guard lock(mutex_);
        deadline_ = std::chrono::steady_clock::now() + longest;
        // A thread that sleeps until an earlier time sees the later deadline when it wakes: a statement of many
        // rows, armed at each, wakes it no more than once in its time.
        wake = !sleepsUntil_ || *deadline_ < *sleepsUntil_;
    }
    if (wake)
        woken_.notify_one();
}

void ServerWatch::Disarm()
{
    if (sockets_.empty())
        return;
    const std::lock_guard lock(mutex_);
    deadline_.reset();
}

bool ServerWatch::Fired() const
{
    const std::lock_guard lock(mutex_);
    return fired_;
}

void ServerWatch::Watch()
{
    std::unique_lock lock(mutex_);
    while (!ending_) {
        sleepsUntil_ = deadline_;
        if (!sleepsUntil_) {
            woken_.wait(lock);
            continue;
        }
        woken_.wait_until(lock, *sleepsUntil_);
        if (ending_ || !deadline_ || std::chrono::steady_clock::now() < *deadline_)
            continue;
        deadline_.reset();
        fired_ = true;
        // Only a socket that is still the connection's: the driver may have closed it, and its number may now be
        // another's.
        const std::vector<OpenSocket> open = OpenSockets();
        for (const OpenSocket& socket : sockets_) {
            if (std::ranges::find(open, socket) != open.end())
                shutdown(socket.descriptor, SHUT_RDWR);
        }
    }
}

} // namespace kib
