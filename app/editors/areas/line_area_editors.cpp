/*
 * Handles clicks on the map that edit an existing area or make a new one from the lines around the
 * click. One editor works on whole layers and has its candidate areas built before any click; the
 * other finds a frame under each click and gathers the lines of that frame, and of its neighbours,
 * only then. In both, a null input marks the area as new. Both run the dialog on the area found,
 * store it only on mrOk, and take its rectangle before anything can free it, so that the changed
 * place can still be reported.
 */
#include "app/editors/areas/line_area_editors.h"

#include "app/geomtools/areas/areas_from_lines.h"
#include "app/geomtools/search/pick_up.h"
#include "kernel/reflection/publisher.h"

namespace kib {

namespace {

// Null stands both for a missing source and for a point where the picker finds no TAreaElement.
TAreaElement* PickUpArea(TElement* source, TDoubleCoord point)
{
    if (!source)
        return nullptr;
    const auto picker = New<TPickUpAreaElement>();
    picker->FX = point.X;
    picker->FY = point.Y;
    picker->SetInput(source);
    picker->DoIt();
    return As<TAreaElement>(picker->GetOutput());
}

} // namespace

KIB_PUBLISH(TPolyLineAreaEditorNoFrame, "t_AreaEditors")
{
    p.Field("NewAreasLevel", &Self::FNewAreasLevel);
    p.Field("OldAreasLevel", &Self::FOldAreasLevel);
    p.Field("LinesLevel", &Self::FLinesLevel);
    p.Field("KillGeometryOnly", &Self::FKillGeometryOnly);
    p.Field("FrameAreasLevel", &Self::FFrameAreasLevel);
    p.Computed("NewAreas", &Self::FNewAreas).Public();
    p.Computed("OldAreas", &Self::FOldAreas).Public();
}

void TPolyLineAreaEditorNoFrame::On_Activate()
{
    Inherited::On_Activate();
    // The status starts as gesPrepare, in which TGraphicEditor::IsPossibleToDeactivate answers
    // false; gesEdit lifts that.
    FEditorStatus = gesEdit;
}

/// The candidates are owners of the layer's lines, and other tools would take them for neighbours.
void TPolyLineAreaEditorNoFrame::On_DeActivate()
{
    Inherited::On_DeActivate();
    builtAreas_ = {};
}

void TPolyLineAreaEditorNoFrame::Prepare()
{
    FOldAreas = FindLevel(FOldAreasLevel);
    FNewAreas = FindLevel(FNewAreasLevel);
    // Comes last because it replaces FNewAreas when there are lines to build from; otherwise the
    // level found above stays.
    PrepareAreas();
}

// Each frame is tested against the view, not against the region grown so far, so frames do not
// chain. With a view from 0 to 100, a frame from 90 to 150 widens the region to 150, but one from
// 140 to 200 stays out.
TDoubleRect TPolyLineAreaEditorNoFrame::WorkingRegion()
{
    const TDoubleRect view = GetDevice()->GetProjection()->GetModelView();
    TDoubleRect region = view;
    if (const TEntity* frames = FindLevel(FFrameAreasLevel)) {
        for (const TRectEntity* frame : frames->ElementsOf<TRectEntity>()) {
            if (view.Overlaps(frame->GetDoubleRect()))
                region.Include(frame->GetDoubleRect());
        }
    }
    return region;
}

void TPolyLineAreaEditorNoFrame::PrepareAreas()
{
    const TEntity* level = FindLevel(FLinesLevel);
    // Leaving here keeps the former candidates.
    if (!level || level->NoElements() || !GetDevice())
        return;
    const TDoubleRect region = WorkingRegion();
    const auto lines = New<TRectEntity>();
    for (TRectEntity* line : level->ElementsOf<TRectEntity>()) {
        // The test is on bounding rectangles, and a line that passes goes in whole, not cut at the
        // region's edge.
        if (region.Overlaps(line->GetDoubleRect()))
            lines->AddAndUpdateRect(line);
    }

    const ProgressScope progress(*this, "Příprava plochování ve výřezu", 0);
    const auto builder = New<TAreasFromClearLines>();
    builder->SetKeepsNodes(false);
    builder->SetInput(lines);
    builder->DoIt();
    // The member keeps the result alive after the builder is gone; FNewAreas merely refers to it.
    builtAreas_ = Owned<TEntity>(As<TEntity>(builder->GetOutput()));
    FNewAreas = builtAreas_.Get();
}

void TPolyLineAreaEditorNoFrame::OnClick(TShiftState)
{
    if (!FOldAreas)
        return;
    FindOldArea();
    // A hit on an old area makes the input non-null, so GetNewObject is false and no candidate is
    // picked.
    SetInput(FGArea);
    if (GetNewObject())
        PickNewArea();

    // Without an area or a dialog the result is mrCancel, so nothing changes but the click is
    // still ended.
    const int result = FArea && FDialog ? RunDialog(FArea, FGArea) : mrCancel;
    if (result == mrOk)
        StoreArea();
    else if (result == arDelete && FGArea)
        DeleteArea();
    EndClick();
}

// The first element in layer order that passes both tests wins. FGArea becomes the whole element,
// FArea its part under the click.
void TPolyLineAreaEditorNoFrame::FindOldArea()
{
    for (TGeometryElement* element : FOldAreas->ElementsOf<TGeometryElement>()) {
        if (element->PointIsInside(FClick.X, FClick.Y) && element->IsHitByXY(FClick.X, FClick.Y, 0)) {
            SetGArea(element);
            return SetArea(As<TAreaElement>(element->GetSimpleGeometryByXY(FClick.X, FClick.Y)));
        }
    }
}

void TPolyLineAreaEditorNoFrame::PickNewArea()
{
    SetArea(PickUpArea(FNewAreas, FClick));
    SetOutput(FArea);
    if (FArea)
        PostMsgToOwners(tm_ElementSelected, FArea);
}

void TPolyLineAreaEditorNoFrame::StoreArea()
{
    // What is stored is the dialog's output, which may be an element newly made round FArea. An
    // edited one is already in the layer and must not be added twice.
    auto* element = As<TGeometryElement>(FDialog->GetOutput());
    if (!element)
        return;
    if (!FOldAreas->Contains(element))
        AddToLevel(*FOldAreas, element);
    ReportChange(element->GetDoubleRect());
}

void TPolyLineAreaEditorNoFrame::DeleteArea()
{
    auto* whole = GeometryOf<TMultiAreaElement>(FGArea);
    // Counted before the part is freed: of three parts one goes and two stay with a new label,
    // while a single part takes its geometry or the whole element with it.
    const bool onePart = whole && whole->Count() > 1;
    const TDoubleRect place = FGArea->GetDoubleRect();
    kib::Free(FArea);
    if (onePart)
        whole->CalculateLabelProps();
    else
        kib::Free(FKillGeometryOnly ? static_cast<TElement*>(FGArea->GetGeometry()) : FGArea.Get());
    ReportChange(place);
    // The area may have been one of the candidates.
    PrepareAreas();
}

KIB_PUBLISH(TPolyLineAreaEditor, "t_AreaEditors")
{
    p.Field("CopyLinesLevels", &Self::FCopyLinesLevels);
    p.Field("WorkingLinesLevels", &Self::FWorkingLinesLevels);
    p.Field("LevelName", &Self::FLevelName);
    p.Field("NeighbourhoodWorkingLinesLevels", &Self::FNeighbourhoodWorkingLinesLevels);
    p.Field("NeighbourhoodCopyLinesLevels", &Self::FNeighbourhoodCopyLinesLevels);
    p.Property("NeighbourhoodTool", &Self::FNeighbourhoodTool,
               [](Self& editor, TTool* tool) { editor.ExchangeSubTool(editor.FNeighbourhoodTool, tool); });
    p.Computed("Frame", &Self::FFrame).Public();
}

void TPolyLineAreaEditor::OnClick(TShiftState)
{
    if (!SelectFrame())
        return;
    PickArea();
    SetInput(FArea);
    if (GetNewObject()) {
        CollectLines();
        MakeArea();
        FAreas = {};
    }
    if (FArea && FDialog) {
        FDialog->SetCaption(GetNewObject() ? "Nová plocha" : "Stará plocha");
        FDialog->SetPropertyByName("Frame", Value(FFrame.Get()));
        // FArea is tested again because it may have been freed while the dialog ran.
        if (RunDialog(FArea, nullptr) == mrOk && FArea)
            StoreArea();
    }
    EndClick();
}

bool TPolyLineAreaEditor::SelectFrame()
{
    FFrame = nullptr;
    if (FFrameSelector) {
        FFrameSelector->FX = FClick.X;
        FFrameSelector->FY = FClick.Y;
        FFrameSelector->DoIt();
        FFrame = As<TEntity>(FFrameSelector->GetOutput());
    }
    return FFrame != nullptr;
}

void TPolyLineAreaEditor::PickArea()
{
    // With no level name there is no source, so no old area is found and the click counts as a new
    // one.
    SetArea(PickUpArea(FLevelName.isEmpty() ? nullptr : FFrame->FindElementName(FLevelName), FClick));
    SetOutput(FArea);
    if (FArea)
        PostMsgToOwners(tm_ElementSelected, FArea);
}

void TPolyLineAreaEditor::CollectLines()
{
    FLines = New<TRectEntity>();
    FLines->SetName("Founded lines");
    ExtractLevels(*FFrame, FWorkingLinesLevels, FCopyLinesLevels);
    if (!FNeighbourhoodTool)
        return;
    const auto neighbours = New<TOwnerEntity>();
    FNeighbourhoodTool->SetInput(FFrame);
    FNeighbourhoodTool->SetOutput(neighbours);
    FNeighbourhoodTool->DoIt();
    for (TEntity* frame : neighbours->ElementsOf<TEntity>())
        ExtractLevels(*frame, FNeighbourhoodWorkingLinesLevels, FNeighbourhoodCopyLinesLevels);
}

void TPolyLineAreaEditor::ExtractLevels(TEntity& frame, const QString& working, const QString& copied)
{
    for (const bool copies : {true, false}) {
        // Empty names are skipped, so "A,,B" gives two, and so are names that the frame does not
        // hold.
        for (const QString& name : (copies ? copied : working).split(',', Qt::SkipEmptyParts)) {
            if (TElement* level = frame.FindElementName(name.trimmed()))
                ExtractLines(*level, *FLines, copies);
        }
    }
}

void TPolyLineAreaEditor::StoreArea()
{
    const TDoubleRect place = FArea->GetDoubleRect();
    if (GetNewObject() && FStoreTool) {
        FStoreTool->SetPropertyByName("FrameSelector", Value(FFrameSelector.Get()));
        FStoreTool->SetInput(FArea);
        FStoreTool->DoIt();
    }
    // Only an area that somebody keeps may take lines out of their layers.
    if (GetNewObject() && FArea && FArea->GetOwnersCount() > 1)
        DetachAreaLines();
    ReportChange(place);
}

} // namespace kib
