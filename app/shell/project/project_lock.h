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
    };

    Outcome outcome;
    /// Empty for a lock just created.
    LockHolder holder = {};

    bool Respected() const { return outcome == Outcome::OpenHere || outcome == Outcome::HeldByAnother; }
};

/// Of several programs that try at once, one succeeds. A lock of a program that has ended on this computer,
/// or one that is empty or damaged, is taken over. `forgotten` is asked about a lock from another computer,
/// whose program cannot be seen from here; it is taken over if the answer is yes. Throws FileError if the
/// lock cannot be written.
LockAttempt LockProjectFile(const QString& projectFile,
                            const std::function<bool(const LockHolder&)>& forgotten = {});

/// Removes the lock if this program holds it.
void UnlockProjectFile(const QString& projectFile);

} // namespace kib
