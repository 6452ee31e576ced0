#pragma once

#include <QString>

namespace kib {

/// Why a file operation failed, by the system's error number, in Czech for what a planner meets with files (no
/// rights, a disk without room or only for reading, a file too large for its file system, a name that is not there);
/// the system's own text for the rest.
QString FileErrorReason(int error);
/// The same for the text that Qt gives of a failed file operation (`errorString()`), which is the system's
/// English one: a text that names none of those errors stays as it is.
QString FileErrorReason(const QString& systemText);
/// Why ForceDirectories (paths.h) cannot make the folder, told without making anything: a place of a Windows
/// machine, a file that stands in its path or in its place, or the folder above that may not be written.
/// Empty where the folder is there or nothing is seen to stand in the way.
QString WhyFolderCannotBeMade(const QString& folder);

} // namespace kib
