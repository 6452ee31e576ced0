#include "app/editors/nodes/node_editor.h"

#include "app/geomtools/network/connections.h"
#include "draw/geometry/segments.h"
#include "kernel/reflection/publisher.h"
#include "kernel/world.h"
#include "platform/core/date_time.h"
#include "platform/core/prompt.h"

namespace kib {

LinesAndJunctions FindLinesAndJunctions(TEntity& level, TEntity* further)
{
    LinesAndJunctions found{New<TRectEntity>(), New<TRectEntity>()};
    ExtractLines(level, *found.lines, false);
    if (further)
        ExtractLines(*further, *found.lines, false);
    found.lines->ResetAndUpdate();

    const auto finder = New<TFindBreakLineConnections>();
    finder->FAllNodes = true;
    finder->SetInput(found.lines);
    finder->SetOutput(found.junctions);
    finder->DoIt();
    return found;
}

namespace {

// Half sizes of the markers, in pixels.
constexpr double kNodeMarker = 7;
constexpr double kVertexMarker = 5;
constexpr TColor kDefaultColor = 0xC0C0C0;

} // namespace

KIB_PUBLISH(TNodeEditor, "t_NodeEditor")
{
    p.Field("LevelName", &Self::FLevelName);
    p.Field("Level1Name", &Self::FLevel1Name);
    p.Field("PixelTolerance", &Self::FPixelTolerance);
    p.Property("SnapTool", &Self::FSnapTool, &Self::SetSnapTool);
    p.Field("SnapLevelName", &Self::FSnapLevelName);
    p.Field("AuxProjectsName", &Self::FAuxProjectsName);
    p.Property("AllowEditTool", &Self::FAllowEditTool, &Self::SetAllowEditTool);
    p.Field("VarningText", &Self::FVarningText);
    p.Field("Level", &Self::FLevel).Public();
    p.Field("Level1", &Self::FLevel1).Public();
    p.Field("AuxProjects", &Self::FAuxProjects).Public();
    p.Field("SelStatus", &Self::FSelStatus).Public();
    p.Computed("IsSelect", &Self::GetIsSelect).Public();
    p.Computed("Snapping", &Self::GetSnapping).Public();
}

void TNodeEditor::RegisterCursors()
{
    for (const char* name :
         {"NOSELECT", "POINTOLD", "NODEOLD", "LINESELECT", "POINTSELECTED", "NODESELECTED", "LINESELECTED",
          "POINTOLDMOVE", "NODEOLDMOVE", "SNAP_LPOINT", "SNAP_LBODY", "POINTNEW", "POINTDELETE", "SELECTVAR"})
        NewCursorname(name);
}

void TNodeEditor::On_Activate()
{
    ShowOverlay(false);
    ClearSelect();
    FEditorStatus = gesPrepare;
    SetHighActivity(true);
    if (!GetActive())
        PrepareQTree();
    FEditorStatus = gesSelect;
    if (FColor == clBlack)
        FColor = kDefaultColor;
    Inherited::On_Activate();
    SetHighActivity(false);
}

/// The trees are owners of their lines, and would keep alive those that other tools delete.
void TNodeEditor::On_DeActivate()
{
    ShowOverlay(false);
    ClearSelect();
    FNodeQT = {};
    FLineQT = {};
    FSnapQT = {};
    Inherited::On_DeActivate();
}

void TNodeEditor::PrepareQTree()
{
    FAuxProjects = FindLevel(FAuxProjectsName);
    FLevel = FindLevel(FLevelName);
    FLevel1 = FindLevel(FLevel1Name);
    if (!FLevel || (!FAuxProjectsName.isEmpty() && !FAuxProjects))
        return;
    const auto [lines, nodes] = FindLinesAndJunctions(*FLevel, FLevel1);
    if (nodes->NoElements())
        return;
    {
        const ProgressScope progress(*this, "Příprava vrstev...", 0);
        FNodeQT = NewQTree("Node QT");
        FNodeQT->AddEntriesOf(*nodes);
        FLineQT = NewQTree("Line QT");
        FLineQT->AddEntriesOf(*lines);
    }
    PrepareSnapQTree();
}

void TNodeEditor::PrepareSnapQTree()
{
    TEntity* level = FSnapTool ? FindLevel(FSnapLevelName) : nullptr;
    if (!level)
        return;
    const ProgressScope progress(*this, "Příprava chňapáků...", 0);
    SetProgressText("Hledání linií v " + level->GetName());
    const auto lines = New<TRectEntity>();
    ExtractLines(*level, *lines, false);
    SetProgressText("chňapáci lezou na strom");
    FSnapQT = NewQTree("SNAP QT");
    FSnapQT->AddEntriesOf(*lines);
    FSnapTool->FFrameQT = FSnapQT.Get();
}

// The selection.

void TNodeEditor::SelectNode(TNode& node)
{
    if (!IsSelectedNode(&node))
        FSelNodes->AddElement(&node);
    for (const TNodeBranch* branch : node.Branches()) {
        if (branch->FLine)
            SelectLinePoint(*branch->FLine, branch->FOrigin ? 0 : branch->FLine->GetLastIndex());
    }
}

void TNodeEditor::SelectLinePoint(TPolyLineElement& line, int index)
{
    if (!IsSelectedLine(&line))
        FSelLines->AddElement(&line);
    FSelPoints[&line].insert(index);
}

bool TNodeEditor::IsSelectedLinePoint(const TPolyLineElement* line, int index) const
{
    return IsSelectedLine(line) && FSelPoints.at(line).contains(index);
}

void TNodeEditor::ClearSelect()
{
    FSelNodes->FreeAll();
    FSelLines->FreeAll();
    FSelPoints.clear();
}

void TNodeEditor::DropSelection()
{
    ShowOverlay(false);
    ClearSelect();
    FEditorStatus = gesSelect;
    SetCursorIndex(kNothing);
}

bool TNodeEditor::CheckLine(TPolyLineElement* line)
{
    if (!FAllowEditTool)
        return true;
    FAllowEditTool->SetInput(line);
    FAllowEditTool->DoIt();
    return FAllowEditTool->FResult;
}

bool TNodeEditor::CheckNode(const TNode& node)
{
    return std::ranges::all_of(node.Branches(), [this](auto* branch) { return CheckLine(branch->FLine); });
}

// Picking.

void TNodeEditor::On_tm_MouseMove(TZarnoMouseEvent& event, bool&)
{
    pointer_ = ModelPoint(event);
    FSelShift = event.Shift.testFlag(ssShift);
    FSelCtrl = event.Shift.testFlag(ssCtrl);
    if (FEditorStatus == gesSelect)
        CHangeSelectCursor();
    else if (FEditorStatus == gesSetup)
        CHangeSetupCursor();
}

void TNodeEditor::CHangeSelectCursor()
{
    FSelN = nullptr;
    FSelL = nullptr;
    FSelP = -1;
    FSelSel = false;
    FSelStatus = ness_None;
    pickCursor_ = Pick() ? CursorOfPick() : kForbidden;
    SetCursorIndex(pickCursor_);
}

bool TNodeEditor::Pick()
{
    const double tolerance = ModelLength(FPixelTolerance);
    if (auto* node = As<TNode>(FindAt(FNodeQT, pointer_, tolerance))) {
        if (FSelCtrl)
            return true;
        if (!CheckNode(*node))
            return false;
        FSelN = node;
        FSelStatus = ness_Node;
        FSelSel = IsSelectedNode(node);
    } else if (auto* line = As<TPolyLineElement>(FindAt(FLineQT, pointer_, tolerance))) {
        if (!CheckLine(line))
            return false;
        PickVertex(*line, tolerance);
        if (FSelCtrl && FSelSel)
            FSelStatus = ness_None;
        else if (FSelCtrl && FSelStatus == ness_None)
            PickSegment(*line, tolerance);
    }
    return true;
}

void TNodeEditor::PickVertex(TPolyLineElement& line, double tolerance)
{
    double best = 2 * tolerance;
    for (int i = 1; i < line.GetLastIndex(); ++i) {
        const double distance = Distance(line.GetCoord(i), pointer_);
        if (distance > tolerance && best < tolerance)
            break;
        if (distance > tolerance || distance >= best)
            continue;
        best = distance;
        FSelL = &line;
        FSelP = i;
        FSelStatus = ness_Point;
        FSelSel = IsSelectedLinePoint(&line, i);
    }
}

void TNodeEditor::PickSegment(TPolyLineElement& line, double tolerance)
{
    for (int i = 1; i < line.VertexCount(); ++i) {
        const PointToSegment near = DejVztahyBod_Usecka(pointer_, line.GetCoord(i - 1), line.GetCoord(i));
        if (near.OnSegment && near.Dist < tolerance) {
            FSelL = &line;
            FSelP = i;
            FSelStatus = ness_Insert;
            insertion_ = near.Foot;
            return;
        }
    }
}

TNodeEditor::Cursor TNodeEditor::CursorOfPick() const
{
    if (FSelStatus == ness_None)
        return kNothing;
    if (FSelCtrl)
        return FSelStatus == ness_Point ? kPointDelete : kPointNew;
    const bool node = FSelStatus == ness_Node;
    if (FSelShift && FSelSel)
        return node ? kNodeSelected : kPointSelected;
    if (FSelShift)
        return node ? kNode : kPoint;
    if (GetIsSelect() && !FSelSel)
        return kNothing;
    return node ? kNodeMove : kPointMove;
}

// Clicks and keys.

void TNodeEditor::On_tm_MouseUp(TZarnoMouseEvent& event, bool& handled)
{
    if (FEditorStatus == gesSetup) {
        ShowOverlay(false);
        if (event.Button == TMouseButton::mbLeft)
            StoreNode();
        DropSelection();
    } else if (FEditorStatus == gesSelect) {
        // A second click may come without a move, when the last pick no longer holds.
        On_tm_MouseMove(event, handled);
        const bool right = event.Button == TMouseButton::mbRight;
        if (right && FSelStatus == ness_None)
            DropSelection();
        else if (!right && FSelStatus != ness_None)
            ClickOnPick();
    }
}

void TNodeEditor::ClickOnPick()
{
    ShowOverlay(false);
    if (FSelCtrl) {
        InsertOrDeleteVertex();
    } else if (FSelShift || FSelSel || !GetIsSelect()) {
        if (FSelN)
            SelectNode(*FSelN);
        else
            SelectLinePoint(*FSelL, FSelP);
        if (!FSelShift) {
            grab_ = target_ = FSelN ? FSelN->GetPosition() : FSelL->GetCoord(FSelP);
            FEditorStatus = gesSetup;
        }
    }
    ShowOverlay(true);
}

void TNodeEditor::InsertOrDeleteVertex()
{
    const TDoubleRect region = FSelL->GetDoubleRect();
    const bool inserts = FSelStatus == ness_Insert;
    if (inserts)
        FSelL->InsertXY(FSelP, insertion_.X, insertion_.Y);
    else
        FSelL->FreeElementIndex(FSelP);

    if (IsSelectedLine(FSelL)) {
        std::set<int>& selected = FSelPoints.at(FSelL.Get());
        for (const int index : std::exchange(selected, {}))
            selected.insert(index < FSelP ? index : index + (inserts ? 1 : -1));
    }
    Commit({FSelL.Get()}, region);
    // The tool is not told when a region is redrawn, so the markers must come back only afterwards.
    LetMessagesRun(true);
}

void TNodeEditor::On_tm_Keydown(TZarnoKeyEvent& event, bool&)
{
    if (FEditorStatus == gesPrepare)
        return;
    if (event.Key == vk::Escape)
        DropSelection();
    if (FEditorStatus != gesSetup || !FSnapTool)
        return;
    if (event.Key == vk::Shift)
        FSnapTool->FSnapToLineBody = !FSnapTool->FSnapToLineBody;
    else if (event.Key == vk::Space)
        FSnapTool->FSnapToLine = !FSnapTool->FSnapToLine;
}

// The frame.

void TNodeEditor::On_tm_MouseDown(TZarnoMouseEvent& event, bool&)
{
    if (!band_.IsActive())
        band_.Press(event);
}

void TNodeEditor::On_tm_StartDrag(TZarnoMouseEvent&, bool&)
{
    if (FEditorStatus == gesSelect)
        band_.Start(*GetDevice());
}

void TNodeEditor::On_tm_DragOver(TZarnoMouseEvent& event, bool&)
{
    band_.Stretch(*GetDevice(), event);
}

void TNodeEditor::On_tm_DragEnd(TZarnoMouseEvent&, bool&)
{
    if (!band_.IsActive())
        return;
    const TDoubleRect frame = band_.Finish(*GetDevice());
    if (FNodeQT)
        SelectInside(frame);
}

void TNodeEditor::SelectInside(const TDoubleRect& frame)
{
    ShowOverlay(false);
    bool refused = false;
    for (TRectEntity* entry : FNodeQT->Find(frame)) {
        auto& node = *As<TNode>(entry);
        if (CheckNode(node))
            SelectNode(node);
        else
            refused = true;
    }
    for (TRectEntity* entry : FLineQT->Find(frame)) {
        auto* line = As<TPolyLineElement>(entry);
        if (!CheckLine(line)) {
            refused = true;
            continue;
        }
        for (int i = 1; i < line->GetLastIndex(); ++i) {
            if (frame.Contains(line->GetCoord(i)))
                SelectLinePoint(*line, i);
        }
    }
    ShowOverlay(true);
    if (refused)
        ShowMessage(FVarningText);
}

// Moving.

bool TNodeEditor::GetSnapping() const
{
    return FSnapTool && FSnapTool->FSnapToLine && (FSnapTool->FSnapToLinePoint || FSnapTool->FSnapToLineBody);
}

void TNodeEditor::CHangeSetupCursor()
{
    if (GetSnapping()) {
        FSnapTool->FX = pointer_.X;
        FSnapTool->FY = pointer_.Y;
        FSnapTool->FSnapDistance = ModelLength(FPixelTolerance);
        FSnapTool->DoIt();
        if (FSnapTool->FSnapped)
            pointer_ = {FSnapTool->FSnapX, FSnapTool->FSnapY};
        if (!FSnapTool->FSnapped)
            SetCursorIndex(pickCursor_);
        else if (FSnapTool->FSnapStatus == snapLinePoint)
            SetCursorIndex(kSnapPoint);
        else if (FSnapTool->FSnapStatus == snapLineBody)
            SetCursorIndex(kSnapBody);
    }
    ShowOverlay(false);
    target_ = pointer_;
    ShowOverlay(true);
}

void TNodeEditor::StoreNode()
{
    // Reckoned from the target, the grabbed point lands exactly on what it was snapped to.
    const auto moved = [this](TDoubleCoord point) { return target_ + (point - grab_); };
    for (TNode* node : FSelNodes->ElementsOf<TNode>()) {
        node->SetPosition(moved(node->GetPosition()));
        FNodeQT->Add(node);
    }
    const auto lines = FSelLines->ElementsOf<TPolyLineElement>();
    TDoubleRect region = TDoubleRect::Empty();
    for (TPolyLineElement* line : lines) {
        region.Include(line->GetDoubleRect());
        for (const int index : FSelPoints.at(line)) {
            const TDoubleCoord place = moved(line->GetCoord(index));
            line->SetX(index, place.X);
            line->SetY(index, place.Y);
        }
    }
    Commit(lines, region);
}

void TNodeEditor::Commit(const std::vector<TPolyLineElement*>& lines, TDoubleRect region)
{
    std::set<TAreaElement*> areas;
    for (TPolyLineElement* line : lines) {
        line->RecalculateRect();
        line->CalculateLabelProps();
        region.Include(line->GetDoubleRect());
        FLineQT->Add(line);
        for (TEntity* owner : line->Owners()) {
            if (auto* area = As<TAreaElement>(owner))
                areas.insert(area);
        }
    }
    for (TAreaElement* area : areas)
        RefitArea(*area, region, WorldOfOrScoped(this).FUID);
    for (TEntity* level : {FLevel.Get(), FLevel1.Get()}) {
        if (auto* bounded = As<TRectEntity>(level))
            std::ranges::for_each(lines, [&](auto* line) { bounded->UpdateRect(line); });
    }
    PostMsg(tm_ModelChanged, nullptr, ProjectOfLevel());
    RedrawRegion(region);
}

void RefitArea(TAreaElement& area, TDoubleRect& region, const QString& user)
{
    area.RecalculateRect();
    area.CalculateLabelProps();
    region.Include(area.GetDoubleRect());
    if (TAreaElement* around = area.GetHoleOwnerArea())
        RefitArea(*around, region, user);
    for (TEntity* owner : area.Owners()) {
        if (auto* whole = As<TMultiAreaElement>(owner)) {
            RefitArea(*whole, region, user);
        } else if (auto* element = As<TGeometryElement>(owner)) {
            element->SetTimeStamp(Now());
            element->SetUID(user);
        }
    }
}

TEntity* TNodeEditor::ProjectOfLevel() const
{
    if (!FAuxProjects || !FLevel)
        return nullptr;
    return As<TEntity>(FLevel->FindClassWithOwnerInOwners(TEntity::StaticClass(), FAuxProjects));
}

// The overlay.

void TNodeEditor::ShowOverlay(bool shown)
{
    if (shown != overlayShown_)
        XORDraw();
}

void TNodeEditor::On_tm_Review(TZarnoMessage&, bool&)
{
    overlayShown_ = false;
    XORDraw();
    if (GetDevice())
        band_.Toggle(*GetDevice());
}

void TNodeEditor::EndFlashTool()
{
    // Not told of a redraw, the editor cannot know what the other tool has left of the overlay.
    if (overlayShown_)
        PostMsgToOwners(tm_BreakAndReview);
    Inherited::EndFlashTool();
}

void TNodeEditor::XORDraw()
{
    const bool drawn = GetIsSelect() && UseXorPen(GetDevice(), FColor);
    overlayShown_ = drawn && !overlayShown_;
    if (!drawn)
        return;
    if (FEditorStatus == gesSetup)
        DrawPreview();
    else
        DrawMarkers();
    PostMsgToOwners(tm_RePaint);
}

void TNodeEditor::DrawMarkers()
{
    TDevice& device = *GetDevice();
    device.GetBrush()->Color = FColor;
    device.GetBrush()->Style = TBrushStyle::bsSolid;
    const auto mark = [&](TDoubleCoord center, double pixels) {
        const double half = ModelLength(pixels);
        device.Rectangle(center.X - half, center.Y - half, center.X + half, center.Y + half);
    };
    for (const TNode* node : FSelNodes->ElementsOf<TNode>())
        mark(node->GetPosition(), kNodeMarker);
    for (const TPolyLineElement* line : FSelLines->ElementsOf<TPolyLineElement>()) {
        for (const int index : FSelPoints.at(line)) {
            if (index > 0 && index < line->GetLastIndex())
                mark(line->GetCoord(index), kVertexMarker);
        }
    }
}

/// Every segment that has a moving end, as it would lie.
void TNodeEditor::DrawPreview()
{
    for (const TPolyLineElement* line : FSelLines->ElementsOf<TPolyLineElement>()) {
        const std::set<int>& moving = FSelPoints.at(line);
        const auto placeOf = [&](int index) {
            return line->GetCoord(index) + (moving.contains(index) ? target_ - grab_ : TDoubleCoord{});
        };
        for (int i = 1; i < line->VertexCount(); ++i) {
            if (!moving.contains(i - 1) && !moving.contains(i))
                continue;
            GetDevice()->MoveTo(placeOf(i - 1).X, placeOf(i - 1).Y);
            GetDevice()->LineTo(placeOf(i).X, placeOf(i).Y);
        }
    }
}

} // namespace kib
