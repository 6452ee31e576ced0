/*
 * Takes a line through pick, preview and cut, with FEditorStatus as the switch: in gesSelect a
 * released button picks a line, in gesSetup the moves choose a vertex and the next release cuts
 * there or, with the right button, lets go. The output holds the picked line, and divisionVertex_
 * carries the choice from the moves to the cut. Release clears the output and goes back to
 * gesSelect.
 */
#include "app/editors/lines/line_divider.h"

#include "draw/geometry/segments.h"
#include "geo/space/line_replacement.h"
#include "kernel/reflection/publisher.h"

namespace kib {

KIB_PUBLISH(TPolyLineDivider, "t_PolyLineDivider") {}

void TPolyLineDivider::On_Activate()
{
    Release();
    FCanCreateNewObject = false;
    Inherited::On_Activate();
}

void TPolyLineDivider::On_DeActivate()
{
    Release();
    Inherited::On_DeActivate();
}

void TPolyLineDivider::Release()
{
    HideFeedback();
    SetOutput(nullptr);
    FEditorStatus = gesSelect;
}

void TPolyLineDivider::On_tm_Keydown(TZarnoKeyEvent& event, bool&)
{
    if (FEditorStatus == gesSetup && event.Key == vk::Escape)
        Release();
}

void TPolyLineDivider::On_tm_MouseMove(TZarnoMouseEvent& event, bool& handled)
{
    if (FEditorStatus != gesSetup)
        return Inherited::On_tm_MouseMove(event, handled);
    const Change change(*this);
    FAct = ModelPoint(event);
    const auto distanceOf = [this](int vertex) { return Distance(GetPolyElement()->GetCoord(vertex), FAct); };
    // With 5 vertices the candidates are 1, 2 and 3, so neither end is chosen; of two equally far
    // the lower index stays.
    divisionVertex_ = 1;
    for (int i = 2; i < VertexCount() - 1; ++i) {
        if (distanceOf(i) < distanceOf(divisionVertex_))
            divisionVertex_ = i;
    }
}

void TPolyLineDivider::On_tm_MouseUp(TZarnoMouseEvent& event, bool& handled)
{
    if (Has(st_ZeroActivity) || FEditorStatus == gesPrepare)
        return;
    if (FEditorStatus == gesSetup)
        return event.Button == TMouseButton::mbRight ? Release() : StoreObject();

    On_tm_MouseMove(event, handled);
    TElement* found = GetQTFinder()->GetOutput();
    auto* line = GeometryOf<TPolyLineElement>(found);
    if (!line)
        return;
    FindLevel_ProjectEntity(*found);
    SendProjectChange();
    SetOutput(line);
    FEditorStatus = gesSetup;
    // Now in gesSetup, this move sets divisionVertex_ for the new line, so that a second click
    // without any movement finds a choice made.
    On_tm_MouseMove(event, handled);
}

void TPolyLineDivider::StoreObject()
{
    // Read before Release, which sets the output to null.
    auto* line = As<TPolyLineElement>(GetOutput());
    Release();
    if (!line)
        return;
    // Taken before the cut, so that the redraw covers the whole former line.
    const TDoubleRect place = line->GetDoubleRect();
    if (!DivideLine(*line, divisionVertex_))
        return;
    PostMsg(tm_ModelChanged, nullptr, GetActualProject());
    RedrawRegion(place);
}

void TPolyLineDivider::DrawFeedback()
{
    const Path vertices = GetPolyElement()->Coords();
    if (vertices.size() <= 2)
        return;
    TDevice* device = GetDevice();
    const TDoubleCoord division = vertices[divisionVertex_];
    UseXorPen(device, FColor, 1, TPenStyle::psDot);
    device->MoveTo(division.X, division.Y);
    device->LineTo(FAct.X, FAct.Y);

    UseXorPen(device, FColor);
    device->Polyline(GetPolyElement());
    const double marker = ModelLength(2);
    for (const TDoubleCoord vertex : vertices)
        DrawRect(vertex, marker);
    DrawRect(division, 2 * marker);
}

} // namespace kib
