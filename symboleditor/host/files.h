#pragma once

#include <QString>
#include <QtGlobal>

#include <string>
#include <vector>

namespace kib::zvonkar {

/// A file or folder as the symbol editor lists it. Names inside the program are Kamenický bytes, as the
/// screen font shows them and the keyboard types them; on disk they are UTF-8.
struct FileEntry {
    std::string Name;
    int Attr = 0;    // faReadOnly, faHidden, faDirectory, faArchive of platform/core/directory_entry.h
    qint64 Size = 0; // 0 for a folder
    double Time = 0; // days since 30.12.1899, as the rest of the program counts
};

/// The entries of the folder of `pathWithMask` whose names match its last part ("*.UVF", "*.*"), that
/// have no attribute outside `attributes` beyond read-only and archive. Hidden names are listed only
/// when `attributes` asks for faHidden. In Czech order.
std::vector<FileEntry> FindFiles(const std::string& pathWithMask, int attributes);
/// In one reading of the folder, for the open dialog, which sorts them itself: the files that match the
/// mask, and the folders but hidden ones.
void ListFilesAndFolders(const std::string& pathWithMask, std::vector<FileEntry>& files,
                         std::vector<FileEntry>& folders);

/// "C:\PISMA\ZNACKY.UVF" gives "C:\PISMA\", "ZNACKY" and ".UVF".
void FSplit(const std::string& path, std::string& dir, std::string& name, std::string& ext);
/// The full path against the current folder, without "." and ".." steps.
std::string FExpand(const std::string& path);

/// The path on disk of a Kamenický path, and back.
QString DiskPath(const std::string& kamenicky);
std::string ProgramPath(const QString& disk);

} // namespace kib::zvonkar
