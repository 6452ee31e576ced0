#pragma once

#include "geo/space/quad_tree.h"
#include "kernel/tool.h"

namespace kib {

/// Enters the elements of the input in the output tree. Without one it makes a tree, which the caller frees.
class TAddEntityToQTree : public TTool {
    KIB_CLASS(TAddEntityToQTree, TTool)
public:
    void DoIt() override;
};

/// The output is the entry of the input tree that lies under the point, or none.
class TFindRectEntityInQTreeByXY : public TTool {
    KIB_CLASS(TFindRectEntityInQTreeByXY, TTool)
public:
    void DoIt() override;
    QStringList PositionalProperties() const override { return {"X", "Y", "Tolerance"}; }
    void SetTolerance(double tolerance) { FTolerance = tolerance; }

    double FX = 0;
    double FY = 0;
    double FTolerance = 0;

private:
    /// An editor asks at every move of the mouse: one list serves all its searches.
    std::vector<TRectEntity*> hits_;
};

/// The entry that the point hits within the tolerance, or null. Of several, one that is markedly nearer wins.
TRectEntity* FindEntryAt(const TQTree& tree, TDoubleCoord point, double tolerance = 0);
/// The same, with a list of the caller's to work in: one who asks many times keeps one for all.
TRectEntity* FindEntryAt(const TQTree& tree, TDoubleCoord point, double tolerance,
                         std::vector<TRectEntity*>& hits);

} // namespace kib
