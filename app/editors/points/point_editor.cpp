/*
 * Creates, picks, moves, turns and files the points of one layer. A press takes a picked point out
 * of the layer and its tree, or has the dialog make a new one, and FPoint holds it until the edit
 * ends. StorePoint then files it, notes its deletion, gives it back unchanged, or keeps it for
 * turning, during which mouse moves set the angle and a left click finishes. The newPoint_ flag
 * decides whether a cancelled point returns to the layer or is dropped. The marker is drawn in
 * XOR, so drawn_ must match the screen whenever the point changes.
 */
#include "app/editors/points/point_editor.h"

#include "app/editors/dialogs/point_dialog.h"
#include "draw/device/forwarding_device.h"
#include "draw/interpret/interpret.h"
#include "kernel/class_registry.h"
#include "kernel/reflection/publisher.h"
#include "platform/canvas/canvas.h"

#include <QApplication>

#include <cmath>
#include <numbers>

namespace kib {

namespace {

// The marker of the point under edit, in pixels.
constexpr int kMarkerRadius = 6;
// Measured from the centre, so the stroke reaches 8 pixels beyond the circle of radius 6.
constexpr int kPointerLength = 14;

} // namespace

/// Passes the drawing on to the window, with every pen in not-XOR, whatever pen the interpret asks for.
class TNotXorDevice : public TDevice_Device {
    KIB_CLASS(TNotXorDevice, TDevice_Device)
public:
    void SetPen(const TPen& pen) override
    {
        // The pen is copied with only its mode changed, so colour and width stay as asked. In this
        // mode drawing the same thing twice restores what was underneath.
        TPen notXor = pen;
        notXor.Mode = TPenMode::pmNotXor;
        Inherited::SetPen(notXor);
    }
};

KIB_PUBLISH(TNotXorDevice, "t_PointEditor") {}

namespace {

/// A copy of the point with a copy of its shape.
Owned<TElement> PointAsDrawn(TKavoNElement& point)
{
    auto copy = OwnedAs<TKavoNElement>(CreateElementCopy(&point));
    if (TGeometry* shape = point.GetGeometry()) {
        // The shape gets its own copy, so that moving or turning the live point does not alter the
        // picture needed to take the marker off.
        auto shapeCopy = OwnedAs<TGeometry>(CreateElementCopy(shape));
        copy->SetGeometry(shapeCopy);
    }
    return copy;
}

} // namespace

KIB_PUBLISH(TPointEditor, "t_PointEditor")
{
    p.Property("LevelName", [](Self& editor) { return editor.FLevelName; }, &Self::SetLevelName);
    p.Field("PixelTolerance", &Self::FPixelTolerance);
    p.Property("InterpretName", &Self::GetInterpretName, &Self::SetInterpretName).NotStored();
    p.Field("Level", &Self::FLevel).Public();
    p.Computed("Point", [](Self& editor) { return static_cast<TElement*>(editor.GetPoint()); }).Public();
    p.Computed("IsDraged", &Self::GetIsDraged).Public();
    p.Field("X", &Self::FX).Public();
    p.Field("Y", &Self::FY).Public();
    p.Field("OldX", &Self::FOldX).Public();
    p.Field("OldY", &Self::FOldY).Public();
    p.Field("OldAngle", &Self::FOldAngle).Public();
    p.Field("ActX", &Self::FActX).Public();
    p.Field("ActY", &Self::FActY).Public();
}

void TPointEditor::RegisterCursors()
{
    // Cursors are selected by index, so this order must agree with the editor's cursor constants.
    RegisterCursorNames({"POINTNEW", "POINTOLD", "POINTNEWMOVE", "POINTOLDMOVE"});
}

void TPointEditor::On_Activate()
{
    FLevel = FindLevel(FLevelName);
    // Without its layer the editor stays inactive, and another tool can be chosen.
    if (!FLevel)
        return;
    SetHighActivity(true);
    PrepareToSelect([this] { PrepareQTree(); });
    DefaultMarkColour();
    busy_ = false;
    Inherited::On_Activate();
    SetHighActivity(false);
}

void TPointEditor::On_DeActivate()
{
    // The point is filed before the tree is dropped, because FilePoint adds it to that tree.
    if (FPoint)
        StorePoint(true);
    FLevelQT = {};
    Inherited::On_DeActivate();
}

bool TPointEditor::IsPossibleToDeactivate()
{
    // Asking has an effect: a point under edit is stored without showing the dialog, and the
    // answer is then yes. Without this, a picked point would stay out of its layer.
    if (FPoint) {
        StorePoint(true);
        SetHighActivity(false);
    }
    return true;
}

QStringList TPointEditor::UnsavedWork()
{
    // A held point is not in its layer, so it counts as unsaved until it is filed.
    if (!FPoint)
        return Inherited::UnsavedWork();
    return Inherited::UnsavedWork() << "změny bodu nástroje " + Caption();
}

TRectEntity* TPointEditor::FindPoint()
{
    const auto inLayer = [this](const TElement& point) { return FLevel && FLevel->Contains(&point); };
    return FindInLayerAt(FLevelQT.Get(), {FX, FY}, ModelLength(FPixelTolerance), inLayer);
}

void TPointEditor::CHangeSelectCursor()
{
    // While a press is being handled, the cursor stays as it is.
    if (busy_)
        return;
    SetCursorIndex(FindPoint() ? kOld : kNew);
}

void TPointEditor::On_tm_MouseMove(TZarnoMouseEvent& event, bool&)
{
    const TDoubleCoord at = ModelPoint(event);
    if (FEditorStatus == gesSelect) {
        FX = at.X;
        FY = at.Y;
        CHangeSelectCursor();
    } else if (FEditorStatus == gesSetup) {
        FActX = at.X;
        FActY = at.Y;
        ChangeAngle();
    }
}

void TPointEditor::On_tm_MouseDown(TZarnoMouseEvent& event, bool& handled)
{
    if (FEditorStatus == gesPrepare || FEditorStatus == gesSetup || Has(st_ZeroActivity))
        return;
    handled = true;
    // No move reaches the editor during a drag: a click where a drag ended, with the hand still, is at the
    // drop, not where the last move was.
    const TDoubleCoord at = ModelPoint(event);
    FX = at.X;
    FY = at.Y;
    FOldX = FOldY = FOldAngle = 0;
    if (event.Button != TMouseButton::mbLeft) {
        // The values chosen become those of the next new point.
        if (FDialog) {
            // The sample only carries a shape for the dialog to work on. It never becomes FPoint,
            // and both dialog ends are cleared afterwards.
            const auto sample = New<TPointElement>();
            sample->SetXY(FX, FY);
            FDialog->SetCaption("Vlastnost bodu");
            FDialog->SetInput(sample);
            FDialog->FDontShowForm = false;
            FDialog->DoIt();
            FDialog->SetInput(nullptr);
            FDialog->SetOutput(nullptr);
        }
        return;
    }
    SetHighActivity(true);
    busy_ = true;
    auto* picked = As<TKavoNElement>(FindPoint());
    // Only elements whose shape is a TPointElement can be edited here; a hit of another kind is
    // treated as empty map.
    if (picked && !As<TPointElement>(picked->GetGeometry()))
        picked = nullptr;
    SetInput(picked);
    newPoint_ = !picked;
    if (!picked) {
        if (FDialog) {
            const auto shape = New<TPointElement>();
            shape->SetXY(FX, FY);
            FDialog->SetInput(shape);
            // The dialog runs without its window and its output becomes the new point. With no
            // dialog there is no new point, and the activity is lowered again below.
            FDialog->FDontShowForm = true;
            FDialog->DoIt();
            FDialog->FDontShowForm = false;
            FPoint = Owned<TKavoNElement>(As<TKavoNElement>(FDialog->GetOutput()));
            FDialog->SetInput(nullptr);
        }
    } else {
        // FPoint takes hold of the point before its owners are removed; in the opposite order
        // nothing might keep it alive.
        FPoint = Owned<TKavoNElement>(picked);
        FLevelQT->Remove(picked);
        RemoveElementOwners(picked);
        const TDoubleCoord old = picked->GetGeometry()->GetRefPoint();
        // The old position and angle are what GiveBackPoint restores when the edit is cancelled.
        FOldX = old.X;
        FOldY = old.Y;
        FOldAngle = picked->GetGeometry()->GetAngle();
        // The map is drawn again without it; the redraw brings the marker.
        drawn_ = false;
        PostMsgToOwners(tm_BreakAndReview);
    }
    if (!FPoint) {
        SetHighActivity(false);
    } else if (!picked) {
        XORDraw();
    }
    busy_ = false;
}

void TPointEditor::On_tm_StartDrag(TZarnoMouseEvent&, bool& handled)
{
    handled = true;
    // Set only when a point is held, so that On_tm_DragEnd knows whether there is anything to give
    // back.
    dragging_ = FPoint != nullptr;
    SetCursorIndex(newPoint_ ? kNewMove : kOldMove);
}

void TPointEditor::MovePointTo(TDoubleCoord at)
{
    // The marker is removed at the old position before the point moves; drawing it after the
    // change would leave a stray one behind.
    if (drawn_)
        XORDraw();
    if (auto* shape = FPoint ? As<TPointElement>(FPoint->GetGeometry()) : nullptr) {
        shape->SetXY(at.X, at.Y);
        FPoint->Update();
    }
    XORDraw();
}

void TPointEditor::On_tm_DragOver(TZarnoMouseEvent& event, bool& handled)
{
    handled = true;
    if (busy_ || FIsDraged || !FPoint)
        return;
    // Processing events may deliver another drag-over, which this flag turns away until the
    // current move is done.
    FIsDraged = true;
    QApplication::processEvents();
    MovePointTo(ModelPoint(event));
    FIsDraged = false;
}

/// No mouse-up follows a drag.
void TPointEditor::On_tm_DragDrop(TZarnoMouseEvent& event, bool& handled)
{
    handled = true;
    dragging_ = false;
    SetCursorIndex(newPoint_ ? kNew : kOld);
    FIsDraged = false;
    if (!FPoint)
        return SetHighActivity(false);
    MovePointTo(ModelPoint(event));
    // Holding Shift at the drop files the point without showing the dialog.
    StorePoint(event.Shift.testFlag(ssShift));
    SetHighActivity(false);
}

void TPointEditor::On_tm_DragEnd(TZarnoMouseEvent&, bool& handled)
{
    // After a drop the point has been dealt with, perhaps in a dialog that is still open.
    if (!std::exchange(dragging_, false) || !FPoint)
        return;
    handled = true;
    SetCursorIndex(newPoint_ ? kNew : kOld);
    FIsDraged = false;
    if (drawn_)
        XORDraw();
    // The point is returned to the layer before EndEdit clears FPoint. A new point is not returned
    // and simply goes away.
    GiveBackPoint();
    EndEdit();
    SetHighActivity(false);
}

void TPointEditor::On_tm_MouseUp(TZarnoMouseEvent& event, bool& handled)
{
    if (FEditorStatus == gesPrepare || (Has(st_ZeroActivity) && !Has(st_HighActivity)))
        return;
    handled = true;
    if (event.Button == TMouseButton::mbLeft) {
        // This click ends the turning, and the point is then stored below like any other.
        if (FEditorStatus == gesSetup) {
            FEditorStatus = gesSelect;
        } else if (FDialog && FPoint) {
            FDialog->SetInput(FPoint);
            FDialog->FDontShowForm = true;
            FDialog->DoIt();
            FDialog->FDontShowForm = false;
            auto* dialog = As<TSimplePointDialog>(FDialog.Get());
            // If the dialog asks for an angle, the point is not stored yet: moves now turn it, and
            // the next left click files it.
            if (dialog && dialog->FAngleCHange) {
                FEditorStatus = gesSetup;
                SetHighActivity(false);
                return;
            }
        }
        StorePoint(event.Shift.testFlag(ssShift));
        SetHighActivity(false);
    } else if (event.Button == TMouseButton::mbRight && FEditorStatus == gesSetup && FPoint) {
        // A right click while turning sets the angle back to 0 but does not end the turning.
        XORDraw();
        FPoint->GetGeometry()->SetAngle(0);
        XORDraw();
    }
}

void TPointEditor::ChangeAngle()
{
    if (busy_ || FIsDraged)
        return;
    FIsDraged = true;
    QApplication::processEvents();
    if (FPoint) {
        if (drawn_)
            XORDraw();
        FX = FActX;
        FY = FActY;
        const TDoubleCoord at = FPoint->GetGeometry()->GetRefPoint();
        // An angle of 0 faces up the map, hence the quarter turn taken off. A pointer straight
        // above the point gives pi/2 - pi/2 = 0, and one straight to the right gives 0 - pi/2 =
        // -pi/2.
        FPoint->GetGeometry()->SetAngle(std::atan2(FY - at.Y, FX - at.X) - std::numbers::pi / 2);
        XORDraw();
    }
    FIsDraged = false;
}

int TPointEditor::RunDialog(const QString& caption, bool silent)
{
    // With no dialog, or in a silent run, the answer is mrOk, so the point is kept.
    if (!FDialog)
        return mrOk;
    FDialog->SetCaption(caption);
    FDialog->SetInput(FPoint);
    FDialog->FDontShowForm = silent;
    FDialog->DoIt();
    FDialog->FDontShowForm = false;
    FDialog->SetInput(nullptr);
    return silent ? mrOk : FDialog->FResult;
}

void TPointEditor::FilePoint(Filing filing)
{
    // This reverses the removal made by the press: the point goes back into both the layer and the
    // tree, which must hold the same points.
    AddToLevel(*FLevel, FPoint);
    FLevelQT->Add(FPoint);
    // A point given back as it was keeps the date and author of its last kept change.
    if (filing == Filing::Changed)
        StampElement(*FPoint);
    PostMsgToOwners(tm_ReView, FPoint);
    PostMsg(tm_ModelChanged);
}

void TPointEditor::StorePoint(bool silent)
{
    if (!FPoint || !FLevel) {
        XORDraw();
        return;
    }
    // The dialog may change the point while its marker is on the screen; the marker is taken off
    // only afterwards.
    const int result = RunDialog(newPoint_ ? "Nový" : "Starý", silent);
    if (drawn_)
        XORDraw();
    switch (result) {
    case mrOk:
        FilePoint(Filing::Changed);
        break;
    case prDelete:
        // A picked point already left the layer at the press, so the deletion only has to be noted
        // before EndEdit lets go of it.
        NoteDeletion(*FPoint, FLevel);
        PostMsg(tm_ModelChanged);
        break;
    case prAngle:
        // The edit goes on, so EndEdit is skipped. The marker was taken off above and is put back
        // for ChangeAngle to move.
        FEditorStatus = gesSetup;
        XORDraw();
        return;
    default:
        GiveBackPoint();
    }
    EndEdit();
}

void TPointEditor::GiveBackPoint()
{
    // A new point was never in the layer, so there is nothing to restore.
    if (newPoint_)
        return;
    if (auto* shape = As<TPointElement>(FPoint->GetGeometry()))
        shape->SetXY(FOldX, FOldY);
    FPoint->GetGeometry()->SetAngle(FOldAngle);
    FPoint->Update();
    FilePoint(Filing::GivenBack);
}

void TPointEditor::EndEdit()
{
    if (FDialog)
        FDialog->SetOutput(nullptr);
    SetInput(nullptr);
    FPoint = {};
    // The state is back to selecting before events are processed, so whatever they bring meets an
    // editor without a point.
    FEditorStatus = gesSelect;
    QApplication::processEvents();
}

QString TPointEditor::GetInterpretName() const
{
    return GetInterpret() ? GetInterpret()->ClassName() : QString();
}

void TPointEditor::SetInterpretName(const QString& className)
{
    // The old interpret goes first, so a class name that yields none leaves the editor with the
    // plain marker.
    SetInterpret(nullptr);
    if (Owned<TInterpret> interpret = CreateInterpret(className))
        SetInterpret(interpret.Release());
}

void TPointEditor::XORDraw()
{
    if (!FPoint || !GetDevice())
        return;
    if (TInterpret* interpret = GetInterpret())
        DrawThroughInterpret(*interpret);
    else
        DrawMarker();
}

void TPointEditor::DrawThroughInterpret(TInterpret& interpret)
{
    // The point is taken off as it was drawn, whatever a dialog has changed on it since: another kind has
    // another symbol.
    Owned<TElement> shown = drawn_ && shown_ ? std::move(shown_) : PointAsDrawn(*FPoint);
    drawn_ = !drawn_;
    const auto notXor = New<TNotXorDevice>();
    notXor->SetDevice(GetDevice());
    interpret.Reset(notXor);
    interpret.Process(shown.Get());
    // The interpret gets the real device back, since the wrapper serves just this one drawing.
    interpret.SetDevice(GetDevice());
    if (drawn_)
        shown_ = std::move(shown);
}

/// A circle at the point, and a stroke in the direction that its symbol faces.
void TPointEditor::DrawMarker()
{
    if (!UseXorPen(GetDevice(), FColor, 2))
        return;
    drawn_ = !drawn_;
    const TDoubleCoord at = FPoint->GetGeometry()->GetRefPoint();
    const TPoint centre = GetDevice()->GetProjection()->GetPagePoint(at.X, at.Y);
    const double angle = FPoint->GetGeometry()->GetAngle() + std::numbers::pi / 2;
    TCanvas& canvas = *GetDevice()->GetHandle();
    canvas.Ellipse(centre.x() - kMarkerRadius, centre.y() - kMarkerRadius, centre.x() + kMarkerRadius,
                   centre.y() + kMarkerRadius);
    canvas.MoveTo(centre.x(), centre.y());
    // Page y grows downwards, so the sine is subtracted. With a point angle of 0, angle is pi/2
    // and the stroke ends 14 pixels straight above the centre.
    canvas.LineTo(centre.x() + int(std::lround(kPointerLength * std::cos(angle))),
                  centre.y() - int(std::lround(kPointerLength * std::sin(angle))));
}

} // namespace kib
