/*
 * Shows a note with its text, photos and recordings for editing, and runs that form as a dialog.
 * DoIt points the multimedia manager at the note, then hands the manager, the new-or-old flag and
 * the note to the form, in that order, because filling the form needs the first two. Text edits go
 * straight into the note, while photos and recordings are added and deleted through the manager,
 * after which the list concerned is rebuilt. The photo strip, the recording list and the player
 * refer to their entries by index, so an index holds only until the next rebuild.
 */
#include "app/editors/notes/note_dialog.h"

#include "kernel/reflection/publisher.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMediaPlayer>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTreeWidget>
#include <QWheelEvent>

namespace kib {

namespace {

constexpr int kThumbnail = 140;
// The step exceeds the thumbnail by 5 pixels, which is the gap between two photos: they start at
// 0, 145, 290 and so on.
constexpr int kThumbnailStep = 145;
constexpr int kWheelStep = 10;

/// A photo of the strip, which chooses itself when clicked.
class Thumbnail : public QLabel {
public:
    Thumbnail(QWidget* parent, std::function<void()> clicked) : QLabel(parent), clicked_(std::move(clicked))
    {
        setAlignment(Qt::AlignCenter);
    }

protected:
    // The callback is called without a check, so a thumbnail must be given one. It must not
    // rebuild the strip, since that would delete the thumbnail during its own event.
    void mousePressEvent(QMouseEvent*) override { clicked_(); }

private:
    std::function<void()> clicked_;
};

/// The player of the FFmpeg backend, unless the user has chosen another: it plays without a sound device,
/// where that of GStreamer fails.
QMediaPlayer* NewPlayer(QObject* parent)
{
    // Qt reads this variable when it loads its multimedia backend, so it has to be set before the
    // first player is built.
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    return new QMediaPlayer(parent);
}

QPixmap Fitted(const QString& path, QSize box)
{
    // A picture that can't be read gives a null pixmap instead of being scaled. Otherwise the
    // result fills the box in one direction and keeps its proportions: 400 x 200 in a box of 140 x
    // 140 becomes 140 x 70.
    const QPixmap picture(path);
    return picture.isNull() ? QPixmap() : picture.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

/// The mark of the chosen photo.
class TGis_NoteDialog_Form::Frame : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(QPen(Qt::green, 4));
        painter.setBrush(Qt::NoBrush);
        // The pen is 4 wide and centred on the outline, so an inset of 2 keeps the whole stroke
        // inside the widget.
        painter.drawRoundedRect(rect().adjusted(2, 2, -2, -2), 8, 8);
    }
};

TGis_NoteDialog_Form::TGis_NoteDialog_Form()
    : Label1(new QLabel("Text:")), Label2(new QLabel("Foto:")), Label3(new QLabel("Audio:")),
      Memo1(new QPlainTextEdit), Image(new QLabel), ScrollBox(new QScrollArea), ListView(new QTreeWidget),
      panel_Media(new QWidget), l_Media(new QLabel), MediaPlayer(NewPlayer(this)),
      BitBtn1(new QPushButton("X")), b_DeleteAudio(new QPushButton("x Audio")),
      BitBtn2(new QPushButton("Přidat audio")), BitBtn3(new QPushButton("Přidat foto")),
      b_DeleteFoto(new QPushButton("x Foto")), strip_(new QWidget), frame_(new Frame(strip_)),
      playButtons_(new QWidget)
{
    Memo1->setObjectName("Memo1");
    Image->setObjectName("Image");
    ScrollBox->setObjectName("ScrollBox");
    ListView->setObjectName("ListView");
    panel_Media->setObjectName("panel_Media");
    l_Media->setObjectName("l_Media");
    b_DeleteAudio->setObjectName("b_DeleteAudio");
    b_DeleteFoto->setObjectName("b_DeleteFoto");
    setMinimumSize(540, 400);
    SetWidgetValue(this, "BorderStyle", "bsSizeable");

    Image->setAlignment(Qt::AlignCenter);
    Image->setMinimumSize(200, 200);
    // The 24 extra pixels leave room beside the thumbnails for the border and the vertical scroll
    // bar.
    ScrollBox->setFixedWidth(kThumbnail + 24);
    ScrollBox->setWidget(strip_);
    ScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport gets the wheel events over the strip first, so eventFilter must watch it to
    // replace the scroll area's own step.
    ScrollBox->viewport()->installEventFilter(this);
    frame_->resize(kThumbnail, kThumbnail);
    // The mark lies on top of the chosen thumbnail; without this attribute it would take the
    // clicks meant for the photo.
    frame_->setAttribute(Qt::WA_TransparentForMouseEvents);
    ListView->setHeaderLabels({"Záznamy"});
    ListView->setRootIsDecorated(false);

    auto* player = new QHBoxLayout(playButtons_);
    player->setContentsMargins({});
    const auto addPlayerButton = [&](QStyle::StandardPixmap icon, const char* name, auto action) {
        auto* button = new QPushButton(style()->standardIcon(icon), {});
        button->setObjectName(name);
        connect(button, &QPushButton::clicked, this, action);
        player->addWidget(button);
    };
    addPlayerButton(QStyle::SP_MediaPlay, "Play", [this] { MediaPlayer->play(); });
    addPlayerButton(QStyle::SP_MediaPause, "Pause", [this] { MediaPlayer->pause(); });
    addPlayerButton(QStyle::SP_MediaSkipBackward, "Prev", [this] { StepRecording(-1); });
    addPlayerButton(QStyle::SP_MediaSkipForward, "Next", [this] { StepRecording(1); });
    auto* media = new QGridLayout(panel_Media);
    media->addWidget(l_Media, 0, 0, 1, 3);
    media->addWidget(playButtons_, 1, 0);
    media->addWidget(BitBtn1, 1, 1);
    media->addWidget(b_DeleteAudio, 1, 2);

    auto* layout = new QGridLayout(Client);
    layout->addWidget(Label1, 0, 0);
    layout->addWidget(Memo1, 1, 0);
    layout->addWidget(Label3, 2, 0);
    layout->addWidget(ListView, 3, 0);
    layout->addWidget(panel_Media, 4, 0);
    layout->addWidget(BitBtn2, 5, 0);
    layout->addWidget(Image, 0, 1, 4, 1);
    layout->addWidget(b_DeleteFoto, 4, 1);
    layout->addWidget(BitBtn3, 5, 1);
    layout->addWidget(Label2, 0, 2);
    layout->addWidget(ScrollBox, 1, 2, 5, 1);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 2);

