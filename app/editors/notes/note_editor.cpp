/*
 * Adds, opens, moves and deletes the notes of one layer by mouse. A mouse move looks up the note
 * under the pointer and the restriction there; the press makes that note, or a new one, the edited
 * element; then either the release opens the dialog or a drag carries the note to its drop. The
 * dialog works on FNoteCopy, and the note's contents change only when StoreNote takes that copy
 * over, while StornoCHanges drops it together with its logged files. Activation has to find FLevel
 * and build FLevelQT first. The XOR marker is tracked by drawn_.
 */
#include "app/editors/notes/note_editor.h"

#include "app/editors/notes/note_dialog.h"
#include "app/gis/forest/forest_unit.h"
#include "geo/space/collections.h"
#include "kernel/reflection/publisher.h"
#include "kernel/world.h"
#include "platform/canvas/canvas.h"
#include "platform/core/date_time.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"

#include <QApplication>

namespace kib {

namespace {

constexpr int kMarkerRadius = 8;
// Used when PixelTolerance is 0, which counts as not set.
constexpr int kDefaultTolerance = 20;
// The picture of a note stands on its point; this reaches beyond it on every side.
constexpr int kPinPixels = 64;

/// A unit's restriction: 0 free, above 0 restricted; no unit at all counts as restricted.
/// A copy of a note always has its properties, which may be empty.
bool HasProperties(Tgis_Note& note)
{
    // The list is tested for content too, because an empty one must not make an otherwise empty
    // note worth storing.
    return !note.NoProperties() && !note.GetProperties()->NoElements();
}

int RestrictionOf(const Tgis_ForestUnit* unit)
{
    return unit ? unit->GetRestriction() : 1;
}

} // namespace

KIB_PUBLISH(TGis_Note_Editor, "t_Gis_Note_Editor")
{
    // The name goes through its setter, which also handles FLevel, so that layer and name do not
    // drift apart.
    p.Property("LevelName", [](Self& editor) { return editor.FLevelName; }, &Self::SetLevelName);
    p.Field("PixelTolerance", &Self::FPixelTolerance);
    p.Field("SkipConfirm", &Self::FSkipConfirm);
    p.Field("Level", &Self::FLevel).Public();
    p.Computed("FMSelector", &Self::FMSelector).Public();
    p.Computed("Note", &Self::GetNote).Public();
    p.Computed("NoteCopy", &Self::GetNoteCopy).Public();
    p.Field("Restrict", &Self::FRestrict).Public();
    p.Field("X", &Self::FX).Public();
    p.Field("Y", &Self::FY).Public();
    p.Field("ActX", &Self::FActX).Public();
    p.Field("ActY", &Self::FActY).Public();
    p.Field("OldX", &Self::FOldX).Public();
    p.Field("OldY", &Self::FOldY).Public();
    p.Field("IsDraged", &Self::FIsDraged).Public();
    p.Method("StoreNote", &Self::StoreNote, {"AfterMove"});
    p.Method("DeleteNote", &Self::DeleteNote);
    p.Method("StornoCHanges", &Self::StornoCHanges);
    p.Method("IMGPath", &Self::IMGPath);
    p.Method("AUDPath", &Self::AUDPath);
}

void TGis_Note_Editor::RegisterCursors()
{
    // The order has to match the Cursor enum, whose values are used as indexes: kNew is NOTE_NEW,
    // kMove is POKRUT, kOldRestricted is NOTE_OLD_R. A new cursor belongs at the end of both.
    RegisterCursorNames({"NOTE_NEW", "NOTE_OLD", "POKRUT", "RESTRICT", "NOTE_OLD_R"});
}

TForestModelSelector* TGis_Note_Editor::FMSelector()
{
    // The selector is made on first use and kept, so its frame class is set just once.
    if (!selector_) {
        NamedPart(selector_, "FMSelector");
        selector_->SetFrameClassName("Tgis_PorostniSkupina");
        selector_->FindInput(this);
    }
    return selector_;
}

QString TGis_Note_Editor::IMGPath() const
{
    return WithTrailingSeparator(MainToolPropString("ProjectDataDirectoryEx")) + "img\\";
}

QString TGis_Note_Editor::AUDPath() const
{
    return WithTrailingSeparator(MainToolPropString("ProjectDataDirectoryEx")) + "audio\\";
}

void TGis_Note_Editor::On_Activate()
{
    // The layer is looked up by name on each activation. The handlers for moves and presses rely
    // on it and on the tree that is prepared below.
    FLevel = FindLevel(FLevelName);
    // Without its layer the editor stays inert, and another tool can be chosen.
    if (!FLevel)
        return;
    SetupRightsForLayer(FLevel);
    SetHighActivity(true);
    PrepareToSelect([this] { PrepareQTree(); });
    DefaultMarkColour();
    busy_ = false;
    Inherited::On_Activate();
    // FMSelector() looks for its input only when it creates the selector, so a later activation
    // has to ask again here.
    FMSelector()->FindInput(this);
    SetHighActivity(false);
    if (FPixelTolerance == 0)
        FPixelTolerance = kDefaultTolerance;
}

void TGis_Note_Editor::On_DeActivate()
{
    // The order matters: the dragged note is put back while it is still the edited element, which
    // SetNote(nullptr) ends.
    GiveBackDraggedNote();
    StornoCHanges();
    SetNote(nullptr);
    FLevelQT = {};
    Inherited::On_DeActivate();
}

Tgis_ForestUnit* TGis_Note_Editor::UnitAt(TDoubleCoord at)
{
    TForestModelSelector& selector = *FMSelector();
    selector.FX = at.X;
    selector.FY = at.Y;
    // The output of the previous run is cleared, so that a point outside every unit does not keep
    // the last one.
    selector.SetOutput(nullptr);
    selector.DoIt();
    return selector.GetActualFrame();
}

/// Compartment 12, sub-compartment A, stand 1 and group 2 give "12A1 2".
void TGis_Note_Editor::NameNote(TDoubleCoord at)
{
    Tgis_Note* note = GetNote();
    if (!note)
        return;
    Tgis_ForestUnit* group = UnitAt(at);
    // Where no unit is found the note still gets a name, the fixed text below.
    note->SetName(group ? group->GetPropertyStringByName("Oddeleni") + group->GetPropertyStringByName("Dilec") +
                              group->GetPropertyStringByName("Porost") + ' ' +
                              group->GetPropertyStringByName("Skupina")
                        : QString("Mimo les"));
}

TDoubleRect TGis_Note_Editor::PinPlace(const Tgis_Note& note) const
{
    // The growth is converted from pixels to model units, so the margin around the note is 64
    // pixels at the current scale.
    return note.GetDoubleRect().Grown(ModelLength(kPinPixels));
}

void TGis_Note_Editor::CHangeSelectCursor()
{
    // While a press is being handled, a move must not replace the finder's output or FRestrict,
    // which the press is using.
    if (busy_)
        return;
    // A hit from the tree counts only if the layer itself still contains the element.
    const auto inLayer = [this](const TElement& note) { return FLevel && FLevel->Contains(&note); };
    auto* hit = As<Tgis_Note>(FindInLayerAt(FLevelQT.Get(), {FX, FY}, ModelLength(FPixelTolerance), inLayer));
    // A note whose life has ended is no longer on the map.
    if (hit && hit->GetLife_Cycle_End() > 0)
        GetQTFinder()->SetOutput(hit = nullptr);
    // The result is kept for the press and the drag that may follow. With rights not resolved it
    // is 0, so every place is free; with rights resolved, a place without a unit gives 1 and is
    // refused.
    FRestrict = FResolveRights ? RestrictionOf(UnitAt({FX, FY})) : 0;
    if (hit)
        SetCursorIndex(FRestrict <= 0 ? kOld : kOldRestricted);
    else
        SetCursorIndex(FRestrict <= 0 ? kNew : kRestricted);
}

void TGis_Note_Editor::On_tm_MouseMove(TZarnoMouseEvent& event, bool&)
{
    if (FEditorStatus != gesSelect)
        return;
    const TDoubleCoord at = ModelPoint(event);
    FX = at.X;
    FY = at.Y;
    CHangeSelectCursor();
}

void TGis_Note_Editor::On_tm_MouseDown(TZarnoMouseEvent& event, bool& handled)
{
    if (FEditorStatus == gesPrepare || FEditorStatus == gesSetup || Has(st_ZeroActivity) || !FLevel)
        return;
    handled = true;
    FOldX = FOldY = 0;
    if (event.Button != TMouseButton::mbLeft)
        return;
    SetHighActivity(true);
    busy_ = true;
    // The note comes from the finder's output, left there by the last move, as are FX, FY and
    // FRestrict; the press does not search again.
    auto* hit = As<Tgis_Note>(GetQTFinder()->GetOutput());
    if (hit && hit->GetLife_Cycle_End() > 0)
        hit = nullptr;
    // A null input goes with a new note, which is not yet in the layer; StoreNote adds it once the
    // dialog is accepted.
    SetInput(hit);
    if (!hit) {
        // A restricted place refuses only a new note. An existing one can still be opened, but
        // RunDialog then discards the changes.
        if (FRestrict > 0) {
            // Refused: nothing follows that would lower the activity.
            SetNote(nullptr);
            busy_ = false;
            SetHighActivity(false);
            return;
        }
        const auto note = New<Tgis_Note>();
        note->SetXY(FX, FY);
        SetNote(note);
        // The identifier is given at once; DeleteNote later records it among the layer's deleted
        // ones.
        note->CreateUUID();
        NameNote({FX, FY});
    } else {
        SetNote(hit);
        const TDoubleCoord old = hit->GetRefPoint();
        // The old place is kept before any drag, since after a move the note can no longer tell
        // which region has to be redrawn.
        oldPlace_ = PinPlace(*hit);
        FOldX = old.X;
        FOldY = old.Y;
    }
    // The flag is reset first, so that the following call counts as putting the marker on, not as
    // taking it off.
    drawn_ = false;
    XORDraw();
    busy_ = false;
}

void TGis_Note_Editor::On_tm_MouseUp(TZarnoMouseEvent& event, bool& handled)
{
    if (FEditorStatus == gesPrepare || (Has(st_ZeroActivity) && !Has(st_HighActivity)))
        return;
    handled = true;
    // Without a left button or an edited note there is nothing to open, but the activity raised by
    // the press must still be lowered.
    if (event.Button != TMouseButton::mbLeft || !GetNote()) {
        SetHighActivity(false);
        return;
    }
    if (FEditorStatus == gesSetup)
        FEditorStatus = gesSelect;
    else
        RunDialog();
    SetHighActivity(false);
}

void TGis_Note_Editor::RunDialog()
{
    // A second XOR drawing at the same place removes the marker before the dialog covers the map.
    if (drawn_)
        XORDraw();
    if (!FDialog) {
        StornoCHanges();
        SetNote(nullptr);
        return;
    }
    // The dialog edits this copy, so a cancelled dialog leaves the note as it was.
    FNoteCopy = GetNote()->MakeSelfCopy();
    FDialog->FNewObject = GetNewObject();
    FDialog->SetInput(FNoteCopy);
    FDialog->FRestrict = FRestrict;
    // The result is cleared, so that an answer from an earlier run cannot store or delete this
    // note.
    FDialog->FResult = mrNone;
    TMultimediaFilesLog& log = *GetMMFileLog();
    // The log starts empty for each dialog, so storing or dropping the copy concerns only files
    // from this run.
    log.Reset();
    FDialog->SetMMLog(&log);
    FDialog->DoIt();
    FDialog->SetInput(nullptr);
    // The map may have been drawn again, with the marker, while the dialog was open.
    if (drawn_)
        XORDraw();
    // The restriction is tested before the answer: with FRestrict 1 even mrOk or mrAbort ends in
    // StornoCHanges, and the note stays unchanged.
    if (FRestrict != 0)
        StornoCHanges();
    else if (FDialog->FResult == mrOk)
        StoreNote(false);
    else if (FDialog->FResult == mrAbort)
        DeleteNote();
    else
        StornoCHanges();
    SetNote(nullptr);
}

void TGis_Note_Editor::StoreNote(bool afterMove)
{
    Tgis_Note* note = GetNote();
    if (!note || !FLevel)
        return;
    // A new note enters the layer and the tree only after an accepted dialog. Text of blanks
    // alone, with no photos, recordings or properties, is refused, and its copy is dropped with
    // the logged files.
    if (GetNewObject()) {
        if (!FDialog || FDialog->FResult != mrOk || !FNoteCopy)
            return SetNote(nullptr);
        Tgis_Note& copy = *FNoteCopy;
        if (copy.FText.trimmed().isEmpty() && copy.NoImages() && copy.NoAudios() && !HasProperties(copy)) {
            ShowMessage("Poznámka neobsahuje žádné relevantní údaje - takže nic!");
            StornoCHanges();
            return SetNote(nullptr);
        }
        AddToLevel(*FLevel, note);
        FLevelQT->Add(note);
    }
    note->SetTimeStamp(Now());
    note->SetUID(WorldOfOrScoped(this).FUID);
    if (afterMove) {
        if (auto* bounded = As<TRectEntity>(FLevel.Get()))
            bounded->UpdateRect(note);
        // Taking the note out and adding it again files it in the tree under its new place;
        // otherwise searches would go by the old one.
        if (FLevelQT) {
            FLevelQT->Remove(note);
            FLevelQT->Add(note);
        }
    }
    // After a plain move there is no copy, so the contents and attachments are left alone.
    if (FNoteCopy) {
        Tgis_Note& copy = *FNoteCopy;
        note->SetLife_Cycle_Start(copy.GetLife_Cycle_Start());
        note->SetLife_Cycle_End(copy.GetLife_Cycle_End());
        note->FSymbol = copy.FSymbol;
        note->FText = copy.FText;
        // The note receives its own copies of the lists, because FNoteCopy is released below. An
        // empty list becomes null.
        note->SetProperties(!HasProperties(copy) ? nullptr : copy.GetProperties()->MakeSelfCopy().Release());
        note->SetImages(copy.NoImages() ? nullptr : copy.GetImages()->MakeSelfCopy().Release());
        note->SetAudios(copy.NoAudios() ? nullptr : copy.GetAudios()->MakeSelfCopy().Release());
        // The log is closed this way only after the note has taken the lists over; the cancelling
        // path calls StornoChanges instead.
        GetMMFileLog()->CHangesToGLobal();
    }
    FNoteCopy = {};
    // The note's picture is drawn over what lies under it, so its place is drawn afresh.
    RedrawRegion(PinPlace(*note));
    PostMsg(tm_ModelChanged);
    QApplication::processEvents();
}

void TGis_Note_Editor::DeleteNote()
{
    Tgis_Note* note = GetNote();
    if (!note)
        return;
    // A refused confirmation drops the dialog's changes but keeps the note.
    if (!FSkipConfirm && !Confirm("Opravdu chcete poznámku odstranit?"))
        return StornoCHanges();
    // What the dialog added goes first; the log then forgets it and takes the note's own files.
    StornoCHanges();
    TMultimediaFilesLog& log = *GetMMFileLog();
    SetAttachmentFolders(log);
    if (!note->NoImages())
        log.DelImages(note->GetImages());
    if (!note->NoAudios())
        log.DelAudios(note->GetAudios());
    log.CHangesToGLobal();
    if (auto* collection = As<TGeometryElementCollection>(FLevel.Get()); collection && !note->GetUUID().isEmpty())
        collection->AddDeletedUUID(note->GetUUID());
    if (FLevelQT)
        FLevelQT->Remove(note);
    // The place is worked out now, because the note may cease to exist once its owners and the
    // editor let go of it.
    const TDoubleRect place = PinPlace(*note);
    RemoveElementOwners(note);
    SetNote(nullptr);
    RedrawRegion(place);
    PostMsgToOwners(tm_ReView);
    PostMsg(tm_ModelChanged);
    QApplication::processEvents();
}

void TGis_Note_Editor::StornoCHanges()
{
    // With no copy pending the log is left untouched, so this may be called from any path, even
    // twice.
    if (!FNoteCopy)
        return;
    GetMMFileLog()->StornoChanges();
    FNoteCopy = {};
}

void TGis_Note_Editor::On_tm_StartDrag(TZarnoMouseEvent&, bool& handled)
{
    handled = true;
    dragging_ = GetNote() != nullptr;
    if (FRestrict > 0 || GetNewObject()) {
        SetCursorIndex(kRestricted);
        return;
    }
    SetCursorIndex(kMove);
    if (Tgis_Note* note = GetNote()) {
        FOldX = note->GetRefPoint().X;
        FOldY = note->GetRefPoint().Y;
    }
}

void TGis_Note_Editor::MoveNoteTo(TDoubleCoord at)
{
    Tgis_Note* note = GetNote();
    if (!note)
        return;
    // XORDraw draws at the note's current point, so the marker has to come off before the
    // coordinates change.
    if (drawn_)
        XORDraw();
    note->SetXY(at.X, at.Y);
    note->Update();
    XORDraw();
}

void TGis_Note_Editor::On_tm_DragOver(TZarnoMouseEvent& event, bool& handled)
{
    handled = true;
    if (busy_ || FIsDraged || FRestrict > 0 || !GetNote())
        return;
    // The events processed next may bring another drag-over; this flag makes that nested call
    // return at once.
    FIsDraged = true;
    QApplication::processEvents();
    TDoubleCoord at = ModelPoint(event);
    if (FResolveRights) {
        SetCursorIndex(kMove);
        if (RestrictionOf(UnitAt(at)) >= 1) {
            at = {FOldX, FOldY};
            SetCursorIndex(kRestricted);
        }
    }
    MoveNoteTo(at);
    FIsDraged = false;
}

/// No mouse-up follows a drag: a new note gets its dialog here, at the place it was dropped.
void TGis_Note_Editor::On_tm_DragDrop(TZarnoMouseEvent& event, bool& handled)
{
    handled = true;
    dragging_ = false;
    const bool isNew = GetNewObject();
    SetCursorIndex(isNew ? kNew : kOld);
    FIsDraged = false;
    if (FRestrict < 1 && GetNote()) {
        const TDoubleCoord at = ModelPoint(event);
        MoveNoteTo(at);
        // The drop is checked again at its own place. If the unit there has restriction 1 or more,
        // a picked note returns to FOldX and FOldY, and nothing is stored.
        if (!FResolveRights || RestrictionOf(UnitAt(at)) < 1) {
            NameNote(at);
            if (isNew) {
                RunDialog();
            } else {
                if (drawn_)
                    XORDraw();
                StoreNote(true);
                // StoreNote redraws the new place only, so the place the note was picked from is
                // redrawn here.
                RedrawRegion(oldPlace_);
                SetNote(nullptr);
            }
        } else {
            MoveNoteTo({FOldX, FOldY});
            if (drawn_)
                XORDraw();
            SetCursorIndex(kRestricted);
            SetNote(nullptr);
        }
    }
    SetHighActivity(false);
}

void TGis_Note_Editor::On_tm_DragEnd(TZarnoMouseEvent&, bool& handled)
{
    // After a drop the note has been dealt with, perhaps in a dialog that is still open.
    if (!dragging_)
        return;
    handled = true;
    GiveBackDraggedNote();
    SetHighActivity(false);
}

void TGis_Note_Editor::GiveBackDraggedNote()
{
    // The flag is cleared as it is read, so a second call, for instance on deactivation after the
    // drag has ended, does nothing.
    if (!std::exchange(dragging_, false))
        return;
    FIsDraged = false;
    Tgis_Note* note = GetNote();
    if (!note)
        return;
    const bool isNew = GetNewObject();
    SetCursorIndex(isNew ? kNew : kOld);
    if (drawn_)
        XORDraw();
    if (!isNew) {
        // The map may have been drawn again with the note where the hand had it.
        RedrawRegion(PinPlace(*note));
        note->SetXY(FOldX, FOldY);
        note->Update();
        RedrawRegion(oldPlace_);
    }
    SetNote(nullptr);
}

/// A circle round the note under edit.
void TGis_Note_Editor::XORDraw()
{
    Tgis_Note* note = GetNote();
    // If no XOR pen can be set, the function leaves before drawn_ changes, so the flag keeps
    // matching the screen.
    if (!note || !UseXorPen(GetDevice(), FColor, 2))
        return;
    drawn_ = !drawn_;
    const TDoubleCoord at = note->GetRefPoint();
    const TPoint centre = GetDevice()->GetProjection()->GetPagePoint(at.X, at.Y);
    GetDevice()->GetHandle()->Ellipse(centre.x() - kMarkerRadius, centre.y() - kMarkerRadius,
                                      centre.x() + kMarkerRadius, centre.y() + kMarkerRadius);
}

} // namespace kib
