/*
 * Drives notes from the click on the map to their files on disk: the editor opens the dialog, the
 * dialog attaches photos and recordings, and the copies land in img and audio under Ukazka_DATAEX.
 * A typical test chooses the tool, sets a modal operator, clicks or drags, then looks at the
 * layer, the folders and the prompt texts. Removal of a deleted note's files waits for a save, so
 * several tests save, reopen or reload between steps. Some run the dialog, the transfer and the
 * deletion objects directly, without the editor.
 */
#include "app/editors/notes/note_dialog.h"
#include "app/editors/notes/note_editor.h"
#include "app/editors/notes/note_files.h"
#include "kernel/message_codes.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/core/run_status.h"
#include "sample_project.h"
#include "tests/support/test_rasters.h"

#include <QFileSystemModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

namespace kib::test {
namespace {

/// A mono recording of 16-bit samples at 8 kHz.
QByteArray Wav(int seconds)
{
    // One second is 8000 samples of two bytes, so Wav(2) carries 32000 bytes of sound.
    const quint32 data = 8000 * 2 * seconds;
    QByteArray bytes;
    // Copies the bytes as they lie in memory, so the header gets the little-endian order that RIFF
    // demands only on a little-endian machine.
    const auto put32 = [&](quint32 value) { bytes.append(reinterpret_cast<const char*>(&value), 4); };
    const auto put16 = [&](quint16 value) { bytes.append(reinterpret_cast<const char*>(&value), 2); };
    bytes.append("RIFF");
    // The size field leaves out RIFF and itself: 4 bytes for WAVE, 24 for the format chunk and 8
    // for the head of the data chunk make 36, and two seconds give 32036.
    put32(36 + data);
    bytes.append("WAVEfmt ");
    put32(16);
    // Format 1 is plain PCM; then follow one channel, 8000 samples and 16000 bytes a second, 2
    // bytes a frame and 16 bits a sample. The rates must agree with the data size, as the length
    // of the recording follows from them.
    put16(1);
    put16(1);
    put32(8000);
    put32(16000);
    put16(2);
    put16(16);
    bytes.append("data");
    put32(data);
    bytes.append(QByteArray(int(data), '\0'));
    return bytes;
}

QByteArray Png()
{
    return test::PngBytes(30, 20);
}

struct Notes : SampleProject {
    // Both files lie outside the project's data folder, so a file found later in img or audio must
    // have been copied there by the code under test.
    Notes()
    {
        folder.Write("photo.png", Png());
        folder.Write("voice.wav", Wav(2));
    }

    std::vector<Tgis_Note*> AllNotes() const { return Layer("NOT_POZNAMKY").ElementsOf<Tgis_Note>(); }
    TGis_Note_Editor& Editor() const
    {
        // Fetched anew on each call, because leaving the task frees its editors and a kept
        // reference would dangle.
        return Tool<TGis_Note_Editor>("EDITNOTE");
    }
    QString Extra(const QString& name) const { return folder.Path("Projekty/Ukazka_DATAEX/" + name); }
    QStringList Files(const QString& subfolder) const { return ListFiles(Extra(subfolder)); }

    /// Clicks at the place and lets the user act in the note dialog.
    void InDialog(TDoubleCoord at, const std::function<void(TGis_NoteDialog_Form&)>& user)
    {
        // The operator has to stand before the click, since the click runs the dialog to its end.
        // The cast is unchecked, so the place must be one whose click opens the note dialog.
        const ModalOperator op([&](QDialog& dialog) { user(static_cast<TGis_NoteDialog_Form&>(dialog)); });
        Click(at);
    }

    void Attach(QPushButton* button, const QString& file)
    {
        // The button asks for a file through the prompt, so the path is queued before the click.
        prompt.QueueText(folder.Path(file));
        button->click();
    }

