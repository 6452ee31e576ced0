#pragma once

#include "app/editors/dialogs/multimedia_manager.h"
#include "app/mapview/elements/notes.h"
#include "app/shell/dialogs/zarno_dialog.h"

#include <functional>

class QLabel;
class QMediaPlayer;
class QPlainTextEdit;
class QScrollArea;
class QTreeWidget;

namespace kib {

/// Ends the note dialog with the note deleted.
inline constexpr int mrAbort = 3;

/// The window of a note: its text, the strip of its photos with the chosen one large beside it, and the
/// list of its recordings with a player. Photos and recordings are added and dropped through the
/// multimedia manager, so that Storno can give the files up again.
class TGis_NoteDialog_Form : public TZarnoDialog_Form {
public:
    TGis_NoteDialog_Form();
    ~TGis_NoteDialog_Form() override;

    void SetNewObject(bool isNew);
    void SetNote(Tgis_Note* note);
    void SetManager(TElementMultiMediaManager* manager) { manager_ = manager; }
    Tgis_Note* GetNote() const { return FNote; }
    int SelectedPhoto() const { return selectedPhoto_; }
    void SelectPhoto(int index);
    /// Opens the recording of that entry in the player, if its file is there.
    void ChooseRecording(int index);
    /// The next or the previous entry, round the end of the list.
    void StepRecording(int step);
    void ClosePlayer();

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QPlainTextEdit* Memo1;
    QLabel* Image;
    QScrollArea* ScrollBox;
    QTreeWidget* ListView;
    QWidget* panel_Media;
    QLabel* l_Media;
    QMediaPlayer* MediaPlayer;
    QPushButton* BitBtn1;
    QPushButton* b_DeleteAudio;
    QPushButton* BitBtn2;
    QPushButton* BitBtn3;
    QPushButton* b_DeleteFoto;
    QPushButton* b_DeleteNote;

    Ref<Tgis_Note> FNote;
    bool FNewObject = false;

protected:
    void showEvent(QShowEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Frame;

    void ListPhotos();
    void ListRecordings();
    void ScrollThumbnails(int notches);
    void ShowLength();
    QString PhotoPath(int index) const;
    QString RecordingPath(int index) const;
    void AddPhotos();
    void AddRecording();
    void DeletePhoto();
    void DeleteRecording();

    QWidget* strip_;
    Frame* frame_;
    QWidget* playButtons_;
    Ref<TElementMultiMediaManager> manager_;
    int selectedPhoto_ = -1;
    int chosenRecording_ = -1;
    QString chosenCaption_;
};

/// Shows and edits one note. The dialog of the note editor; OnUserNoteDialog may stand in for the window.
class TGis_NoteDialog : public TZarnoDialog {
    KIB_CLASS(TGis_NoteDialog, TZarnoDialog)
public:
    /// Receives whether the note is new, the manager, the note, the result and the restriction.
    using UserNoteDialog = std::function<void(bool, TElementMultiMediaManager*, Tgis_Note*, int&, int)>;

    void DoIt() override;
    void SetMMLog(TElement* log) override;

    TGis_NoteDialog_Form* Form() const { return static_cast<TGis_NoteDialog_Form*>(aForm()); }
    TElementMultiMediaManager* GetMMManager() { return NamedPart(manager_, "MMManager"); }
    Tgis_Note* GetNote() const { return As<Tgis_Note>(GetInput()); }

    UserNoteDialog OnUserNoteDialog;

protected:
    void CreateForm() override;

private:
    Ref<TElementMultiMediaManager> manager_;
};

} // namespace kib
