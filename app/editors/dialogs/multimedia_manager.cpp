/*
 * Copies photographs and recordings into the project's folders and keeps their names in the lists
 * of one element. Images and audio take the same path through the code and differ only in the
 * Medium passed along. Attach copies the file, notes it in the log and then lists it, while Detach
 * drops the entry and leaves the file to the log. Remember and GiveBack enclose a dialog run, so
 * that giving it up restores both the element's attachments and the log.
 */
#include "app/editors/dialogs/multimedia_manager.h"

#include "app/mapview/elements/notes.h"
#include "geo/space/geometry_element.h"
#include "kernel/reflection/publisher.h"
#include "kernel/world.h"
#include "platform/core/paths.h"

#include <QDateTime>
#include <QRegularExpression>

namespace kib {

KIB_PUBLISH(TElementMultiMediaManager, "e_ElementMultimediaManager")
{
    p.Property("MMElement", &Self::FMMElement, &Self::SetMMElement).Public();
    p.Property("MMLog", &Self::FMMLog, &Self::SetMMLog).Public();
    p.Field("Modified", &Self::FModified).Public();
    p.Computed("Images", &Self::GetImages).Public();
    p.Computed("Audios", &Self::GetAudios).Public();
    p.Computed("NoImages", &Self::NoImages).Public();
    p.Computed("NoAudios", &Self::NoAudios).Public();
}

void TElementMultiMediaManager::SetMMElement(TElement* element)
{
    FMMElement = element;
    // The flag speaks only of the current element, so it has to be read before another one is set.
    FModified = false;
}

void TElementMultiMediaManager::SetMMLog(TMultimediaFilesLog* log)
{
    FMMLog = log;
    if (log) {
        // The log receives the folders as they are now. If the project's data directory changes,
        // the log has to be set again.
        log->SetIMGPath(IMGPath());
        log->SetAUDPath(AUDPath());
    }
}

TStringListElement* TElementMultiMediaManager::List(const Medium& medium)
{
    // The medium is recognised by its address, so callers must pass kImage or kAudio itself and
    // not a copy.
    const bool images = &medium == &kImage;
    if (auto* note = As<Tgis_Note>(FMMElement.Get())) {
        images ? note->CheckImages() : note->CheckAudios();
        return images ? note->GetImages() : note->GetAudios();
    }
    if (auto* element = As<TPropertyGeometryElement>(FMMElement.Get())) {
        TMultiMediaProperties* attachments = element->GetMMPropertiesAnyway();
        return images ? attachments->CheckImages() : attachments->CheckAudios();
    }
    return nullptr;
}

int TElementMultiMediaManager::IndexOfName(const Medium& medium, const QString& name)
{
    TStringListElement* list = List(medium);
    // Detach takes -1 as nothing to do.
    return list ? list->IndexOf(list->FindElementName(name)) : -1;
}

QString TElementMultiMediaManager::Folder(const Medium& medium)
{
    const QString data = MainToolPropString("ProjectDataDirectoryEx");
    // The separator at the end is needed because FullPath and UniqueName simply append the file
    // name. An empty folder makes FullPath empty too, and Attach then refuses.
    return data.isEmpty() ? QString() : WithTrailingSeparator(JoinPath(data, medium.folder));
}

QString TElementMultiMediaManager::FullPath(const Medium& medium, const QString& name)
{
    const QString folder = Folder(medium);
    return !folder.isEmpty() && IsPlainFileName(name) ? folder + name : QString();
}

QString TElementMultiMediaManager::ElementKey() const
{
    const auto* element = As<TMapEntity>(FMMElement.Get());
    if (!element)
        return {};
    const bool isArea = element->ClassName().contains("Are", Qt::CaseInsensitive);
    // An identifier may have come from a foreign file.
    static const QRegularExpression kUnsafe("[^0-9A-Za-z{}_-]");
    // Characters outside the permitted set are dropped, not replaced: an identifier "../x" on a
    // line gives "L_x". A note is tested first, so its class name has no influence.
    return (Is<Tgis_Note>(element) ? "N_"
            : isArea               ? "A_"
                                   : "L_") +
           QString(element->GetUUID()).remove(kUnsafe);
}

QString TElementMultiMediaManager::UniqueName(const Medium& medium, const QString& extension)
{
    const QString stem =
        medium.prefix + ElementKey() + QDateTime::currentDateTime().toString("yyyyMMdd_hhmmss");
    QString name = stem + extension;
    // The time in the stem goes down to seconds, so files attached within the same second would
    // share a name. The second then gets "_2", the third "_3".
    for (int number = 2; FileExists(Folder(medium) + name); ++number)
        name = stem + '_' + QString::number(number) + extension;
    return name;
}

QString TElementMultiMediaManager::Attach(const Medium& medium, const QString& source)
{
    TStringListElement* list = List(medium);
    const QString name = UniqueName(medium, ExtractFileExt(source));
    const QString path = FullPath(medium, name);
    // All conditions are tested before anything changes, so an empty answer means that nothing was
    // copied, logged or listed.
    if (!list || path.isEmpty() || !FileExists(source))
        return {};
    ForceDirectories(Folder(medium));
    CopyFileChecked(source, path);
    AddedAttachments::NoteCopy(path);
    // The log gets the full path but the list only the name, which FullPath joins to the current
    // folder whenever it is needed.
    if (FMMLog)
        FMMLog->GetFiles_New()->AddString(path);
    list->AddNameString(name, medium.value);
    FModified = true;
    return name;
}

void TElementMultiMediaManager::Detach(const Medium& medium, int index)
{
    TStringListElement* list = List(medium);
    if (!list || index < 0 || index >= list->Count())
        return;
    // The path has to be built before the entry is freed, because the entry holds the name.
    const QString path = FullPath(medium, list->GetNameAtIndex(index));
    // Without a path the entry is still removed, but no file is noted for deletion.
    if (FMMLog && !path.isEmpty())
        FMMLog->GetFiles_Delete()->AddString(path);
    list->FreeElementIndex(index);
    FModified = true;
}

TElementMultiMediaManager::Before TElementMultiMediaManager::Remember()
{
    Before before;
    const auto* element = As<TPropertyGeometryElement>(FMMElement.Get());
    // Asking NoMMProperties first lets an element without attachments be remembered as null, and
    // GiveBack hands that null back.
    if (element && !element->NoMMProperties())
        before.attachments = element->GetMMProperties()->MakeSelfCopy();
    if (FMMLog)
        before.mark = FMMLog->GetMark();
    return before;
}

void TElementMultiMediaManager::GiveBack(Before before)
{
    // The element and the log must be the same as when Remember was called, since the old state
    // goes to whichever are set now.
    if (auto* element = As<TPropertyGeometryElement>(FMMElement.Get()))
        element->SetMMProperties(before.attachments);
    if (FMMLog)
        FMMLog->StornoSince(before.mark);
    FModified = false;
}

void SetAttachmentFolders(TMultimediaFilesLog& log)
{
    // A manager without an element will do, because the folders depend only on the project's data
    // directory.
    New<TElementMultiMediaManager>()->SetMMLog(&log);
}

} // namespace kib
