#pragma once

#include "app/editors/base/graphic_editor.h"
#include "geo/kavon/elements.h"

namespace kib {

/// Places, moves, turns and deletes the points of one point layer. A click on empty map places a point, a
/// click on a point takes it; the point follows a drag, and the release files it after the point dialog,
/// at once when Shift is held. The dialog can ask for the point to be turned: its symbol then faces the
/// pointer until the next click. With an interpret (InterpretName) the point under edit shows as the map
/// draws its class, in not-XOR so that a second drawing takes it off again; without one it shows as a
/// circle with a stroke in the direction that its symbol faces.
class TPointEditor : public TGraphicEditor {
    KIB_CLASS(TPointEditor, TGraphicEditor)
public:
    void RegisterCursors() override;
    void On_Activate() override;
    void On_DeActivate() override;
    /// A point being turned is out of its layer: it is filed as it stands, so that a save keeps it.
    bool IsPossibleToDeactivate() override;
    /// A point taken, moved or turned, or in its dialog, and not yet filed.
    QStringList UnsavedWork() override;
    void On_tm_MouseDown(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_MouseUp(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_MouseMove(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_StartDrag(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_DragOver(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_DragDrop(TZarnoMouseEvent& event, bool& handled) override;
    /// A drag that ends without a drop (the button let go where the map does not see it) gives the point back.
    void On_tm_DragEnd(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_Resize(TZarnoMessage&, bool& handled) override { TakeMarkOffForResize(handled); }
    void On_tm_Review(TZarnoMessage&, bool&) override { DrawMarkAfterReview(drawn_); }
    void XORDraw() override;

    /// Turns the point towards the pointer.
    void ChangeAngle();
    void CHangeSelectCursor();
    void PrepareQTree() { PrepareLevelQTree(FLevel, FLevelQT); }
    /// Files, deletes or puts back the point, as the dialog answers.
    void StorePoint(bool silent);

    void SetLevelName(const QString& name) { NameLevel(FLevelName, FLevel, name); }
    /// Empty without an interpret.
    QString GetInterpretName() const;
    /// Drops the interpret, and makes one of the class of that name when it is a registered interpret.
    void SetInterpretName(const QString& className);
    TKavoNElement* GetPoint() const { return FPoint; }
    bool GetIsDraged() const { return FIsDraged; }

    QString FLevelName;
    Ref<TEntity> FLevel;
    Owned<TRectEntityQTree> FLevelQT;
    int FPixelTolerance = 0;
    double FX = 0, FY = 0;
    double FOldX = 0, FOldY = 0, FOldAngle = 0;
    double FActX = 0, FActY = 0;

private:
    enum Cursor { kNew, kOld, kNewMove, kOldMove };
    enum class Filing { Changed, GivenBack };

    void MovePointTo(TDoubleCoord at);
    void DrawMarker();
    void DrawThroughInterpret(TInterpret& interpret);
    void FilePoint(Filing filing);
    /// The point of the layer at (`FX`, `FY`), or null.
    TRectEntity* FindPoint();
    /// A picked point goes back to its layer as it was picked; a new one is dropped.
    void GiveBackPoint();
    void EndEdit();
    /// Runs the dialog on the point; answers its result, or mrOk without a dialog.
    int RunDialog(const QString& caption, bool silent);

    Owned<TKavoNElement> FPoint;
    /// A copy of the point as the interpret drew it last.
    Owned<TElement> shown_;
    bool FIsDraged = false;
    bool busy_ = false;
    bool newPoint_ = false;
    bool drawn_ = false;
    /// From the start of a drag to its drop.
    bool dragging_ = false;
};

} // namespace kib
