#include "app/storage/sources/new_plans.h"

#include "app/storage/modules/data_module.h"
#include "app/storage/sources/source_dialog.h"
#include "platform/core/file_error_reason.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/core/safe_file.h"
#include "platform/dataset/files/folder_commit.h"

#include <QScopeGuard>

#include <cerrno>
#include <fcntl.h>
#include <stdio.h>

namespace kib {

namespace {

/// The folder in the program folder that holds ZDROJ and PHS. It is checked before anything is overwritten.
QString TemplateFolder(const QString& name)
{
    const QString folder = ProgramFolder() + name;
    if (ListFiles(JoinPath(folder, "ZDROJ")).isEmpty())
        throw FileError("Chybí prázdná data " + JoinPath(folder, "ZDROJ") + '.');
    return folder;
}

bool ConfirmOverwriting(const QString& folder, const QString& question)
{
    return Ask({.text = "Adresář " + folder + question, .title = "Dotaz na přepsání zdroje"}) == Answer::Yes;
}

void ProvideDecreeFolder(const QString& planFolder, const QString& offered)
{
    const QString decreeFolder = DecreeFolderOf(planFolder);
    if (DirectoryExists(decreeFolder))
        return;
    const QString chosen =
        VyhledejAdresarSouboru(offered, "U nově založeného zdroje chybí adresář PHS. Vyhledej PHS", "*.*",
                               TUkazstGrmZdr::neukazZdroje);
    // A plan does not open without a decree database, so it gets the empty one if the user names none.
    LayFolderWhole(chosen == kNothingChosen ? offered : chosen, decreeFolder);
}

void CopyTemplate(const QString& emptyPlan, const QString& folder)
{
    ProvideDecreeFolder(folder, JoinPath(emptyPlan, "PHS"));
    KopirujSouboryAdresare(JoinPath(emptyPlan, "ZDROJ"), folder);
}

/// The Paradox plan is a table to a file, and a folder with some of them is taken for a plan that then never
/// opens: its tables go into the folder in one commit, so that a program that ends on the way, or a disk that
/// fills, leaves all of them or none.
void CopyParadoxTemplate(const QString& emptyPlan, const QString& folder)
{
    ProvideDecreeFolder(folder, JoinPath(emptyPlan, "PHS"));
    ForceDirectories(folder);
    const QString tables = JoinPath(emptyPlan, "ZDROJ");
    std::vector<FileReplacement> files;
    for (const QString& name : ListFiles(tables))
        files.push_back({name, ReadFile(JoinPath(tables, name))});
    // The commit and its lock name the folder as it stands on the disk, whatever separators and letter case the
    // planner gave it.
    ReplaceTogether(ResolvePath(folder), files);
}

} // namespace

bool ZalozZdrojParadox(const QString& folder)
{
    const QString emptyPlan = TemplateFolder("PRAZDDATA");
    if (FileExists(JoinPath(folder, "oddeleni.db")) &&
        !ConfirmOverwriting(folder, " už obsahuje .DB soubory.\nMám je přepsat ?"))
        return false;
    CopyParadoxTemplate(emptyPlan, folder);
    return true;
}

QStringList LackingParadoxTables(const QString& folder)
{
    // Tables that an unfinished commit left aside are the plan's: its next opening puts them in place.
    const QString onDisk = ResolvePath(folder);
    if (CommitUnderway(onDisk) || !ListFiles(onDisk, "*.commit").isEmpty())
        return {};
    QStringList lacking;
    bool anyHeld = false;
    for (const QString& name : ListFiles(JoinPath(TemplateFolder("PRAZDDATA"), "ZDROJ"), "*.DB")) {
        const bool held = FileExists(JoinPath(folder, name));
        anyHeld = anyHeld || held;
        if (!held)
            lacking << name;
    }
    return anyHeld ? lacking : QStringList();
}

bool ZalozZdrojSQLite(const QString& folder)
{
    const QString emptyPlan = TemplateFolder("PrazdDatLite");
    if (AdresarObsahujeSoubory(folder)) {
        if (!ConfirmOverwriting(folder, " obsahuje nějaké soubory.\nMám je smazat?"))
            return false;
        SmazSouboryAdresare(folder);
    }
    CopyTemplate(emptyPlan, folder);
    return true;
}

QString PrvniSouborSPriponou(const QString& extension, const QString& folder)
{
    return ListFiles(folder, "*." + extension).value(0);
}

bool AdresarObsahujeSoubory(const QString& folder)
{
    return !ListFiles(folder).isEmpty() || !ListFolders(folder).isEmpty();
}

void KopirujSouboryAdresare(const QString& source, const QString& target, const QString& mask)
{
    ForceDirectories(target);
    for (const QString& name : ListFiles(source, mask)) {
        const QString copy = JoinPath(target, name);
        CopyFileChecked(JoinPath(source, name), copy);
        // An installed program's files, and those of an archived plan, are write-protected.
        QFile file(ResolvePath(copy));
        file.setPermissions(file.permissions() | QFile::WriteOwner);
    }
}

void LayFolderWhole(const QString& source, const QString& folder)
{
    const QString parent = ExtractFileDir(ResolvePath(folder));
    for (const QString& name : FoldersAside(folder))
        if (const QString left = JoinPath(parent, name); FolderInUse(left) == false) {
            try {
                DeleteFolder(left);
            } catch (const FileError&) {
            }
        }
    const QString aside = MakeFolderAside(folder);
    bool laid = false;
    const auto clear = qScopeGuard([&] {
        if (laid)
            return;
        try {
            DeleteFolder(aside);
        } catch (const FileError&) {
        }
    });
    // Held until it has its name, so that another laying beside it leaves it alone.
    const FolderHold hold(aside);
    KopirujSouboryAdresare(source, aside);
    const QByteArray from = QFile::encodeName(aside);
    const QByteArray to = QFile::encodeName(ResolvePath(folder));
    int renamed = renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
    // A disk that cannot rename so still renames a folder only over an empty one.
    if (renamed != 0 && errno == EINVAL)
        renamed = rename(from.constData(), to.constData());
    if (renamed == 0) {
        laid = true;
        return;
    }
    const int failure = errno;
    // Another program has laid the folder meanwhile, whole as this one would.
    if ((failure == EEXIST || failure == ENOTEMPTY) && DirectoryExists(folder))
        return;
    throw FileError(QString("Nelze vytvořit adresář \"%1\": %2").arg(folder, FileErrorReason(failure)));
}

void SmazSouboryAdresare(const QString& folder)
{
    for (const QString& name : ListFiles(folder))
        DeleteFileChecked(JoinPath(folder, name));
}

} // namespace kib
