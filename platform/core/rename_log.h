#pragma once

#include <QString>

namespace kib {

/// When the environment variable KIB_RENAME_LOG names a file, adds to it a line with the SHA-1 of this file
/// and its absolute path, for a file that a write has just moved into place. A test that kills the program
/// thus knows every version of a file that it wrote, however quickly one replaced the other.
void NoteMovedIntoPlace(const QString& path);

} // namespace kib
