/*
 * Lets the user pick a line under the pointer and move it between the detail layer and the loop
 * layer, placing, turning or removing its mark on the way. Mouse moves search the two quad trees
 * and set the cursor and the refusal flags; the left release then acts on what the last move
 * found, so a release relies on a move before it. The line being edited is the editor's input,
 * read with GetLine, and high activity stays set until RunDialog or a refusal ends the edit.
 * Feedback is drawn in XOR, with drawn_ telling whether it is on screen, so it must be erased
 * before anything it depends on changes.
 */
#include "app/editors/loops/loop_mark_editor.h"

#include "draw/geometry/angles.h"
#include "draw/geometry/segments.h"
#include "draw/interpret/interpret.h"
#include "draw/symbol/settings.h"
#include "geo/space/poly_element.h"
#include "kernel/class_registry.h"
#include "kernel/message.h"
#include "kernel/message_codes.h"
#include "kernel/reflection/publisher.h"
#include "kernel/values/list_elements.h"
#include "platform/core/prompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QVBoxLayout>

#include <numbers>

namespace kib {

// Builds a new symbol set at each call, owned by the caller and tied to the given device;
// On_Activate replaces its set this way.
Owned<TKavoNSymbols> LoopSymbols(TDevice* device)
{
    const QString fonts = SymbolLibraryFile("Fonty.txt");
    if (!QFile::exists(fonts))
        return nullptr;
    auto symbols = New<TKavoNSymbols>(fonts);
    symbols->SetDevice(device);
    return symbols;
}

TSluckovaniDialog_Form::TSluckovaniDialog_Form() : cb_Slucka(new QCheckBox("Zobrazit slučku"))
{
    auto* rows = new QVBoxLayout(Client);
    rows->addWidget(cb_Slucka);
    cb_Slucka->setChecked(true);
    // The two buttons answer with their own result codes, which RunDialog turns into the angle and
    // position steps.
    b_Angle = AddButton("Úhel slučky", lrAngle);
    b_Position = AddButton("Pozice sl.", lrPosition);
}

KIB_PUBLISH(TSluckovaniDialog, "t_Sluckovani")
{
    p.Property("Slucka", &Self::GetSlucka, &Self::SetSlucka);
}

void TSluckovaniDialog::CreateForm()
{
    SetForm(new TSluckovaniDialog_Form);
    BindFormEvents();
    QObject::connect(Form()->cb_Slucka, &QCheckBox::clicked, Form(), [this] { cb_SluckaClick(); });
}

bool TSluckovaniDialog::GetSlucka() const
{
    return aForm() && Form()->cb_Slucka->isChecked();
}

// Setting the box from code does not emit clicked, so cb_SluckaClick does not run and the two
// buttons have to be enabled or disabled here as well.
void TSluckovaniDialog::SetSlucka(bool shown)
{
    if (!aForm())
        return;
    Form()->cb_Slucka->setChecked(shown);
    Form()->b_Angle->setEnabled(shown);
    Form()->b_Position->setEnabled(shown);
}

void TSluckovaniDialog::cb_SluckaClick()
{
    const bool shown = Form()->cb_Slucka->isChecked();
    Form()->b_Angle->setEnabled(shown);
    Form()->b_Position->setEnabled(shown);
    // The message carries no size here: TSluckovani::On_tm_Resize answers it by reading the box
    // again and redrawing the feedback with or without the mark.
    PostMsgToOwners(tm_Resize);
    QApplication::processEvents();
}

// Names with something derived from them go through setters: writing CheckAreaClassName directly,
// for instance, would leave checkAreaClass_ pointing at the former class. Entries published as
// fields are plain values read when needed.
KIB_PUBLISH(TSluckovani, "t_Sluckovani")
{
    p.Property("DetLevel", [](Self& editor) { return editor.FDetLevel; }, &Self::SetDetLevel);
    p.Property("SLULevel", [](Self& editor) { return editor.FSLULevel; }, &Self::SetSLULevel);
    p.Field("PixelTolerance", &Self::FPixelTolerance);
    p.Field("Slucka", &Self::FSlucka);
    p.Field("RepairOnly", &Self::FRepairOnly);
    p.Property("DruhyList", &Self::GetDruhyList, &Self::SetDruhyList);
    p.Field("ErrorDruhMessage", &Self::FErrorDruhMessage);
    p.Field("ErrorAreaBorderMessage", &Self::FErrorAreaBorderMessage);
    p.Field("ErrorToolMessage", &Self::FErrorToolMessage);
    p.Property("CheckAreaClassName", [](Self& editor) { return editor.FCheckAreaClassName; },
               &Self::SetCheckAreaClassName);
    p.Property("CheckTool", &Self::GetCheckTool, &Self::SetCheckTool);
    p.Field("DetLines", &Self::FDetLines).Public();
    p.Field("SluLines", &Self::FSluLines).Public();
    p.Computed("DetQT", &Self::GetDetQT).Public();
    p.Computed("SLUQT", &Self::GetSLUQT).Public();
    p.Property("Line", [](Self& editor) -> TElement* { return editor.GetLine(); }, &Self::SetLine).Public();
    p.Field("X", &Self::FX).Public();
    p.Field("Y", &Self::FY).Public();
    p.Property("SluckovaniStatus", &Self::GetSluckovaniStatus, &Self::SetSluckovaniStatus).Public();
    p.Field("DetFound", &Self::FDetFound).Public();
    p.Field("Error_Druh", &Self::FError_Druh).Public();
    p.Field("Error_AreaBorder", &Self::FError_AreaBorder).Public();
    p.Field("Error_Tool", &Self::FError_Tool).Public();
    p.Computed("IsSlucka", &Self::GetIsSlucka).Public();
    p.Field("OldX", &Self::FOldX).Public();
    p.Field("OldY", &Self::FOldY).Public();
    p.Field("OldAngle", &Self::FOldAngle).Public();
    p.Field("OldSymbol", &Self::FOldSymbol).Public();
    p.Computed("Druhy", [](Self& editor) -> TElement* { return editor.GetDruhy(); }).Public();
}

void TSluckovani::Create()
{
    Inherited::Create();
    FColor = kMarkGrey;
}

void TSluckovani::RegisterCursors()
{
    // The order must match the Cursor enum, whose values serve as indexes: kAngle is 4 and stands
    // for the fifth name, SLUANGLE. A new cursor has to be added at the same place in both.
    for (const char* name : {"NOSELECT", "DET_SLU", "SLU_DET", "SLUMOVE", "SLUANGLE", "SLUREPAIR", "SLUVAR"})
        NewCursorname(name);
}

void TSluckovani::SetDetLevel(const QString& name)
{
    NameLevel(FDetLevel, FDetLines, name);
}

void TSluckovani::SetSLULevel(const QString& name)
{
    NameLevel(FSLULevel, FSluLines, name);
}

TIntegerListElement* TSluckovani::GetDruhy()
{
    TIntegerListElement* kinds = NamedPart(FDruhy, "Druhy");
    return kinds;
}

void TSluckovani::SetDruhyList(const QString& kinds)
{
    // The old kinds are dropped first, so the text replaces the list instead of adding to it.
    GetDruhy()->FreeAll();
    GetDruhy()->SetValuesString(kinds);
}

// Gives the kinds as comma-separated numbers, for example 3,7 for a list of two, and an empty text
// for an empty list.
QString TSluckovani::GetDruhyList()
{
    QStringList codes;
    for (int i = 0; i < GetDruhy()->Count(); ++i)
        codes << QString::number(GetDruhy()->GetInteger(i));
    return codes.join(',');
}

void TSluckovani::SetCheckAreaClassName(const QString& name)
{
    FCheckAreaClassName = name;
    // The class is looked up once here because CheckAreaBorder runs during mouse moves. While the
    // pointer is null that check accepts every line.
    checkAreaClass_ = GetZarnoClass(name);
}

void TSluckovani::SetSluckovaniStatus(TSluckovaniStatus status)
{
    FSluckovaniStatus = status;
    switch (status) {
    case ssFind:
        SetCursorIndex(kNoSelect);
        break;
    case ssAngle:
        SetCursorIndex(kAngle);
        break;
    case ssPosition:
        SetCursorIndex(kMove);
        break;
    // The remaining values of the shared enum belong to the half-loop editor, and the cursor is
    // left as it is for them.
    default:
        break;
    }
}

bool TSluckovani::GetIsSlucka() const
{
    const auto* dialog = As<TSluckovaniDialog>(FDialog.Get());
    // Without a loop mark dialog there is no box to ask, so the mark counts as wanted.
    return !dialog || dialog->GetSlucka();
}

void TSluckovani::On_Activate()
{
    Inherited::On_Activate();
    // While the status is gesPrepare the mouse and resize handlers return at once, so none of them
    // works with layers or trees that are only half set up. The levels are set before
    // PrepareQTrees, which does nothing if a layer it needs is null.
    FEditorStatus = gesPrepare;
    SetDetLevel(FDetLevel);
    SetSLULevel(FSLULevel);
    PrepareQTrees();
    SetLine(nullptr);
    drawn_ = false;
    SetSluckovaniStatus(ssFind);
    FSymbols = LoopSymbols(GetDevice());
    FEditorStatus = gesEdit;
}

void TSluckovani::PrepareQTrees()
{
    if (!FSluLines || (!FDetLines && !FRepairOnly))
        return;
    const ProgressScope progress(*this, "Příprava vrstev...", 0);
    // Repair mode never picks from the detail layer, so it needs no detail tree and can do without
    // that layer.
    if (!FRepairOnly) {
        FDetQT = NewQTree("DET QT");
        FDetQT->AddEntriesOf(*FDetLines);
    }
    FSLUQT = NewQTree("SLU QT");
    FSLUQT->AddEntriesOf(*FSluLines);
}

void TSluckovani::On_tm_MouseMove(TZarnoMouseEvent& event, bool&)
{
    if (FEditorStatus == gesPrepare || (Has(st_ZeroActivity) && !Has(st_HighActivity)))
        return;
    // The erase must come before FX and FY change, because in the angle step the dotted line ends
    // at them; drawn from the new position it would not cancel the old one.
    if (FSluckovaniStatus != ssFind && drawn_)
        XORDraw();
    const TDoubleCoord at = ModelPoint(event);
    FX = at.X;
    FY = at.Y;
    switch (FSluckovaniStatus) {
    case ssFind:
        return ChangeCursor();
    case ssAngle:
        return ChangeAngle();
    case ssPosition:
        return ChangePosition();
    default:
        return;
    }
}

// Decides what a click would do. The loop tree is searched first, so where lines of both layers
// lie within tolerance the loop line wins. The finder keeps the hit for the three checks and for
// On_tm_MouseUp.
void TSluckovani::ChangeCursor()
{
    FError_Druh = FError_AreaBorder = FError_Tool = false;
    FDetFound = false;
    // The tolerance is given in pixels and converted to model units, so the catching distance on
    // screen stays the same at any scale.
    const double tolerance = ModelLength(FPixelTolerance);
    SetCursorIndex(kNoSelect);
    if (FindAt(FSLUQT.Get(), {FX, FY}, tolerance)) {
        SetCursorIndex(FRepairOnly ? kRepair : kSluToDet);
        return;
    }
    if (FRepairOnly || !FindAt(FDetQT.Get(), {FX, FY}, tolerance))
        return;
    FDetFound = true;
    // The checks stop at the first refusal, so at most one error flag is set, and a costly tool
    // runs only for lines that passed the other two.
    SetCursorIndex(CheckDruh() && CheckAreaBorder() && CheckForTool() ? kDetToSlu : kRefused);
}

// Accepts a line whose kind is in the list; with an empty list every kavon line is refused. A hit
// of another type passes.
bool TSluckovani::CheckDruh()
{
    auto* line = As<TKavonLineElement>(GetQTFinder()->GetOutput());
    if (!line)
        return true;
    FError_Druh = !GetDruhy()->ValueExists(line->FDruh);
    return !FError_Druh;
}

bool TSluckovani::CheckAreaBorder()
{
    auto* line = As<TKavonLineElement>(GetQTFinder()->GetOutput());
    if (!line || !checkAreaClass_ || !line->GetGeometry())
        return true;
    // Refuses a line whose geometry has an owner of the given class, that is, one that bounds such
    // an area.
    FError_AreaBorder = line->GetGeometry()->FindClassInOwners(*checkAreaClass_) != nullptr;
    return !FError_AreaBorder;
}

bool TSluckovani::CheckForTool()
{
    auto* line = As<TKavonLineElement>(GetQTFinder()->GetOutput());
    if (!line || !FCheckTool || !line->GetGeometry())
        return true;
    // The tool judges the geometry, not the line element, and a false result refuses it. This
    // happens while the pointer moves, not at the click.
    FCheckTool->SetInput(line->GetGeometry());
    FCheckTool->DoIt();
    FError_Tool = !FCheckTool->FResult;
    return !FError_Tool;
}

void TSluckovani::ShowFirstError()
{
    if (FError_Druh)
        ShowMessage(FErrorDruhMessage);
    else if (FError_AreaBorder)
        ShowMessage(FErrorAreaBorderMessage);
    else
        ShowMessage(FErrorToolMessage);
}

void TSluckovani::On_tm_MouseUp(TZarnoMouseEvent& event, bool& handled)
{
    if (event.Button != TMouseButton::mbLeft || FEditorStatus == gesPrepare)
        return;
    handled = true;
    // A release during the angle or position step ends that step and brings the dialog back for
    // the same line.
    if (FSluckovaniStatus != ssFind) {
        // Erased while the status still holds: in ssAngle XORDraw also draws the dotted line, and
        // only a second pass in that status removes it. The call after the change draws the
        // feedback without it.
        if (drawn_)
            XORDraw();
        SetSluckovaniStatus(ssFind);
        XORDraw();
        return RunDialog();
    }
    if (Has(st_ZeroActivity) && !Has(st_HighActivity))
        return;
    auto* found = As<TKavonLineElement>(GetQTFinder()->GetOutput());
    if (!found || !found->GetGeometry())
        return;
    SetHighActivity(true);
    SetLine(found);
    TGeometry& shape = *found->GetGeometry();
    // Outside repair mode, FDetFound being false means the hit came from the loop tree, so the
    // line goes back at once, without a dialog.
    if (!FDetFound && !FRepairOnly) {
        StoreLineToDet();
        SetHighActivity(false);
        return;
    }
    if (FRepairOnly) {
        // The state is saved before the click changes anything; ChangedSinceClick compares with it
        // and RestoreMark returns to it.
        const TDoubleCoord ref = shape.GetRefPoint();
        FOldX = ref.X;
        FOldY = ref.Y;
        FOldAngle = shape.GetAngle();
        FOldSymbol = found->FExtraZnacka;
        // The existing mark is part of the painted map. The symbol is set to 0 while the line is
        // repainted, otherwise the old mark would remain under the moving one.
        if (found->FExtraZnacka > 0) {
            found->FExtraZnacka = 0;
            RedrawLine(found);
            QApplication::processEvents();
            DispatchMessages();
        }
        found->FExtraZnacka = quint16(FSlucka);
    } else {
        // The flags date from the last mouse move and are not worked out again here.
        if (FError_Druh || FError_AreaBorder || FError_Tool) {
            ShowFirstError();
            SetLine(nullptr);
            SetHighActivity(false);
            return;
        }
        // The mark is placed before the first XORDraw, so the feedback already shows it at the
        // foot nearest the pointer.
        SetPointOnLine();
        found->FExtraZnacka = quint16(GetIsSlucka() ? FSlucka : 0);
    }
    XORDraw();
    RunDialog();
}

void TSluckovani::RunDialog()
{
    TKavonLineElement* line = GetLine();
    if (!FDialog || !line) {
        SetHighActivity(false);
        return;
    }
    FDialog->SetInput(line);
    if (auto* dialog = As<TSluckovaniDialog>(FDialog.Get()); dialog && FRepairOnly)
        dialog->SetSlucka(line->FExtraZnacka > 0);
    PlaceAtMouse(*FDialog);
    FDialog->DoIt();
    const int result = FDialog->FResult;
    FDialog->SetInput(nullptr);
    if (drawn_)
        XORDraw();
    // The input is read again, since it may have been cleared while the dialog ran; without a line
    // there is nothing left to store or restore.
    line = GetLine();
    if (!line) {
        SetHighActivity(false);
        return;
    }
    switch (result) {
    case mrOk:
        if (FRepairOnly)
            FinishRepair(true);
        else
            StoreLineToSlu();
        break;
    case lrAngle:
        SetSluckovaniStatus(ssAngle);
        XORDraw();
        // Returning here keeps high activity set, so mouse moves still reach ChangeAngle or
        // ChangePosition until the next left release reopens the dialog.
        return;
    case lrPosition:
        SetSluckovaniStatus(ssPosition);
        XORDraw();
        return;
    default:
        if (FRepairOnly) {
            FinishRepair(false);
        } else {
            line->FExtraZnacka = 0;
            SetLine(nullptr);
        }
        break;
    }
    SetHighActivity(false);
}

// The click itself writes FSlucka into the line, so a line that had symbol 0 and now has 5 counts
// as changed even if its mark was neither moved nor turned.
bool TSluckovani::ChangedSinceClick() const
{
    const TKavonLineElement* line = GetLine();
    const TGeometry* shape = line ? line->GetGeometry() : nullptr;
    return shape && (shape->GetRefPoint() != TDoubleCoord{FOldX, FOldY} || shape->GetAngle() != FOldAngle ||
                     line->FExtraZnacka != FOldSymbol);
}

void TSluckovani::RestoreMark()
{
    TKavonLineElement* line = GetLine();
    if (!line || !line->GetGeometry())
        return;
    line->GetGeometry()->PlaceRefPoint({FOldX, FOldY});
    line->GetGeometry()->SetAngle(FOldAngle);
    line->FExtraZnacka = quint16(FOldSymbol);
}

void TSluckovani::FinishRepair(bool confirmed)
{
    TKavonLineElement* line = GetLine();
    // Compared before RestoreMark, after which the line would match the saved state again.
    const bool changed = ChangedSinceClick();
    if (changed)
        PostMsg(tm_ModelChanged);
    if (!confirmed)
        RestoreMark();
    RedrawLine(line);
    QApplication::processEvents();
    SetLine(nullptr);
}

void TSluckovani::ChangeAngle()
{
    TKavonLineElement* line = GetLine();
    TGeometry* shape = line ? line->GetGeometry() : nullptr;
    if (!shape)
        return;
    // The mark stays at its reference point and turns towards the pointer. The old feedback was
    // already erased in On_tm_MouseMove, so the XORDraw that follows draws it anew.
    shape->SetAngle(XYToPolar(shape->GetRefPoint(), {FX, FY}).Angle);
    XORDraw();
}

void TSluckovani::ChangePosition()
{
    SetPointOnLine();
    XORDraw();
}

// Puts the mark at the nearest perpendicular foot that lies within a segment. For the line (0,0),
// (10,0), (10,10) and the pointer (8,3), the feet are (8,0) at distance 3 and (10,3) at distance
// 2, so the mark goes to (10,3). At (12,-2) neither foot is on its segment, and the mark keeps its
// former place and angle.
void TSluckovani::SetPointOnLine()
{
    TKavonLineElement* line = GetLine();
    auto* shape = line ? As<TPolyLineElement>(line->GetGeometry()) : nullptr;
    if (!shape)
        return;
    const Path points = shape->Coords();
    const TDoubleCoord pointer{FX, FY};
    double best = 1e30;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const PointToSegment relation = DejVztahyBod_Usecka(pointer, points[i], points[i + 1]);
        if (!relation.OnSegment || relation.Dist >= best)
            continue;
        best = relation.Dist;
        shape->PlaceRefPoint(relation.Foot);
        shape->SetAngle(XYToPolar(pointer, relation.Foot).Angle);
    }
}

