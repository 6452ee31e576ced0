#pragma once

#include "kernel/values/list_elements.h"

namespace kib {

/// The photographs and recordings of a map element. Each item of the two lists is named for its file.
class TMultiMediaProperties : public TOwnerEntity {
    KIB_CLASS(TMultiMediaProperties, TOwnerEntity)
public:
    /// Null until the list has been made.
    TStringListElement* GetImages() const;
    TStringListElement* GetAudios() const;
    /// These make the list if it is missing, and answer it.
    TStringListElement* CheckImages();
    TStringListElement* CheckAudios();
    bool GetNoImages() const;
    bool GetNoAudios() const;

    Owned<TMultiMediaProperties> MakeSelfCopy() const;
};

/// The attachment files that were added and dropped while an element is being edited. Nothing is deleted
/// until the edit is kept or given up. The items of both lists have full paths for their values.
class TMultimediaFilesLog : public TOwnerEntity {
    KIB_CLASS(TMultimediaFilesLog, TOwnerEntity)
public:
    TStringListElement* GetFiles_New() { return NamedPart<TStringListElement>("Files_New"); }
    TStringListElement* GetFiles_Delete() { return NamedPart<TStringListElement>("Files_Delete"); }
    void SetIMGPath(const QString& folder) { FIMGPath = folder; }
    void SetAUDPath(const QString& folder) { FAUDPath = folder; }

    /// These note the files of an element's list as dropped. A name that would lead out of the folder is
    /// passed over, as is everything while the folder is not set.
    void DelImages(const TStringListElement* images) { Drop(images, FIMGPath); }
    void DelAudios(const TStringListElement* audios) { Drop(audios, FAUDPath); }

    /// The edit is kept: the dropped files go with the next save of the project (`DroppedAttachments`), the
    /// added ones stay only if it is saved (`AddedAttachments`), and the log resets.
    void CHangesToGLobal();
    /// The edit is given up: the same for the added files.
    void StornoChanges() { DeleteFilesAndReset(*GetFiles_New()); }
    /// How far both lists reach, so that a dialog given up within an edit can take back its own part only.
    struct Mark {
        int added = 0;
        int dropped = 0;
    };
    Mark GetMark() { return {GetFiles_New()->Count(), GetFiles_Delete()->Count()}; }
    /// Both lists go back to the mark: the files added since are deleted, those dropped since are kept.
    void StornoSince(Mark mark);
    /// Forgets both lists.
    void Reset();

private:
    void Drop(const TStringListElement* files, const QString& folder);
    void DeleteFilesAndReset(const TStringListElement& files);

    QString FIMGPath;
    QString FAUDPath;
};

/// The attachment files that kept edits have dropped. The saved project names them until it is saved again, so
/// they are deleted by that save only: a project closed unsaved finds every attachment that it names.
namespace DroppedAttachments {

void Add(const QStringList& paths);
/// After a save of the project whose edits dropped them. A file that will not go is told to the protocol.
void DeleteAll();
/// The project is closed or replaced unsaved, or saved as another whose folder has copies of them.
void Forget();

} // namespace DroppedAttachments

/// The copies of photographs and recordings that kept edits have put into the project's folders since its last
/// save. The saved project does not name them, so a project given up unsaved leaves them to nobody: they go when
/// it is closed, replaced or read again. Only what this program copied in this run is ever deleted, never a file
/// that somebody else put there. A program that is killed leaves them, and loses nothing by it.
namespace AddedAttachments {

/// This program has copied a file to the path.
void NoteCopy(const QString& path);
void Add(const QStringList& paths);
/// After a save: the project names them now.
void Forget();
/// The project is closed or replaced unsaved. A file that will not go is told to the protocol.
void DeleteAll();
/// The project is saved as another, whose folder `kept` has copies of them: those in `left`, the folder of
/// the project left behind, which does not name them, go. None goes where the two are one folder, nor one
/// that lies in `kept`. A file that will not go is told to the protocol.
void DeleteLeftBehind(const QString& left, const QString& kept);

} // namespace AddedAttachments

/// The project is saved: what its kept edits dropped goes, and what they added stays.
void SettleSavedAttachments();
/// The project's edits since its last save are given up: what they dropped stays, and what they added goes.
void GiveUpUnsavedAttachments();

} // namespace kib
