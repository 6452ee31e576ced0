/*
 * Places pairs of half loops on the lines of one layer and deletes pairs from another. A click on
 * a snapped line fixes the first half, which slides along the line until the pointer leaves it;
 * the second half then follows until a click on a snapped place stores both through StoreSlu. A
 * click on an existing half looks up its partner and asks before deleting. FSluckovaniStatus says
 * which of these is going on and also what XORDraw draws, so the old picture must be erased before
 * the status, the pointer or the points change.
 */
#include "app/editors/loops/half_loop_editor.h"

#include "draw/geometry/angles.h"
#include "draw/geometry/segments.h"
#include "draw/interpret/interpret.h"
#include "geo/space/geometry.h"
#include "kernel/message_codes.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/prompt.h"

#include <QApplication>

#include <numbers>

namespace kib {

namespace {

constexpr TColor kWhite = 0xFFFFFF;
constexpr int kBlack = 13;
constexpr double kHalfPi = std::numbers::pi / 2;

double Direction(TDoubleCoord from, TDoubleCoord to)
{
    return XYToPolar(from, to).Angle;
}

} // namespace

KIB_PUBLISH(TPulslucky, "t_Sluckovani")
{
    p.Property("DetLevel", [](Self& editor) { return editor.FDetLevel; }, &Self::SetDetLevel);
    p.Property("SLULevel", [](Self& editor) { return editor.FSLULevel; }, &Self::SetSLULevel);
    p.Field("PixelTolerance", &Self::FPixelTolerance);
    p.Field("Slucka", &Self::FSlucka);
    p.Field("Group", &Self::FGroup);
    p.Field("GroupColor", &Self::FGroupColor);
    p.Field("MinDistance", &Self::FMinDistance);
    p.Field("DetLines", &Self::FDetLines).Public();
    p.Field("SluPoints", &Self::FSluPoints).Public();
    p.Computed("DetQT", &Self::GetDetQT).Public();
    p.Computed("SLUQT", &Self::GetSLUQT).Public();
    p.Computed("SnapTool", &Self::GetSnapTool).Public();
    p.Field("X", &Self::FX).Public();
    p.Field("Y", &Self::FY).Public();
    p.Computed("SluckovaniStatus", &Self::GetSluckovaniStatus).Public();
    p.Field("SluFound", &Self::FSluFound).Public();
    p.Field("Snapped", &Self::FSnapped).Public();
    p.Field("S1", &Self::FS1).Public();
    p.Field("S2", &Self::FS2).Public();
}

void TPulslucky::Create()
{
    Inherited::Create();
    FColor = kMarkGrey;
    FSnapTool = New<TPointLineSnapTool>();
    // Snaps to any place along a line, not to its vertices.
    FSnapTool->FSnapToLine = true;
    FSnapTool->FSnapToLinePoint = false;
    FSnapTool->FSnapToLineBody = true;
    FSnapTool->FSnapDistance = 10;
}

void TPulslucky::RegisterCursors()
{
    for (const char* name : {"NOSELECT", "PULSLU1", "PULSLU2", "PULSLUNEW", "PULSLUOLD"})
        NewCursorname(name);
}

void TPulslucky::SetDetLevel(const QString& name)
{
    NameLevel(FDetLevel, FDetLines, name);
}

void TPulslucky::SetSLULevel(const QString& name)
{
    NameLevel(FSLULevel, FSluPoints, name);
}

void TPulslucky::On_Activate()
{
    Inherited::On_Activate();
    // The mouse handlers ignore events in this state, so they cannot use the trees while these are
    // being rebuilt.
    FEditorStatus = gesPrepare;
    // The layers are set from their names again before the trees, which are filled from them.
    SetDetLevel(FDetLevel);
    SetSLULevel(FSLULevel);
    PrepareQTrees();
    drawn_ = false;
    SetStatus(ssFind, kNoSelect);
    // A missing or nearly zero minimum becomes 2.
    if (FMinDistance < 0.001)
        FMinDistance = 2;
    FSymbols = LoopSymbols(GetDevice());
    FEditorStatus = gesEdit;
}

void TPulslucky::PrepareQTrees()
{
    if (!FSluPoints)
        return;
    const ProgressScope progress(*this, "Příprava vrstev...", 0);
    FDetQT = NewQTree("DET QT");
    if (FDetLines)
        FDetQT->AddEntriesOf(*FDetLines);
    // The tool has to be given each new tree, or it would go on searching the one replaced.
    FSnapTool->FFrameQT = FDetQT.Get();
    FSLUQT = NewQTree("SLU QT");
    FSLUQT->AddEntriesOf(*FSluPoints);
}

void TPulslucky::SetStatus(TSluckovaniStatus status, int cursor)
{
    FSluckovaniStatus = status;
    SetCursorIndex(cursor);
}

bool TPulslucky::Snap()
{
    FSnapTool->FX = FX;
    FSnapTool->FY = FY;
    FSnapTool->DoIt();
    return FSnapTool->FSnapped;
}

// Draws a second time what is on the screen, so it works only while status, pointer and points are
// still those of the first drawing.
void TPulslucky::Erase()
{
    if (drawn_)
        XORDraw();
}

void TPulslucky::On_tm_MouseMove(TZarnoMouseEvent& event, bool&)
{
    if (FEditorStatus == gesPrepare || (Has(st_ZeroActivity) && !Has(st_HighActivity)))
        return;
    // Comes before FX and FY change, because the picture of the first half runs to the pointer.
    if (FSluckovaniStatus != ssFind)
        Erase();
    const TDoubleCoord at = ModelPoint(event);
    FX = at.X;
    FY = at.Y;
    if (FSluckovaniStatus == ssFind)
        ChangeCursor();
    else if (FSluckovaniStatus == ssFirst || FSluckovaniStatus == ssSecond)
        ChangePosition();
}

void TPulslucky::ChangeCursor()
{
    FSluFound = false;
    FSnapped = false;
    SetCursorIndex(kNoSelect);
    // An existing half wins over a line beneath it: the return leaves FSnapped false, so a click
    // there deletes and does not start a new pair.
    if (auto* point = As<TKavonPointElement>(FindAt(FSLUQT.Get(), Pointer(), ModelLength(FPixelTolerance)))) {
        FSluFound = true;
        SetCursorIndex(point->FPresnost == kFirstCode ? kFirst : point->FPresnost == kSecondCode ? kSecond : kOld);
        return;
    }
    if (Snap()) {
        FSnapped = true;
        SetCursorIndex(kNew);
    }
}

// Expects the old picture to be erased already, and draws the new one at the end.
void TPulslucky::ChangePosition()
{
    FSnapped = Snap();
    if (FSnapped) {
        if (FSluckovaniStatus == ssFirst) {
            FP1 = SnappedPoint();
        } else {
            FP2 = SnappedPoint();
            SetCursorIndex(kSecond);
        }
    } else if (FSluckovaniStatus == ssFirst) {
        // The pointer has left the line: FP1 stays at its last snapped place, and the second half
        // begins to follow.
        SetStatus(ssSecond, kSecond);
        FP2 = Pointer();
    } else {
        FP2 = Pointer();
        SetCursorIndex(kNoSelect);
    }
    XORDraw();
}

void TPulslucky::On_tm_MouseUp(TZarnoMouseEvent& event, bool& handled)
{
    if (FEditorStatus == gesPrepare || (Has(st_ZeroActivity) && !Has(st_HighActivity)))
        return;
    handled = true;
    // Any other button calls off the pair that is being placed.
    if (event.Button != TMouseButton::mbLeft) {
        if (FSluckovaniStatus != ssFind) {
            Erase();
            SetStatus(ssFind, kNoSelect);
        }
        SetHighActivity(false);
        return;
    }
    switch (FSluckovaniStatus) {
    case ssFind:
        if (FSnapped) {
            SetHighActivity(true);
            SetStatus(ssFirst, kFirst);
            FP1 = SnappedPoint();
            XORDraw();
            // Returning keeps the high activity on while the pair is placed; the cases that break
            // switch it off below.
            return;
        }
        if (FSluFound) {
            // Relies on the finder still holding the point that ChangeCursor hit at the last move.
            FS1 = As<TKavonPointElement>(GetQTFinder()->GetOutput());
            FindSecondPoint();
            SetStatus(ssOld, kNoSelect);
            DeleteSlu();
        }
        break;
    case ssFirst:
        Erase();
        SetStatus(ssSecond, kSecond);
        FP2 = Pointer();
        XORDraw();
        return;
    case ssSecond:
        // A click away from a line does not end the pair; the editor goes on waiting for a snapped
        // place.
        if (!FSnapped)
            return;
        Erase();
        // Back to searching before the store, which lets events run; moves in this state leave FP1
        // and FP2 alone.
        SetStatus(ssFind, kNoSelect);
        StoreSlu();
        break;
    default:
        break;
    }
    SetHighActivity(false);
}

void TPulslucky::PaintHalf(TDoubleCoord at, double angle, TColor color)
{
    if (FSymbols && FSlucka > 0)
        FSymbols->PaintSymbol(at.X, at.Y, angle, color, FSlucka);
}

void TPulslucky::XORDraw()
{
    TDevice* device = GetDevice();
    // Draws the connecting line dotted, then sets the plain pen for the symbols. A false answer
    // ends XORDraw with drawn_ unchanged.
    const auto line = [&](TDoubleCoord from, TDoubleCoord to) {
        if (!UseXorPen(device, FColor, 1, TPenStyle::psDot))
            return false;
        device->MoveTo(from.X, from.Y);
        device->LineTo(to.X, to.Y);
        return UseXorPen(device, FColor);
    };
    switch (FSluckovaniStatus) {
    case ssFirst:
        if (!line(FP1, Pointer()))
            return;
        // Measured from the pointer back to FP1, this gives the same angle as in the next case:
        // with the pointer at 30° from FP1 the way back is 210°, less 90° is 120°, and 30° plus
        // 90° is 120° too. The half does not turn when the second one appears.
        PaintHalf(FP1, Direction(Pointer(), FP1) - kHalfPi, FColor);
        break;
    case ssSecond:
        if (!line(FP1, FP2))
            return;
        PaintHalf(FP1, Direction(FP1, FP2) + kHalfPi, FColor);
        PaintHalf(FP2, Direction(FP1, FP2) - kHalfPi, FColor);
        break;
    case ssOld: {
        // Either point may be null here; a lone half is drawn without a line.
        const TGeometry* first = FS1 ? FS1->GetGeometry() : nullptr;
        const TGeometry* second = FS2 ? FS2->GetGeometry() : nullptr;
        if (!UseXorPen(device, FColor, 1, TPenStyle::psDot))
            return;
        if (first && second) {
            device->MoveTo(first->GetRefPoint().X, first->GetRefPoint().Y);
            device->LineTo(second->GetRefPoint().X, second->GetRefPoint().Y);
        }
        UseXorPen(device, FColor);
        for (const TGeometry* point : {first, second})
            if (point)
                PaintHalf(point->GetRefPoint(), point->GetAngle(), FColor);
        break;
    }
    default:
        return;
    }
    drawn_ = !drawn_;
}

void TPulslucky::On_tm_Review(TZarnoMessage& message, bool& handled)
{
    Inherited::On_tm_Review(message, handled);
    // The repaint has wiped the picture, so the flag is cleared first and XORDraw draws it afresh.
    drawn_ = false;
    if (FSluckovaniStatus != ssFind)
        XORDraw();
}

// Needs the layer and its tree. The new point goes into both, so that the pointer finds it without
// the trees being rebuilt.
void TPulslucky::AddPoint(TDoubleCoord at, double angle, int code)
{
    const Owned<TPointElement> shape = New<TPointElement>();
    shape->SetXY(at.X, at.Y);
    shape->SetAngle(angle);
    auto* point = FSluPoints->Add<TKavonPointElement>();
    point->SetGeometry(shape);
    // The casts keep the low 16 bits: a group colour of 65537 would be stored as 1.
    point->FBarva = quint16(FGroupColor);
    point->FZnacka = quint16(FSlucka);
    point->FDruh = quint16(FGroup);
    point->FPresnost = quint8(code);
    if (auto* layer = As<TRectEntity>(FSluPoints.Get()))
        layer->UpdateRect(point);
    FSLUQT->Add(point);
    PostMsgToOwners(tm_ReView, point);
}

void TPulslucky::StoreSlu()
{
    if (!FSluPoints)
        return;
    const double distance = Distance(FP1, FP2);
    const double angle = Direction(FP1, FP2);
    // A distance equal to the minimum passes: with 2, a pair 1.9 apart is refused and one 2 apart
    // is stored.
    if (FMinDistance > distance) {
        ShowMessage("Příliš malá vzdálenost mezi body, operace stornována cenzurou");
        return;
    }
    // The replacement stays in the field and so holds for later pairs too.
    if (FGroupColor == 0)
        FGroupColor = kBlack;
    // The halves face opposite ways, at 120° and -60° for a direction of 30°. They are added one
    // right after the other, first code first, because FindSecondPoint looks for the partner in
    // the neighbouring place.
    AddPoint(FP1, angle + kHalfPi, kFirstCode);
    AddPoint(FP2, angle - kHalfPi, kSecondCode);
    QApplication::processEvents();
    PostMsg(tm_ModelChanged);
}

// Looks one place on from a first half and one back from a second: for a first half at index 6 the
// partner is 7, and the other way round. A half with another code, or at the edge of the layer,
// has no partner.
void TPulslucky::FindSecondPoint()
{
    FS2 = nullptr;
    if (!FS1 || !FSluPoints)
        return;
    const int index = FSluPoints->IndexOf(FS1);
    int partner = -1;
    int expected = 0;
    if (FS1->FPresnost == kFirstCode) {
        partner = index + 1;
        expected = kSecondCode;
    } else if (FS1->FPresnost == kSecondCode) {
        partner = index - 1;
        expected = kFirstCode;
    }
    if (index < 0 || partner < 0 || partner > FSluPoints->GetLastIndex())
        return;
    auto* other = As<TKavonPointElement>(FSluPoints->Get(partner));
    // The neighbour counts only with the opposite code; otherwise FS2 stays null and the half is
    // deleted alone.
    if (other && other->FPresnost == expected)
        FS2 = other;
}

void TPulslucky::DeleteSlu()
{
    // The caller has set ssOld, so this shows the pair while the question is open.
    XORDraw();
    const QString found = FS2 ? "Byly nalezeny oba body" : "Byl nalezen pouze jeden bod ";
    const bool confirmed = Confirm(found + " - Opravdu je chcete zrušit?");
    // Has to come before FS1 and FS2 are cleared, since the picture is drawn from them.
    Erase();
    if (confirmed) {
        // In exclusive-or, white would invert the map and not cover the symbol.
        if (TDevice* device = GetDevice(); device && device->GetPen())
            device->GetPen()->Mode = TPenMode::pmCopy;
        for (const Ref<TKavonPointElement>& point : {FS1, FS2}) {
            if (!point || !point->GetGeometry())
                continue;
            // The map shows the pair until its next redraw; white covers it meanwhile.
            PaintHalf(point->GetGeometry()->GetRefPoint(), point->GetGeometry()->GetAngle(), kWhite);
            // Freed after painting, which still reads the point's geometry.
            kib::Free(point.Get());
        }
        PostMsg(tm_ModelChanged);
    }
    FS1 = nullptr;
    FS2 = nullptr;
    SetStatus(ssFind, kNoSelect);
}

} // namespace kib