void TSluckovani::PaintMark(TDoubleCoord at, double angle, int symbol)
{
    if (symbol > 0 && FSymbols)
        FSymbols->PaintSymbol(at.X, at.Y, angle, FColor, symbol);
}

// Each call flips the feedback: the first draws it, a second with the same status, geometry,
// symbol and pointer erases it. When there is no line with two vertices, or no XOR pen, drawn_
// keeps its value.
void TSluckovani::XORDraw()
{
    TKavonLineElement* line = GetLine();
    auto* shape = line ? As<TPolyLineElement>(line->GetGeometry()) : nullptr;
    if (!shape || shape->VertexCount() < 2)
        return;
    TDevice* device = GetDevice();
    const TDoubleCoord ref = shape->GetRefPoint();
    if (FSluckovaniStatus == ssAngle && UseXorPen(device, FColor, 1, TPenStyle::psDot)) {
        device->MoveTo(ref.X, ref.Y);
        device->LineTo(FX, FY);
    }
    if (!UseXorPen(device, FColor))
        return;
    drawn_ = !drawn_;
    device->Polyline(shape);
    // The symbol is painted a quarter turn ahead of the stored angle, so a stored 0 is drawn at
    // pi/2.
    PaintMark(ref, shape->GetAngle() + std::numbers::pi / 2, line->FExtraZnacka);
}

