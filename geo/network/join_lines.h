#pragma once

#include "geo/network/plane/snap_and_split.h"
#include "geo/space/poly_element.h"
#include "geo/space/quad_tree.h"
#include "kernel/tool.h"

namespace kib {

/// Makes a clean network of the input's lines, in place: it snaps them together, cuts them where they meet,
/// and leaves one polyline for a stretch that was drawn more than once (SnapAndSplit has the rules). The
/// lines' owners are kept right (see ReplaceLines). A line that needs none of this is not touched.
///
/// The output is a new TPolyLineString of the resulting lines, which the caller frees.
class TJoinLines : public TTool {
    KIB_CLASS(TJoinLines, TTool)
public:
    void DoIt() override;
    /// Lines that the input is joined to, but which are neither moved nor cut, even if they are in the input.
    void SetFixedLines(TEntity* lines) { FFixedLines = lines; }

    double FSnapDistance = 0.01;
    /// Off: the input lines are compared only with the fixed ones.
    bool FSelfTest = true;
    /// On: inner vertices do not snap.
    bool FOnlyEnds = false;

private:
    Ref<TEntity> FFixedLines;
};

/// Copies of the lines of the lists, joined as TJoinLines joins lines in place, into the target: what
/// TJoinLines would leave of copies of them that stood in lists of their own, the first list's lines in
/// their order and then those of each next list that the earlier ones lack. Each polyline is made once: a
/// line that keeps a stretch of its own is copied with its properties, and the other stretches are new lines
/// with the GIndex of the first line that runs along them. Coordinates that are not finite throw before
/// anything is added.
void AddJoinedCopies(std::span<const std::vector<TPolyLineElement*>> lists, const SnapRules& rules,
                     TEntity& target);

/// What would become of a line among others: the line itself, if any stretch of it is its own, and then the
/// lines that it runs along. Empty for a line that would shrink to a point.
class TLinesAbscEntity : public TOwnerEntity {
    KIB_CLASS(TLinesAbscEntity, TOwnerEntity)
public:
    TPolyLineElement* GetLine(int index) const { return As<TPolyLineElement>(Get(index)); }
    bool IsChanged() const { return FIsChanged; }

    bool FIsChanged = false;
};

/// Compares the input line with the other lines of a quad tree, and changes none of them. The output is a new
/// TLinesAbscEntity, which the caller frees.
class TLinComparator : public TTool {
    KIB_CLASS(TLinComparator, TTool)
public:
    void DoIt() override;

    Ref<TQTree> FQTree;
    double FTolerance = 0;
    /// On: being cut or snapped counts as a change. Off: only running along another line does.
    bool FCrossings = false;
};

} // namespace kib