    Tgis_PorostniSkupina& group = Group("5", "14");
    // Initialised from `group`, so it has to stay declared after it. It is a copy and can be used
    // after the project is opened again.
    const TDoubleCoord middle = group.GetDoubleRect().Center();
};

TEST_F(Notes, ANoteInAGroupIsNamedAfterItKeepsAPhotoAndARecordingAndSurvivesReopening)
{
    Use("NOTES", "EDITNOTE", middle);
    const QString name = group.GetPropertyStringByName("Oddeleni") + group.GetPropertyStringByName("Dilec") +
                         group.GetPropertyStringByName("Porost") + " " + group.GetPropertyStringByName("Skupina");
    // A name built from empty properties would prove nothing in the comparisons below, so the test
    // stops here without its leading 5.
    ASSERT_TRUE(name.startsWith("5"));
    InDialog(middle, [&](TGis_NoteDialog_Form& form) {
        EXPECT_EQ(form.windowTitle(), "Nová Poznámka: " + name);
        EXPECT_FALSE(form.b_DeleteNote->isEnabled());
        QTest::keyClicks(form.Memo1, "Vyvrat u cesty");
        Attach(form.BitBtn3, "photo.png");
        Attach(form.BitBtn2, "voice.wav");
        EXPECT_FALSE(form.b_DeleteFoto->isHidden());
        Press(form, "OK");
    });
    ASSERT_EQ(AllNotes().size(), 1u);
    Tgis_Note* note = AllNotes().front();
    EXPECT_EQ(note->GetName(), name);
    EXPECT_EQ(note->FText, "Vyvrat u cesty");
    EXPECT_EQ(Files("img").size(), 1);
    EXPECT_EQ(Files("audio").size(), 1);
    EXPECT_FALSE(Editor().Has(st_HighActivity));

    Command(tm_Save);
    Start({folder.Path("Projekty/Ukazka.ZPR")});
    WaitForResize();
    ASSERT_EQ(AllNotes().size(), 1u);
    note = AllNotes().front();
    EXPECT_EQ(note->FText, "Vyvrat u cesty");
    ASSERT_FALSE(note->NoImages());
    ASSERT_FALSE(note->NoAudios());
    EXPECT_EQ(note->GetImages()->GetNameAtIndex(0), Files("img").front());
    EXPECT_EQ(note->GetAudios()->GetNameAtIndex(0), Files("audio").front());
}

TEST_F(Notes, StornoRollsAnAddedPhotoBackAndDeletingTakesOnlyTheNotesOwnFiles)
{
    Use("NOTES", "EDITNOTE", middle);
    InDialog(middle, [&](TGis_NoteDialog_Form& form) {
        Attach(form.BitBtn3, "photo.png");
        Press(form, "OK");
    });
    ASSERT_EQ(AllNotes().size(), 1u);
    Tgis_Note* note = AllNotes().front();
    const QStringList kept = Files("img");
    ASSERT_EQ(kept.size(), 1);

    InDialog(middle, [&](TGis_NoteDialog_Form& form) {
        EXPECT_TRUE(form.windowTitle().startsWith("Stará Poznámka: "));
        // The photo is attached a second time from the same source path, yet the note counts two.
        // Storno must take back both the name and the copied file.
        Attach(form.BitBtn3, "photo.png");
        EXPECT_EQ(form.GetNote()->GetImages()->Count(), 2);
        Press(form, "Storno");
    });
    EXPECT_EQ(Files("img"), kept);
    EXPECT_EQ(note->GetImages()->Count(), 1);

    // A name from a foreign file that leads out of the folder is never deleted.
    folder.Write("Projekty/Ukazka_DATAEX/outside.png", Png());
    // From img this name leads one level up to the outside.png just written, so the check that the
    // file is still there tests the refusal and not a missing file.
    note->GetImages()->AddName("../outside.png");
    note->CheckAudios();
    note->GetAudios()->AddNameString("..\\..\\photo.png", "zvuk");
    prompt.QueueAnswer(Answer::Yes);
    InDialog(middle, [&](TGis_NoteDialog_Form& form) { Press(form, "Smazat Poznámku"); });
    EXPECT_TRUE(AllNotes().empty());
    Command(tm_Save);
    EXPECT_EQ(Files("img"), QStringList());
    EXPECT_TRUE(QFile::exists(Extra("outside.png")));
    EXPECT_TRUE(QFile::exists(folder.Path("photo.png")));
    EXPECT_TRUE(prompt.Texts().contains("Opravdu chcete poznámku odstranit?"));
    EXPECT_TRUE(IsFreeOfLitter());
}

// The saved project still names the photo of a note deleted since, so the photo goes with the next save: a
// project closed unsaved has the note back with its photo.
TEST_F(Notes, ADeletedNotesPhotoGoesOnlyWithTheSaveThatDropsTheNote)
{
    Use("NOTES", "EDITNOTE", middle);
    InDialog(middle, [&](TGis_NoteDialog_Form& form) {
        Attach(form.BitBtn3, "photo.png");
        Press(form, "OK");
    });
    Command(tm_Save);
    const QStringList kept = Files("img");
    ASSERT_EQ(kept.size(), 1);
    const auto deleteTheNote = [&] {
        prompt.QueueAnswer(Answer::Yes);
        InDialog(middle, [&](TGis_NoteDialog_Form& form) { Press(form, "Smazat Poznámku"); });
        EXPECT_TRUE(AllNotes().empty());
    };

    deleteTheNote();
    EXPECT_EQ(Files("img"), kept);
    Start({folder.Path("Projekty/Ukazka.ZPR")});
    WaitForResize();
    ASSERT_EQ(AllNotes().size(), 1u);
    EXPECT_EQ(AllNotes().front()->GetImages()->GetNameAtIndex(0), kept.front());
    EXPECT_EQ(Files("img"), kept);

    // Data loaded again from the file give up the deletion: the note is back with its photo, which the next save
    // keeps.
    Use("NOTES", "EDITNOTE", middle);
    deleteTheNote();
    Script(R"(World.MainTool.ReloadProjectDATA = "True")");
    ASSERT_EQ(AllNotes().size(), 1u);
    Command(tm_Save);
    EXPECT_EQ(Files("img"), kept);

    // The editor takes the data loaded again: the note deleted now goes with the next save.
    Choose("EDITNOTE");
    deleteTheNote();
    Command(tm_Save);
    EXPECT_EQ(Files("img"), QStringList());
}

// Data loaded again put the editor away as an opening does: a click then opens no dialog on the layer that has
// gone, and the editor chosen again files its note into the layer loaded, which the save keeps.
TEST_F(Notes, DataLoadedAgainLeaveNoEditorOnTheLayerThatHasGone)
{
    Use("NOTES", "EDITNOTE", middle);
    Script(R"(World.MainTool.ReloadProjectDATA = "True")");
    // Any dialog is counted and rejected, so an unexpected one fails the test instead of waiting
    // for a user.
    int dialogs = 0;
    {
        const ModalOperator op([&](QDialog& dialog) {
            ++dialogs;
            dialog.reject();
        });
        Click(middle);
    }
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(AllNotes().empty());

    Choose("EDITNOTE");
    InDialog(middle, [&](TGis_NoteDialog_Form& form) {
        QTest::keyClicks(form.Memo1, "Po nacteni");
        Press(form, "OK");
    });
    ASSERT_EQ(AllNotes().size(), 1u);
    Command(tm_Save);
    // Reopening proves that the note went into the loaded layer: one filed into the old layer
    // would not be in the saved file.
    Start({folder.Path("Projekty/Ukazka.ZPR")});
    WaitForResize();
    ASSERT_EQ(AllNotes().size(), 1u);
    EXPECT_EQ(AllNotes().front()->FText, "Po nacteni");
}

TEST_F(Notes, AnEmptyNoteIsRefusedARightClickLowersActivityAndADraggedNewNoteGetsItsDialog)
{
    Use("NOTES", "EDITNOTE", middle);
    InDialog(middle, [&](TGis_NoteDialog_Form& form) { Press(form, "OK"); });
    EXPECT_TRUE(AllNotes().empty());
    EXPECT_TRUE(prompt.Texts().contains("Poznámka neobsahuje žádné relevantní údaje - takže nic!"));

    Click(middle, Qt::RightButton);
    EXPECT_FALSE(Editor().Has(st_HighActivity));

    // A drag sends no mouse-up: the dialog comes with the drop.
    const TDoubleCoord to{middle.X + 15, middle.Y + 10};
    const ModalOperator op([&](QDialog& dialog) {
        auto& form = static_cast<TGis_NoteDialog_Form&>(dialog);
        QTest::keyClicks(form.Memo1, "Studanka");
        Press(form, "OK");
    });
    Drag(middle, to);
    ASSERT_EQ(AllNotes().size(), 1u);
    EXPECT_EQ(AllNotes().front()->FText, "Studanka");
    EXPECT_NEAR(AllNotes().front()->GetRefPoint().X, Exact(to).X, 1e-6);
    EXPECT_FALSE(Editor().Has(st_HighActivity));
    EXPECT_TRUE(IsFreeOfLitter());

    // An old note dragged is moved and filed without a dialog.
    const TDoubleCoord further{to.X + 20, to.Y};
    Drag(to, further);
    EXPECT_NEAR(AllNotes().front()->GetRefPoint().X, Exact(further).X, 1e-6);
    EXPECT_TRUE(IsFreeOfLitter());
}

// A note follows the hand only to the drop: a drag that ends otherwise, by a release that the map does not see
// or by another tool, leaves the note where it was.
TEST_F(Notes, ADragEndedWithoutADropLeavesTheNoteWhereItWas)
{
    Use("NOTES", "EDITNOTE", middle);
    InDialog(middle, [&](TGis_NoteDialog_Form& form) {
        QTest::keyClicks(form.Memo1, "Studanka");
        Press(form, "OK");
    });
    ASSERT_EQ(AllNotes().size(), 1u);
    Tgis_Note& note = *AllNotes().front();
    const TDoubleCoord place = note.GetRefPoint();
    // Set back by 30, so that a stamp renewed by a mere attempt to move would differ from the kept
    // one.
    const TDateTime kept = note.GetTimeStamp() - 30;
    note.SetTimeStamp(kept);
    const TDoubleCoord to{middle.X + 20, middle.Y + 10};
    // Presses and moves but never releases, so each caller decides how the drag ends. The two
    // moves on the spot come before the one that carries the note away.
    const auto dragTo = [&](TDoubleCoord at) {
        MouseMove(middle);
        MouseDown(middle);
        for (const TDoubleCoord step : {middle, middle, at})
            MouseMove(step);
    };

    dragTo(to);
    ReleaseElsewhere(to);
    EXPECT_EQ(note.GetRefPoint(), place);
    EXPECT_EQ(note.GetTimeStamp(), kept);
    EXPECT_FALSE(Editor().Has(st_HighActivity));
    EXPECT_TRUE(IsFreeOfLitter());

    // The second ending: another task is chosen while the button is down, and the release that
    // follows must not count as a drop.
    dragTo(to);
    Choose("POINTS");
    MouseUp(to);
    EXPECT_EQ(note.GetRefPoint(), place);
    EXPECT_EQ(note.GetTimeStamp(), kept);
    ASSERT_EQ(AllNotes().size(), 1u);
}

TEST_F(Notes, TheEditorWithoutItsLayerCanBeLeft)
{
    Free(FindZarnoEntity(world, "World.ObjectModel.DATA.Layers.NOT_POZNAMKY"));
    Use("NOTES", "EDITNOTE", middle);
    // Leaving the task frees its editors.
    const Ref<TGis_Note_Editor> editor = &Editor();
    // No operator is set, so this click must not open a dialog; with no layer there is nowhere to
    // file a note.
    Click(middle);
    EXPECT_TRUE(editor->IsPossibleToDeactivate());
    Choose("POINTS");
    Choose("EDITPOINT");
    // The reference turns null when the editor is freed, and either end will do: gone, or still
    // there but inactive.
    EXPECT_TRUE(!editor || !editor->GetActive());
    // The layer was looked for, and is missing.
    unresolvedNames.removeIf([](const QString& name) { return name.contains("NOT_POZNAMKY"); });
}

/// On a map without the layer of notes, as a project from elsewhere may be, the export copies none and makes no
/// layer of them, whether the folder is chosen or not.
TEST_F(Notes, AnExportWithoutTheLayerOfNotesMakesNone)
{
    Free(FindZarnoEntity(world, "World.ObjectModel.DATA.Layers.NOT_POZNAMKY"));
    auto& layers = *As<TEntity>(FindZarnoEntity(world, "World.ObjectModel.DATA.Layers"));
    folder.Write("export/.keep", {});
    Choose("NOTES");
    for (const char* button : {"Storno", "OK"}) {
        // The folder is selected in both rounds, so the button alone decides: Storno tells
        // nothing, while OK reports 0 notes and still makes no layer.
        const ModalOperator user([&](QDialog& dialog) {
            auto* tree = dialog.findChild<QTreeView*>();
            tree->setCurrentIndex(static_cast<QFileSystemModel*>(tree->model())->index(folder.Path("export")));
            Press(dialog, button);
        });
        const qsizetype before = prompt.Texts().size();
        Choose("EXPORTNOTES");
        EXPECT_EQ(prompt.Texts().mid(before), button == std::string("OK") ? QStringList("Export poznámek: poznámek 0")
                                                                          : QStringList())
            << button;
        EXPECT_EQ(layers.FindElementName("NOT_POZNAMKY"), nullptr) << button;
    }
    EXPECT_FALSE(QDir(folder.Path("export/img")).exists());
    unresolvedNames.removeIf([](const QString& name) { return name.contains("NOT_POZNAMKY"); });
}

TEST_F(Notes, TheDialogShowsMissingFilesEmptyWrapsTheRecordingsAndTellsTheirLength)
{
    folder.Write("Projekty/Ukazka_DATAEX/img/a.png", Png());
    folder.Write("Projekty/Ukazka_DATAEX/img/c.png", Png());
    folder.Write("Projekty/Ukazka_DATAEX/audio/one.wav", Wav(3));
    folder.Write("Projekty/Ukazka_DATAEX/audio/three.wav", Wav(1));
    // This note belongs to no layer, and b.png and two.wav are named but not written, which gives
    // a gap in the middle of both lists.
    const auto note = New<Tgis_Note>();
    note->CheckImages();
    for (const char* name : {"a.png", "b.png", "c.png"})
        note->GetImages()->AddName(name);
    note->CheckAudios();
    note->GetAudios()->AddNameString("one.wav", "první");
    note->GetAudios()->AddNameString("two.wav", "druhý");
    note->GetAudios()->AddNameString("three.wav", "třetí");

    const auto dialog = New<TGis_NoteDialog>();
    dialog->SetInput(note);
    const ModalOperator op([&](QDialog& window) {
        auto& form = static_cast<TGis_NoteDialog_Form&>(window);
        const auto thumbnails = form.ScrollBox->widget()->findChildren<QLabel*>();
        ASSERT_EQ(thumbnails.size(), 3);
        EXPECT_FALSE(thumbnails[0]->pixmap().isNull());
        EXPECT_TRUE(thumbnails[1]->pixmap().isNull());
        EXPECT_FALSE(form.b_DeleteFoto->isHidden());
        form.SelectPhoto(1);
        EXPECT_TRUE(form.b_DeleteFoto->isHidden());
        EXPECT_TRUE(form.Image->pixmap().isNull());

        ASSERT_EQ(form.ListView->topLevelItemCount(), 3);
        EXPECT_EQ(form.ListView->topLevelItem(1)->text(0), "druhý");
        EXPECT_TRUE(form.panel_Media->isHidden());
        form.ChooseRecording(0);
        EXPECT_FALSE(form.panel_Media->isHidden());
        // The length appears only after the file has been loaded, so the test waits up to ten
        // seconds; Wav(3) must give 3 s.
        EXPECT_TRUE(QTest::qWaitFor([&] { return form.l_Media->text() == "první\n3 s"; }, 10000))
            << form.l_Media->text().toStdString();
        // One step back from recording 0 wraps to the last, index 2, whose file lasts one second.
        form.StepRecording(-1);
        EXPECT_TRUE(QTest::qWaitFor([&] { return form.l_Media->text() == "třetí\n1 s"; }, 10000))
            << form.l_Media->text().toStdString();
        Press(form, "Storno");
    });
    dialog->DoIt();
    EXPECT_EQ(dialog->FResult, mrCancel);
}

TEST_F(Notes, FilesAreCopiedAndDeletedInsideImgAndAudioOnly)
{
    folder.Write("Projekty/Ukazka_DATAEX/img/a.png", Png());
    folder.Write("Projekty/Ukazka_DATAEX/secret.png", Png());
    const auto note = New<Tgis_Note>();
    note->CheckImages();
    note->GetImages()->AddName("a.png");
    note->GetImages()->AddName("../secret.png");
    note->GetImages()->AddName("gone.png");

    const auto transfer = New<Tgis_NoteTransfer>();
    transfer->SetInput(note);
    // The word auto stands for the project's own data folder, where a.png was written under img.
    transfer->FFromDirectory = "auto";
    transfer->FToDirectory = folder.Path("export");
    transfer->DoIt();
    // A file that is gone and a name that leads out of img are passed over without an error; a.png
    // alone is copied.
    EXPECT_EQ(transfer->FError, 0);
    EXPECT_EQ(ListFiles(folder.Path("export/img")), QStringList("a.png"));
    EXPECT_FALSE(QFile::exists(folder.Path("export/audio")));
    EXPECT_FALSE(QFile::exists(folder.Path("export/secret.png")));

    // Now both ends name the project's own folder, whatever the case of the letters, and the
    // transfer ends with error 3.
    transfer->FToDirectory = "AUTO";
    transfer->DoIt();
    EXPECT_EQ(transfer->FError, 3);
    const auto point = New<TPointElement>();
    // The target is still AUTO, yet the error is 2 and not 3: an input that is no note is told
    // before the folders are looked at.
    transfer->SetInput(point);
    transfer->DoIt();
    EXPECT_EQ(transfer->FError, 2);

    const auto killer = New<Tgis_NoteKillData>();
    // Without an input it ends with error 1. With the note it removes a.png at once, not at a
    // save, and leaves the three names in the note; secret.png outside img stays.
    killer->DoIt();
    EXPECT_EQ(killer->FError, 1);
    killer->SetInput(note);
    killer->DoIt();
    EXPECT_EQ(killer->FError, 0);
    EXPECT_EQ(Files("img"), QStringList());
    EXPECT_TRUE(QFile::exists(Extra("secret.png")));
    EXPECT_EQ(note->GetImages()->Count(), 3);
}

TEST_F(Notes, AnExportThatCannotWriteIsToldAsFailedAndNotAsDone)
{
    Use("NOTES", "EDITNOTE", middle);
    InDialog(middle, [&](TGis_NoteDialog_Form& form) {
        QTest::keyClicks(form.Memo1, "Vyvrat");
        Attach(form.BitBtn3, "photo.png");
        Press(form, "OK");
    });
    ASSERT_EQ(AllNotes().size(), 1u);
    // Runs one export into the target and returns only the texts told by it, so two exports can be
    // compared one by one.
    const auto exportInto = [&](const QString& target) {
        const ModalOperator user([&](QDialog& dialog) {
            auto* tree = dialog.findChild<QTreeView*>();
            tree->setCurrentIndex(static_cast<QFileSystemModel*>(tree->model())->index(target));
            Press(dialog, "OK");
        });
        const qsizetype before = prompt.Texts().size();
        Choose("EXPORTNOTES");
        return prompt.Texts().mid(before);
    };
    folder.Write("export/.keep", {});
    // The failure mark outlives a single export, so it is cleared before the run that must leave
    // it unset and again after the failed one, where it would spill over into later checks.
    ClearReportedFailure();
    EXPECT_EQ(exportInto(folder.Path("export")), QStringList("Export poznámek: poznámek 1"));
    EXPECT_FALSE(FailureReported());
    EXPECT_EQ(ListFiles(folder.Path("export/img")), Files("img"));

    // A file where the folder of photos belongs: the photo cannot be written there.
    folder.Write("blocked/img", {});
    const QStringList told = exportInto(folder.Path("blocked"));
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.front().startsWith("Export poznámek se nepodařil")) << told.front().toStdString();
    EXPECT_TRUE(told.front().endsWith(folder.Path("blocked"))) << told.front().toStdString();
    // An unattended run ends as failed, but its script goes on.
    EXPECT_TRUE(FailureReported());
    EXPECT_FALSE(FailureEndsRun());
    ClearReportedFailure();

    const auto transfer = New<Tgis_NoteTransfer>();
    transfer->SetInput(AllNotes().front());
    transfer->FToDirectory = folder.Path("blocked");
    transfer->DoIt();
    EXPECT_EQ(transfer->FError, 4);
}

} // namespace
} // namespace kib::test
