#pragma once

#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace kib {

/// A socket of this process, told from a later one of the same number by its inode.
struct OpenSocket {
    int descriptor;
    unsigned long inode;
    bool operator==(const OpenSocket&) const = default;
};

/// The sockets that the process has open now.
std::vector<OpenSocket> OpenSockets();

/// Where a data source's server listens, as its entry of the ODBC ini files names it.
struct ServerAddress {
    /// A host name or address, or several parted by commas; empty, or a folder, for a server of this machine's local
    /// socket.
    QString host;
    /// None where the entry names no port.
    std::optional<int> port;
    /// Whether the driver takes the host as a name of its own, not the system's: an Oracle's TNS name, which
    /// its tnsnames.ora resolves.
    bool ownNames = false;
};

/// The server of the data source `alias`: its "Servername" (or "Server", "Host") and "Port".
ServerAddress DataSourceServer(const QString& alias);

/// The first of the server's host names that the resolver has not answered for within the time, or nothing. A
/// resolver that does not answer (its server down or unreachable) would hold a login for longer than its
/// time, because the drivers bound their wait for the server, not the look-up of its address. A name that the
/// resolver answers as unknown, and a name of the driver's own, are left to the driver.
std::optional<QString> HostNotResolvedWithin(const ServerAddress& server, std::chrono::milliseconds within);

/// Those of the sockets that are connected to the server: over TCP to one of the host's addresses, at its port
/// where it names one, or over a local socket where it names no host. Other threads of the process (a web map's
/// requests) open sockets of their own meanwhile, and those are no connection's.
std::vector<OpenSocket> SocketsTo(std::vector<OpenSocket> sockets, const ServerAddress& server);

/// Ends the wait for a database server that answers nothing at all, such as one whose process is stopped: its
/// host's system still takes and acknowledges what is sent, so neither TCP nor the driver's own time-out, whose
/// cancel the stopped server does not answer either, ends the wait. Once armed for
/// longer than a call may take, the watch shuts the connection's sockets down, and the driver's wait ends with
/// its error for a connection that is lost. A watch of no sockets watches nothing.
class ServerWatch {
public:
    explicit ServerWatch(std::vector<OpenSocket> sockets);
    ~ServerWatch();
    ServerWatch(const ServerWatch&) = delete;
    ServerWatch& operator=(const ServerWatch&) = delete;

    /// Watches a call that may take this long.
    void Arm(std::chrono::milliseconds longest);
    void Disarm();
    /// Whether the watch shut the connection down.
    bool Fired() const;

private:
    void Watch();

    const std::vector<OpenSocket> sockets_;
    mutable std::mutex mutex_;
    std::condition_variable woken_;
    std::optional<std::chrono::steady_clock::time_point> deadline_;
    /// Until when the thread sleeps, if it sleeps for a time.
    std::optional<std::chrono::steady_clock::time_point> sleepsUntil_;
    bool ending_ = false;
    bool fired_ = false;
    std::thread thread_;
};

} // namespace kib
