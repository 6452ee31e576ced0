/*
 * Keeps the line ends that meet at a point sorted by the direction in which they leave it, and
 * finds the way from one end of a line to the other. Connect puts a branch in its angular place
 * and adds the line as a child too, which lets GiveNodeBranchForLine find nodes through the line's
 * owners. PairWith gives a direct link that spares this search. Moving a node only marks its
 * rectangle and reference point as stale, and the accessors bring them up to date through Place.
 */
#include "geo/network/node.h"

#include "draw/geometry/angles.h"
#include "kernel/reflection/publisher.h"

#include <cmath>
#include <ranges>

namespace kib {

KIB_PUBLISH(TNodeBranch, "E_Node")
{
    p.Field("Line", &Self::FLine);
    p.Field("Origin", &Self::FOrigin);
    p.Computed("Angle", &Self::GetAngle);
}

TNode* TNodeBranch::GetNode() const
{
    return As<TNode>(GetOwnerEntity(0));
}

double TNodeBranch::GetAngle() const
{
    return LeavingAngle(FLine, FOrigin);
}

double TNodeBranch::OrderAngle() const
{
    // NaN stands for an angle not read yet. Once kept, the angle ignores later changes of the
    // line, so the branches stay sorted by the values they were placed with, while GetAngle
    // follows the line.
    if (std::isnan(orderAngle_))
        orderAngle_ = GetAngle();
    return orderAngle_;
}

LineEnd TNodeBranch::GiveLineSecondNodeBranch() const
{
    // The pair counts only while both branches still carry the same line; otherwise the line's
    // owners are searched for the opposite end.
    if (otherEnd_ && otherEnd_->FLine == FLine)
        return {otherEnd_->GetNode(), otherEnd_};
    return GiveNodeBranchForLine(FLine, !FOrigin);
}

void TNodeBranch::PairWith(TNodeBranch& other)
{
    otherEnd_ = &other;
    other.otherEnd_ = this;
}

KIB_PUBLISH(TNode, "E_Node")
{
    p.Property("X", &Self::GetX, &Self::SetX);
    p.Property("Y", &Self::GetY, &Self::SetY);
    p.Computed("BranchCount", &Self::GetBranchCount);
}

void TNode::SetPosition(TDoubleCoord position)
{
    position_ = position;
    placed_ = false;
}

void TNode::Place() const
{
    // The flag is raised before the setters run, so if one of them asks for the rectangle or the
    // reference point, the nested call returns at once.
    if (std::exchange(placed_, true))
        return;
    auto& self = const_cast<TNode&>(*this);
    self.SetByDoubleRect(TDoubleRect::Spanning(position_, position_).Grown(1));
    self.SetAbsRefX(position_.X);
    self.SetAbsRefY(position_.Y);
}

TRectangle* TNode::GetRect() const
{
    Place();
    return Inherited::GetRect();
}

void TNode::SetRect(Owned<TRectangle> rectangle)
{
    // A pending placement is done first, or it would later overwrite the rectangle given here.
    Place();
    Inherited::SetRect(std::move(rectangle));
}

TCoordinate* TNode::GetRefCoordinate() const
{
    Place();
    return Inherited::GetRefCoordinate();
}

void TNode::SetRefCoordinate(Owned<TCoordinate> relativePosition)
{
    Place();
    Inherited::SetRefCoordinate(std::move(relativePosition));
}

TNodeBranch* TNode::GetNextBranchRight(const TNodeBranch* branch) const
{
    const std::vector<TNodeBranch*> branches = Branches();
    if (branches.empty())
        return nullptr;
    const auto found = std::ranges::find(branches, branch);
    // Branches lie anticlockwise, so the clockwise neighbour is the previous one, and the first
    // wraps to the last. With a, b, c: b gives a, and a gives c. A branch not found leaves the end
    // iterator, whose predecessor is c.
    return found == branches.begin() ? branches.back() : *std::prev(found);
}

TNodeBranch* TNode::GetBranchOfLineSimp(const TPolyLineElement* line) const
{
    for (TNodeBranch* branch : Branches()) {
        if (branch->FLine == line)
            return branch;
    }
    return nullptr;
}

TNodeBranch* TNode::Connect(TPolyLineElement& line, bool atStart)
{
    const Owned<TNodeBranch> branch = New<TNodeBranch>();
    branch->FLine = &line;
    branch->FOrigin = atStart;
    const double angle = branch->OrderAngle();

    // The first branch of a node has none to be ordered against.
    const auto branches = ElementsView();
    const auto firstBranch =
        std::ranges::find_if(branches, [](const TElement* element) { return Is<TNodeBranch>(element); });
    auto next = branches.end();
    if (firstBranch != branches.end()) {
        const bool afterEquals = GoesAfterEqualAngles(GetPosition(), line, atStart);
        next = std::find_if(firstBranch, branches.end(), [&](const TElement* element) {
            const auto* other = As<TNodeBranch>(element);
            // With branches at 0 and π/2, a new one at 0 lands between them if it goes after
            // equals, and otherwise before both. Children that are not branches are passed over.
            return other && (afterEquals ? other->OrderAngle() > angle : other->OrderAngle() >= angle);
        });
    }
    InsertElement(int(next - branches.begin()), branch);
    AddElement(&line);
    return branch;
}

void TNode::Disconnect(TNodeBranch& branch)
{
    // Read out first, because the branch may not outlive the next call.
    TPolyLineElement* line = branch.FLine;
    FreeElement(&branch);
    FreeElement(line);
}

bool TNode::IsHitByXY(double x, double y, double tolerance)
{
    return InTolerance(position_, {x, y}, tolerance);
}

LineEnd GiveNodeBranchForLine(const TPolyLineElement* line, bool atStart)
{
    if (!line)
        return {};
    for (TEntity* owner : line->Owners() | std::views::reverse) {
        auto* node = As<TNode>(owner);
        if (!node)
            continue;
        for (TNodeBranch* branch : node->Branches()) {
            // A closed line has both its branches at one node, and only FOrigin tells them apart.
            if (branch->FLine == line && branch->FOrigin == atStart)
                return {node, branch};
        }
    }
    return {};
}

namespace {

/// LeavingAngle of a line of `count` vertices whose oriented vertex `i` is `at(i)`.
template <class CoordAt>
double LeavingAngleOf(int count, CoordAt&& at)
{
    if (count < 2)
        return 0;
    const TDoubleCoord origin = at(0);
    for (int i = 1; i < count; ++i) {
        const TDoubleCoord step = at(i) - origin;
        if (step != TDoubleCoord())
            return Angle22PI(std::atan2(step.Y, step.X));
    }
    return 0;
}

} // namespace

double LeavingAngle(const TPolyLineElement* line, bool atStart)
{
    // A null line counts as one without vertices and gives 0. Vertices that repeat the first are
    // skipped: (0,0), (0,0), (0,3) gives π/2 from the start.
    return LeavingAngleOf(line ? line->VertexCount() : 0,
                          [&](int i) { return line->GetOrientedCoord(i, atStart); });
}

double LeavingAngle(PathView points, bool atStart)
{
    const int count = int(points.size());
    return LeavingAngleOf(count, [&](int i) { return points[size_t(atStart ? i : count - 1 - i)]; });
}

bool GoesAfterEqualAngles(TDoubleCoord node, const TPolyLineElement& line, bool atStart)
{
    return GoesAfterEqualAngles(node, line.GetOrientedCoord(0, !atStart), atStart);
}

bool GoesAfterEqualAngles(TDoubleCoord node, TDoubleCoord far, bool atStart)
{
    // For a line from (0,0) to (5,0), the start goes after its equals and the end before them. If
    // both ends coincide, the flags decide: the start goes after, the end before.
    return std::tuple(node.X, node.Y, !atStart) < std::tuple(far.X, far.Y, atStart);
}

KIB_PUBLISH(TSingularity, "E_Node")
{
    p.Field("Line", &Self::FLine);
    p.Field("CoordIndex", &Self::FCoordIndex);
    p.Field("X", &Self::FX);
    p.Field("Y", &Self::FY);
    p.Field("Angle", &Self::FAngle);
}

} // namespace kib
