#pragma once

#include <QByteArray>
#include <QStringList>

#include <functional>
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

/// The folders here are named as they stand on the disk (ResolvePath): a commit's journal and its lock are named by
/// that path.

/// Replaces all the files or none, however the program ends. They are written aside, then listed in a
/// journal, and only then renamed, in their order. Failures throw FileError.
void ReplaceTogether(const QString& folder, const std::vector<FileReplacement>& files);

/// Does the renames that a program which ended in the middle of ReplaceTogether has left undone, and removes
/// the files that one which ended before its journal was written has left aside. Where this program may not
/// write the folder it leaves files aside to one that may, and the journal's lock to whoever holds it; beside a
/// journal it waits for the commit as WaitOutCommits does, and throws FileError for a commit half installed
/// (UnfinishedCommitText), for one that still moves after the whole wait, and where the user ends the wait.
void FinishInterruptedCommit(const QString& folder);

/// What a program that cannot finish a commit that a journal shows half installed in the folder tells: where this
/// user may not write the folder, also that an opening by one who may finishes it.
QString UnfinishedCommitText(const QString& folder);

/// Whether a commit of several files is being installed in the folder, or one that a program left there half
/// installed: until it is done, the folder's files need not agree with each other.
bool CommitUnderway(const QString& folder);
/// A mark of that commit's journal, of the files that it names, their copies aside and their stale companions,
/// which stays the same while the one commit stands there unmoved; none where no commit is underway. Two commits
/// have different marks.
std::optional<QByteArray> CommitUnderwayMark(const QString& folder);

/// How a wait for other programs' commits in a folder ended.
enum class CommitsWaitedOut {
    /// What the wait was for is done.
    Done,
    /// One commit has stood unchanged, half installed, for a while: the program that installed it has ended.
    LeftHalfInstalled,
    /// Commits kept moving for the whole wait.
    StillSaving,
    /// The user ended the wait.
    Broken,
};

/// Where this program cannot hold other programs' commits back (HoldCommits answers null), as in a folder that it may
/// only read: asks `done` again, a little later each time, until it answers true, while a commit underway there
/// moves (CommitUnderwayMark), at most as long as a commit waits for another. After a moment the planner is told
/// `waiting`, what the program waits for, in the protocol and the status line, and Esc ends the wait. A commit whose
/// mark has not moved for ten seconds is taken for one that its program left half installed and is not waited for:
/// only one who may write the folder finishes it. It is remembered, by folder and mark, so that later waits beside
/// it end so at once while its mark stays the same. The lock of the folder's journal, which one who finishes the
/// commit takes before anything of it moves, counts: a lock made since is a move, and while a holder that runs on
/// this computer holds it the commit is not taken for left.
CommitsWaitedOut WaitOutCommits(const QString& folder, const std::function<bool()>& done, const QString& waiting);

/// While it lives, FinishInterruptedCommit on this thread throws at once beside a journal in a folder that this
/// program may only read, rather than wait: for a reader that tells a state between commits by itself, and waits
/// them out as a whole (WaitOutCommits), so that no opening inside it waits again.
class ReaderWaitsOutCommits {
public:
    ReaderWaitsOutCommits();
    ~ReaderWaitsOutCommits();
    ReaderWaitsOutCommits(const ReaderWaitsOutCommits&) = delete;
    ReaderWaitsOutCommits& operator=(const ReaderWaitsOutCommits&) = delete;

private:
    bool former_;
};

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
