#pragma once

#include "app/editors/base/graphic_editor.h"
#include "app/mapview/elements/notes.h"
#include "app/shell/interaction/forest_model_selector.h"

namespace kib {

/// Places, moves, edits and deletes the notes of one note layer. A click on empty map makes a note there
/// and opens the note dialog; a click on a note opens the dialog on a copy of it; a drag moves a note. A
/// note is named after the stand group under it. With rights resolved, notes are made and moved only where
/// the forest unit under the pointer allows it.
class TGis_Note_Editor : public TGraphicEditor {
    KIB_CLASS(TGis_Note_Editor, TGraphicEditor)
public:
    void RegisterCursors() override;
    void On_Activate() override;
    void On_DeActivate() override;
    bool IsPossibleToDeactivate() override { return FEditorStatus != gesPrepare || !FLevel; }
    void On_tm_MouseDown(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_MouseUp(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_MouseMove(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_StartDrag(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_DragOver(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_DragDrop(TZarnoMouseEvent& event, bool& handled) override;
    /// A drag that ends without a drop (the button let go where the map does not see it) moves nothing.
    void On_tm_DragEnd(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_Resize(TZarnoMessage&, bool& handled) override { TakeMarkOffForResize(handled); }
    void On_tm_Review(TZarnoMessage&, bool&) override { DrawMarkAfterReview(drawn_); }
    void XORDraw() override;

    void StoreNote(bool afterMove);
    void DeleteNote();
    void StornoCHanges();
    void PrepareQTree() { PrepareLevelQTree(FLevel, FLevelQT); }
    void CHangeSelectCursor();
    /// The project's folders of note photos and recordings, with a separator at the end.
    QString IMGPath() const;
    QString AUDPath() const;

    void SetLevelName(const QString& name) { NameLevel(FLevelName, FLevel, name); }
    TForestModelSelector* FMSelector();
    Tgis_Note* GetNote() const { return As<Tgis_Note>(GetOutput()); }
    Tgis_Note* GetNoteCopy() const { return FNoteCopy; }

    QString FLevelName;
    Ref<TEntity> FLevel;
    Owned<TRectEntityQTree> FLevelQT;
    int FPixelTolerance = 0;
    bool FSkipConfirm = false;
    int FRestrict = 0;
    double FX = 0, FY = 0;
    double FActX = 0, FActY = 0;
    double FOldX = 0, FOldY = 0;
    bool FIsDraged = false;

private:
    enum Cursor { kNew, kOld, kMove, kRestricted, kOldRestricted };

    /// Runs the selector at the point; its unit, or none.
    Tgis_ForestUnit* UnitAt(TDoubleCoord at);
    /// Names the note after the stand group at its place.
    void NameNote(TDoubleCoord at);
    void MoveNoteTo(TDoubleCoord at);
    /// Puts a note being dragged back where it was picked, and drops a new one.
    void GiveBackDraggedNote();
    /// Where the note's picture may lie, in model units.
    TDoubleRect PinPlace(const Tgis_Note& note) const;
    /// Opens the dialog on a copy of the note, and keeps, deletes or drops what it answers.
    void RunDialog();
    void SetNote(Tgis_Note* note) { SetEditedElement(note); }

    Ref<TForestModelSelector> selector_;
    Owned<Tgis_Note> FNoteCopy;
    /// Where the picked note was drawn.
    TDoubleRect oldPlace_;
    bool busy_ = false;
    bool drawn_ = false;
    /// From the start of a drag to its drop.
    bool dragging_ = false;
};

} // namespace kib
