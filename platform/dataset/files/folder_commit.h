#pragma once

#include <QByteArray>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace kib {

/// The new content of a file in a folder of tables.
struct FileReplacement {
    QString name;
    QByteArray content;
    /// Masks for the extensions of like-named files that go stale with the old content.
    QStringList staleExtensions = {};
};

/// Replaces all the files or none, however the program ends. They are written aside, then listed in a
/// journal, and only then renamed, in their order. Failures throw FileError.
void ReplaceTogether(const QString& folder, const std::vector<FileReplacement>& files);

/// Does the renames that a program which ended in the middle of ReplaceTogether has left undone, and removes
/// the files that one which ended before its journal was written has left aside. Where this program may not
/// write the folder it leaves files aside to one that may, and throws FileError only for a commit half installed
/// (UnfinishedCommitText).
void FinishInterruptedCommit(const QString& folder);

/// What a program that cannot finish a commit that a journal shows half installed in the folder tells: where this
/// user may not write the folder, also that an opening by one who may finishes it.
QString UnfinishedCommitText(const QString& folder);

/// Whether a commit of several files is being installed in the folder, or one that a program left there half
/// installed: until it is done, the folder's files need not agree with each other.
bool CommitUnderway(const QString& folder);
/// A mark of that commit's journal, which stays the same while the one commit stands there; none where no commit
/// is underway. Two commits have different marks.
std::optional<QByteArray> CommitUnderwayMark(const QString& folder);

/// Keeps other programs' commits out of the folder until the answer is let go, so that the files read
/// meanwhile are of one state: what is being installed is finished first. Waits that long for a commit being
/// written, and throws FileError after. Null where the lock cannot be made in the folder at all, one that this
/// program may not write or on a full disk: commits cannot be held back from there, and what a commit has left
/// there, also a journal, stays for one that can.
std::shared_ptr<void> HoldCommits(const QString& folder, int waitMs);

/// The files that are named like this one and have an extension that fits one of the masks.
QStringList Companions(const QString& path, const QStringList& extensions);
/// Deletes those files.
void DeleteCompanions(const QString& path, const QStringList& extensions);

} // namespace kib
