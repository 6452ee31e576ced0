#pragma once

#include "geo/space/attachments.h"

namespace kib {

/// Attaches photographs and recordings to a note or a geometry element. The files are copied into the
/// project's folders "img" and "audio"; deleting them is left to the log, once the edit is kept or given up.
class TElementMultiMediaManager : public TOwnerEntity {
    KIB_CLASS(TElementMultiMediaManager, TOwnerEntity)
public:
    void SetMMElement(TElement* element);
    void SetMMLog(TMultimediaFilesLog* log);

    /// The element's lists, made if they are missing. Null for an element that can have none.
    TStringListElement* GetImages() { return List(kImage); }
    TStringListElement* GetAudios() { return List(kAudio); }
    bool NoImages() { return !GetImages() || GetImages()->NoElements(); }
    bool NoAudios() { return !GetAudios() || GetAudios()->NoElements(); }

    /// These answer the name of the copy, or nothing if there is no such file or no list to put it in.
    QString AddIMG(const QString& source) { return Attach(kImage, source); }
    QString AddAUD(const QString& source) { return Attach(kAudio, source); }
    void DelIMG(const QString& name) { Detach(kImage, IndexOfName(kImage, name)); }
    void DelAUD(const QString& name) { Detach(kAudio, IndexOfName(kAudio, name)); }
    void DelIMGIndex(int index) { Detach(kImage, index); }
    void DelAUDIndex(int index) { Detach(kAudio, index); }

    QString IMGPath() { return Folder(kImage); }
    QString AUDPath() { return Folder(kAudio); }
    /// Empty for a name that would lead out of the folder.
    QString GetFullIMGPath(const QString& name) { return FullPath(kImage, name); }
    QString GetFullAUDPath(const QString& name) { return FullPath(kAudio, name); }
    /// A name that no file of the folder has. The extension comes with its dot.
    QString GetUniquePhotoName(const QString& extension) { return UniqueName(kImage, extension); }
    QString GetUniqueAudioName(const QString& extension) { return UniqueName(kAudio, extension); }

    bool FModified = false;

    /// What the element has attached and the log has noted when a dialog begins.
    struct Before {
        Owned<TMultiMediaProperties> attachments;
        TMultimediaFilesLog::Mark mark;
    };
    Before Remember();
    /// A dialog given up: the element gets its attachments back, the files copied for it since are deleted,
    /// and those taken off it are kept.
    void GiveBack(Before before);

private:
    struct Medium {
        const char* folder;
        const char* prefix;
        const char* value;
    };
    static constexpr Medium kImage{"img", "MLIMG_", "foto"};
    static constexpr Medium kAudio{"audio", "MLAUD_", "audio"};

    TStringListElement* List(const Medium& medium);
    int IndexOfName(const Medium& medium, const QString& name);
    QString Folder(const Medium& medium);
    QString FullPath(const Medium& medium, const QString& name);
    QString ElementKey() const;
    QString UniqueName(const Medium& medium, const QString& extension);
    QString Attach(const Medium& medium, const QString& source);
    void Detach(const Medium& medium, int index);

    Ref<TElement> FMMElement;
    Ref<TMultimediaFilesLog> FMMLog;
};

/// Tells the log where the open project keeps its attachments.
void SetAttachmentFolders(TMultimediaFilesLog& log);

} // namespace kib