void TSluckovani::On_tm_Resize(TZarnoMessage&, bool& handled)
{
    if (FEditorStatus == gesPrepare)
        return;
    handled = true;
    TKavonLineElement* line = GetLine();
    if (!line || !FDialog)
        return;
    // Erased with the old symbol number still in place; if 5 were changed to 0 first, the second
    // pass would skip the symbol and leave it on screen.
    if (drawn_)
        XORDraw();
    line->FExtraZnacka = quint16(GetIsSlucka() ? FSlucka : 0);
    XORDraw();
}

/// The map was drawn again, without the feedback.
void TSluckovani::On_tm_Review(TZarnoMessage& message, bool& handled)
{
    Inherited::On_tm_Review(message, handled);
    drawn_ = false;
    // The feedback is put back only while an edit is under way.
    if (GetLine() && Has(st_HighActivity))
        XORDraw();
}

void TSluckovani::RedrawLine(TElement* line)
{
    if (auto* shape = As<TRectEntity>(line))
        RedrawRegion(shape->GetDoubleRect());
}

void TSluckovani::StoreLineToSlu()
{
    TKavonLineElement* line = GetLine();
    if (!line || !FSluLines)
        return;
    // The line leaves its old tree and owners before it joins the loop layer, and the loop tree
    // gets it too, so trees and layers stay in step and the next mouse move finds it as a loop
    // line.
    if (FDetQT)
        FDetQT->Remove(line);
    RemoveElementOwners(line);
    AddToLevel(*FSluLines, line);
    FSLUQT->SetNextRectEntity(line);
    line->FLineAttributes = NedrziSe;
    RedrawLine(line);
    QApplication::processEvents();
    // The input is cleared only after the redraw, so the finished line is no longer treated as
    // being edited.
    SetLine(nullptr);
    PostMsg(tm_ModelChanged);
}

void TSluckovani::StoreLineToDet()
{
    TKavonLineElement* line = GetLine();
    if (!line || !FDetLines)
        return;
    // A line in the detail layer carries no loop mark, so the symbol is cleared before the line is
    // repainted there.
    line->FExtraZnacka = 0;
    FSLUQT->Remove(line);
    RemoveElementOwners(line);
    AddToLevel(*FDetLines, line);
    if (FDetQT)
        FDetQT->SetNextRectEntity(line);
    RedrawLine(line);
    QApplication::processEvents();
    SetLine(nullptr);
    PostMsg(tm_ModelChanged);
}

} // namespace kib
