#pragma once

#include <QString>

/// The ".lck" file beside a project file, which tells other users that the project is being worked on.
namespace kib {

struct LockHolder {
    QString id; ///< user@computer
    QString user;
    QString computer;

    bool IsThisUser() const;
};

struct LockAttempt {
    enum class Outcome {
        Created,
        /// This user had left it behind.
        Recovered,
        HeldByAnother,
    };

    Outcome outcome;
    /// Empty for a lock just created.
    LockHolder holder = {};
};

/// Of several users who try at once, one succeeds. Throws FileError if the lock cannot be written.
LockAttempt LockProjectFile(const QString& projectFile);

/// Removes the lock if it is this user's.
void UnlockProjectFile(const QString& projectFile);

} // namespace kib
