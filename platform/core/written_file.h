#pragma once

#include <QString>

class QFile;

namespace kib {

/// Creates the file, or empties the one that is there, and opens it for writing a piece at a time, with its path
/// resolved. Throws a FileError that names the file where it is a folder, a pipe or a device, which would hold the
/// program or take what is no file's, and where it is a link, which is never written through: what the link leads
/// to may lie anywhere.
void OpenForWriting(QFile& file, const QString& path);
/// The same for adding to the end of the file, which is created if need be and otherwise kept as it is: for logs.
void OpenForAppending(QFile& file, const QString& path);

} // namespace kib
