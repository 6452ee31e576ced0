#pragma once

#include <QString>

/// Whole folders of a project copied and removed: the folders that a plan import writes, and the project's
/// own folder that goes with it to another name. Links to folders are neither followed nor kept. Failures
/// throw FileError.
namespace kib {

/// A link is removed, not followed.
void DeleteFolder(const QString& folder);

/// Afterwards `target` holds what `source` holds, and nothing else. Files that are left over go first, so
/// that no unfinished commit of the tables outlives an interrupted mirroring.
void Mirror(const QString& source, const QString& target);

/// The own folder of the project whose file is `projectFile`: beside it, named after it.
QString OwnFolderOf(const QString& projectFile);

/// Whether the folder stands and holds a file or a folder.
bool HoldsSomething(const QString& folder);

/// The project's own folder (its plan's tables, decrees, reports and the photos of its notes) for the same
/// project under another name or in another folder, whose own folder is named after it. The copy is made
/// beside the target first, so that a folder that refuses writing or a disk that runs full leaves the target
/// as it was; it takes the target's place, replacing what stood there, only once the project's files are
/// written. A project without an own folder, or one that keeps it, copies nothing.
class OwnFolderCopy {
public:
    OwnFolderCopy(const QString& source, const QString& target);
    OwnFolderCopy(const OwnFolderCopy&) = delete;
    OwnFolderCopy& operator=(const OwnFolderCopy&) = delete;
    /// A copy that did not take its place is removed.
    ~OwnFolderCopy();

    void PutInPlace();

private:
    QString target_;
    QString staged_;
};

/// A program that ended while a copy took the place of the project's own folder `folder` left the folder it
/// replaced beside it, and the copy too if it ended between the two: the copy takes its place, and the replaced
/// folder goes. A copy that stands beside a folder in its place is left to the next copy, which removes it.
void FinishOwnFolderCopy(const QString& folder);

} // namespace kib
