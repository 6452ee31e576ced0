/*
 * Lets the user build, merge, store and delete the areas of a target layer within frames. Prepare
 * loads the layers into search trees, and each pointer move or first click looks up the stored
 * area, the frame and its restriction in them. A click on free ground gathers lines and builds an
 * area, Shift clicks enlarge it, and a click without Shift leads to the dialog, whose result
 * decides what is written. Whatever is added to a layer is added to its tree too, or later clicks
 * would not find it.
 */
#include "app/editors/areas/construction_editor.h"

#include "app/geomtools/areas/areas_from_lines.h"
#include "app/geomtools/network/simple_joining.h"
#include "app/gis/forest/forest_unit.h"
#include "geo/kavon/elements.h"
#include "geo/space/collections.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/prompt.h"

namespace kib {

namespace {

// The order must match the names in RegisterCursors, since the values serve as cursor indexes:
// kNothing is 2, and the third name is "NOSELECT".
enum AreaCursor { kStored, kNew, kNothing, kStoredReadOnly, kRestricted };

// In metres.
constexpr double kFrameMargin = 5;
constexpr double kViewMargin = 20;
constexpr double kLoopTolerance = 0.01;
constexpr double kShortestLoop = 0.001;

Owned<TRectEntityQTree> TreeOfLevels(const QString& name, const std::vector<TEntity*>& levels)
{
    Owned<TRectEntityQTree> tree = NewQTree(name);
    for (const TEntity* level : levels)
        tree->AddEntriesOf(*level);
    return tree;
}

} // namespace

KIB_PUBLISH(TEditorSRFPloch, "t_EditorSRFPloch")
{
    p.Field("FrameLevelName", &Self::FFrameLevelName);
    p.Field("TargetLevelName", &Self::FTargetLevelName);
    p.Field("ConstructLevelName", &Self::FConstructLevelName);
    p.Field("ConstructLevelCopy", &Self::FConstructLevelCopy);
    p.Field("SluLevelName", &Self::FSluLevelName);
    p.Field("DefSluGroup", &Self::FDefSluGroup);
    p.Field("DefSluColor", &Self::FDefSluColor);
    p.Field("DefSluSymbol", &Self::FDefSluSymbol);
    p.Field("DefSluSymbolExtra", &Self::FDefSluSymbolExtra);
    p.Field("NoFrame", &Self::FNoFrame);
    p.Computed("TargetLevel", &Self::FTargetLevel).Public();
    p.Computed("ConstructLevel", &Self::FConstructLevel).Public();
    p.Computed("SluLevel", &Self::FSluLevel).Public();
    p.Computed("Frame", &Self::FFrame).Public();
    p.Computed("BigFrame", &Self::FBigFrame).Public();
    p.Computed("Restrict", &Self::FRestrict).Public();
}

void TEditorSRFPloch::RegisterCursors()
{
    for (const char* name : {"SELECTAREA", "SELECTAREANEW", "NOSELECT", "SELECTAREA_R", "RESTRICT"})
        NewCursorname(name);
}

void TEditorSRFPloch::Prepare()
{
    FTargetLevel = FindLevel(FTargetLevelName);
    SetupRightsForLayer(FTargetLevel);
    PrepareQTrees();
}

void TEditorSRFPloch::PrepareQTrees()
{
    const std::vector<TEntity*> frames = FindLevels(FFrameLevelName);
    // Leaves the trees unset, and OnClick takes the missing FTargetQT as the sign that the editor
    // cannot work.
    if (!FTargetLevel || (frames.empty() && !FNoFrame))
        return;
    const ProgressScope progress(*this, "Příprava vrstev...", 0);
    const std::vector<TEntity*> construction = FindLevels(FConstructLevelName);
    const std::vector<TEntity*> loops = FindLevels(FSluLevelName);
    // Lines are looked up in all the layers of a list but written to the first only. Without one,
    // DeleteArea refuses to return lines and MakeLoopLines throws.
    FConstructLevel = construction.empty() ? nullptr : construction.front();
    FSluLevel = loops.empty() ? nullptr : loops.front();
    if (!FNoFrame)
        FFrameQT = TreeOfLevels("Frame QT", frames);
    FTargetQT = TreeOfLevels("Target QT", {FTargetLevel});
    FConstructQT = TreeOfLevels("Construct QT", construction);
    FSluQT = TreeOfLevels("SLU QT", loops);
}

void TEditorSRFPloch::On_DeActivate()
{
    // Comes first because it ends the click that is still open. The trees are built anew at the
    // next activation, so they pick up changes made meanwhile.
    Inherited::On_DeActivate();
    for (Owned<TRectEntityQTree>* tree : {&FFrameQT, &FTargetQT, &FConstructQT, &FSluQT})
        *tree = {};
}

// The pointer.

bool TEditorSRFPloch::FindFrame(TDoubleCoord point)
{
    FBigFrame = As<TGeometryElement>(FindAt(FFrameQT, point));
    // A frame element may have several parts, and only the one under the point bounds the new
    // area. FBigFrame can therefore be set while the answer is false.
    FFrame = FBigFrame ? As<TAreaElement>(FBigFrame->GetSimpleGeometryByXY(point.X, point.Y)) : nullptr;
    return FFrame != nullptr;
}

bool TEditorSRFPloch::FrameIsRestricted() const
{
    const auto* unit = As<Tgis_ForestUnit>(FBigFrame.Get());
    // Once rights are resolved, a frame that is not a forest unit counts as restricted too.
    // Without a frame the answer is no.
    return FResolveRights && FFrame && (!unit || unit->GetRestriction() > 0);
}

void TEditorSRFPloch::On_tm_MouseMove(TZarnoMouseEvent& event, bool&)
{
    // While areas are being merged the state is gesEdit, and the frame, target and restriction
    // must stay those of the first click.
    if (FEditorStatus == gesSelect)
        ChangeCursor(ModelPoint(event));
}

void TEditorSRFPloch::ChangeCursor(TDoubleCoord point)
{
    // More than the cursor depends on this method: it sets target_, the frame and FRestrict, which
    // ChooseArea relies on.
    target_ = As<TGeometryElement>(FindAt(FTargetQT, point));
    const bool inFrame = FindFrame(point);
    FRestrict = FrameIsRestricted();
    if (!inFrame && (!target_ || FResolveRights))
        SetCursorIndex(kNothing);
    else if (target_)
        SetCursorIndex(FRestrict ? kStoredReadOnly : kStored);
    else
        SetCursorIndex(FRestrict ? kRestricted : kNew);
}

// A click.

void TEditorSRFPloch::OnClick(TShiftState shift)
{
    if (!FTargetQT)
        return;
    // The state is still gesEdit only if the last click kept its area with Shift. Shift on A,
    // Shift on B and a plain click on C choose A, add B, add C and then open the dialog.
    if (FEditorStatus == gesEdit)
        ExpandArea();
    else
        ChooseArea();

    FEditorStatus = gesEdit;
    // Returns without EndClick, which keeps the area, its lines and the state for the next click.
    // A stored area goes on to its dialog even with Shift.
    if (FArea && GetNewObject() && shift.testFlag(ssShift))
        return ShowArea();
    if (FArea && FDialog)
        AskUser();
    EndClick();
}

void TEditorSRFPloch::EndClick()
{
    Inherited::EndClick();
    // On_tm_MouseUp comes here after an error as well, so the editor does not stay in the merging
    // state.
    FEditorStatus = gesSelect;
}

void TEditorSRFPloch::ChooseArea()
{
    ChangeCursor(FClick);
    SetInput(target_);
    if (target_) {
        SetGArea(target_);
        SetArea(GeometryOf<TAreaElement>(target_));
        SetOutput(target_);
        // Looks up the frame at the area's own reference point, so the dialog gets the same frame
        // wherever in the area the user clicked.
        FindFrame(target_->GetRefPoint());
    } else if (FNoFrame || (FFrame && !FRestrict)) {
        FindLines();
        MakeArea();
    }
}

void TEditorSRFPloch::StartLines(const QString& name)
{
    FLines = New<TPolyLineString>();
    FLines->SetName(name);
    // Copies, because StoreArea takes the borders of a new area away from every owner that is no
    // area, and the frame must keep its lines. The same holds for the loop lines below.
    if (FFrame)
        ExtractLines(*FFrame, *FLines, true);
    FindLinesInQT(*FSluQT, true);
}

void TEditorSRFPloch::FindLines()
{
    StartLines("Founded lines");
    // Taken as they are, so a new area shares its border line with the stored neighbour.
    // ReturnLines depends on this when it counts the areas of a line.
    FindLinesInQT(*FTargetQT, false);
    FindLinesInQT(*FConstructQT, FConstructLevelCopy);
}

void TEditorSRFPloch::FindLinesInQT(const TQTree& tree, bool copies)
{
    const TDoubleRect window = FFrame ? FFrame->GetDoubleRect().Grown(kFrameMargin)
                                      : GetDevice()->GetProjection()->GetModelView().Grown(kViewMargin);
    const auto entries = New<TOwnerEntity>();
    for (TRectEntity* entry : tree.Find(window))
        entries->AddElement(entry);
    ExtractLines(*entries, *FLines, copies);
}

void TEditorSRFPloch::ExpandArea()
{
    // The click must lie in the frame of the first one and on ground that no stored area covers.
    if (!FFrame || !FFrame->IsHitByXY(FClick.X, FClick.Y, 0) || FindAt(FTargetQT, FClick))
        return;
    TAreaElement* neighbour = FirstAreaAt(FAreas, FClick, FArea);
    if (!neighbour)
        return;

    const auto uniter = New<TGeometryUnion>();
    uniter->FGeometry1 = FArea.Get();
    uniter->FGeometry2 = neighbour;
    uniter->DoIt();
    auto* united = As<TAreaElement>(uniter->GetOutput());
    // If the union gives no area, both pieces and the hatching stay as they were.
    if (!united)
        return;
    // The hatching has to go while both old areas still exist, since it is erased by drawing them
    // again. OnClick then shows the united one.
    HideArea();
    FAreas->AddElement(united);
    kib::Free(FArea);
    kib::Free(neighbour);
    SetArea(united);
}

void TEditorSRFPloch::AskUser()
{
    const bool isNew = GetNewObject();
    FDialog->SetCaption(isNew ? "Nová plocha" : FRestrict ? "Stará plocha !Read Only!" : "Stará plocha");
    FDialog->SetPropertyByName("BigFrame", Value(FBigFrame.Get()));
    FDialog->SetPropertyByName("Frame", Value(FFrame.Get()));
    FDialog->FRestrict = FRestrict;
    GetMMFileLog()->Reset();
    FDialog->SetMMLog(GetMMFileLog());

    // The dialog gets the bare ground of a new area, but the whole stored element of an old one.
    const int result = RunDialog(isNew ? static_cast<TElement*>(FArea.Get()) : FGArea.Get(), nullptr);
    // FArea is tested again because the dialog may have done away with it. With a restriction
    // every result is ignored.
    if (!FRestrict && FArea) {
        if (result == mrOk)
            StoreArea();
        else if (result == arDelete && !isNew)
            DeleteArea();
        else if (result == arLoopLines)
            MakeLoopLines();
    }
    // Attachments that no store has committed.
    GetMMFileLog()->StornoChanges();
}

void TEditorSRFPloch::StoreArea()
{
    if (GetNewObject()) {
        SetGArea(As<TGeometryElement>(FDialog->GetOutput()));
        // Without an element from the dialog nothing has been changed yet: the lines are detached
        // only after this.
        if (!FGArea)
            return;
        DetachAreaLines();
        AddToLevel(*FTargetLevel, FGArea);
        FTargetQT->Add(FGArea);
    }
    StampElement(*FGArea);
    ReportChange(FGArea->GetDoubleRect());
}

void TEditorSRFPloch::DeleteArea()
{
    const bool returnsLines = FDialog->GetPropertyBooleanByName("ReturnLines");
    // Lines asked back with no layer to take them would go with the area.
    if (returnsLines && !FConstructLevel) {
        const QString layer = FConstructLevelName.section(',', 0, 0).trimmed().section('.', -1);
        return ShowMessage("Linie plochy nelze vrátit, mapa nemá vrstvu " + layer + "; plocha zůstává.");
    }
    if (returnsLines)
        ReturnLines();
    // The note and the redraw need the element and its rectangle, so it is freed last.
    NoteDeletion(*FGArea, FTargetLevel);
    ReportChange(FGArea->GetDoubleRect());
    kib::Free(FGArea);
}

void TEditorSRFPloch::ReturnLines()
{
    for (TPolyLineElement* line : BorderLines(*FArea)) {
        const auto areas =
            std::ranges::count_if(line->Owners(), [](TEntity* owner) { return Is<TAreaElement>(owner); });
        // A count of 1 means that only this area uses the line. With 2 a neighbour still holds it,
        // and it stays there.
        if (areas == 1 && !FConstructLevel->Contains(line)) {
            AddToLevel(*FConstructLevel, line);
            FConstructQT->Add(line);
        }
    }
}

/// Of those stretches of the area's border that are neither the frame's nor loop lines already.
void TEditorSRFPloch::MakeLoopLines()
{
    if (!FSluLevel)
        throw Error(GetName() + ": není určena vrstva pro slučkové linie.");
    // Works on copies, so the cleaning and joining below leave the area's own border alone.
    const auto border = New<TPolyLineString>();
    ExtractLines(*FArea, *border, true);
    border->Update();
    // From here on FLines holds only the frame's border and the loop lines, which are the
    // stretches that need no new loop line.
    StartLines("FL");
    FLines->Update();

    const auto cleaner = New<TClearLines>();
    cleaner->FFixedLines = FLines.Get();
    cleaner->SetSnapDistance(kLoopTolerance);
    cleaner->SetInput(border);
    cleaner->DoIt();
    const auto known = TreeOfLevels({}, {FLines.Get()});
    border->ForEach<TPolyLineElement>([&](TPolyLineElement& line) {
        line.CalculateLabelProps();
        // A stretch whose reference point lies within 1 cm of a known line is dropped. This must
        // precede the joining, after which one point would decide for known and new stretches
        // together.
        if (FindEntryAt(*known, line.GetRefPoint(), kLoopTolerance))
            line.Free();
    });
    const auto joiner = New<TJoinSimpleLines>();
    joiner->SetInput(border);
    joiner->DoIt();

    for (TPolyLineElement* line : border->ElementsOf<TPolyLineElement>()) {
        // Skips remnants shorter than 1 mm.
        if (line->GetLength() < kShortestLoop)
            continue;
        line->CalculateLabelProps();
        const auto loop = New<TKavonLineElement>();
        // The cast keeps the low 16 bits, so a setting of 65537 would be stored as 1.
        loop->FDruh = quint16(FDefSluGroup);
        loop->FBarva = quint16(FDefSluColor);
        loop->FZnacka = quint16(FDefSluSymbol);
        loop->FExtraZnacka = quint16(FDefSluSymbolExtra);
        loop->SetGeometry(line);
        AddToLevel(*FSluLevel, loop);
        // Makes the new line known to StartLines, so the same stretch gets no second loop line
        // when a neighbouring area is treated next.
        FSluQT->Add(loop);
    }
    ReportChange(FArea->GetDoubleRect());
}

} // namespace kib
