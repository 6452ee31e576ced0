#pragma once

#include <QList>
#include <QStringList>

#include <functional>

/// What the desk side packs before it sends something to the field application.
namespace kib {

using MemoLine = std::function<void(const QString& line)>;

/// "_KIB" in the user's private temporary folder (mode 0700, refused when someone else owns it); made
/// when missing. Chunk files, project archives and notebook packages pass through it.
QString TransferFolder();

/// The list in groups of at most `maxFilesPerChunk`, in order.
QList<QStringList> SplitFilesToChunks(const QStringList& files, int maxFilesPerChunk);

/// Packs the folder of the project file and everything below it into archives of at most 200 files,
/// "<name>_<i>.zip" in `targetFolder`; entries are paths relative to the project folder with '/'.
/// `packed` is told after each archive. Returns the archives in order; none for an empty folder.
QStringList PackProjectArchives(const QString& projectFile, const QString& targetFolder,
                                const std::function<void(int done, int count)>& packed = {});

/// The VOQ notebook: the database, its "voq.zrmt" and the code lists beside the program, packed into
/// "voq.zip" in `targetFolder`. Returns the archive.
QString BuildVoqPackage(const QString& chosenFile, const QString& targetFolder, const MemoLine& memo);

/// The PIL notebook: a field-inventory project with the files it names, or its database alone, packed
/// into "pil.zip" in `targetFolder`. Returns the archive.
QString BuildPilPackage(const QString& chosenFile, const QString& targetFolder, const MemoLine& memo);

/// Writes the files, given relative to `root`, into a new deflated archive.
void ZipFiles(const QString& root, const QStringList& entries, const QString& archivePath);

} // namespace kib
