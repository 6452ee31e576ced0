#pragma once

#include <QString>

#include <memory>

/// Whole folders of a project copied and removed: the folders that a plan import writes, and the project's
/// own folder that goes with it to another name. Links to folders are neither followed nor kept. Failures
/// throw FileError.
namespace kib {

class WriteHold;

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
/// written. A project without an own folder, or one that keeps it, copies nothing. The whole copy keeps a stamp
/// of the target's project file as it stood, by which an opening tells whether the project file was saved since.
class OwnFolderCopy {
public:
    /// First finishes what an ended copy to `target` left (FinishOwnFolderCopy); throws FileError, copying
    /// nothing, where another program is still copying to it.
    OwnFolderCopy(const QString& source, const QString& target, const QString& targetProjectFile);
    OwnFolderCopy(const OwnFolderCopy&) = delete;
    OwnFolderCopy& operator=(const OwnFolderCopy&) = delete;
    /// A copy that did not take its place is removed.
    ~OwnFolderCopy();

    void PutInPlace();

private:
    void LetGo();

    QString target_;
    QString staged_;
    /// Tells other programs that this copy is being made, until it stands in place or is gone.
    std::unique_ptr<WriteHold> hold_;
};

/// A program that ended during a copy to the own folder `folder` of `projectFile` left the copy beside it, and
/// the folder that it replaced too if it ended between the moves. A whole copy whose project file was saved
/// after it takes the folder's place, and the replaced folder goes; a copy that was not finished, or whose
/// project file was not saved, goes; a replaced folder alone goes back. A copy that another program is still
/// making, or whose disk cannot tell whether it is (MayBeWrittenNow), stays as it is: false.
bool FinishOwnFolderCopy(const QString& folder, const QString& projectFile);

} // namespace kib
