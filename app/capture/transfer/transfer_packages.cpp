/*
 * Packs desk-side files into ZIP archives and hands back the archive paths. BuildVoqPackage and
 * BuildPilPackage gather copies in a working folder, "_VOQ" or "_PIL" under the target folder, and
 * pack whatever files lie there, so the folder is emptied first and the copies and info files must
 * be in place before PackFolderFiles runs. PackProjectArchives makes no copies: it lists the
 * project folder itself and splits the list into numbered archives. Both routes end in ZipFiles,
 * which throws FileError when an archive cannot be made.
 */
#include "app/capture/transfer/transfer_packages.h"

#include "platform/core/error.h"
#include "platform/core/ini_file.h"
#include "platform/core/paths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <zip.h>

namespace kib {
namespace {

constexpr int kProjectFilesPerArchive = 200;
/// The project's copy in a PIL package, under the name that the field application looks for.
constexpr char kPilInfo[] = "pil.zrmt";

[[noreturn]] void ZipFailed(const QString& name)
{
    throw FileError("Chyba archivu ZIP: " + name);
}

/// The folder emptied of its files, made when missing.
void EmptyFolder(const QString& folder)
{
    ForceDirectories(folder);
    // Subfolders stay, but PackFolderFiles lists plain files too, so they do not reach the
    // archive. Hidden files are named in both places: one left from an earlier package would
    // otherwise be packed again.
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        DeleteFileChecked(QDir(folder).filePath(name));
}

void PackFolderFiles(const QString& folder, const QString& archivePath)
{
    ZipFiles(folder, QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), archivePath);
}

void CopyInto(const QString& source, const QString& folder, const QString& name)
{
    const QString target = QDir(folder).filePath(name);
    // A second copy under the same name replaces the first without a word, which is why the
    // package builders look for name clashes before they call this.
    if (QFile::exists(target))
        DeleteFileChecked(target);
    CopyFileChecked(source, target);
}

void WriteDatabaseInfo(const QString& database, const QString& folder, const QString& infoName,
                       const QString& section, const MemoLine& memo)
{
    const QFileInfo info(database);
    CopyInto(info.absoluteFilePath(), folder, info.fileName());
    // Nothing is written until Save(), which must therefore come before the folder is packed. "db"
    // holds the bare name, since the database lies beside the info file; the folder it came from
    // goes separately into "db_origdirectory". For /data/a/les.s3db they are "les.s3db" and
    // "/data/a".
    IniFile ini(QDir(folder).filePath(infoName), IniFile::Saving::OnRequest);
    ini.WriteString(section, "db", info.fileName());
    ini.WriteString(section, "db_origdirectory", info.absolutePath());
    ini.Save();
    memo(" - " + info.fileName());
    memo("        v ");
    memo(" - " + info.absolutePath());
}

bool IsDatabase(const QString& path)
{
    return ExtractFileExt(path).compare(".S3DB", Qt::CaseInsensitive) == 0;
}

} // namespace

QString TransferFolder()
{
    const QString user = QDir::temp().filePath(QString("kib-%1").arg(getuid()));
    QDir().mkpath(user);
    // mkpath() also succeeds on a folder that is already there, so the owner is looked up
    // afterwards. isDir() follows a link to its target, hence the separate test that refuses
    // links.
    const QFileInfo info(user);
    if (!info.isDir() || info.isSymLink() || info.ownerId() != getuid())
        throw FileError("Dočasná složka nepatří uživateli: " + user);
    // A folder from before may have wider permissions; they are narrowed on each call, before
    // "_KIB" is made in it.
    QFile::setPermissions(user, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString folder = QDir(user).filePath("_KIB");
    ForceDirectories(folder);
    return folder;
}

QList<QStringList> SplitFilesToChunks(const QStringList& files, int maxFilesPerChunk)
{
    // With 0 the loop below would never advance.
    if (maxFilesPerChunk < 1)
        throw Error("AMaxFilesPerChunk musí být větší než 0");
    QList<QStringList> groups;
    // mid() stops at the end of the list, so the last group takes the remainder: 450 files at 200
    // give groups of 200, 200 and 50. An empty list gives no group.
    for (qsizetype first = 0; first < files.size(); first += maxFilesPerChunk)
        groups.append(files.mid(first, maxFilesPerChunk));
    return groups;
}

void ZipFiles(const QString& root, const QStringList& entries, const QString& archivePath)
{
    // The old archive goes first, so that a failure further on does not leave it to be taken for
    // the new one.
    if (QFile::exists(archivePath))
        DeleteFileChecked(archivePath);
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(archivePath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        ZipFailed(archivePath);
    for (const QString& entry : entries) {
        const QString path = QDir(root).filePath(entry);
        // This only registers the file. libzip reads the contents in zip_close(), so the files
        // must stay in place until then, and a read error appears there and not in this loop.
        zip_source_t* source = zip_source_file(archive, QFile::encodeName(path).constData(), 0, -1);
        const zip_int64_t index =
            source ? zip_file_add(archive, entry.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) : -1;
        // The archive takes over the source only when zip_file_add() succeeds; until then it has
        // to be freed here. zip_discard() drops the archive without writing it.
        if (index < 0) {
            zip_source_free(source);
            zip_discard(archive);
            ZipFailed(path);
        }
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0);
    }
    // libzip leaves no file behind for an archive without entries, so the empty archive is written
    // by hand: the closing record that a ZIP file must have, with zeros after its signature.
    if (entries.isEmpty()) {
        zip_discard(archive);
        // Its 22 bytes reach the disk only as the file is flushed: a full disk is told there.
        QFile file(archivePath);
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray("PK\5\6").leftJustified(22, '\0')) != 22 ||
            !file.flush()) {
            file.close();
            QFile::remove(archivePath);
            ZipFailed(archivePath);
        }
        return;
    }
    // The packing happens in this call. When it fails the handle stays open, and zip_discard() has
    // to release it.
    if (zip_close(archive) < 0) {
        zip_discard(archive);
        ZipFailed(archivePath);
    }
}