    // The form only reports mrAbort for this button; it does not delete the note itself.
    b_DeleteNote = AddButton("Smazat Poznámku", mrAbort);
    b_DeleteNote->setObjectName("b_DeleteNote");
    b_DeleteNote->setStyleSheet("color: red");

    // Each edit reaches the note at once, not when the dialog closes. The check covers the time
    // when the form holds no note.
    connect(Memo1, &QPlainTextEdit::textChanged, this, [this] {
        if (FNote)
            FNote->FText = Memo1->toPlainText();
    });
    connect(ListView, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { ChooseRecording(ListView->indexOfTopLevelItem(item)); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { ClosePlayer(); });
    // The length becomes known only after the source has loaded, so the label is written again
    // when the player reports it.
    connect(MediaPlayer, &QMediaPlayer::durationChanged, this, [this] { ShowLength(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { AddPhotos(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { AddRecording(); });
    connect(b_DeleteFoto, &QPushButton::clicked, this, [this] { DeletePhoto(); });
    connect(b_DeleteAudio, &QPushButton::clicked, this, [this] { DeleteRecording(); });
}

TGis_NoteDialog_Form::~TGis_NoteDialog_Form() = default;

void TGis_NoteDialog_Form::SetNewObject(bool isNew)
{
    FNewObject = isNew;
    b_DeleteNote->setEnabled(!isNew);
}

// Call SetManager and SetNewObject first: the title reads the flag, and the paths and the add
// buttons depend on the manager. Null empties the form and disables adding.
void TGis_NoteDialog_Form::SetNote(Tgis_Note* note)
{
    FNote = note;
    setWindowTitle((FNewObject ? "Nová Poznámka: " : "Stará Poznámka: ") + (note ? note->GetName() : QString()));
    {
        // The note is being shown, not edited.
        const QSignalBlocker quiet(Memo1);
        // FNote is the new note already, so with signals on, clearing the editor could write an
        // empty text into it before that text is read below.
        Memo1->clear();
        if (note)
            Memo1->setPlainText(note->FText);
    }
    ListPhotos();
    ListRecordings();
    // Adding needs a manager to copy the files through.
    BitBtn2->setEnabled(manager_ && note);
    BitBtn3->setEnabled(manager_ && note);
}

// Returns an empty path for a missing manager, note or file and for an index outside the list, so
// callers need a single test and may pass -1.
QString TGis_NoteDialog_Form::PhotoPath(int index) const
{
    const TStringListElement* photos = FNote ? FNote->GetImages() : nullptr;
    if (!manager_ || !photos || index < 0 || index >= photos->Count())
        return {};
    const QString path = manager_->GetFullIMGPath(photos->GetNameAtIndex(index));
    return !path.isEmpty() && FileExists(path) ? path : QString();
}

QString TGis_NoteDialog_Form::RecordingPath(int index) const
{
    const TStringListElement* recordings = FNote ? FNote->GetAudios() : nullptr;
    if (!manager_ || !recordings || index < 0 || index >= recordings->Count())
        return {};
    const QString path = manager_->GetFullAUDPath(recordings->GetNameAtIndex(index));
    return !path.isEmpty() && FileExists(path) ? path : QString();
}

void TGis_NoteDialog_Form::ListPhotos()
{
    // The mark is a child of the strip too, but it is no QLabel, so this search passes it over and
    // it outlives the rebuild.
    for (auto* thumbnail : strip_->findChildren<Thumbnail*>(Qt::FindDirectChildrenOnly))
        delete thumbnail;
    Image->clear();
    selectedPhoto_ = -1;
    const int count = FNote && !FNote->NoImages() ? FNote->GetImages()->Count() : 0;
    // The scroll area does not resize the strip, so its height is set here: 3 photos give 3 * 145
    // = 435 pixels. With no photos it stays 1 pixel high.
    strip_->resize(kThumbnail, std::max(1, count * kThumbnailStep));
    for (int index = 0; index < count; ++index) {
        // Each thumbnail captures its index, which is why any change to the photos must go through
        // a full rebuild.
        auto* thumbnail = new Thumbnail(strip_, [this, index] {
            SelectPhoto(index);
            ClosePlayer();
        });
        thumbnail->setGeometry(0, index * kThumbnailStep, kThumbnail, kThumbnail);
        // A photo whose file is missing still gets its place, left blank, so positions in the
        // strip keep matching indices in the note.
        if (const QString path = PhotoPath(index); !path.isEmpty())
            thumbnail->setPixmap(Fitted(path, {kThumbnail, kThumbnail}));
        thumbnail->show();
    }
    frame_->setVisible(count > 0);
    // Newly made thumbnails are stacked above older siblings, so the mark has to be brought to the
    // front again.
    frame_->raise();
    b_DeleteFoto->hide();
    if (count > 0)
        SelectPhoto(0);
}

void TGis_NoteDialog_Form::SelectPhoto(int index)
{
    // The delete button and the large picture are reset first and come back only if the file is
    // found. The index and the mark move in either case.
    b_DeleteFoto->hide();
    Image->clear();
    selectedPhoto_ = index;
    if (const QString path = PhotoPath(index); !path.isEmpty()) {
        Image->setPixmap(Fitted(path, Image->size()));
        b_DeleteFoto->show();
    }
    // The frame lies in the strip, so it scrolls with it.
    frame_->move(0, index * kThumbnailStep);
}

void TGis_NoteDialog_Form::ListRecordings()
{
    ListView->clear();
    chosenRecording_ = -1;
    const TStringListElement* recordings = FNote && !FNote->NoAudios() ? FNote->GetAudios() : nullptr;
    ListView->setVisible(recordings != nullptr);
    if (!recordings)
        return;
    for (int index = 0; index < recordings->Count(); ++index) {
        // Items are appended in the order of the note's list, so an item's position serves as the
        // recording's index. Sorting the tree would break that.
        auto* item = new QTreeWidgetItem(ListView, {recordings->GetString(index)});
        item->setIcon(0, style()->standardIcon(RecordingPath(index).isEmpty() ? QStyle::SP_MessageBoxWarning
                                                                              : QStyle::SP_MediaVolume));
    }
}

// A recording without a file is ignored: the previous choice and the player stay as they are. A
// non-empty path also proves that FNote and the index are valid for the lines below.
void TGis_NoteDialog_Form::ChooseRecording(int index)
{
    const QString path = RecordingPath(index);
    if (path.isEmpty())
        return;
    chosenRecording_ = index;
    // Setting the current item does not emit itemClicked, so this does not call ChooseRecording
    // again.
    if (QTreeWidgetItem* item = ListView->topLevelItem(index))
        ListView->setCurrentItem(item);
    chosenCaption_ = FNote->GetAudios()->GetString(index);
    panel_Media->show();
    // The old source is released before the new one is set. The index and caption are stored
    // already, so a duration change reported meanwhile shows the new caption.
    MediaPlayer->stop();
    MediaPlayer->setSource({});
    l_Media->setText(chosenCaption_);
    MediaPlayer->setSource(QUrl::fromLocalFile(path));
    ShowLength();
}

/// The player measures in milliseconds; the length is shown in whole seconds.
void TGis_NoteDialog_Form::ShowLength()
{
    if (chosenRecording_ < 0)
        return;
    // The duration is 0 while unknown, and then the caption stands alone. The division drops the
    // fraction: 65400 ms is shown as 65 s.
    const qint64 length = MediaPlayer->duration();
    l_Media->setText(length > 0 ? chosenCaption_ + '\n' + QString::number(length / 1000) + " s" : chosenCaption_);
}

void TGis_NoteDialog_Form::StepRecording(int step)
{
    const int count = ListView->topLevelItemCount();
    if (count == 0)
        return;
    // With no current item the index is -1, which is raised to 0, so stepping starts from the
    // first recording.
    const int current = std::max(0, ListView->indexOfTopLevelItem(ListView->currentItem()));
    // Adding count keeps the remainder from being negative, so stepping wraps at both ends. With 3
    // recordings, going back from 0 gives (-1 + 3) % 3 = 2, and going on from 2 gives 0.
    const int next = ((current + step) % count + count) % count;
    // The item becomes current even if its file is missing and ChooseRecording refuses it; the
    // next step therefore moves past it instead of sticking there.
    ListView->setCurrentItem(ListView->topLevelItem(next));
    ChooseRecording(next);
}

// Clearing the source makes the player let go of the file. chosenRecording_ is kept, which
// DeleteRecording relies on.
void TGis_NoteDialog_Form::ClosePlayer()
{
    MediaPlayer->stop();
    MediaPlayer->setSource({});
    panel_Media->hide();
}

void TGis_NoteDialog_Form::AddPhotos()
{
    if (!manager_)
        return;
    for (const QString& file : ChooseFilesToOpen("Přidat foto", "Obrázky (*.jpg *.jpeg *.png)|*.jpg;*.jpeg;*.png"))
        manager_->AddIMG(file);
    // The rebuild selects the first photo again, whichever was chosen before.
    ListPhotos();
}

void TGis_NoteDialog_Form::AddRecording()
{
    if (!manager_)
        return;
    if (const auto file = ChooseFileToOpen("Přidat audio", "Zvuk (*.wav *.mp3 *.ogg)|*.wav;*.mp3;*.ogg"))
        manager_->AddAUD(*file);
    ListRecordings();
}

void TGis_NoteDialog_Form::DeletePhoto()
{
    if (!manager_ || selectedPhoto_ < 0)
        return;
    manager_->DelIMGIndex(selectedPhoto_);
    // Later photos move down by one: after deleting 1 of 0 to 2, the former 2 is 1. The rebuild
    // gives the thumbnails their new indices.
    ListPhotos();
}

void TGis_NoteDialog_Form::DeleteRecording()
{
    if (!manager_ || chosenRecording_ < 0)
        return;
    // The player releases the recording before the manager removes it.
    ClosePlayer();
    manager_->DelAUDIndex(chosenRecording_);
    ListRecordings();
}

void TGis_NoteDialog_Form::ScrollThumbnails(int notches)
{
    QScrollBar* bar = ScrollBox->verticalScrollBar();
    // Turning the wheel away from the user gives positive notches and scrolls up: 2 notches lower
    // the value by 20. The bar itself limits the value to its range.
    if (bar->isVisible())
        bar->setValue(bar->value() - notches * kWheelStep);
}

void TGis_NoteDialog_Form::wheelEvent(QWheelEvent* event)
{
    // The position is relative to the form and ScrollBox's to Client, hence the mapping.
    // Everything from the strip's left edge rightwards scrolls it, not just the strip itself.
    if (event->position().x() >= Client->mapTo(this, ScrollBox->pos()).x())
        ScrollThumbnails(event->angleDelta().y() / 120);
    event->accept();
}

bool TGis_NoteDialog_Form::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ScrollBox->viewport() && event->type() == QEvent::Wheel) {
        // Qt reports 120 units for one notch of a usual wheel.
        ScrollThumbnails(static_cast<QWheelEvent*>(event)->angleDelta().y() / 120);
        // The event ends here; passed on, it would make the scroll area scroll by its own step as
        // well.
        return true;
    }
    return TZarnoDialog_Form::eventFilter(watched, event);
}

void TGis_NoteDialog_Form::showEvent(QShowEvent* event)
{
    TZarnoDialog_Form::showEvent(event);
    // The player panel starts hidden at each showing and appears only once a recording is chosen.
    ClosePlayer();
    if (!FNote || FNote->NoImages())
        b_DeleteFoto->hide();
    Memo1->setFocus();
}

KIB_PUBLISH(TGis_NoteDialog, "t_GIs_Note_Dialog")
{
    p.Computed("MMManager", &Self::GetMMManager).Public();
    p.Computed("Note", &Self::GetNote).Public();
}

void TGis_NoteDialog::CreateForm()
{
    SetForm(new TGis_NoteDialog_Form);
    BindFormEvents();
}

void TGis_NoteDialog::SetMMLog(TElement* log)
{
    Inherited::SetMMLog(log);
    GetMMManager()->SetMMLog(As<TMultimediaFilesLog>(log));
}

void TGis_NoteDialog::DoIt()
{
    Tgis_Note* note = GetNote();
    if (!note)
        return;
    TElementMultiMediaManager& manager = *GetMMManager();
    // The manager must know the note before either dialog runs, since files are added and deleted
    // through it.
    manager.SetMMElement(note);
    // Without a form the result is mrOk at once, and the note is left as it is.
    if (FDontShowForm) {
        FResult = mrOk;
        return;
    }
    // A handler takes the place of the built-in form entirely; the form is then neither filled nor
    // shown.
    if (OnUserNoteDialog) {
        OnUserNoteDialog(FNewObject, &manager, note, FResult, FRestrict);
    } else {
        TGis_NoteDialog_Form& form = *Form();
        form.SetManager(&manager);
        form.SetNewObject(FNewObject);
        form.SetNote(note);
        Inherited::DoIt();
        // The form outlives this call, so playback is stopped and the note taken out, which also
        // empties the photo strip and the recording list.
        form.ClosePlayer();
        form.SetNote(nullptr);
    }
    // The flag is only ever raised here, so a change recorded earlier is not lost when the manager
    // reports none.
    if (manager.FModified)
        FModified = true;
}

} // namespace kib
