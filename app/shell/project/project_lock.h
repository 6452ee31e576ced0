#pragma once

#include <QString>

#include <functional>

/// The ".lck" file beside a project file, which tells other users that the project is being worked on. It
/// names the user, the computer and the process of the program that holds it, so that a second window on
/// the same computer is told apart from a program that has ended without unlocking.
namespace kib {

struct LockHolder {
    QString id; ///< user@computer
    QString user;
    QString computer;
    /// Empty in a lock that a program wrote which does not name its process.
    QString process;
    QString processStart;
    /// The computer's own id, which tells apart computers that bear one name; empty where the writer named none.
    QString computerId;

    bool IsThisUser() const;
    bool IsThisComputer() const;
    /// This very program wrote it.
    bool IsThisProcess() const;
    /// Its program still runs on this computer.
    bool IsRunningHere() const;
};

struct LockAttempt {
    enum class Outcome {
        Created,
        /// Its holder had left it behind, or it was damaged: it is ours now.
        Recovered,
        /// Another program on this computer has the project open.
        OpenHere,
        HeldByAnother,
        /// A link stood in its place. It is removed, what it led to stays as it was, and the lock is ours.
        LinkReplaced,
    };

    Outcome outcome;
    /// Empty for a lock just created.
    LockHolder holder = {};
    /// The lock file that this is about.
    QString file = {};

    bool Respected() const { return outcome == Outcome::OpenHere || outcome == Outcome::HeldByAnother; }
};

/// Of several programs that try at once, one succeeds. A lock of a program that has ended on this computer,
/// or one that is empty or damaged, is taken over. `forgotten` is asked about a lock from another computer,
/// whose program cannot be seen from here; it is taken over if the answer is yes. A link in the lock's
/// place is never read, written or followed. Throws FileError if the lock cannot be written.
///
/// The lock lies beside the project file. Another project file may name the same data (a copy of the
/// project file under another name): then the data file's lock, beside it, is taken too, and either
/// lock that another program holds is respected.
LockAttempt LockProjectFile(const QString& projectFile, const QString& dataFile = {},
                            const std::function<bool(const LockHolder&)>& forgotten = {});

/// Removes the locks of LockProjectFile that this program holds.
void UnlockProjectFile(const QString& projectFile, const QString& dataFile = {});

} // namespace kib