QStringList PackProjectArchives(const QString& projectFile, const QString& targetFolder,
                                const std::function<void(int, int)>& packed)
{
    const QFileInfo project(ResolvePath(projectFile));
    const QDir root(project.absolutePath());
    QStringList files;
    // The list is complete before the first archive is written, so this call's archives do not end
    // up in one another even if the target lies below the project folder. Linked folders are not
    // entered, as the iterator is not told to follow links.
    for (QDirIterator it(root.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
        files.append(root.relativeFilePath(it.next()));
    // The iterator promises no order; sorting settles which file goes into which archive.
    files.sort();
    const QList<QStringList> groups = SplitFilesToChunks(files, kProjectFilesPerArchive);
    QStringList archives;
    for (qsizetype i = 0; i < groups.size(); ++i) {
        // completeBaseName() drops just the last suffix: "les.2.zrn" with 450 files gives
        // "les.2_1.zip" to "les.2_3.zip".
        const QString archive =
            QDir(targetFolder)
                .filePath(QString("%1_%2.zip").arg(project.completeBaseName(), QString::number(i + 1)));
        ZipFiles(root.path(), groups[i], archive);
        archives.append(archive);
        if (packed)
            packed(static_cast<int>(i + 1), static_cast<int>(groups.size()));
    }
    return archives;
}

QString BuildVoqPackage(const QString& chosenFile, const QString& targetFolder, const MemoLine& memo)
{
    const QString folder = QDir(targetFolder).filePath("_VOQ");
    EmptyFolder(folder);
    if (IsDatabase(chosenFile)) {
        const QString codeLists = ResolvePath(JoinPath(ProgramFolder(), "CiselLite/ciselniky.s3db"));
        const QString database = ResolvePath(chosenFile);
        // The code lists go beside the database under their own name, which the field application looks for.
        if (QFile::exists(codeLists) &&
            QFileInfo(database).fileName().compare(QFileInfo(codeLists).fileName(), Qt::CaseInsensitive) == 0)
            throw FileError(QString("Databáze VOQ %1 se jmenuje jako číselníky, které balík nese; balík nelze "
                                    "sestavit. Přejmenujte ji.")
                                .arg(QFileInfo(database).fileName()));
        WriteDatabaseInfo(database, folder, "voq.zrmt", "voq", memo);
        // Missing code lists do not stop the package; the memo line is the only sign of them.
        if (QFile::exists(codeLists)) {
            CopyInto(codeLists, folder, "ciselniky.s3db");
            memo(" - ciselniky OK");
        } else {
            memo(" ! ciselniky nenalezeny !");
        }
    }
    const QString archive = QDir(targetFolder).filePath("voq.zip");
    PackFolderFiles(folder, archive);
    return archive;
}

QString BuildPilPackage(const QString& chosenFile, const QString& targetFolder, const MemoLine& memo)
{
    const QString folder = QDir(targetFolder).filePath("_PIL");
    EmptyFolder(folder);
    const QFileInfo chosen(ResolvePath(chosenFile));
    if (IsDatabase(chosenFile)) {
        WriteDatabaseInfo(chosen.absoluteFilePath(), folder, kPilInfo, "pil", memo);
    } else {
        CopyInto(chosen.absoluteFilePath(), folder, kPilInfo);
        memo(" - " + chosen.fileName() + " -> " + kPilInfo);
        {
            // The copy no longer bears the project's own file name, so the name is noted inside
            // it. CopyInto must run first, as it would replace the file; the chosen project itself
            // is not written to.
            IniFile copy(QDir(folder).filePath(kPilInfo), IniFile::Saving::OnRequest);
            copy.WriteString("info", "origfile", chosen.fileName());
            copy.Save();
        }
        const IniFile project(chosen.absoluteFilePath());
        for (const char* key : {"m_zrn", "g_zrn", "db"}) {
            // The project names files beside itself; a name with a folder in it could lead anywhere. Blanks
            // at the ends of a name (quoted in the file) are part of it: trimmed, it names another file.
            const QString name = project.ReadString("pil", key);
            if (name.isEmpty() || !IsPlainFileName(name))
                continue;
            const QString source = chosen.absoluteDir().filePath(name);
            // A named file that does not exist is passed over without a memo line. The clash test
            // comes after this, so a missing file under the package's own name does not stop the
            // package.
            if (!QFileInfo(source).isFile())
                continue;
            // The package's own copy of the project bears that name, and the field application reads it as
            // such; a file of the project under it would take its place.
            if (name.compare(QString(kPilInfo), Qt::CaseInsensitive) == 0)
                throw FileError(QString("Projekt PIL %1 uvádí v oddílu [pil] (%2) soubor %3, který se jmenuje "
                                        "jako popis balíku; balík nelze sestavit. Přejmenujte ten soubor.")
                                    .arg(chosen.fileName(), QString(key), name));
            CopyInto(source, folder, name);
            memo(" - " + name);
        }
        memo("        v ");
        memo(" - " + chosen.absolutePath());
    }
    const QString archive = QDir(targetFolder).filePath("pil.zip");
    PackFolderFiles(folder, archive);
    return archive;
}

} // namespace kib
