#include "app/editors/notes/note_files.h"

#include "app/mapview/elements/notes.h"
#include "kernel/reflection/publisher.h"
#include "kernel/world.h"
#include "platform/core/error.h"
#include "platform/core/paths.h"
#include "platform/core/run_status.h"

namespace kib {

namespace {

enum NoteToolError { kDone = 0, kNoInput = 1, kNoNote = 2, kBothAutomatic = 3, kNotWritten = 4 };

constexpr const char* kPhotoFolder = "img";
constexpr const char* kRecordingFolder = "audio";

bool IsAutomatic(const QString& folder)
{
    return folder.trimmed().isEmpty() || folder.trimmed().compare("AUTO", Qt::CaseInsensitive) == 0;
}

/// The note of the tool's input, or the error that there is none.
Tgis_Note* InputNote(TTool& tool)
{
    if (!tool.GetInput()) {
        tool.FError = kNoInput;
        return nullptr;
    }
    auto* note = As<Tgis_Note>(tool.GetInput());
    if (!note)
        tool.FError = kNoNote;
    return note;
}

/// The file names of the list that can only mean a file of the folder they are joined to.
QStringList PlainNames(const TStringListElement* list)
{
    QStringList names;
    for (int index = 0; list && index < list->Count(); ++index)
        if (const QString name = list->GetNameAtIndex(index); IsPlainFileName(name))
            names << name;
    return names;
}

/// Whether every file of the list that is there was copied; one that cannot be does not stop the others.
bool CopyFiles(const QStringList& names, const QString& from, const QString& to)
{
    if (names.isEmpty())
        return true;
    try {
        ForceDirectories(to);
    } catch (const FileError&) {
        return false;
    }
    bool copied = true;
    for (const QString& name : names) {
        try {
            if (FileExists(JoinPath(from, name)))
                CopyFileChecked(JoinPath(from, name), JoinPath(to, name));
        } catch (const FileError&) {
            copied = false;
        }
    }
    return copied;
}

void DeleteFiles(const QStringList& names, const QString& folder)
{
    for (const QString& name : names) {
        try {
            if (FileExists(JoinPath(folder, name)))
                DeleteFileChecked(JoinPath(folder, name));
        } catch (const FileError&) {
        }
    }
}

} // namespace

KIB_PUBLISH(Tgis_NoteTransfer, "t_GeometryEx")
{
    p.Field("FromDirectory", &Self::FFromDirectory);
    p.Field("ToDirectory", &Self::FToDirectory);
}

void Tgis_NoteTransfer::DoIt()
{
    Tgis_Note* note = InputNote(*this);
    if (!note)
        return;
    const bool fromAuto = IsAutomatic(FFromDirectory);
    const bool toAuto = IsAutomatic(FToDirectory);
    if (fromAuto && toAuto) {
        FError = kBothAutomatic;
        return;
    }
    const QString project = MainToolPropString("ProjectDataDirectoryEx");
    const QString from = fromAuto ? project : FFromDirectory;
    const QString to = toAuto ? project : FToDirectory;
    bool copied = true;
    if (!note->NoImages())
        copied = CopyFiles(PlainNames(note->GetImages()), JoinPath(from, kPhotoFolder),
                           JoinPath(to, kPhotoFolder));
    if (!note->NoAudios())
        copied = CopyFiles(PlainNames(note->GetAudios()), JoinPath(from, kRecordingFolder),
                           JoinPath(to, kRecordingFolder)) &&
                 copied;
    FError = copied ? kDone : kNotWritten;
    // The script tells which note's files were refused; an unattended run does not end as if they were kept.
    if (!copied)
        ReportUnwritten();
}

KIB_PUBLISH(Tgis_NoteKillData, "t_GeometryEx") {}

void Tgis_NoteKillData::DoIt()
{
    Tgis_Note* note = InputNote(*this);
    if (!note)
        return;
    const QString project = MainToolPropString("ProjectDataDirectoryEx");
    if (!project.isEmpty()) {
        DeleteFiles(PlainNames(note->GetImages()), JoinPath(project, kPhotoFolder));
        DeleteFiles(PlainNames(note->GetAudios()), JoinPath(project, kRecordingFolder));
    }
    FError = kDone;
}

} // namespace kib
