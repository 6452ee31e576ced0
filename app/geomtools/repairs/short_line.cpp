/*
 * Gets rid of a short line by moving the node at one of its ends onto the node at the other. DoIt
 * sorts the lines around it into collections, MakeNodes builds nodes from these and decides which
 * end moves, and Finish carries the move out unless FTest is set. The decision travels in the node
 * names: "0" lies on a base line, "1" could move, "2" will move, "3" touches a rejected line.
 * Finish reads only these names, so it depends on MakeNodes having run in the same pass. The lines
 * themselves are changed, not copies.
 */
#include "app/geomtools/repairs/short_line.h"

#include "app/geomtools/areas/areas_from_lines.h"
#include "draw/geometry/angles.h"
#include "geo/network/node.h"
#include "geo/network/node_tree.h"
#include "geo/space/geometry_element.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/prompt.h"

#include <unordered_set>

namespace kib {

KIB_PUBLISH(TSolveShortLine, "T_ChkS")
{
    p.Field("BaseLines", &Self::FBaseLines).NotStored();
    p.Field("Lines", &Self::FLines).NotStored();
    p.Property("LineTestTool", &Self::GetLineTestTool, &Self::SetLineTestTool).NotStored();
    p.Field("TestAll", &Self::FTestAll);
    p.Field("BaseAdmin", &Self::FBaseAdmin);
    p.Field("Test", &Self::FTest);
    p.Field("Swap", &Self::FSwap);
    p.Computed("Node1", [](Self& tool) -> TElement* { return tool.FNode1; }).Public();
    p.Computed("Node2", [](Self& tool) -> TElement* { return tool.FNode2; }).Public();
    p.Computed("Branch1", [](Self& tool) -> TElement* { return tool.FBranch1; }).Public();
    p.Computed("Branch2", [](Self& tool) -> TElement* { return tool.FBranch2; }).Public();
    p.Computed("Nodes", &Self::GetNodes).Public();
}

void TSolveShortLine::SetLineTestTool(TBooleanTool* tool)
{
    ExchangeFieldElement(FLineTestTool, tool);
}

// The collection is made at the first request and kept, so later runs empty and refill the same
// object.
TRectEntity* TSolveShortLine::Collection(Ref<TRectEntity>& field, const QString& name)
{
    if (!field) {
        field = Add<TRectEntity>();
        field->SetName(name);
    }
    return field;
}

// Without a test tool every line passes; the collection of rejected lines then stays empty and no
// node can be named "3".
bool TSolveShortLine::Accepts(TPolyLineElement& line)
{
    if (!FLineTestTool)
        return true;
    FLineTestTool->SetInput(&line);
    FLineTestTool->DoIt();
    return FLineTestTool->FResult;
}

void TSolveShortLine::DoIt()
{
    // An input that is not a polyline ends the run before ClearOutputs, so the results of the
    // previous run remain.
    FLine = As<TPolyLineElement>(GetInput());
    if (!FLine)
        return;
    ClearOutputs();
    FindLines();
    MakeNodes();
    if (!FTest)
        Finish();
}

void TSolveShortLine::ClearOutputs()
{
    // The rejected lines of an earlier short line would otherwise take part in this one's nodes.
    for (TRectEntity* collection : {GetBaseLin(), GetTestLin(), GetLin(), GetGeomLines(), GetNodes()}) {
        collection->FreeAll();
        // The rectangle is reset along with the contents, so that AddAndUpdateRect in FindLines
        // starts from a blank one.
        collection->SetByDoubleRect(TDoubleRect{});
    }
    FNode1 = FNode2 = nullptr;
    FBranch1 = FBranch2 = nullptr;
}

namespace {

TPolyLineElement* LineOf(TGeometryElement& element)
{
    return As<TPolyLineElement>(element.GetGeometry());
}

} // namespace

void TSolveShortLine::FindLines()
{
    // A short line from 10, 5 to 12, 5 gives a box from 9, 4 to 13, 6. The comparison of
    // rectangles comes first and spares the closer test for lines that are far away.
    const TDoubleRect box = FLine->GetDoubleRect().Grown(1);
    const auto meets = [&](TPolyLineElement& line) {
        return line.GetDoubleRect().Overlaps(box) && line.IsOverRegionEx(box.MinX, box.MinY, box.MaxX, box.MaxY);
    };
    if (FBaseLines) {
        // Base lines are put to the test whatever TestAll says. Only lines in these two sources
        // reach the node tree, so the short line itself has to be in one of them.
        FBaseLines->ForEach<TGeometryElement>([&](TGeometryElement& element) {
            TPolyLineElement* line = LineOf(element);
            if (!line || !meets(*line))
                return;
            (Accepts(*line) ? GetBaseLin() : GetTestLin())->AddAndUpdateRect(line);
            GetGeomLines()->AddElement(&element);
        });
    }
    if (FLines) {
        FLines->ForEach<TGeometryElement>([&](TGeometryElement& element) {
            TPolyLineElement* line = LineOf(element);
            if (!line)
                return;
            // The line was sorted already through another element. It keeps its class, and only
            // this further element is noted, so that Finish can clear it up too.
            if (GetBaseLin()->Contains(line) || GetTestLin()->Contains(line)) {
                GetGeomLines()->AddElement(&element);
                return;
            }
            if (!meets(*line))
                return;
            const bool accepted = !FTestAll || Accepts(*line);
            (accepted ? GetLin() : GetTestLin())->AddAndUpdateRect(line);
            GetGeomLines()->AddElement(&element);
        });
    }
}

// Names the node by the lines that meet there and returns the number of base lines met. A rejected
// line outweighs everything and ends the walk, so the count may then be partial. The walk takes as
// many steps as the node has branches; when it goes full circle the last step is the short line's
// own branch, which counts like the others.
int TSolveShortLine::Mark(TNode& node, TNodeBranch* own)
{
    node.SetName("1");
    int baseLines = 0;
    TNodeBranch* branch = node.GetNextBranchRight(own);
    for (int step = 0; branch && step < node.GetBranchCount(); ++step) {
        TPolyLineElement* line = branch->FLine;
        if (line && GetTestLin()->Contains(line)) {
            node.SetName("3");
            break;
        }
        if (line && GetBaseLin()->Contains(line)) {
            node.SetName("0");
            ++baseLines;
        }
        branch = node.GetNextBranchRight(branch);
    }
    return baseLines;
}

namespace {

/// The angle at the node between the two lines' first segments.
double AngleBetween(const TNode& node, const TNodeBranch& a, const TNodeBranch& b)
{
    // A missing line or one with fewer than two vertices has no direction, and the 0 returned
    // makes its node lose a comparison of angles.
    if (!a.FLine || !b.FLine || a.FLine->VertexCount() < 2 || b.FLine->VertexCount() < 2)
        return 0;
    return Uhel2Usecek(a.FLine->GetOrientedCoord(1, a.FOrigin), node.GetPosition(),
                       b.FLine->GetOrientedCoord(1, b.FOrigin));
}

TNodeBranch* OtherBranch(const TNode& node, const TNodeBranch* own)
{
    for (TNodeBranch* branch : node.Branches()) {
        if (branch != own)
            return branch;
    }
    return nullptr;
}

/// The angle between the first base line met turning right from the short line's branch and the next.
double BaseLinesAngle(const TNode& node, const TNodeBranch* own, const TRectEntity& baseLines)
{
    std::vector<TNodeBranch*> found;
    TNodeBranch* branch = node.GetNextBranchRight(own);
    for (int step = 0; branch && step < node.GetBranchCount() && found.size() < 2; ++step) {
        if (branch->FLine && baseLines.Contains(branch->FLine))
            found.push_back(branch);
        branch = node.GetNextBranchRight(branch);
    }
    return found.size() == 2 ? AngleBetween(node, *found[0], *found[1]) : 0;
}

bool Named(const TNode* node, const char* name)
{
    return node && node->GetName() == name;
}

} // namespace

// Each way out that leaves no node named "2" makes Finish report that the case cannot be solved
// automatically.
void TSolveShortLine::MakeNodes()
{
    {
        const Owned<TRectEntity> lines = New<TRectEntity>();
        for (TRectEntity* collection : {GetTestLin(), GetBaseLin(), GetLin()})
            lines->AddAllFrom(collection);
        // The tree lives only inside this block; the nodes and branches needed afterwards are kept
        // in the fields.
        Owned<TQTreeTopLin> tree = BuildNodeTree(*this, lines);
        SetProgressText("Rušení QTree vazeb na linie");
        const Owned<TDeleteDirectRelationsToLinesInQTree> unlink = New<TDeleteDirectRelationsToLinesInQTree>();
        unlink->SetInput(tree);
        unlink->DoIt();
        const LineEnd start = GiveNodeBranchForLine(FLine, true);
        const LineEnd end = GiveNodeBranchForLine(FLine, false);
        FNode1 = start.node;
        FBranch1 = start.branch;
        FNode2 = end.node;
        FBranch2 = end.branch;
        GetNodes()->AddElement(FNode1.Get());
        GetNodes()->AddElement(FNode2.Get());
        lines->Clear();
    }
    if (!FNode1 || !FNode2)
        return;
    const int i = Mark(*FNode1, FBranch1);
    const int j = Mark(*FNode2, FBranch2);
    if (Named(FNode1, "3") && Named(FNode2, "3")) {
        FSwap = false;
        return;
    }
    // With BaseAdmin, nodes on base lines may move as well. Only then can the counts i and j
    // differ from 0 when both nodes are named "1".
    if (FBaseAdmin) {
        for (TNode* node : {FNode1.Get(), FNode2.Get()}) {
            if (Named(node, "0"))
                node->SetName("1");
        }
    }
    if (Named(FNode1, "0") && Named(FNode2, "0")) {
        FSwap = false;
        return;
    }

    TNode* mobile = nullptr;
    if (Named(FNode1, "1") && Named(FNode2, "1")) {
        // The first node moves unless a comparison favours the second, so ties go to the first.
        // Without base lines the node with fewer branches moves: with 3 and 2 branches it is the
        // second. Otherwise the one with fewer base lines moves: i = 2 and j = 1 again choose the
        // second.
        mobile = FNode1;
        if (i == 0 && j == 0) {
            if (FNode2->GetBranchCount() < FNode1->GetBranchCount()) {
                mobile = FNode2;
            } else if (FNode1->GetBranchCount() == 2 && FNode2->GetBranchCount() == 2) {
                // With two branches each, the node with the larger angle between the short line
                // and its neighbour moves. One of two branches must differ from the short line's
                // own, so OtherBranch finds one.
                const double angle1 = AngleBetween(*FNode1, *FBranch1, *OtherBranch(*FNode1, FBranch1));
                const double angle2 = AngleBetween(*FNode2, *FBranch2, *OtherBranch(*FNode2, FBranch2));
                if (angle1 < angle2)
                    mobile = FNode2;
            }
        } else if (j < i) {
            mobile = FNode2;
        } else if (i == 2 && j == 2) {
            if (BaseLinesAngle(*FNode1, FBranch1, *GetBaseLin()) < BaseLinesAngle(*FNode2, FBranch2, *GetBaseLin()))
                mobile = FNode2;
        }
    } else if (Named(FNode1, "1")) {
        mobile = FNode1;
    } else if (Named(FNode2, "1")) {
        mobile = FNode2;
    } else {
        FSwap = false;
        return;
    }
    mobile->SetName("2");
    if (!FSwap)
        return;
    TNode* other = mobile == FNode1 ? FNode2.Get() : FNode1.Get();
    // A swap needs both nodes to be free. If the other is "0" or "3", setting FTest holds back
    // Finish, because DoIt reads it only after MakeNodes.
    if (!Named(other, "1")) {
        ShowMessage("Nelze změnit pohyblivý uzel!");
        FSwap = false;
        FTest = true;
        return;
    }
    other->SetName("2");
    mobile->SetName("1");
}

void TSolveShortLine::Finish()
{
    const bool firstMoves = Named(FNode1, "2");
    if (!firstMoves && !Named(FNode2, "2")) {
        ShowMessage("Nelze řešit automaticky!");
        return;
    }
    TNode* moving = firstMoves ? FNode1.Get() : FNode2.Get();
    TNode* staying = firstMoves ? FNode2.Get() : FNode1.Get();
    TNodeBranch* own = firstMoves ? FBranch1.Get() : FBranch2.Get();
    TNodeBranch* ownAtStaying = firstMoves ? FBranch2.Get() : FBranch1.Get();

    // Every line at the moving node, the short one included, gets its end there set to the
    // position of the staying node. A short line from 0, 0 to 0.1, 0 whose second node moves thus
    // ends as 0, 0 to 0, 0. Rectangle and label values depend on the coordinates and are worked
    // out again.
    TNodeBranch* branch = moving->GetNextBranchRight(own);
    const int count = moving->GetBranchCount();
    for (int step = 0; branch && step < count; ++step) {
        if (TPolyLineElement* line = branch->FLine) {
            TCoordinate* end = line->GetOrientedCoordElement(0, branch->FOrigin);
            end->SetX(staying->GetX());
            end->SetY(staying->GetY());
            line->RecalculateRect();
            line->CalculateLabelProps();
        }
        branch = moving->GetNextBranchRight(branch);
    }

    // Rejected lines are left out, so none is freed here for having no length.
    for (TRectEntity* collection : {GetLin(), GetBaseLin()}) {
        std::unordered_set<TElement*> seen;
        const TSuperList lines = collection->Elements();
        std::vector<Ref<TPolyLineElement>> zero;
        for (TElement* element : lines) {
            auto* line = As<TPolyLineElement>(element);
            // The length must be exactly 0, with no tolerance. The set is needed because FindLines
            // can add one line twice to the collection of ordinary lines, when two elements share
            // it. Freeing waits until the search is over.
            if (line && seen.insert(line).second && line->GetLength() == 0)
                zero.push_back(line);
        }
        for (auto it = zero.rbegin(); it != zero.rend(); ++it) {
            if (*it) {
                // Its errors would show nothing once it is gone.
                FreeErrorElementsOf(**it);
                (*it)->Free();
            }
        }
    }

    // Comes after the move and the removal of zero lines, so the joiner works on the final
    // coordinates.
    const Owned<TClearLines> joiner = New<TClearLines>();
    joiner->SetInput(GetGeomLines());
    joiner->DoIt();

    if (ownAtStaying && staying)
        staying->Disconnect(*ownAtStaying);
    moving->Free();
    const TSuperList elements = GetGeomLines()->Elements();
    // A separate list of references, because freeing an element during a walk over the collection
    // could change what is being walked. Only elements left without geometry go.
    const std::vector<Ref<TElement>> carriers(elements.begin(), elements.end());
    for (auto it = carriers.rbegin(); it != carriers.rend(); ++it) {
        auto* carrier = As<TGeometryElement>(it->Get());
        if (carrier && carrier->GetNoGeometry())
            carrier->Free();
    }
}

} // namespace kib
