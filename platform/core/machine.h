#pragma once

#include <QString>

#include <vector>

/// What the operating system tells of the computer, and does for us outside our own windows.
namespace kib {

enum class TDriveType { Unknown, DontExists, Removable, HardDisk, Network, CDROM, RAM };

struct Drive {
    QChar letter;
    TDriveType type;
    /// With a trailing separator.
    QString root;
};

/// The root file system as C, then network shares and what is mounted under /media and /mnt.
std::vector<Drive> LogicalDrives();

/// In bytes.
struct MemoryStatus {
    qint64 totalPhysical = 0;
    qint64 availablePhysical = 0;
    qint64 totalSwap = 0;
    qint64 availableSwap = 0;
    qint64 usedByProgram = 0;
};

MemoryStatus CurrentMemoryStatus();

/// The calling thread's stack: its whole size and how much of it is still free below the caller, in bytes.
/// Both are very large when the system does not tell.
struct StackRoom {
    std::size_t size;
    std::size_t left;
};
StackRoom CurrentStackRoom();

/// Starts the desktop's text editor on the file and does not wait. In an unattended run it only notes the
/// request. Answers false if no editor could be started.
bool OpenInTextEditor(const QString& path);
/// The same with the desktop's spreadsheet program.
bool OpenInSpreadsheet(const QString& path);

} // namespace kib
