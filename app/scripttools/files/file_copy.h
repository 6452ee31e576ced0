#pragma once

#include <QString>

namespace kib {

class TTool;

/// The numbers are those that the file tools give to scripts.
enum class FileOutcome { Done = 0, SourceMissing = 1, SourceRefused = 2, TargetRefused = 3 };

/// Copies a file, as a progress run of the tool if it has more than `showAbove` bytes. An existing target is
/// replaced only by a whole copy, so it may even be the source.
FileOutcome CopyFileWithProgress(TTool& tool, const QString& source, const QString& target, qint64 showAbove);

} // namespace kib
