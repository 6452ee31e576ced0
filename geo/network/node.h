#pragma once

#include "geo/space/poly_element.h"

#include <limits>

namespace kib {

class TNode;
class TNodeBranch;

/// Where one end of a line is attached. Both are null if it is attached nowhere.
struct LineEnd {
    TNode* node = nullptr;
    TNodeBranch* branch = nullptr;
};

/// One line's end at a node.
class TNodeBranch : public TOwnerElement {
    KIB_CLASS(TNodeBranch, TOwnerElement)
public:
    TNode* GetNode() const;
    /// The direction in which the line leaves the node: 0 to 2π, anticlockwise from east.
    double GetAngle() const;
    /// The line's other end.
    LineEnd GiveLineSecondNodeBranch() const;
    /// Makes the two each other's other end, which tells apart networks that were built over the same lines.
    void PairWith(TNodeBranch& other);

    Ref<TPolyLineElement> FLine;
    /// Whether the line starts at the node.
    bool FOrigin = false;

private:
    friend class TNode;

    Ref<TNodeBranch> otherEnd_;
    /// The angle when the node ordered the branch, kept from then on: finding the place of a new branch then
    /// reads no other line. Read at the first need for a branch that came another way (a copy, a file).
    double OrderAngle() const;

    mutable double orderAngle_ = std::numeric_limits<double>::quiet_NaN();
};

/// A place where line ends meet. Its children are its branches, anticlockwise, and once for each of them the
/// line, so a line finds its nodes among its owners.
class TNode : public TRectEntity {
    KIB_CLASS(TNode, TRectEntity)
public:
    TDoubleCoord GetPosition() const { return position_; }
    double GetX() const { return position_.X; }
    double GetY() const { return position_.Y; }
    /// The rectangle and the reference point follow, the rectangle a unit wide on every side. The lines do
    /// not move.
    void SetPosition(TDoubleCoord position);
    void SetX(double x) { SetPosition({x, GetY()}); }
    void SetY(double y) { SetPosition({GetX(), y}); }

    std::vector<TNodeBranch*> Branches() const { return ElementsOf<TNodeBranch>(); }
    int GetBranchCount() const { return GetClassCount(TNodeBranch::StaticClass()); }
    /// The next one clockwise. For null, or a branch of another node, the last.
    TNodeBranch* GetNextBranchRight(const TNodeBranch* branch) const;
    /// The first branch of that line, or null.
    TNodeBranch* GetBranchOfLineSimp(const TPolyLineElement* line) const;

    /// Attaches the line's start or its end. The line must have vertices.
    TNodeBranch* Connect(TPolyLineElement& line, bool atStart);
    /// Frees the branch and lets go of its line.
    void Disconnect(TNodeBranch& branch);

    /// By the distance from the position.
    bool IsHitByXY(double x, double y, double tolerance) override;
    /// The rectangle does not follow the lines.
    void Update() override { SetPosition(position_); }

    TRectangle* GetRect() const override;
    void SetRect(Owned<TRectangle> rectangle) override;
    TCoordinate* GetRefCoordinate() const override;
    void SetRefCoordinate(Owned<TCoordinate> relativePosition) override;

private:
    /// Gives the rectangle and the reference point their places, once they are asked for after a move: most
    /// nodes of a network are never drawn nor looked for by place, and need neither.
    void Place() const;

    TDoubleCoord position_;
    mutable bool placed_ = false;
};

/// Of several networks over the line, the one built last answers.
LineEnd GiveNodeBranchForLine(const TPolyLineElement* line, bool atStart);

/// The direction in which the line leaves its start or its end: 0 to 2π, anticlockwise from east; 0 for a
/// line without length.
double LeavingAngle(const TPolyLineElement* line, bool atStart);
/// The same for a line of these vertices.
double LeavingAngle(PathView points, bool atStart);

/// Whether a branch of the line at the node goes after the branches of equal angle rather than before them:
/// lines drawn over each other then come in opposite orders at their two ends, and do not seem to cross.
bool GoesAfterEqualAngles(TDoubleCoord node, const TPolyLineElement& line, bool atStart);
/// The same for a line whose other end lies at `far`.
bool GoesAfterEqualAngles(TDoubleCoord node, TDoubleCoord far, bool atStart);

/// A sharp break inside a line.
class TSingularity : public TRectEntity {
    KIB_CLASS(TSingularity, TRectEntity)
public:
    Ref<TPolyLineElement> FLine;
    int FCoordIndex = 0;
    /// The vertex.
    double FX = 0;
    double FY = 0;
    /// Between the two segments, 0 to π.
    double FAngle = 0;
};

} // namespace kib
