#pragma once

#include <QString>
#include <QStringList>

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
    /// Whether the driver can be given the addresses found for the host beside its names: PostgreSQL's, by
    /// libpq's "hostaddr" in its option "pqopt".
    bool takesAddresses = false;
    /// The data source's own "pqopt", which the addresses join.
    QString driverOptions;
};

/// A host name and the addresses, as numbers, that the resolver gave for it.
struct ResolvedHost {
    QString name;
    QStringList addresses;
};

/// The server of the data source `alias`: its "Servername" (or "Server", "Host") and "Port".
ServerAddress DataSourceServer(const QString& alias);

/// What the resolver answered within the time for the server's host names.
struct ServerLookup {
    /// The first name that it did not answer for in time.
    std::optional<QString> unanswered;
    /// The names that it knew, with their addresses, in order.
    std::vector<ResolvedHost> hosts;
};

/// Looks the server's host names up within the time. A resolver that does not answer (its server down or
/// unreachable) would hold a login for longer than its time, because the drivers bound their wait for the
/// server, not the look-up of its address. A name that the resolver answers as unknown, and a name of the
/// driver's own, are left to the driver.
ServerLookup LookUpWithin(const ServerAddress& server, std::chrono::milliseconds within);

/// The option "pqopt" that gives PostgreSQL's driver the addresses found, each beside its name, so that the
/// driver does not ask a slow resolver again and the login keeps to its time; the names stay for the checks
/// of a certificate and of the password file. Empty when nothing was found.
QString PqoptWithAddresses(const ServerAddress& server, const std::vector<ResolvedHost>& hosts);

/// Those of the sockets that are connected to the server: over TCP to one of the host's addresses, at its port
/// where it names one, or over a local socket where it names no host. Other threads of the process (a web map's
/// requests) open sockets of their own meanwhile, and those are no connection's.
std::vector<OpenSocket> SocketsTo(std::vector<OpenSocket> sockets, const ServerAddress& server);
/// The same, for the addresses that the login was given: the resolver is not asked again.
std::vector<OpenSocket> SocketsTo(std::vector<OpenSocket> sockets, const ServerAddress& server,
                                  const std::vector<ResolvedHost>& hosts);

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
