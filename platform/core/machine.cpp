#include "platform/core/machine.h"

#include "platform/core/paths.h"
#include "platform/core/prompt.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStorageInfo>

#include <limits>

#include <pthread.h>

namespace kib {

namespace {

/// Nothing for a mount that users would not call a drive.
std::optional<TDriveType> TypeOf(const QStorageInfo& volume)
{
    const QByteArray fileSystem = volume.fileSystemType();
    const QString root = volume.rootPath();
    if (fileSystem.startsWith("nfs") || fileSystem.startsWith("smb") || fileSystem == "cifs")
        return TDriveType::Network;
    if (fileSystem == "iso9660" || fileSystem == "udf")
        return TDriveType::CDROM;
    if (root.startsWith("/media/") || root.startsWith("/run/media/"))
        return TDriveType::Removable;
    if (root.startsWith("/mnt/"))
        return fileSystem == "tmpfs" ? TDriveType::RAM : TDriveType::HardDisk;
    return std::nullopt;
}

QString ReadKernelReport(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

/// From a line such as "MemTotal:  16303428 kB".
qint64 ReportedBytes(const QString& report, const QString& key)
{
    return QRegularExpression(key + R"(:\s*(\d+) kB)").match(report).captured(1).toLongLong() * 1024;
}

} // namespace

std::vector<Drive> LogicalDrives()
{
    std::vector<Drive> drives = {{u'C', TDriveType::HardDisk, "/"}};
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const auto type = TypeOf(volume);
        const char16_t lastLetter = drives.back().letter.unicode();
        if (type && !volume.isRoot() && lastLetter < u'Z')
            drives.push_back({QChar(lastLetter + 1), *type, WithTrailingSeparator(volume.rootPath())});
    }
    return drives;
}

MemoryStatus CurrentMemoryStatus()
{
    const QString machine = ReadKernelReport("/proc/meminfo");
    return {
        .totalPhysical = ReportedBytes(machine, "MemTotal"),
        .availablePhysical = ReportedBytes(machine, "MemAvailable"),
        .totalSwap = ReportedBytes(machine, "SwapTotal"),
        .availableSwap = ReportedBytes(machine, "SwapFree"),
        .usedByProgram = ReportedBytes(ReadKernelReport("/proc/self/status"), "VmRSS"),
    };
}

namespace {

bool OpenWithFirstOf(const QString& path, const QString& kind, std::initializer_list<const char*> programs)
{
    // An absolute path cannot be mistaken for an option.
    const QString file = ExpandFileName(path);
    if (IsUnattended()) {
        EchoProtocolLine(kind + ": " + file);
        return true;
    }
    for (const char* name : programs) {
        if (const QString program = QStandardPaths::findExecutable(name); !program.isEmpty())
            return QProcess::startDetached(program, {file});
    }
    return false;
}

} // namespace

bool OpenInTextEditor(const QString& path)
{
    return OpenWithFirstOf(path, "Textový editor",
                           {"gnome-text-editor", "gedit", "kate", "kwrite", "mousepad", "pluma", "xdg-open"});
}

bool OpenInSpreadsheet(const QString& path)
{
    return OpenWithFirstOf(path, "Tabulkový procesor", {"localc", "libreoffice", "gnumeric", "xdg-open"});
}

StackRoom CurrentStackRoom()
{
    struct Bounds {
        std::uintptr_t low = 0;
        std::size_t size = 0;
    };
    // The stack of a thread stays where it is; asking the system each time would read /proc for the main
    // thread.
    thread_local const Bounds bounds = [] {
        Bounds found;
        pthread_attr_t attributes;
        if (pthread_getattr_np(pthread_self(), &attributes) != 0)
            return found;
        void* low = nullptr;
        if (pthread_attr_getstack(&attributes, &low, &found.size) == 0)
            found.low = reinterpret_cast<std::uintptr_t>(low);
        pthread_attr_destroy(&attributes);
        return found;
    }();
    const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    if (bounds.low == 0 || here < bounds.low)
        return {std::numeric_limits<std::size_t>::max(), std::numeric_limits<std::size_t>::max()};
    return {bounds.size, here - bounds.low};
}

} // namespace kib
