/*
 * Keeps the photograph and recording lists of a map element, and carries their files from an edit
 * to the save or abandonment of the project. While an edit runs, its log gathers full paths in two
 * child lists. A kept edit hands both to the process-wide lists here and empties the log, while an
 * edit given up deletes what it added. A save then deletes the dropped files and forgets the added
 * ones, and giving up the project does the reverse.
 */
#include "geo/space/attachments.h"

#include "kernel/message.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/error.h"
#include "platform/core/paths.h"

#include <QSet>

namespace kib {

namespace {

const QString kImagesName = "IMG";
const QString kAudiosName = "AUD";

} // namespace

KIB_PUBLISH(TMultiMediaProperties, "E_MultiMedia")
{
    p.Computed("Images", &Self::GetImages);
    p.Computed("Audios", &Self::GetAudios);
    p.Computed("NoImages", &Self::GetNoImages);
    p.Computed("NoAudios", &Self::GetNoAudios);
}

TStringListElement* TMultiMediaProperties::GetImages() const
{
    return As<TStringListElement>(FindPart(TStringListElement::StaticClass(), kImagesName));
}

TStringListElement* TMultiMediaProperties::GetAudios() const
{
    return As<TStringListElement>(FindPart(TStringListElement::StaticClass(), kAudiosName));
}

TStringListElement* TMultiMediaProperties::CheckImages()
{
    return NamedPart<TStringListElement>(kImagesName);
}

TStringListElement* TMultiMediaProperties::CheckAudios()
{
    return NamedPart<TStringListElement>(kAudiosName);
}

bool TMultiMediaProperties::GetNoImages() const
{
    // A list that was never made counts as empty, and asking does not make one.
    return !GetImages() || GetImages()->NoElements();
}

bool TMultiMediaProperties::GetNoAudios() const
{
    return !GetAudios() || GetAudios()->NoElements();
}

Owned<TMultiMediaProperties> TMultiMediaProperties::MakeSelfCopy() const
{
    Owned<TMultiMediaProperties> copy = New<TMultiMediaProperties>();
    for (const TStringListElement* list : ElementsOf<TStringListElement>()) {
        const Owned<TStringListElement> listCopy = list->MakeSelfCopy();
        // The name has to reach the copy, since GetImages and GetAudios find their list by it.
        listCopy->SetName(list->GetName());
        copy->AddElement(listCopy);
    }
    return copy;
}

KIB_PUBLISH(TMultimediaFilesLog, "E_MultiMedia")
{
    p.Field("IMGPath", &Self::FIMGPath);
    p.Field("AUDPath", &Self::FAUDPath);
    p.Computed("Files_New", &Self::GetFiles_New);
    p.Computed("Files_Delete", &Self::GetFiles_Delete);
}

void TMultimediaFilesLog::Drop(const TStringListElement* files, const QString& folder)
{
    if (!files || folder.isEmpty())
        return;
    for (const TElement* file : files->ElementsView()) {
        if (IsPlainFileName(file->GetName()))
            GetFiles_Delete()->AddString(JoinPath(folder, file->GetName()));
    }
}

namespace {

QStringList& Dropped()
{
    static QStringList files;
    return files;
}

/// The copies that this program made in this run, whether their edit was kept or not.
QSet<QString>& Copied()
{
    static QSet<QString> files;
    return files;
}

QStringList& Added()
{
    static QStringList files;
    return files;
}

void DeleteFiles(const QStringList& paths)
{
    for (const QString& path : paths) {
        try {
            // Each path has its own try, so one file that cannot be deleted is reported and the
            // rest still go.
            DeleteFileChecked(path);
        } catch (const Error& error) {
            PostProtocolLine(error.Text());
        }
    }
}

} // namespace

void TMultimediaFilesLog::CHangesToGLobal()
{
    // Both lists are copied out as strings before Reset frees their items.
    DroppedAttachments::Add(GetFiles_Delete()->CreateStringList());
    AddedAttachments::Add(GetFiles_New()->CreateStringList());
    Reset();
}

void TMultimediaFilesLog::DeleteFilesAndReset(const TStringListElement& files)
{
    DeleteFiles(files.CreateStringList());
    Reset();
}

void TMultimediaFilesLog::StornoSince(Mark mark)
{
    TStringListElement& added = *GetFiles_New();
    TStringListElement& dropped = *GetFiles_Delete();
    QStringList since;
    // Items are taken from the tail, so those before the mark keep their places. With a mark of 2
    // and 5 items, the last 3 go, and prepending restores their order. A negative mark counts as 0
    // and empties the list.
    while (added.Count() > std::max(mark.added, 0)) {
        since.prepend(added.GetString(added.GetLastIndex()));
        added.FreeElementIndex(added.GetLastIndex());
    }
    while (dropped.Count() > std::max(mark.dropped, 0))
        dropped.FreeElementIndex(dropped.GetLastIndex());
    DeleteFiles(since);
}

void TMultimediaFilesLog::Reset()
{
    GetFiles_New()->FreeAll();
    GetFiles_Delete()->FreeAll();
}

namespace DroppedAttachments {

void Add(const QStringList& paths)
{
    Dropped() << paths;
}

void DeleteAll()
{
    // The list is emptied before the files go, so a second call finds nothing left to delete.
    DeleteFiles(std::exchange(Dropped(), {}));
}

void Forget()
{
    Dropped().clear();
}

} // namespace DroppedAttachments

namespace AddedAttachments {

void NoteCopy(const QString& path)
{
    Copied().insert(path);
}

void Add(const QStringList& paths)
{
    for (const QString& path : paths) {
        // A path not noted by NoteCopy beforehand is passed over here, and so never reaches the
        // deletion.
        if (Copied().contains(path))
            Added() << path;
    }
}

void Forget()
{
    Added().clear();
}

void DeleteAll()
{
    DeleteFiles(std::exchange(Added(), {}));
}

void DeleteLeftBehind(const QString& left, const QString& kept)
{
    // Emptied before the folders are compared, so where both are the same the files stay and are
    // forgotten.
    QStringList added = std::exchange(Added(), {});
    if (SamePath(left, kept))
        return;
    // One folder may lie within the other: with left "a" and kept "a/b", "a/x.jpg" is deleted but
    // "a/b/x.jpg" stays.
    added.removeIf([&](const QString& path) { return !IsBelow(path, left) || IsBelow(path, kept); });
    DeleteFiles(added);
}

} // namespace AddedAttachments

void SettleSavedAttachments()
{
    DroppedAttachments::DeleteAll();
    AddedAttachments::Forget();
}

void GiveUpUnsavedAttachments()
{
    DroppedAttachments::Forget();
    AddedAttachments::DeleteAll();
}

} // namespace kib
