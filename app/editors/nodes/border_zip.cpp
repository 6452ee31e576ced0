#include "app/editors/nodes/border_zip.h"
#include "app/editors/nodes/node_editor.h"

#include "app/geomtools/network/connections.h"
#include "draw/geometry/plane.h"
#include "geo/network/finders.h"
#include "kernel/reflection/publisher.h"
#include "kernel/world.h"
#include "platform/core/prompt.h"

namespace kib {

namespace {

// Half sizes of the markers, and the distance of a numeral from its point, in pixels.
constexpr double kNodeMarker = 7;
constexpr double kVertexMarker = 5;
constexpr double kNumeralDistance = 25;

/// The index of the line's end at the node, or -1 when the line does not end there.
int EndIndexAt(const TNode& node, const TPolyLineElement& line)
{
    const TNodeBranch* branch = node.GetBranchOfLineSimp(&line);
    if (!branch)
        return -1;
    return branch->FOrigin ? 0 : line.GetLastIndex();
}

bool HasBranchOf(const TNode& node, const TPolyLineElement* line)
{
    return std::ranges::any_of(node.Branches(), [&](const TNodeBranch* branch) { return branch->FLine == line; });
}

} // namespace

KIB_PUBLISH(TLineBorderZip, "t_LineBorderZip")
{
    p.Field("LevelName", &Self::FLevelName);
    p.Field("LevelpName", &Self::FLevelpName);
    p.Field("Level1Name", &Self::FLevel1Name);
    p.Field("Level1pName", &Self::FLevel1pName);
    p.Field("PixelTolerance", &Self::FPixelTolerance);
    p.Field("AuxProjectsName", &Self::FAuxProjectsName);
    p.Field("OnlyLevel", &Self::FOnlyLevel);
    p.Field("Level", &Self::FLevel).Public();
    p.Field("Levelp", &Self::FLevelp).Public();
    p.Field("Level1", &Self::FLevel1).Public();
    p.Field("Level1p", &Self::FLevel1p).Public();
    p.Field("AuxProjects", &Self::FAuxProjects).Public();
    p.Computed("NodeQT", [](Self& zip) { return zip.FNodeQT.Get(); }).Public();
    p.Computed("LineQT", [](Self& zip) { return zip.FLineQT.Get(); }).Public();
    p.Computed("Node1QT", [](Self& zip) { return zip.FNode1QT.Get(); }).Public();
    p.Computed("Line1QT", [](Self& zip) { return zip.FLine1QT.Get(); }).Public();
    p.Field("X", &Self::FX).Public();
    p.Field("Y", &Self::FY).Public();
    p.Computed("R", [](Self& zip) { return zip.FR.Get(); }).Public();
    p.Field("SelN", &Self::FSelN).Public();
    p.Field("SelL", &Self::FSelL).Public();
    p.Field("SelP", &Self::FSelP).Public();
    p.Field("SelEStatus", &Self::FSelEStatus).Public();
    p.Field("SelStatus", &Self::FSelStatus).Public();
    p.Field("SelNQT", &Self::FSelNQT).Public();
    p.Field("SelLQT", &Self::FSelLQT).Public();
    p.Field("SelNQT1", &Self::FSelNQT1).Public();
    p.Field("SelLQT1", &Self::FSelLQT1).Public();
    p.Field("N11", &Self::FN11).Public();
    p.Field("N12", &Self::FN12).Public();
    p.Field("L1", &Self::FL1).Public();
    p.Field("P11", &Self::FP11).Public();
    p.Field("P12", &Self::FP12).Public();
    p.Field("N21", &Self::FN21).Public();
    p.Field("N22", &Self::FN22).Public();
    p.Field("L2", &Self::FL2).Public();
    p.Field("P21", &Self::FP21).Public();
    p.Field("P22", &Self::FP22).Public();
}

void TLineBorderZip::RegisterCursors()
{
    for (const char* name : {"NOSELECT", "POINTOLD1", "POINTOLD2", "POINTOLD3", "POINTOLD4", "NODEOLD1", "NODEOLD2",
                             "NODEOLD3", "NODEOLD4", "POINTNOSELECT", "NODENOSELECT", "OK"})
        NewCursorname(name);
}

void TLineBorderZip::On_Activate()
{
    ShowOverlay(false);
    SetHighActivity(true);
    PrepareToSelect([this] {
        PrepareQTree();
        ClearSelect();
        FSelStatus = 1;
    });
    DefaultMarkColour();
    Inherited::On_Activate();
    SetHighActivity(false);
}

/// The trees are owners of their lines, and would keep alive those that other tools delete.
void TLineBorderZip::On_DeActivate()
{
    Inherited::On_DeActivate();
    ShowOverlay(false);
    ClearSelect();
    FSelStatus = 1;
    FSelN = nullptr;
    FSelL = nullptr;
    FSelNQT = FSelLQT = FSelNQT1 = FSelLQT1 = nullptr;
    FNodeQT = {};
    FLineQT = {};
    FNode1QT = {};
    FLine1QT = {};
}

// The trees.

void TLineBorderZip::PrepareQTree()
{
    if (!FAuxProjectsName.isEmpty()) {
        FAuxProjects = FindLevel(FAuxProjectsName);
        if (!FAuxProjects)
            return;
    }
    FLevel = FindLevel(FLevelName);
    FLevelp = FLevelpName.isEmpty() ? nullptr : FindLevel(FLevelpName);
    if (!FLevel || !PrepareLayers(FLevel, FLevelp, "Příprava vrstev 1...", FNodeQT, FLineQT))
        return;
    FLevel1 = FindLevel(FLevel1Name);
    FLevel1p = FLevel1pName.isEmpty() ? nullptr : FindLevel(FLevel1pName);
    // A zip needs a line of each pair: without the second, no first point is taken that would lead nowhere.
    if (!FLevel1 || !PrepareLayers(FLevel1, FLevel1p, "Příprava vrstev 2...", FNode1QT, FLine1QT)) {
        FNodeQT = {};
        FLineQT = {};
    }
}

bool TLineBorderZip::PrepareLayers(TEntity* level, TEntity* further, const QString& progress,
                                   Owned<TRectEntityQTree>& nodes, Owned<TRectEntityQTree>& lines)
{
    const auto [found, junctions] = FindLinesAndJunctions(*level, further);
    if (junctions->NoElements())
        return false;
    const ProgressScope scope(*this, progress, 0);
    const QString pair = &nodes == &FNodeQT ? "" : "1";
    nodes = NewQTree("Node" + pair + " QT");
    nodes->AddEntriesOf(*junctions);
    lines = NewQTree("Line" + pair + " QT");
    lines->AddEntriesOf(*found);
    return true;
}

// Picking.

bool TLineBorderZip::FindNode(TRectEntityQTree* tree)
{
    FSelN = As<TNode>(FindAt(tree, {FX, FY}, ModelLength(FPixelTolerance)));
    if (FSelN)
        FSelEStatus = ness_Node;
    return FSelN;
}

bool TLineBorderZip::FindVertex(TRectEntityQTree* tree)
{
    const double tolerance = ModelLength(FPixelTolerance);
    auto* line = GeometryOf<TPolyLineElement>(FindAt(tree, {FX, FY}, tolerance));
    if (!line || line->VertexCount() <= 2)
        return false;
    double best = 2 * tolerance;
    for (int i = 1; i < line->GetLastIndex(); ++i) {
        const double distance = Distance(line->GetCoord(i), {FX, FY});
        if (distance > tolerance && best < tolerance)
            break;
        if (distance > tolerance || distance >= best)
            continue;
        best = distance;
        FSelL = line;
        FSelP = i;
        FSelEStatus = ness_Point;
    }
    return FSelEStatus == ness_Point;
}

void TLineBorderZip::CHangeSelectCursor()
{
    FSelEStatus = ness_None;
    FSelN = nullptr;
    FSelL = nullptr;
    FSelP = -1;
    Cursor cursor = kNothing;
    switch (FSelStatus) {
    case 1:
        cursor = PickFirst();
        break;
    case 2:
        cursor = FindNode(FSelNQT1) ? kNode2 : FindVertex(FSelLQT1) ? kPoint2 : kNothing;
        break;
    case 3:
        cursor = PickSecond(FN11, FL1, FP11, FSelNQT, FSelLQT, kNode3, kPoint3);
        break;
    case 4:
        cursor = PickSecond(FN21, FL2, FP21, FSelNQT1, FSelLQT1, kNode4, kPoint4);
        break;
    default:
        cursor = kConfirm;
    }
    SetCursorIndex(cursor);
}

TLineBorderZip::Cursor TLineBorderZip::PickFirst()
{
    const auto choose = [this](bool swapped) {
        FSelNQT = swapped ? FNode1QT.Get() : FNodeQT.Get();
        FSelLQT = swapped ? FLine1QT.Get() : FLineQT.Get();
        FSelNQT1 = swapped ? FNodeQT.Get() : FNode1QT.Get();
        FSelLQT1 = swapped ? FLineQT.Get() : FLine1QT.Get();
    };
    if (FindNode(FNodeQT)) {
        choose(false);
        return kNode1;
    }
    if (!FOnlyLevel && FindNode(FNode1QT)) {
        choose(true);
        return kNode1;
    }
    if (FindVertex(FLineQT)) {
        choose(false);
        return kPoint1;
    }
    if (!FOnlyLevel && FindVertex(FLine1QT)) {
        choose(true);
        return kPoint1;
    }
    return kNothing;
}

TLineBorderZip::Cursor TLineBorderZip::PickSecond(TNode* firstNode, TPolyLineElement* firstLine, int firstIndex,
                                                  TRectEntityQTree* nodes, TRectEntityQTree* lines, Cursor node,
                                                  Cursor vertex)
{
    const auto refuse = [this](Cursor cursor) {
        FSelN = nullptr;
        FSelL = nullptr;
        FSelP = -1;
        FSelEStatus = ness_None;
        return cursor;
    };
    if (FindNode(nodes)) {
        if (!firstNode)
            return HasBranchOf(*FSelN, firstLine) ? node : refuse(kNodeRefused);
        // Of the lines that join the two nodes, the shortest.
        TPolyLineElement* joining = nullptr;
        for (const TNodeBranch* branch : FSelN->Branches()) {
            if (branch->FLine && branch->GiveLineSecondNodeBranch().node == firstNode &&
                (!joining || branch->FLine->GetLength() < joining->GetLength()))
                joining = branch->FLine;
        }
        if (!joining)
            return refuse(kNodeRefused);
        FSelL = joining;
        return node;
    }
    if (FindVertex(lines)) {
        const bool fits = firstNode ? HasBranchOf(*firstNode, FSelL) : FSelL == firstLine && FSelP != firstIndex;
        return fits ? vertex : refuse(kPointRefused);
    }
    return kNothing;
}

void TLineBorderZip::On_tm_MouseMove(TZarnoMouseEvent& event, bool&)
{
    const TDoubleCoord point = ModelPoint(event);
    FX = point.X;
    FY = point.Y;
    if (FEditorStatus == gesSelect)
        CHangeSelectCursor();
}

// Clicks.

void TLineBorderZip::On_tm_MouseUp(TZarnoMouseEvent& event, bool& handled)
{
    if (FEditorStatus != gesSelect)
        return;
    // A click may come without a move, when the last pick no longer holds.
    On_tm_MouseMove(event, handled);
    if (event.Button == TMouseButton::mbRight) {
        ShowOverlay(false);
        ClearSelect();
        FSelEStatus = ness_None;
        FSelStatus = 1;
        CHangeSelectCursor();
        return;
    }
    if (FSelEStatus == ness_None && FSelStatus != 5)
        return;
    ShowOverlay(false);
    TakePick();
    FSelEStatus = ness_None;
    ShowOverlay(true);
    CHangeSelectCursor();
}

void TLineBorderZip::TakePick()
{
    const bool node = FSelEStatus == ness_Node;
    switch (FSelStatus) {
    case 1:
        FN11 = node ? FSelN.Get() : nullptr;
        if (!node) {
            FL1 = FSelL;
            FP11 = FSelP;
        }
        break;
    case 2:
        FN21 = node ? FSelN.Get() : nullptr;
        if (!node) {
            FL2 = FSelL;
            FP21 = FSelP;
        }
        break;
    case 3:
        FN12 = node ? FSelN.Get() : nullptr;
        if (node && FN11)
            FL1 = FSelL;
        else if (!node) {
            FL1 = FSelL;
            FP12 = FSelP;
        }
        break;
    case 4:
        FN22 = node ? FSelN.Get() : nullptr;
        if (node && FN21)
            FL2 = FSelL;
        else if (!node) {
            FL2 = FSelL;
            FP22 = FSelP;
        }
        break;
    default:
        return ZipIt();
    }
    ++FSelStatus;
}

void TLineBorderZip::ClearSelect()
{
    FN11 = FN12 = FN21 = FN22 = nullptr;
    FL1 = FL2 = nullptr;
    FP11 = FP12 = FP21 = FP22 = -1;
}

// The change.

void TLineBorderZip::ZipIt()
{
    const auto done = [this] {
        ClearSelect();
        FSelStatus = 1;
        FSelEStatus = ness_None;
    };
    if (!FL1 || !FL2) {
        ShowMessage("Select Error: Line");
        return done();
    }
    TPolyLineElement& line1 = *FL1;
    TPolyLineElement& line2 = *FL2;
    for (auto [node, line, index] : {std::tuple{FN11.Get(), &line1, &FP11}, std::tuple{FN12.Get(), &line1, &FP12},
                                     std::tuple{FN21.Get(), &line2, &FP21}, std::tuple{FN22.Get(), &line2, &FP22}}) {
        if (node)
            *index = EndIndexAt(*node, *line);
    }
    if (FP11 < 0 || FP12 < 0 || FP21 < 0 || FP22 < 0) {
        ShowMessage("Select Error: Point");
        return done();
    }

    if (!FR)
        FR = New<TRectEntity>();
    TDoubleRect region = line1.GetDoubleRect();
    const TDoubleCoord place1 = line2.GetCoord(FP21);
    const TDoubleCoord place2 = line2.GetCoord(FP22);
    int from = FP11, to = FP12, refFrom = FP21, refTo = FP22;
    line1.SetX(from, place1.X);
    line1.SetY(from, place1.Y);
    line1.SetX(to, place2.X);
    line1.SetY(to, place2.Y);
    if (to < from) {
        std::swap(from, to);
        std::swap(refFrom, refTo);
    }
    for (int i = to - 1; i > from; --i)
        line1.FreeElementIndex(i);
    // Line 2's vertices strictly between its two points, in the order from its first point to its second.
    const int step = refFrom < refTo ? 1 : -1;
    for (int i = refTo - step; refFrom != refTo && i != refFrom; i -= step) {
        const TDoubleCoord vertex = line2.GetCoord(i);
        line1.InsertXY(from + 1, vertex.X, vertex.Y);
    }

    std::set<TAreaElement*> areas;
    const auto changed = [&](TPolyLineElement& line) {
        line.RecalculateRect();
        line.CalculateLabelProps();
        region.Include(line.GetDoubleRect());
        if (FSelLQT)
            FSelLQT->Add(&line);
        for (TEntity* owner : line.Owners()) {
            if (auto* area = As<TAreaElement>(owner))
                areas.insert(area);
        }
    };
    changed(line1);
    const auto move = [&](TNode& node, TDoubleCoord place) {
        node.SetPosition(place);
        if (FSelNQT)
            FSelNQT->Add(&node);
        for (const TNodeBranch* branch : node.Branches()) {
            TPolyLineElement* other = branch->FLine;
            if (!other || other == &line1)
                continue;
            const int end = branch->FOrigin ? 0 : other->GetLastIndex();
            other->SetX(end, place.X);
            other->SetY(end, place.Y);
            changed(*other);
        }
    };
    if (FN11)
        move(*FN11, place1);
    if (FN12)
        move(*FN12, place2);

    const QString user = WorldOfOrScoped(this).FUID;
    const auto placer = New<TAreaPointPlacer>();
    for (TAreaElement* area : areas) {
        RefitArea(*area, region, user);
        placer->SetInput(area);
        placer->DoIt();
    }
    FR->SetByDoubleRect(region);
    PostMsg(tm_ModelChanged, nullptr, ProjectOf(line1));
    RedrawRegion(region);
    done();
}

TEntity* TLineBorderZip::ProjectOf(TPolyLineElement& line) const
{
    if (!FAuxProjects)
        return nullptr;
    return As<TEntity>(line.FindClassWithOwnerInOwners(TEntity::StaticClass(), FAuxProjects));
}

// The overlay.

void TLineBorderZip::ShowOverlay(bool shown)
{
    ShowMark(overlayShown_, shown);
}

void TLineBorderZip::On_tm_Review(TZarnoMessage&, bool&)
{
    DrawMarkAfterReview(overlayShown_);
}

void TLineBorderZip::EndFlashTool()
{
    ReviewAfterFlash(overlayShown_);
    Inherited::EndFlashTool();
}

void TLineBorderZip::XORDraw()
{
    const bool any = FN11 || FN21 || FN12 || FN22 || FP11 >= 0 || FP21 >= 0 || FP12 >= 0 || FP22 >= 0;
    const bool drawn = FEditorStatus == gesSelect && any && UseXorPen(GetDevice(), FColor);
    overlayShown_ = drawn && !overlayShown_;
    if (!drawn)
        return;
    TDevice& device = *GetDevice();
    device.GetBrush()->Color = FColor;
    device.GetBrush()->Style = TBrushStyle::bsSolid;
    const auto mark = [&](TDoubleCoord center, double pixels) {
        const double half = ModelLength(pixels);
        device.Rectangle(center.X - half, center.Y - half, center.X + half, center.Y + half);
    };
    const auto point = [&](const TNode* node, const TPolyLineElement* line, int index) -> std::optional<TDoubleCoord> {
        if (node) {
            mark(node->GetPosition(), kNodeMarker);
            return node->GetPosition();
        }
        if (line && index >= 0 && index < line->VertexCount()) {
            mark(line->GetCoord(index), kVertexMarker);
            return line->GetCoord(index);
        }
        return std::nullopt;
    };
    const std::optional<TDoubleCoord> first = point(FN11, FL1, FP11);
    const std::optional<TDoubleCoord> second = point(FN21, FL2, FP21);
    const std::optional<TDoubleCoord> third = point(FN12, FL1, FP12);
    const std::optional<TDoubleCoord> fourth = point(FN22, FL2, FP22);

    const double d = ModelLength(kNumeralDistance);
    const auto label = [&](std::optional<TDoubleCoord> a, std::optional<TDoubleCoord> b, int numeralA) {
        if (!a)
            return;
        if (!b) {
            DrawNumeral(*a + TDoubleCoord{d, d}, numeralA);
            return;
        }
        UseXorPen(&device, FColor, 1, TPenStyle::psDot);
        device.MoveTo(a->X, a->Y);
        device.LineTo(b->X, b->Y);
        const TDoubleCoord along = *b - *a;
        const double length = Distance(*a, *b);
        const TDoubleCoord unit = length > 0 ? along * (1 / length) : TDoubleCoord{1, 0};
        DrawNumeral(*a - unit * d, numeralA);
        DrawNumeral(*b + unit * d, numeralA + 1);
    };
    label(first, second, 1);
    label(third, fourth, 3);
    PostMsgToOwners(tm_RePaint);
    LetMessagesRun();
}

/// Roman numerals in strokes, a pixel being a step; y grows downwards as on the screen.
void TLineBorderZip::DrawNumeral(TDoubleCoord at, int numeral)
{
    TDevice& device = *GetDevice();
    const double m = ModelLength(1);
    const auto stroke = [&](double x1, double y1, double x2, double y2, int width) {
        UseXorPen(&device, FColor, width);
        device.MoveTo(at.X + x1 * m, at.Y - y1 * m);
        device.LineTo(at.X + x2 * m, at.Y - y2 * m);
    };
    const auto bars = [&](double left, double right) {
        stroke(left, -12, right, -12, 0);
        stroke(left, 12, right, 12, 0);
    };
    switch (numeral) {
    case 1:
        stroke(0, 10, 0, -10, 3);
        bars(-5, 5);
        break;
    case 2:
        stroke(-3, 10, -3, -10, 3);
        stroke(3, 10, 3, -10, 3);
        bars(-8, 8);
        break;
    case 3:
        for (const double x : {-5.0, 0.0, 5.0})
            stroke(x, 10, x, -10, 3);
        bars(-10, 10);
        break;
    default:
        stroke(-5, 10, -5, -10, 3);
        stroke(0, -10, 3, 13, 3);
        stroke(3, 13, 6, -10, 3);
        stroke(3, 11, 3, 2, 0);
        bars(-10, 11);
    }
}

} // namespace kib
