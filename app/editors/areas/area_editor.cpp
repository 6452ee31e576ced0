/*
 * Takes a left click through choosing an area, hatching it, running its dialog and letting it go.
 * On_tm_MouseUp stores the point and hands over to OnClick of the derived class, which can build
 * areas with MakeArea and open the dialog with RunDialog. The hatching is drawn with an XOR pen,
 * so drawing it again erases it, and hatched_ must name exactly what is on the screen.
 */
#include "app/editors/areas/area_editor.h"

#include "app/geomtools/areas/areas_from_lines.h"
#include "kernel/reflection/publisher.h"
#include "kernel/world.h"

#include <QScopeGuard>

namespace kib {

namespace {

constexpr TColor kHatchGrey = 0xAAAAAA;

} // namespace

KIB_PUBLISH(TClickedAreaEditor, "t_AreaEditors")
{
    p.Computed("X", [](Self& editor) { return editor.FClick.X; }).Public();
    p.Computed("Y", [](Self& editor) { return editor.FClick.Y; }).Public();
    p.Computed("Area", &Self::FArea).Public();
    p.Computed("GArea", &Self::FGArea).Public();
}

void TClickedAreaEditor::On_Activate()
{
    // On_tm_MouseUp ignores clicks in this state, so none is handled before Prepare has ended.
    FEditorStatus = gesPrepare;
    // However the preparation ends, the user must be able to leave.
    const auto ready = qScopeGuard([this] { FEditorStatus = gesSelect; });
    Inherited::On_Activate();
    Prepare();
}

void TClickedAreaEditor::On_DeActivate()
{
    EndClick();
    Inherited::On_DeActivate();
}

void TClickedAreaEditor::On_tm_MouseUp(TZarnoMouseEvent& event, bool&)
{
    if (Has(st_ZeroActivity) || FEditorStatus == gesPrepare || event.Button != TMouseButton::mbLeft)
        return;
    SetHighActivity(true);
    FClick = ModelPoint(event);
    try {
        OnClick(event.Shift);
    } catch (const Error& error) {
        // The click is ended before the report, so no hatching or half-built area outlives the
        // error, and control still reaches the end of high activity.
        EndClick();
        ReportException(error);
    }
    SetHighActivity(false);
}

void TClickedAreaEditor::SetArea(TAreaElement* area)
{
    if (area != FArea)
        ExchangeFieldElement(FArea, area);
}

void TClickedAreaEditor::SetGArea(TGeometryElement* element)
{
    if (element != FGArea)
        ExchangeFieldElement(FGArea, element);
}

void TClickedAreaEditor::EndClick()
{
    // Must come first: erasing draws the same areas once more, and some of them belong to FAreas,
    // which is released below.
    HideArea();
    SetInput(nullptr);
    SetOutput(nullptr);
    FAreas = {};
    SetArea(nullptr);
    SetGArea(nullptr);
    FLines = {};
}

// Feedback.

void TClickedAreaEditor::XORDraw()
{
    if (hatched_.empty())
        ShowArea();
    else
        HideArea();
}

void TClickedAreaEditor::ShowArea()
{
    // Hatching that is already shown is left alone, as a second drawing would wipe it out.
    if (!hatched_.empty() || !FArea)
        return;
    hatched_ = {FArea};
    // If the chosen area is itself the whole, Hatch draws its parts anyway. Listing them too would
    // draw them twice and so erase them.
    if (auto* whole = GeometryOf<TMultiAreaElement>(FGArea); whole && whole != FArea) {
        for (TAreaElement* part : whole->Parts()) {
            if (part != FArea)
                hatched_.emplace_back(part);
        }
    }
    Hatch();
}

void TClickedAreaEditor::HideArea()
{
    Hatch();
    hatched_.clear();
}

void TClickedAreaEditor::Hatch()
{
    if (hatched_.empty())
        return;
    // XOR with black, which is zero, would leave the pixels as they are.
    if (FColor == clBlack)
        FColor = kHatchGrey;
    if (!UseXorPen(GetDevice(), FColor, 3))
        return;
    GetDevice()->SetBrush({FColor, TBrushStyle::bsBDiagonal});
    for (TAreaElement* area : hatched_) {
        for (TAreaElement* part : area ? area->Parts() : std::vector<TAreaElement*>())
            GetDevice()->PolyPolygon(part);
        // Switched after the first entry even if that area is gone, so each later one is erased
        // with the brush that drew it.
        GetDevice()->SetBrush({FColor, TBrushStyle::bsDiagCross});
    }
    PostMsgToOwners(tm_RePaint);
}

void TClickedAreaEditor::On_tm_Review(TZarnoMessage&, bool&)
{
    Hatch();
}

int TClickedAreaEditor::RunDialog(TElement* input, TElement* output)
{
    ShowArea();
    FDialog->SetInput(input);
    FDialog->SetOutput(output);
    PlaceAtMouse(*FDialog);
    FDialog->DoIt();
    HideArea();
    return FDialog->FResult;
}

void TClickedAreaEditor::ReportChange(const TDoubleRect& place)
{
    RedrawRegion(place);
    PostMsg(tm_ModelChanged);
}

// Building.

void TClickedAreaEditor::MakeArea()
{
    // FArea stays empty here, which the derived class takes as nothing chosen.
    if (FLines->NoElements())
        return PostProtocolLine(GetName() + ": No lines for Area Found! ");
    FLines->ForEach<TRectEntity>([](TRectEntity& line) { line.ResetAndUpdate(); });
    FLines->Update();

    const auto builder = New<TCreateAreasFromLinesTool>();
    builder->SetInput(FLines);
    builder->DoIt();
    // FAreas owns what was built, and FArea only points into it.
    FAreas = Owned<TEntity>(As<TEntity>(builder->GetOutput()));
    SetArea(FirstAreaAt(FAreas, FClick));
    SetOutput(FArea);
}

void TClickedAreaEditor::DetachAreaLines()
{
    for (TPolyLineElement* line : BorderLines(*FArea)) {
        // Walks a copy of the owners, because RemoveElement changes the line's own list.
        for (TEntity* owner : std::vector<TEntity*>(line->Owners().rbegin(), line->Owners().rend())) {
            if (!Is<TAreaElement>(owner))
                owner->RemoveElement(line);
        }
    }
}

} // namespace kib
