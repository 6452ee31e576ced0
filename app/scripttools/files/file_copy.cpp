/*
 * Copies a file block by block into a SafeFile and commits it only after the last block has been
 * read without error. Failures on the way come back as a FileOutcome that tells the source's side
 * from the target's, and the tool shows progress and lets messages run between blocks.
 */
#include "app/scripttools/files/file_copy.h"

#include "kernel/tool.h"
#include "platform/core/error.h"
#include "platform/core/paths.h"
#include "platform/core/safe_file.h"

namespace kib {

FileOutcome CopyFileWithProgress(TTool& tool, const QString& source, const QString& target, qint64 showAbove)
{
    constexpr qint64 kBlockSize = 1 << 18;
    if (!FileExists(source))
        return FileOutcome::SourceMissing;
    // A pipe or a device would hold the copy, or fill the disk, for ever.
    QFile input;
    if (!OpenForReading(input, source))
        return FileOutcome::SourceRefused;

    // Progress is counted in int, so sizes are capped: past 2147483647 bytes the position stays at
    // the maximum while the copy goes on.
    const auto shown = [](qint64 bytes) { return static_cast<int>(std::min<qint64>(bytes, INT_MAX)); };
    try {
        SafeFile output(target);
        // Declared outside the condition, so that a progress run, once started, lasts until the
        // copy ends.
        std::optional<ProgressScope> progress;
        if (input.size() > showAbove) {
            progress.emplace(tool, "Copy " + source, shown(input.size()));
            tool.SetProgressText(target);
        }
        for (QByteArray block; !(block = input.read(kBlockSize)).isEmpty();) {
            output.Write(block);
            tool.SetProgress(shown(input.pos()));
            LetMessagesRun();
        }
        // An empty block means either the end of the file or a failed read, and only the error
        // state tells which. Returning here skips Commit, so a partly read source does not replace
        // the target.
        if (input.error() != QFileDevice::NoError)
            return FileOutcome::SourceRefused;
        output.Commit();
    } catch (const FileError&) {
        return FileOutcome::TargetRefused;
    }
    return FileOutcome::Done;
}

} // namespace kib
