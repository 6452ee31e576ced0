/*
 * Picks map elements by a click or a dragged frame, and marks what is picked by sending it through
 * the interpreter. Without a selection level the picked element is just the tool's output; with
 * one, elements are added to that level and taken out of it. Some selectors first find a frame
 * under the pointer and run a picker inside it, the others search a quad tree built from FLevel.
 * Clicks end in ProcessSelect and dragged frames in ProcessSelectForRect. Redraw serves both to
 * set a mark and to remove it, so its calls have to stay in balance.
 */
#include "app/editors/selectors/selectors.h"

#include "app/geomtools/search/spatial_relations.h"
#include "kernel/reflection/publisher.h"

namespace kib {

KIB_PUBLISH(TGraphicSelector, "t_GraphicSelectors")
{
    p.Field("LevelName", &Self::FLevelName);
    p.Field("LocalLevelName", &Self::FLocalLevelName);
    p.Field("SelectLevelName", &Self::FSelectLevelName);
    p.Field("PixelTolerance", &Self::FPixelTolerance);
    p.Field("MultiSelect", &Self::FMultiSelect);
    p.Field("InterpretAlways", &Self::FInterpretAlways);
    p.Field("OnSelectScript", &Self::FOnSelectScript);
    p.Field("DialogScript", &Self::FDialogScript);
    p.Field("SelX", &Self::FSelX);
    p.Field("SelY", &Self::FSelY);
    p.Field("Level", &Self::FLevel).Public();
    p.Field("SelectLevel", &Self::FSelectLevel).Public();
}

void TGraphicSelector::On_Activate()
{
    // A tool that is already active has its marks on the screen, and drawing them again would
    // upset them.
    if (!GetActive())
        Redraw(FindLevel(FSelectLevelName));
    Inherited::On_Activate();
    SetOutput(nullptr);
    RunScript(FOnSelectScript);
}

void TGraphicSelector::On_DeActivate()
{
    if (GetActive())
        Redraw(FindLevel(FSelectLevelName));
    // Without a selection level the only mark is that of the output; picking nothing removes it
    // and clears the output.
    if (FSelectLevelName.isEmpty() && FInterpretAlways)
        ProcessSelect(nullptr, FMultiSelect);
    Inherited::On_DeActivate();
    SetOutput(nullptr);
    SetCursorIndex(-1);
    RunScript(FOnSelectScript);
}

bool TGraphicSelector::IsPossibleToDeactivate()
{
    // Merely asking deactivates the tool. Messages then run, so that the script just posted gets
    // its turn before the caller goes on.
    On_DeActivate();
    LetMessagesRun(true);
    return true;
}

/// The redraw has wiped the marks.
void TGraphicSelector::On_tm_Review(TZarnoMessage&, bool&)
{
    SetOutput(nullptr);
    if (GetActive())
        Redraw(FindLevel(FSelectLevelName));
    // A frame in mid-drag was wiped as well and is drawn again; with no drag going on this does
    // nothing.
    if (GetDevice())
        band_.Toggle(*GetDevice());
    RunScript(FOnSelectScript);
}

/// Not told of a redraw, the selector cannot know what the other tool has left of the marks.
void TGraphicSelector::EndFlashTool()
{
    PostMsgToOwners(tm_BreakAndReview);
}

void TGraphicSelector::On_tm_MouseDown(TZarnoMouseEvent& event, bool&)
{
    // A second button pressed during a drag must not move the start, or the frame on the screen
    // could no longer be erased.
    if (!band_.IsActive())
        band_.Press(event);
}

void TGraphicSelector::On_tm_StartDrag(TZarnoMouseEvent&, bool&)
{
    // Without FMultiSelect the band never becomes active, so dragging draws nothing and
    // On_tm_DragEnd returns at once.
    if (FMultiSelect)
        band_.Start(*GetDevice());
}

void TGraphicSelector::On_tm_DragOver(TZarnoMouseEvent& event, bool&)
{
    band_.Stretch(*GetDevice(), event);
}

void TGraphicSelector::On_tm_DragEnd(TZarnoMouseEvent& event, bool&)
{
    if (!band_.IsActive())
        return;
    // With both keys held, Shift wins.
    const FrameMode mode = event.Shift.testFlag(ssShift)  ? FrameMode::Toggle
                           : event.Shift.testFlag(ssCtrl) ? FrameMode::Remove
                                                          : FrameMode::Add;
    ProcessSelectForRect(mode, band_.Finish(*GetDevice()));
}

void TGraphicSelector::ProcessSelect(TElement* element, bool multi)
{
    if (FSelectLevelName.isEmpty()) {
        if (element == GetOutput())
            return;
        if (FInterpretAlways) {
            Redraw(GetOutput());
            SetOutput(element);
            Redraw(element);
        }
        RunScript(FOnSelectScript);
        return;
    }
    TEntity* selection = FindLevel(FSelectLevelName);
    // A click on nothing leaves the selection alone when picking several; otherwise it empties it,
    // unless it is empty already.
    if (!selection || (!element && (multi || selection->NoElements())))
        return;
    // The reference keeps the element alive while FreeAll drops it from the selection.
    const Ref<TElement> picked = element;
    if (!multi) {
        // The marks have to be removed while the selection still holds its elements. As it is
        // empty afterwards, Toggle below can only add: with A and B selected, a plain click on A
        // leaves A, while a multiple pick of A leaves B.
        Redraw(selection);
        selection->FreeAll();
    }
    if (picked)
        Toggle(*selection, *picked);
    SelectionChanged(*selection);
    // The script finds what was picked in the selection.
    if (picked)
        RunScript(FOnSelectScript);
}

void TGraphicSelector::Toggle(TEntity& selection, TElement& element)
{
    // The mark changes first, as the element might not outlive its removal from the selection.
    Redraw(&element);
    if (selection.Contains(&element))
        selection.FreeElement(&element);
    else
        selection.AddElement(&element);
}

void TGraphicSelector::SelectionChanged(TEntity& selection)
{
    if (auto* bounded = As<TRectEntity>(&selection))
        bounded->ResetAndUpdate();
    PostMsgToOwners(tm_RePaint);
    PostMsg(tm_ModelChanged);
}

void TGraphicSelector::Redraw(TElement* element)
{
    TInterpret* interpret = GetInterpret();
    if (!element || !interpret || !GetDevice())
        return;
    interpret->Reset(GetDevice());
    interpret->SetInput(element);
    interpret->DoIt();
    interpret->Close();
    // The interpreter is not left holding an element that may be deleted later.
    interpret->SetInput(nullptr);
    PostMsgToOwners(tm_RePaint);
}

void TGraphicSelector::RunScript(const QString& file)
{
    if (!file.isEmpty())
        PostTextMsg(tm_Run, file);
}

TDoubleCoord TGraphicSelector::ModelPoint(const TZarnoMouseEvent& event) const
{
    return GetDevice()->GetProjection()->GetModelPoint(event.X, event.Y);
}

double TGraphicSelector::Tolerance() const
{
    return GetDevice()->GetProjection()->GetModelLength(FPixelTolerance);
}

// Searches in two steps: the frame selector finds what lies under the point, then the picker looks
// inside it at the same point. FLocalLevelName narrows the second step to one named part of the
// frame. With no frame found nothing changes, but a miss inside a frame still reaches
// ProcessSelect and may empty the selection. Errors end as a protocol line that begins with the
// title.
void TGraphicSelector::PickInFrame(const TZarnoMouseEvent& event, TPickUpGeometry& picker, double tolerance,
                                   const QString& title)
{
    if (event.Button != TMouseButton::mbLeft || !FFrameSelector)
        return;
    try {
        const TDoubleCoord point = ModelPoint(event);
        picker.FX = FFrameSelector->FX = point.X;
        picker.FY = FFrameSelector->FY = point.Y;
        FFrameSelector->DoIt();
        TElement* searched = FFrameSelector->GetOutput();
        if (auto* frame = As<TEntity>(searched); frame && !FLocalLevelName.isEmpty())
            searched = frame->FindElementName(FLocalLevelName);
        if (!searched)
            return;
        picker.FTolerance = tolerance;
        picker.SetInput(searched);
        picker.DoIt();
        ProcessSelect(picker.GetOutput(), IsMulti(event));
        if (TElement* found = picker.GetOutput()) {
            // The output is set only now, because ProcessSelect compares the new element with the
            // previous output and may have to unmark that one.
            SetOutput(found);
            PostMsgToOwners(tm_ElementSelected, found);
        }
    } catch (const Error& error) {
        PostProtocolLine(title + error.Text());
    }
}

KIB_PUBLISH(TPolyLineSelector, "t_GraphicSelectors") {}

void TPolyLineSelector::On_tm_MouseUp(TZarnoMouseEvent& event, bool& handled)
{
    handled = true;
    PickInFrame(event, *New<TPickUpPolyLineElement>(), Tolerance(), "Line selector: ");
}

KIB_PUBLISH(TAreaSelector, "t_GraphicSelectors") {}

void TAreaSelector::On_tm_MouseUp(TZarnoMouseEvent& event, bool& handled)
{
    handled = true;
    PickInFrame(event, *New<TPickUpAreaElement>(), 0, "Area selector: ");
}

KIB_PUBLISH(TPointSelector, "t_GraphicSelectors") {}

void TPointSelector::On_tm_MouseUp(TZarnoMouseEvent& event, bool& handled)
{
    handled = true;
    PickInFrame(event, *New<TPickUpPointElement>(), Tolerance(), "Point selector: ");
}

KIB_PUBLISH(TGraphicSelectorNoFrame, "t_GraphicSelectors")
{
    p.Field("Cursor0Name", &Self::FCursor0Name);
    p.Field("Cursor1Name", &Self::FCursor1Name);
    p.Field("Cursor2Name", &Self::FCursor2Name);
}

void TGraphicSelectorNoFrame::RegisterCursors()
{
    // An empty name is replaced in the property itself. Three cursors are thus registered in any
    // case, which On_tm_MouseMove relies on for its indices 0 to 2.
    for (QString* name : {&FCursor0Name, &FCursor1Name, &FCursor2Name}) {
        if (name->isEmpty())
            *name = "NOSELECT";
        NewCursorname(*name);
    }
}

void TGraphicSelectorNoFrame::On_Activate()
{
    SetHighActivity(true);
    FLevel = FindLevel(FLevelName);
    FSelectLevel = FindLevel(FSelectLevelName);
    FError = FLevel && FSelectLevel ? 0 : 1;
    // The levels are looked up first, since PrepareQTree builds the tree from FLevel and does
    // nothing without it.
    PrepareQTree();
    Inherited::On_Activate();
    SetHighActivity(false);
}

/// The tree is an owner of its entries, and would keep alive those that other tools delete. A selector is also
/// deactivated when asked whether it may be left, as before a save, and stays chosen: its next use builds the
/// tree again.
void TGraphicSelectorNoFrame::On_DeActivate()
{
    Inherited::On_DeActivate();
    FLevelQT = {};
}

void TGraphicSelectorNoFrame::PrepareQTree()
{
    if (!FLevel)
        return;
    const ProgressScope progress(*this, "Příprava vrstev...", 0);
    FLevelQT = NewQTree("LEVEL QT");
    FLevelQT->AddEntriesOf(*FLevel);
}

TRectEntityQTree* TGraphicSelectorNoFrame::LevelTree()
{
    // The answer is still null when there is no FLevel, so callers have to test it.
    if (!FLevelQT)
        PrepareQTree();
    return FLevelQT.Get();
}

TRectEntity* TGraphicSelectorNoFrame::ElementAt(const TZarnoMouseEvent& event)
{
    TRectEntityQTree* tree = LevelTree();
    return tree ? FindEntryAt(*tree, ModelPoint(event), Tolerance()) : nullptr;
}

void TGraphicSelectorNoFrame::On_tm_MouseMove(TZarnoMouseEvent& event, bool&)
{
    const TRectEntity* hit = ElementAt(event);
    const bool selected = FSelectLevel ? FSelectLevel->Contains(hit) : hit == GetOutput();
    // The hit is tested first: with nothing under the pointer and no output, the comparison with
    // GetOutput() above is true.
    SetCursorIndex(!hit ? 0 : selected ? 2 : 1);
}

void TGraphicSelectorNoFrame::On_tm_MouseUp(TZarnoMouseEvent& event, bool& handled)
{
    // Without a level the event is left to others. With one, a button other than the left runs the
    // dialog script and leaves the selection as it is.
    handled = FLevel != nullptr;
    if (!handled)
        return;
    if (event.Button != TMouseButton::mbLeft)
        return RunScript(FDialogScript);
    const Ref<TRectEntity> hit = ElementAt(event);
    ProcessSelect(hit, IsMulti(event));
    SetOutput(hit);
}

void TGraphicSelectorNoFrame::ProcessSelectForRect(FrameMode mode, const TDoubleRect& frame)
{
    TEntity* selection = FindLevel(FSelectLevelName);
    TRectEntityQTree* tree = LevelTree();
    if (!FMultiSelect || !selection || !tree)
        return;
    const auto area = New<TAreaElement>();
    area->SetCoords(Path{frame.Min(), {frame.MaxX, frame.MinY}, frame.Max(), {frame.MinX, frame.MaxY}});
    area->CalculateLabelProps();

    const auto relations = New<TSpatialAnalysisTool>();
    // The tree gives the candidates for the frame, and Relate then tests their geometry. The plain
    // pointers rely on the tree, which owns its entries while Toggle takes them out of the
    // selection.
    std::vector<TRectEntity*> touched = tree->Find(frame);
    std::erase_if(touched, [&](TRectEntity* entry) {
        // The idle mode is the one that would leave the entry as it is. If A is selected and the
        // frame meets A and B, Add toggles only B, Remove only A, and Toggle both, which leaves B.
        const FrameMode idle = selection->Contains(entry) ? FrameMode::Add : FrameMode::Remove;
        return mode == idle || !relations->Relate(area, GeometryOf(entry));
    });
    for (auto entry = touched.rbegin(); entry != touched.rend(); ++entry)
        Toggle(*selection, **entry);
    if (!touched.empty())
        SelectionChanged(*selection);
}

KIB_PUBLISH(TPolyLineSelectorNoFrame, "t_GraphicSelectors") {}

void TPolyLineSelectorNoFrame::RegisterCursors()
{
    for (const char* name : {"NOSELECT", "LINESELECT", "LINESELECTED"})
        NewCursorname(name);
}

void TPolyLineSelectorNoFrame::On_tm_MouseUp(TZarnoMouseEvent& event, bool& handled)
{
    handled = false;
    // Unlike the base, which can work with the output alone, this selector ignores clicks without
    // a selection level and leaves them unhandled.
    if (FSelectLevel)
        Inherited::On_tm_MouseUp(event, handled);
}

KIB_PUBLISH(TQTreeSelector, "t_GraphicSelectors")
{
    p.Field("QTree", &Self::FQTree).Public();
}

KIB_PUBLISH(TDoubleQTreeSelector, "t_GraphicSelectors")
{
    p.Field("QTree1", &Self::FQTree1).Public();
}

} // namespace kib
