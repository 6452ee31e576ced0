#include "app/codelists/central/server_watch.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include <netdb.h>
#include <odbcinst.h>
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

namespace {

QString ProfileValue(const QString& section, const char* key)
{
    char value[1024] = {};
    SQLGetPrivateProfileString(section.toUtf8().constData(), key, "", value, sizeof(value), "odbc.ini");
    return QString::fromUtf8(value).trimmed();
}

/// An address of IPv4 or IPv6 as IPv6 (IPv4 mapped), with its port; none for another family.
struct Peer {
    std::array<unsigned char, 16> address{};
    int port = 0;
};

std::optional<Peer> PeerOf(const sockaddr* address)
{
    Peer peer;
    if (address->sa_family == AF_INET) {
        const auto& v4 = *reinterpret_cast<const sockaddr_in*>(address);
        peer.address[10] = peer.address[11] = 0xff;
        std::memcpy(&peer.address[12], &v4.sin_addr, 4);
        peer.port = ntohs(v4.sin_port);
    } else if (address->sa_family == AF_INET6) {
        const auto& v6 = *reinterpret_cast<const sockaddr_in6*>(address);
        std::memcpy(peer.address.data(), &v6.sin6_addr, 16);
        peer.port = ntohs(v6.sin6_port);
    } else {
        return std::nullopt;
    }
    return peer;
}

/// The addresses that the host names stand for: one name, or several parted by commas.
std::vector<Peer> Addresses(const QString& hosts)
{
    std::vector<Peer> addresses;
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    for (const QString& host : hosts.split(',', Qt::SkipEmptyParts)) {
        addrinfo* found = nullptr;
        if (getaddrinfo(host.trimmed().toUtf8().constData(), nullptr, &hints, &found) != 0)
            continue;
        for (const addrinfo* each = found; each; each = each->ai_next)
            if (const std::optional<Peer> peer = PeerOf(each->ai_addr))
                addresses.push_back(*peer);
        freeaddrinfo(found);
    }
    return addresses;
}

} // namespace

ServerAddress DataSourceServer(const QString& alias)
{
    ServerAddress server;
    for (const char* key : {"Servername", "Server", "Host"}) {
        server.host = ProfileValue(alias, key);
        if (!server.host.isEmpty())
            break;
    }
    const QString driver = ProfileValue(alias, "Driver");
    server.ownNames = driver.contains("Oracle", Qt::CaseInsensitive);
    server.takesAddresses = driver.contains("PostgreSQL", Qt::CaseInsensitive) ||
                            driver.contains("psqlodbc", Qt::CaseInsensitive);
    server.driverOptions = ProfileValue(alias, "pqopt");
    bool number = false;
    const int port = ProfileValue(alias, "Port").toInt(&number);
    if (number && port > 0)
        server.port = port;
    return server;
}

namespace {

/// The addresses of one name as numbers, in the resolver's order, each once.
QStringList NumericAddresses(const QByteArray& name)
{
    QStringList found;
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* answer = nullptr;
    if (getaddrinfo(name.constData(), nullptr, &hints, &answer) != 0)
        return found;
    for (const addrinfo* each = answer; each; each = each->ai_next) {
        char text[NI_MAXHOST] = {};
        const bool numeric =
            getnameinfo(each->ai_addr, each->ai_addrlen, text, sizeof(text), nullptr, 0, NI_NUMERICHOST) == 0;
        if (numeric && !found.contains(QString::fromLatin1(text)))
            found << QString::fromLatin1(text);
    }
    freeaddrinfo(answer);
    return found;
}

/// The look-up runs on a thread of its own, which the resolver ends in its own time when nobody waits any
/// longer. Nothing when it has not answered by then.
std::optional<QStringList> ResolvedBy(const QString& host, std::chrono::steady_clock::time_point deadline)
{
    struct Lookup {
        std::mutex mutex;
        std::condition_variable done;
        bool answered = false;
        QStringList addresses;
    };
    const auto lookup = std::make_shared<Lookup>();
    std::thread([lookup, name = host.toUtf8()] {
        QStringList addresses = NumericAddresses(name);
        {
            const std::lock_guard lock(lookup->mutex);
            lookup->answered = true;
            lookup->addresses = std::move(addresses);
        }
        lookup->done.notify_all();
    }).detach();
    std::unique_lock lock(lookup->mutex);
    if (!lookup->done.wait_until(lock, deadline, [&] { return lookup->answered; }))
        return std::nullopt;
    return lookup->addresses;
}

} // namespace

ServerLookup LookUpWithin(const ServerAddress& server, std::chrono::milliseconds within)
{
    ServerLookup lookup;
    if (server.host.isEmpty() || server.host.startsWith('/') || server.ownNames)
        return lookup;
    const auto deadline = std::chrono::steady_clock::now() + within;
    for (const QString& each : server.host.split(',', Qt::SkipEmptyParts)) {
        const QString host = each.trimmed();
        const std::optional<QStringList> addresses = ResolvedBy(host, deadline);
        if (!addresses) {
            lookup.unanswered = host;
            return lookup;
        }
        lookup.hosts.push_back({host, *addresses});
    }
    return lookup;
}

QString PqoptWithAddresses(const ServerAddress& server, const std::vector<ResolvedHost>& hosts)
{
    // libpq tries the pairs in turn, as it tries the addresses of a name; a name that the resolver did not
    // know would leave the lists unpaired, and is left to the driver, which tells it.
    QStringList names, addresses;
    for (const ResolvedHost& host : hosts) {
        if (host.addresses.isEmpty())
            return {};
        for (const QString& address : host.addresses) {
            names << host.name;
            addresses << address;
        }
    }
    // A data source that names its hosts or addresses in its own options keeps them.
    static const QRegularExpression own(R"((^|\s)host(addr)?\s*=)", QRegularExpression::CaseInsensitiveOption);
    if (!server.takesAddresses || addresses.isEmpty() || server.driverOptions.contains(own))
        return {};
    const QString pairs = "host=" + names.join(',') + " hostaddr=" + addresses.join(',');
    return server.driverOptions.isEmpty() ? pairs : server.driverOptions + ' ' + pairs;
}

std::vector<OpenSocket> SocketsTo(std::vector<OpenSocket> sockets, const ServerAddress& server)
{
    return SocketsTo(std::move(sockets), server, {});
}

std::vector<OpenSocket> SocketsTo(std::vector<OpenSocket> sockets, const ServerAddress& server,
                                  const std::vector<ResolvedHost>& hosts)
{
    const bool local = server.host.isEmpty() || server.host.startsWith('/');
    QStringList known;
    for (const ResolvedHost& host : hosts)
        known += host.addresses;
    // Addresses given as numbers ask no resolver.
    const std::vector<Peer> addresses =
        local ? std::vector<Peer>{} : Addresses(known.isEmpty() ? server.host : known.join(','));
    std::erase_if(sockets, [&](const OpenSocket& socket) {
        sockaddr_storage connected{};
        socklen_t length = sizeof(connected);
        if (getpeername(socket.descriptor, reinterpret_cast<sockaddr*>(&connected), &length) != 0)
            return true;
        if (connected.ss_family == AF_UNIX)
            return !local;
        const std::optional<Peer> peer = PeerOf(reinterpret_cast<const sockaddr*>(&connected));
        if (local || !peer || (server.port && peer->port != *server.port))
            return true;
        return std::ranges::none_of(addresses, [&](const Peer& each) { return each.address == peer->address; });
    });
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
